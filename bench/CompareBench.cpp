// The whole Compare fill (look-up, work table, memo) of a project of 99,999 entries against a bare
// loop that only stats the same 2 x 99,999 paths, medians of alternating runs; and the memory the
// rows take once the fill is done, over the empty table. Targets: the fill within 1.5x of the loop,
// at most 300 bytes a row.
#include "BenchFiles.h"
#include "Stopwatch.h"
#include "core/Comparison.h"
#include "core/FileTypePictures.h"
#include "core/ProjectReader.h"
#include "core/WorkTable.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using twinfold::bench::cpuSeconds;
using twinfold::bench::HandlePictures;
using twinfold::bench::makeFile;
using twinfold::bench::median;
using twinfold::bench::secondsSince;
using twinfold::bench::statLoopSeconds;

namespace {

constexpr int kEntries = 99999;
constexpr int kSubfolders = 5;
constexpr std::int64_t kBaseTime = 1700000000;

// Bytes the allocator has handed out and not had back.
std::size_t heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks and the large ones mapped on their own
}

// The process's anonymous resident memory, as the system sees it: what the heap keeps counts,
// whether the program still uses it or not.
std::size_t anonymousResidentBytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    std::size_t kib = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "RssAnon: %zu kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib * 1024;
}

} // namespace

int main()
{
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    const twinfold::test::TempFolder folder;
    const std::string root = folder.path();
    const std::string one = root + "/one/", two = root + "/two/";

    std::vector<std::string> entries;
    entries.reserve(kEntries);
    for (int s = 0; s < kSubfolders; ++s) {
        std::filesystem::create_directories(one + "Sub" + std::to_string(s));
        std::filesystem::create_directories(two + "Sub" + std::to_string(s));
    }
    for (int i = 0; i < kEntries; ++i) {
        // Every third file is missing in folder 2, so the case-blind fallback searches its folder.
        const std::string entry =
            "Sub" + std::to_string(i % kSubfolders) + "/file" + std::to_string(i) + ".prg";
        entries.push_back(entry);
        makeFile(one + entry, kBaseTime + i);
        if (i % 3 != 0)
            makeFile(two + entry, kBaseTime + i + 1 + (i % 7)); // every date differs from folder 1
    }
    std::printf("project: %d entries in %d subfolders, %d missing in folder 2\n", kEntries, kSubfolders,
                (kEntries + 2) / 3);

    // The rest of the Compare command: the project file read (lines kept by their extension) and its
    // entries sorted, from a project that lists them in another order than the sorted one.
    {
        std::string project;
        for (int i = kEntries - 1; i >= 0; --i)
            project += entries[static_cast<std::size_t>(i)] + (i % 2 ? " -w3\n" : "\n");
        const std::string projectPath = one + "bench.hbp";
        std::FILE* out = std::fopen(projectPath.c_str(), "wb");
        std::fwrite(project.data(), 1, project.size(), out);
        std::fclose(out);
        double readBest = 1e9, sortBest = 1e9;
        std::size_t read = 0;
        for (int round = 0; round < 3; ++round) {
            auto start = std::chrono::steady_clock::now();
            twinfold::ProjectEntries listed =
                twinfold::LOADPROJECT(twinfold::kBuildProject, projectPath, {".prg"});
            readBest = std::min(readBest, secondsSince(start));
            start = std::chrono::steady_clock::now();
            twinfold::sortEntries(listed);
            sortBest = std::min(sortBest, secondsSince(start));
            read = listed.size();
        }
        std::printf("project file read: %.3f s, its %zu entries sorted: %.3f s\n", readBest, read, sortBest);
    }

    twinfold::WorkTable table;
    std::filesystem::create_directories(root + "/work");
    table.open(root + "/work/", "bench.dbf");
    HandlePictures pictures;

    // The heap the rows hold: the empty table against the filled one, after the fill's own
    // temporaries have gone.
    twinfold::SAVEDBF({}, one, two, table, pictures, 2);
    const std::size_t emptyHeap = heapInUse();
    const std::size_t emptyResident = anonymousResidentBytes();
    twinfold::SAVEDBF(entries, one, two, table, pictures, 2);
    const double bytesPerRow = static_cast<double>(heapInUse() - emptyHeap) / table.count();
    auto residentPerRow = [&] {
        return (static_cast<double>(anonymousResidentBytes()) - static_cast<double>(emptyResident)) / kEntries;
    };
    const double residentAfterFirst = residentPerRow();

    // Warm the caches for both sides alike, then time each side by side.
    statLoopSeconds(entries, one, two);
    std::vector<double> loop, fill, loopCpu, fillCpu;
    for (int round = 0; round < 5; ++round) {
        double cpuStart = cpuSeconds();
        loop.push_back(statLoopSeconds(entries, one, two));
        loopCpu.push_back(cpuSeconds() - cpuStart);
        cpuStart = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        twinfold::SAVEDBF(entries, one, two, table, pictures, 2);
        fill.push_back(secondsSince(start));
        fillCpu.push_back(cpuSeconds() - cpuStart);
    }
    // Ten fills in all by now, counting the first.
    for (int round = 0; round < 4; ++round)
        twinfold::SAVEDBF(entries, one, two, table, pictures, 2);
    std::printf("rows in the table: %d\n", table.count());
    std::printf("bare stat loop (2 x %d paths): %.3f s\n", kEntries, median(loop));
    std::printf("SAVEDBF fill (look-up, rows, DBF and memo): %.3f s\n", median(fill));
    std::printf("ratio fill / loop: %.2f (target 1.50 or less), medians of 5 alternating runs\n",
                median(fill) / median(loop));
    std::printf("processor time: loop %.3f s, fill %.3f s, ratio %.2f\n", median(loopCpu), median(fillCpu),
                median(fillCpu) / median(loopCpu));
    std::printf("memory of the rows: %.0f bytes a row (target 300 or less), sizeof(WorkRow) %zu\n",
                bytesPerRow, sizeof(twinfold::WorkRow));
    std::printf("anonymous resident memory a row over the empty table: %.0f bytes after the first fill, %.0f "
                "after the tenth (target 300 or less)\n",
                residentAfterFirst, residentPerRow());
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory (ru_maxrss): %ld KiB\n", usage.ru_maxrss);

    table.close();
    return 0;
}
