#pragma once

// What the file-system benchmarks share: the files they make, the picture service reduced to
// handles, and the figures they report.
#include "Stopwatch.h"
#include "core/FileTypePictures.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace twinfold::bench {

// A file with the given content and last-write time; the benchmark ends when it cannot be made.
inline void makeFile(const std::string& path, std::int64_t modified, const std::string& content = {})
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        std::perror(path.c_str());
        std::exit(1);
    }
    const timespec times[2] = {{static_cast<time_t>(modified), 0}, {static_cast<time_t>(modified), 0}};
    ::futimens(fd, times);
    ::close(fd);
}

// The picture service the windows supply, reduced to handing out handles.
class HandlePictures : public FileTypePictures
{
public:
    std::int64_t ICON_EXEREAD(const std::string&) override { return ++m_next; }
    std::int64_t BMPFROMICON(std::int64_t icon) override { return icon == 0 ? 0 : ++m_next; }
    void destroyIcon(std::int64_t) override {}
    void deleteBitmap(std::int64_t) override {}

private:
    std::int64_t m_next = 0;
};

// The floor a Compare is measured against: a loop that only stats each entry in both folders, in
// turn. Returns its wall time.
inline double statLoopSeconds(const std::vector<std::string>& entries, const std::string& one,
                              const std::string& two)
{
    const auto start = Clock::now();
    std::size_t found = 0;
    struct stat s
    {
    };
    for (const std::string& entry : entries) {
        found += ::stat((one + entry).c_str(), &s) == 0;
        found += ::stat((two + entry).c_str(), &s) == 0;
    }
    const double elapsed = secondsSince(start);
    if (found == 0)
        std::puts("nothing found");
    return elapsed;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Processor time of the process (user and system), which a machine busy with other work disturbs
// far less than the wall clock.
inline double cpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline long peakKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace twinfold::bench
