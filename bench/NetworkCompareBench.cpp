// The Compare fill with folder 2 on a slow network share, against a bare loop that stats the same
// paths one after another over the same share. The share is made here: slow_share, our FUSE
// pass-through file system, waits in every metadata call (1 ms by default) and lets the kernel cache
// nothing. Target: the fill within 0.15 of the loop. Where FUSE is not available the benchmark says
// so and ends.
// Arguments: entries (default 20000), delay of a metadata call in microseconds (default 1000).
#include "BenchFiles.h"
#include "Stopwatch.h"
#include "core/Comparison.h"
#include "core/FileTypePictures.h"
#include "core/WorkTable.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Builds two folder trees of the same entries, mounts the second through a child process and times
// two ways of visiting both trees. SlowShare ties that child to a scope: its constructor returns
// once the mount is visible or a reason for failure is stored, and its destructor unmounts and
// reaps the child. The main function writes the files before mounting, since they go straight into
// the real folder beneath the share. Each round then runs the plain loop and the table fill back
// to back, and the medians give the printed ratio.
extern char** environ;

using twinfold::bench::Clock;
using twinfold::bench::HandlePictures;
using twinfold::bench::makeFile;
using twinfold::bench::median;
using twinfold::bench::secondsSince;
using twinfold::bench::statLoopSeconds;

namespace {

constexpr int kSubfolders = 20;
constexpr int kRounds = 3;
constexpr std::int64_t kBaseTime = 1700000000;

// Starts a program without waiting for it and returns its pid, or -1 if it could not be started.
// The first argument must be a full path, as posix_spawn does not search PATH. The caller has to
// reap the child with waitpid.
pid_t run(const std::vector<std::string>& arguments)
{
    // These pointers reach into the caller's strings, which outlive the spawn call; the list must
    // end in a null pointer.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// A mounted folder lies on another device than its parent, so differing st_dev values reveal the
// mount. If either stat fails the answer is false.
bool isMountPoint(const std::string& folder)
{
    struct stat inside
    {
    }, parent{};
    const std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
    // A trailing slash leaves an empty file name, and parent_path would then only strip the slash:
    // for "/t/share/" the parent must be "/t", not "/t/share".
    const std::filesystem::path bare = path.has_filename() ? path : path.parent_path();
    return ::stat(bare.c_str(), &inside) == 0 && ::stat(bare.parent_path().c_str(), &parent) == 0 &&
           inside.st_dev != parent.st_dev;
}

// The share mounted over a folder for as long as it lives.
class SlowShare
{
public:
    SlowShare(const std::string& source, const std::string& mountPoint, long delayMicroseconds)
        : m_mountPoint(mountPoint)
    {
#ifdef TWINFOLD_SLOW_SHARE
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = "/dev/fuse cannot be opened";
            return;
        }
        // With -f the server stays in the foreground, so this pid remains the serving process and
        // can be waited for later.
        m_pid = run({TWINFOLD_SLOW_SHARE, source, mountPoint, "-f",
                     "--delay-us=" + std::to_string(delayMicroseconds)});
        // Polls up to 100 times, 50 ms apart, so about five seconds at most.
        for (int wait = 0; wait < 100 && m_pid > 0; ++wait) {
            if (isMountPoint(mountPoint))
                return;
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // The child has ended and is already reaped; forgetting its pid keeps the
                // destructor from signalling or waiting for it.
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_why = "the FUSE file system could not be mounted";
#else
        (void)source;
        (void)delayMicroseconds;
        m_why = "built without libfuse3";
#endif
    }
    ~SlowShare()
    {
        // Also guards kill below, where a pid of -1 would address every process the user may
        // signal.
        if (m_pid <= 0)
            return;
        const pid_t unmount = run({"/bin/fusermount3", "-u", m_mountPoint});
        int status = 0;
        if (unmount > 0)
            ::waitpid(unmount, &status, 0);
        // A successful unmount ends the server by itself. Otherwise it needs the signal, or the
        // wait below could block forever.
        if (isMountPoint(m_mountPoint) || unmount <= 0)
            ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, &status, 0);
    }
    bool mounted() const
    {
        return m_why.empty();
    }
    const std::string& whyNot() const
    {
        return m_why;
    }

private:
    // An empty m_why means mounted, so each failing path of the constructor must set it.
    std::string m_mountPoint, m_why;
    pid_t m_pid = -1;
};

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const long delay = argc > 2 ? std::atol(argv[2]) : 1000;
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    // Line buffering shows each result as it is printed, even when the output goes to a pipe or
    // file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const twinfold::test::TempFolder folder;
    const std::string root = folder.path();
    // The trailing slashes matter, because entries are appended to these folders as plain strings.
    const std::string one = root + "/one/", source = root + "/source/", share = root + "/share/";
    std::filesystem::create_directories(share);
    std::vector<std::string> entries;
    for (int s = 0; s < kSubfolders; ++s) {
        std::filesystem::create_directories(one + "Sub" + std::to_string(s));
        std::filesystem::create_directories(source + "Sub" + std::to_string(s));
    }
    for (int i = 0; i < count; ++i) {
        // Every third file is missing on the share, so the case-blind fallback lists its folder.
        const std::string entry =
            "Sub" + std::to_string(i % kSubfolders) + "/file" + std::to_string(i) + ".prg";
        entries.push_back(entry);
        makeFile(one + entry, kBaseTime + i);
        // With 20,000 entries the share holds 13,333 files, each stamped one second later than its
        // partner in folder 1.
        if (i % 3 != 0)
            makeFile(source + entry, kBaseTime + i + 1);
    }
    // Sorting brings each subfolder's entries together: "Sub1/" comes before "Sub10/" because '/'
    // sorts below '0'.
    std::sort(entries.begin(), entries.end());

    // Declared after the temporary folder, so it is unmounted before that folder's destructor
    // runs.
    SlowShare mounted(source, share, delay);
    if (!mounted.mounted()) {
        std::printf("network compare: skipped, %s\n", mounted.whyNot().c_str());
        // Exit code 0, so a machine without FUSE does not count as a failed run.
        return 0;
    }
    std::printf("project: %d entries in %d subfolders, folder 2 on a share of %ld us a metadata call\n",
                count, kSubfolders, delay);

    twinfold::WorkTable table;
    std::filesystem::create_directories(root + "/work");
    table.open(root + "/work/", "bench.dbf");
    HandlePictures pictures;
    std::vector<double> loop, fill;
    // Alternating the two measurements spreads any drift in the machine's load over both.
    for (int round = 0; round < kRounds; ++round) {
        loop.push_back(statLoopSeconds(entries, one, share));
        const auto start = Clock::now();
        twinfold::SAVEDBF(entries, one, share, table, pictures, 2);
        fill.push_back(secondsSince(start));
    }
    int found2 = 0;
    // Rows are numbered from 1. The count describes the table as the last round left it.
    for (int k = 1; k <= table.count(); ++k)
        found2 += table.row(k).side2.found;
    std::printf("rows: %d, found on the share: %d\n", table.count(), found2);
    const double l = median(loop), f = median(fill);
    std::printf("serial stat loop over the share (2 x %d paths): %.3f s\n", count, l);
    std::printf("SAVEDBF fill, folder 2 on the share:            %.3f s\n", f);
    // For example, a loop of 20 s allows the fill 3 s.
    std::printf("ratio fill / loop: %.3f (target 0.15 or less), medians of %d alternating runs\n", f / l,
                kRounds);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Covers this process alone; the share's server is a child and is not included.
    std::printf("peak memory (ru_maxrss): %ld KiB\n", usage.ru_maxrss);
    table.close();
    return 0;
}
