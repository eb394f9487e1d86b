// The mark menu's choices over the largest table a Compare makes (99 999 rows): every mark set in
// the whole table, then every row of a 1 -> 2 copy view (half the rows) cleared, which takes each of
// them out of the view and out of its index file. Each row is written back as it changes, so the
// cost grows with the rows in view, not with the table.
#include "core/WorkTable.h"
#include "ui/TableMenus.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 99999;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main()
{
    const auto root = std::filesystem::temp_directory_path() / "twinfold-bench-marks";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);

    twinfold::WorkTable table;
    table.open(root.string() + "/", "bench.dbf");
    table.clear();
    for (int i = 0; i < kRows; ++i) {
        twinfold::WorkRow row;
        row.nn = i + 1;
        row.lcopy = false;
        for (int s = 1; s <= 2; ++s) {
            twinfold::RowSide& side = row.side(s);
            side.dir = " " + std::to_string(s) + ":";
            side.path = root.string() + (s == 1 ? "/one/src/" : "/two/src/");
            side.file = "модуль" + std::to_string(i) + ".prg";
            side.size = 1234u + static_cast<unsigned>(i);
            side.date = {2016, 4, 1};
            side.time = "10:20:30  ";
            // Every other row is newer in folder 1.
            side.status = (s == 1) == (i % 2 == 0) ? "новый" : "";
        }
        row.fileExt = ".prg";
        row.runFunc = "WinMerge";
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
    std::filesystem::remove_all(root);
    return 0;
}
