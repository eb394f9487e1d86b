#pragma once

#include "core/FileFailure.h"
#include "core/ProjectEntries.h"

#include <cstddef>
#include <string>
#include <vector>

namespace twinfold {

// The table's row number field has five digits: no project may have more entries than this.
inline constexpr std::size_t kMaxProjectEntries = 99999;

// No path the system can open is longer (PATH_MAX with its NUL). A longer line names no file in
// either folder; it is kept as its first bytes, which name none either, so 99,999 entries never
// hold more than some 400 MB however long the lines of the file; a line that names several
// extensions is held once for all its entries.
inline constexpr std::size_t kLongestEntry = 4096;

enum ProjectKind
{
    kUnknownProject = 0,
    kBuildProject = 1, // the lowered path contains ".hbp"
    kListFile = 2,     // it contains ".lst"
};

// The entries of a project file, unsorted: each line that names a file of an enabled type, once per
// matching extension, comment lines ("#" or "/" first) left out. Any kind but 1 and 2 gives none.
// Lines end at CR LF; on Linux also at LF (a CR right before it belongs to the line end); a lone CR
// never splits. A file that is valid UTF-8 with non-ASCII bytes, or starts with a UTF-8 byte-order
// mark, is read as UTF-8, otherwise as Windows-1251. A file that cannot be read gives no entries,
// and so does one larger than 64 MiB; failure (when given) then tells why: the system's refusal, a
// named pipe, socket or device in its place, or its size. The path is looked up as Windows would
// find it (the exact name first, then without regard to case), so the name as written and the
// lowered name both serve.
// The entries are counted as they are read: at most kMaxProjectEntries are kept, and total (when
// given) receives how many the file names, so a project larger than the table is refused before any
// row is built.
ProjectEntries LOADPROJECT(int kind, const std::string& path, const std::vector<std::string>& extensions,
                           std::size_t* total = nullptr, FileFailure* failure = nullptr);
// Ascending by Windows-1251 bytes as unsigned numbers; equal texts stay adjacent.
void sortEntries(ProjectEntries& entries);
void sortEntries(std::vector<std::string>& entries);

} // namespace twinfold
