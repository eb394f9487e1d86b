// The configuration file's cases that only a POSIX system has: mode bits and named pipes.
#include "config/IniFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace twinfold {
namespace {

using test::readBytes;
using test::TempFolder;

TEST(IniWriteFile, KeepsThePermissionsOfTheFile)
{
    TempFolder folder;
    const std::string file = folder.write("t.cnfg", "[S]\r\na=1\r\n");
    ::chmod(file.c_str(), 0600);
    ASSERT_TRUE(WRITEINI("S", "a", "2", file));
    struct stat st
    {
    };
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A named pipe in the file's place is neither waited on (reading it would wait for a writer) nor
// replaced.
TEST(IniWriteFile, NamedPipeInPlaceOfTheFileIsLeftAlone)
{
    TempFolder folder;
    const std::string file = folder.path("t.cnfg");
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    EXPECT_EQ(GETINI("S", "a", "d", file), "d");
    EXPECT_FALSE(WRITEINI("S", "a", "2", file));
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
} // namespace twinfold
