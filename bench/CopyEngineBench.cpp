// The copy engine of the copy command (no window, no pause) over N small files against
// `rsync -a --fsync` copying the same files into the same older targets. Both make every file
// durable; the engine also syncs each target folder once. Target: within 1.2 of rsync's wall time.
// Before each run the targets are put back to their older state, alike for both.
// With --leftover the rows are read back from the table file, as after a run that did not end, and
// copied into an empty folder: every target is made anew and looked up by the row's fields, the
// case the one look-up per command serves (without it each file read its folder again). Reported
// with the processor time per file, which must stay flat from 100 to 10,000 files.
// Arguments: [--leftover] files (default 1000), rounds (default 5).
#include "BenchFiles.h"
#include "Stopwatch.h"
#include "core/Comparison.h"
#include "core/FileCopy.h"
#include "core/FileTypePictures.h"
#include "core/WorkTable.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using twinfold::bench::Clock;
using twinfold::bench::cpuSeconds;
using twinfold::bench::HandlePictures;
using twinfold::bench::makeFile;
using twinfold::bench::median;
using twinfold::bench::secondsSince;

namespace {

constexpr std::int64_t kOld = 1459500000;

// The processor time the process spent in its own code, apart from the system's work for it (on a
// file system without a journal most of that is the inode allocator's, whatever the copy does).
double userSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) * 1e-6;
}

class SilentProgress : public twinfold::CopyProgress
{
public:
    void logChanged(const std::string&) override {}
    void fileStarting() override {}
    void fileFinished() override {}
    void logNotWritten(const twinfold::FileFailure&) override {}
};

bool runRsync(const std::string& from, const std::string& to)
{
    const char* argv[] = {"rsync", "-a", "--fsync", from.c_str(), to.c_str(), nullptr};
    pid_t pid = -1;
    if (::posix_spawnp(&pid, "rsync", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool leftover = argc > 1 && std::string(argv[1]) == "--leftover";
    if (leftover) {
        --argc;
        ++argv;
    }
    const int files = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const twinfold::test::TempFolder folder;
    const std::string one = folder.path() + "/one/", two = folder.path() + "/two/";
    std::filesystem::create_directories(one);
    std::filesystem::create_directories(two);
    std::filesystem::create_directories(folder.path() + "/work");
    std::vector<std::string> entries;
    for (int i = 0; i < files; ++i) {
        const std::string name = "module" + std::to_string(i) + ".prg";
        entries.push_back(name);
        makeFile(one + name, kOld + 3600,
                 "function main" + std::to_string(i) + "\n" + std::string(200 + i % 300, 'x'));
    }
    const auto makeTargetsOld = [&] {
        if (leftover) {
            std::filesystem::remove_all(two);
            std::filesystem::create_directories(two);
        } else {
            for (const std::string& name : entries)
                makeFile(two + name, kOld, "old");
        }
        ::sync();
    };
    makeTargetsOld();

    twinfold::WorkTable table;
    table.open(folder.path() + "/work/", "bench.dbf");
    HandlePictures pictures;
    twinfold::SAVEDBF(entries, one, two, table, pictures, 2);
    if (leftover) {
        table.close();
        table.open(folder.path() + "/work/", "bench.dbf");
    }
    table.buildView(twinfold::CopyView::OneToTwo);
    if (table.count() != files) {
        std::printf("the copy view holds %d rows, not %d\n", table.count(), files);
        return 1;
    }

    SilentProgress progress;
    std::vector<double> engine, engineCpu, engineUser, rsync;
    bool haveRsync = true;
    for (int round = 0; round < rounds; ++round) {
        makeTargetsOld();
        auto start = Clock::now();
        const double cpuStart = cpuSeconds(), userStart = userSeconds();
        twinfold::MYBUTTONCOPYFILE(12, "Copy", table, 2, folder.path() + "/work/", progress);
        engineCpu.push_back(cpuSeconds() - cpuStart);
        engineUser.push_back(userSeconds() - userStart);
        engine.push_back(secondsSince(start));
        if (!haveRsync)
            continue;
        makeTargetsOld();
        start = Clock::now();
        haveRsync = runRsync(one, two);
        rsync.push_back(secondsSince(start));
    }
    const double e = median(engine);
    const double c = median(engineCpu);
    std::printf("%d small files%s, median of %d alternating runs\n", files,
                leftover ? " from a leftover table into an empty folder" : "", rounds);
    const double u = median(engineUser);
    std::printf("copy engine (MYBUTTONCOPYFILE, no window): %.3f s, processor %.3f s (%.3f ms a file), of "
                "which in its own code %.3f s (%.3f ms a file)\n",
                e, c, c * 1000.0 / files, u, u * 1000.0 / files);
    if (haveRsync) {
        const double r = median(rsync);
        std::printf("rsync -a --fsync:                          %.3f s\n", r);
        std::printf("ratio engine / rsync: %.2f (target 1.20 or less)\n", e / r);
    } else {
        std::printf("rsync -a --fsync: not available, no ratio\n");
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory (ru_maxrss): %ld KiB\n", usage.ru_maxrss);
    table.close();
    return 0;
}
