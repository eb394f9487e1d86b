#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// The kernel's count of what this process has read (/proc/self/io on Linux): how a test sees how much
// of a file a reader took, and in how many reads, without any seam in the reader.
namespace twinfold::test {

struct ProcessReads
{
    std::uint64_t bytes = 0; // rchar: bytes asked for by read calls of any kind
    std::uint64_t calls = 0; // syscr: read calls
    // Reading /proc/self/io itself counts a few reads and some bytes of its own.
    static constexpr std::uint64_t kOwnBytes = 4096, kOwnCalls = 4;

    // False where the kernel keeps no such count.
    bool measure()
    {
        std::ifstream io("/proc/self/io");
        std::string name;
        std::uint64_t value = 0;
        bool haveBytes = false, haveCalls = false;
        while (io >> name >> value) {
            if (name == "rchar:") {
                bytes = value;
                haveBytes = true;
            } else if (name == "syscr:") {
                calls = value;
                haveCalls = true;
            }
        }
        return haveBytes && haveCalls;
    }
};

} // namespace twinfold::test
