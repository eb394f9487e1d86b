#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace twinfold::tablefold {

// What a record marked deleted means to the comparison.
enum class DeletedRecords
{
    Show,   // a pair with one side marked deleted is a state of its own (deleted1, deleted2)
    Hide,   // records marked deleted are left out, as xBase's SET DELETED ON leaves them out
    Ignore, // the mark is not looked at: the record is compared as any other
};

struct CompareOptions
{
    std::vector<std::string> key;    // field names, matched without case; empty: by record number
    std::vector<std::string> ignore; // fields left out of the comparison
    DeletedRecords deleted = DeletedRecords::Show;
    bool trailingBlanksCount = false; // character fields are blank-padded, so by default they do not
    bool letterCaseCounts = true;
    double tolerance = 0;             // numbers this close are the same
    // Sort memory of each table's (key, record number) entries by key; past it sorted runs go to a
    // temporary file and are merged from there.
    std::size_t sortMemoryBytes = std::size_t{256} << 20;
    std::string temporaryFolder; // for those runs; empty: the system's temporary folder
};

} // namespace twinfold::tablefold
