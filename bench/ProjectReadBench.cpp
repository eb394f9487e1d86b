// The first two steps of a Compare on their own: LOADPROJECT reading the project file and the sort of
// its entries, with the heap the entry list holds while the rows are built. Two projects: 99,999
// short lines as the window benchmark writes them (listed in reverse order, all seven types on),
// and the 66 MB project of 14,285 Windows-1251 lines of 4,600 bytes that name all seven types
// (99,995 entries). Medians and bests of several rounds. Target: read and sort of the first within
// about 5 ms together.
#include "Stopwatch.h"
#include "core/ProjectReader.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

using namespace twinfold;

namespace {

constexpr int kRounds = 15;
const std::vector<std::string> kAllSeven = {".prg", ".ch", ".c", ".rc", ".lib", ".bak", ".dbf"};

std::size_t heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

void measure(const char* label, const std::string& project)
{
    std::vector<double> read, sorted;
    std::size_t entries = 0;
    double heapPerEntry = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::size_t heapBefore = heapInUse();
        auto start = bench::Clock::now();
        ProjectEntries listed = LOADPROJECT(kBuildProject, project, kAllSeven);
        read.push_back(bench::millisecondsSince(start));
        start = bench::Clock::now();
        sortEntries(listed);
        sorted.push_back(bench::millisecondsSince(start));
        entries = listed.size();
        heapPerEntry = static_cast<double>(heapInUse() - heapBefore) / static_cast<double>(entries);
    }
    std::printf("%s: %zu entries\n", label, entries);
    std::printf("  read  median %6.2f ms, best %6.2f ms\n", median(read),
                *std::min_element(read.begin(), read.end()));
    std::printf("  sort  median %6.2f ms, best %6.2f ms\n", median(sorted),
                *std::min_element(sorted.begin(), sorted.end()));
    std::printf("  heap held by the sorted list: %.0f bytes an entry\n", heapPerEntry);
}

} // namespace

int main(int argc, char** argv)
{
    // "short" or "long" runs one of the two, for a profiler.
    const std::string only = argc > 1 ? argv[1] : "";
    const test::TempFolder folder;
    if (only != "long") {
        // As compare_window_bench.py's make_pair and the desktop harness write it: UTF-8, LF, two
        // lines ahead of the entries, the entries in reverse order.
        std::string text = "# generated\n-w3\n";
        for (int i = 99998; i >= 0; --i)
            text += "Sub" + std::to_string(i % 5) + "/file" + std::to_string(i) + ".prg\n";
        const std::string path = folder.path("short.hbp");
        writeFile(path, text);
        measure("99,999 short lines", path);
    }
    if (only != "short") {
        std::string text;
        for (int i = 0; i < 14285; ++i)
            text.append("f").append(std::to_string(i)).append(4600, '\xB9').append(".prg.ch.c.rc.lib.bak.dbf\n");
        const std::string path = folder.path("long.hbp");
        writeFile(path, text);
        measure("14,285 Windows-1251 lines of 4,600 bytes", path);
    }
    return 0;
}
