// The floor the built program's Compare is measured against from outside: a bare loop that stats each
// entry of a list in both folders and does nothing else, on one thread or on as many as the
// program's look-ups use. compare_window_bench.py runs it beside the program.
//
// Usage: stat_loop LIST FOLDER1 FOLDER2 THREADS
//   LIST holds one entry a line, "/" between its folders; each folder ends with "/".
// Prints the wall time of the loop in seconds and how many paths were found.
#include "Stopwatch.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s LIST FOLDER1 FOLDER2 THREADS\n", argv[0]);
        return 2;
    }
    std::vector<std::string> entries;
    std::ifstream list(argv[1]);
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            entries.push_back(line);
    const std::string one = argv[2], two = argv[3];
    const int threads = std::max(1, std::atoi(argv[4]));

    // The paths are made before the clock starts: the floor is the stats alone.
    std::vector<std::string> paths;
    paths.reserve(2 * entries.size());
    for (const std::string& entry : entries) {
        paths.push_back(one + entry);
        paths.push_back(two + entry);
    }
    std::atomic<std::size_t> next{0}, found{0};
    auto work = [&] {
        struct stat status
        {
        };
        std::size_t mine = 0;
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < paths.size();)
            mine += ::stat(paths[i].c_str(), &status) == 0;
        found += mine;
    };
    const auto start = twinfold::bench::Clock::now();
    if (threads == 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back(work);
        for (std::thread& thread : pool)
            thread.join();
    }
    std::printf("%.6f %zu\n", twinfold::bench::secondsSince(start), found.load());
    return 0;
}
