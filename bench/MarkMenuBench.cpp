// The mark menu's choices over the largest table a Compare makes (99 999 rows): every mark set in
// the whole table, then every row of a 1 -> 2 copy view (half the rows) cleared, which takes each of
// them out of the view and out of its index file. Each row is written back as it changes, so the
// cost grows with the rows in view, not with the table.
#include "BenchRows.h"
#include "core/WorkTable.h"
#include "support/TempFolder.h"
#include "ui/menus/TableMenus.h"

#include <cstdio>
#include <filesystem>
#include <string>

using twinfold::bench::Clock;
using twinfold::bench::millisecondsSince;

namespace {

constexpr int kRows = 99999;

} // namespace

int main()
{
    const twinfold::test::TempFolder folder;
    const std::filesystem::path root = folder.path();

    twinfold::WorkTable table;
    table.open(root.string() + "/", "bench.dbf");
    table.clear();
    for (int i = 0; i < kRows; ++i) {
        // Every other row is newer in folder 1.
        twinfold::WorkRow row =
            twinfold::bench::comparedRow(i, root.string(), 1234u + static_cast<unsigned>(i), i % 2 == 0);
        row.lcopy = false;
        table.append(std::move(row));
    }
    table.commit();

    auto start = Clock::now();
    twinfold::setEveryMarkInView(table, true);
    const double markAllMs = millisecondsSince(start);

    table.buildView(twinfold::CopyView::OneToTwo);
    const int inView = table.count();
    start = Clock::now();
    twinfold::setEveryMarkInView(table, false);
    const double clearViewMs = millisecondsSince(start);

    std::printf("mark all, %d rows of the whole table: %.1f ms (%.2f us a row)\n", kRows, markAllMs,
                markAllMs * 1000 / kRows);
    std::printf("clear all, %d rows of a 1->2 view (index file kept up): %.1f ms (%.2f us a row), %d left\n",
                inView, clearViewMs, clearViewMs * 1000 / inView, table.count());
    table.close();
    return 0;
}
