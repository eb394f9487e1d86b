// A table left behind by a run that did not end normally is read back at the next start; whatever
// lies there under its name (a cut file, another program's table, garbage) must be either reused or
// replaced, and what the program then writes must read back as its own.
//
// Input: a 4-byte little-endian length n, n bytes of table file, the rest memo file.

#include "FuzzFolder.h"
#include "core/WorkTable.h"

#include <cstdio>
#include <cstdlib>

using namespace twinfold;

namespace {

// A broken promise is a crash, with the line that names it.
void check(bool holds, int line = __builtin_LINE())
{
    if (!holds) {
        std::fprintf(stderr, "check failed at line %d\n", line);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::size_t tableSize =
        std::min<std::size_t>(size - 4, data[0] | data[1] << 8 | data[2] << 16 | std::size_t(data[3]) << 24);
    const std::string folder = fuzz::folder().asFolder();
    fuzz::folder().write("twinfold.dbf", fuzz::bytes(data + 4, tableSize));
    fuzz::folder().write("twinfold.fpt", fuzz::bytes(data + 4 + tableSize, size - 4 - tableSize));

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
