// What the comparison counts as found where only POSIX has it: a named pipe, a socket or a device
// under an entry's name is no file.
#include "core/Comparison.h"
#include "core/Text.h"
#include "tests/core/CompareFixture.h"

#include <cstring>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace twinfold::testing {
namespace {

constexpr std::int64_t kNoon = 1710072000; // 2024-03-10 12:00:00 UTC

bool makeSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// Only plain files (and links to them) count as found: anything else under the name is "missing", so
// the other side's file is the new one and never one that a copy would put in a pipe's place; the
// same on both sides is missing on both. A link to a file still counts.
TEST_F(CompareFixture, PipeSocketOrDeviceUnderTheNameCountsAsMissing)
{
    struct Case
    {
        const char* what;
        std::function<bool(const std::string&)> make;
        bool found;
    };
    const std::vector<Case> cases = {
        {"named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, false},
        {"socket", makeSocket, false},
        {"link to a device", [](const std::string& p) { return ::symlink("/dev/null", p.c_str()) == 0; },
         false},
        {"device",
         [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0; }, false},
        {"link to a file",
         [this](const std::string& p) {
             writeFile("elsewhere/main.prg", "x", kNoon + 60);
             return ::symlink(path("elsewhere/main.prg").c_str(), p.c_str()) == 0;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "device" && ::geteuid() != 0)
            continue; // only root makes device files; the link to one shows the same
        std::filesystem::remove_all(folder1());
        std::filesystem::remove_all(folder2());
        std::filesystem::create_directories(folder1());
        std::filesystem::create_directories(folder2());
        writeFile("one/main.prg", "x", kNoon);
        ASSERT_TRUE(c.make(path("two/main.prg"))) << std::strerror(errno);
        std::vector<std::string> entries = {"main.prg"};
        if (!c.found) {
            ASSERT_TRUE(c.make(path("one/both.prg")) && c.make(path("two/both.prg")));
            entries.push_back("both.prg");
        }
        SAVEDBF(entries, folder1(), folder2(), m_table, m_pictures, 2);
        const WorkRow& row = m_table.row(1);
        EXPECT_EQ(row.side2.found, c.found);
        EXPECT_EQ(row.side1.status(), c.found ? "" : "new");
        EXPECT_EQ(row.side2.status(), c.found ? "new" : "");
        EXPECT_EQ(trimmed(row.side2.file), c.found ? "main.prg" : "");
        EXPECT_TRUE(row.lcopy);
        if (!c.found) {
            EXPECT_EQ(m_table.row(2).side1.status(), "? .hbp");
            EXPECT_EQ(m_table.row(2).side2.status(), "? .hbp");
        }
    }
}

} // namespace
} // namespace twinfold::testing
