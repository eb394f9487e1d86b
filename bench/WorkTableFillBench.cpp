// The work table's share of a Compare of 99 999 entries: emptying the table, appending the rows and
// writing the DBF and its memo file, set against a bare stat loop over the 2 x 99 999 paths that the
// same Compare looks up. The fill should stay well within twice the stat loop.
#include "BenchRows.h"
#include "core/WorkTable.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using twinfold::bench::Clock;
using twinfold::bench::millisecondsSince;

namespace {

constexpr int kRows = 99999;

std::string entryName(int i)
{
    return "src/модуль" + std::to_string(i) + ".prg";
}

} // namespace

int main()
{
    const twinfold::test::TempFolder folder;
    const std::filesystem::path root = folder.path();
    for (const char* side : {"one/src", "two/src"})
        std::filesystem::create_directories(root / side);
    for (int i = 0; i < kRows; ++i) {
        std::ofstream((root / "one" / entryName(i)).string()) << "x";
        std::ofstream((root / "two" / entryName(i)).string()) << "y";
    }

    auto start = Clock::now();
    long found = 0;
    struct stat info
    {
    };
    for (int i = 0; i < kRows; ++i)
        for (const char* side : {"one/", "two/"})
            found += ::stat((root.string() + "/" + side + entryName(i)).c_str(), &info) == 0;
    const double statMs = millisecondsSince(start);

    twinfold::WorkTable table;
    table.open(root.string() + "/", "bench.dbf");
    start = Clock::now();
    table.clear();
    for (int i = 0; i < kRows; ++i) {
        twinfold::WorkRow row =
            twinfold::bench::comparedRow(i, root.string(), 1234567u + static_cast<unsigned>(i), true);
        row.lcopy = i % 2 == 0;
        row.fbmp = 100000 + i;
        table.append(std::move(row));
    }
    const double appendMs = millisecondsSince(start);
    const auto commitStart = Clock::now();
    table.commit();
    const double commitMs = millisecondsSince(commitStart);
    const double fillMs = millisecondsSince(start);

    // Every later Compare writes its fill over the last one in place: the commit alone, median of five.
    std::vector<double> refills;
    for (int round = 0; round < 5; ++round) {
        table.clear();
        for (int i = 0; i < kRows; ++i) {
            twinfold::WorkRow row =
                twinfold::bench::comparedRow(i, root.string(), 7654321u + static_cast<unsigned>(i), round % 2 == 0);
            row.lcopy = i % 3 == 0;
            row.fbmp = 300000 + i;
            table.append(std::move(row));
        }
        const auto refillStart = Clock::now();
        table.commit();
        refills.push_back(millisecondsSince(refillStart));
    }
    std::sort(refills.begin(), refills.end());

    start = Clock::now();
    table.buildView(twinfold::CopyView::OneToTwo);
    const double viewMs = millisecondsSince(start);

    std::printf("stat loop, 2 x %d paths: %.1f ms (%ld found)\n", kRows, statMs, found);
    std::printf("work table fill of %d rows (DBF %.1f MB and memo written): %.1f ms, %.2f x the stat loop\n",
                kRows, std::filesystem::file_size(table.tablePath()) / 1e6, fillMs, fillMs / statMs);
    std::printf("  of which rows made and appended %.1f ms, files written %.1f ms\n", appendMs, commitMs);
    std::printf("refill of %d rows over the last one, files written: median %.1f ms (%.1f to %.1f)\n", kRows,
                refills[2], refills.front(), refills.back());
    std::printf("copy view 1->2 of %d rows with its index file: %.1f ms\n", table.count(), viewMs);
    table.close();
    return 0;
}
