#pragma once

#include "core/FileTypePictures.h"
#include "core/ProjectEntries.h"
#include "core/WorkTable.h"

#include <string>
#include <vector>

namespace twinfold {

// Where a pair of files stands: the comparison as a pure function of what was found on each side.
enum class PairState
{
    Equal,      // same last-write second
    NewerOnOne, // side 1 newer
    NewerOnTwo, // side 2 newer
    OnlyOnOne,
    OnlyOnTwo,
    MissingBoth,
};
PairState decidePair(bool found1, std::int64_t modified1, bool found2, std::int64_t modified2);

// The status word of the language in force at the start of a fill.
const char* statusWord(int nPubLang); // "новый" / "new"
inline constexpr const char* kMissingBothStatus = "? .hbp";

// What a Compare tells the windows while its look-ups run longer than half a second: how many
// entries are examined out of how many, about ten times a second, from the thread that called
// SAVEDBF; then once that they are done.
class CompareProgress
{
public:
    virtual ~CompareProgress() = default;
    virtual void examining(std::size_t /*examined*/, std::size_t /*total*/) {}
    virtual void examiningDone() {}
};

// Refills the work table, one row per entry, and commits it to disk. Row pictures of the previous
// fill are released once the new fill is written. TableError when it cannot be written: the table
// keeps the previous fill with its pictures. The rows are built as the look-ups find their files.
void SAVEDBF(const ProjectEntries& entries, std::string folder1, std::string folder2,
             WorkTable& table, FileTypePictures& pictures, int nPubLang, CompareProgress* progress = nullptr);

} // namespace twinfold
