// A table left behind by a run that did not end normally is read back at the next start; whatever
// lies there under its name (a cut file, another program's table, garbage) must be either reused or
// replaced, and what the program then writes must read back as its own.
//
// Input: a 4-byte little-endian length n, n bytes of table file, the rest memo file.

#include "FuzzFolder.h"
#include "FuzzInput.h"
#include "core/WorkTable.h"

#include <cstdlib>

using namespace twinfold;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::TableAndMemo files;
    if (!fuzz::splitTableAndMemo(data, size, files))
        return 0;
    const std::string folder = fuzz::folder().asFolder();
    fuzz::folder().write("twinfold.dbf", files.table);
    fuzz::folder().write("twinfold.fpt", files.memo);

    int firstCount = 0;
    std::uint32_t lastId = 0;
    try {
        WorkTable table;
        table.open(folder, "twinfold.dbf");
        firstCount = table.recordCount();
        check(firstCount >= WorkTable::kBlankRowsAtOpen);
        lastId = table.record(firstCount).id;
        for (int k = 1; k <= firstCount; ++k)
            check(table.record(k).id > 0 && table.record(k).id <= lastId);
        table.buildView(CopyView::OneToTwo);
        if (table.count() > 0)
            table.setCopyMark(1, false);
        table.buildView(CopyView::TwoToOne);
        table.dropView();
        table.close();

        // The program's own table is always reused: its rows come back, 20 blank rows follow.
        WorkTable again;
        again.open(folder, "twinfold.dbf");
        check(again.recordCount() == firstCount + WorkTable::kBlankRowsAtOpen);
        check(again.record(firstCount).id == lastId);
    } catch (const TableError&) {
        // Only a file system failure throws, and a temporary folder of our own does not fail.
        std::abort();
    }
    return 0;
}
