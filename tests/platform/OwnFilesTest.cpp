/*
 * Takes a plain file and then a folder under the same name through the calls that open, read and
 * write the program's own files. The file must be opened in place, read whole or not at all, and
 * grow by appending; the folder must make each call tried on it fail and keep what it holds.
 */
#include "platform/OwnFiles.h"

#include "platform/FileHandles.h"
#include "platform/FileSystem.h"
#include "tests/platform/OwnFilesFixture.h"

#include <cerrno>
#include <gtest/gtest.h>

// The program's own files as every system keeps them; what may be planted in their place, and how
// their temporaries are hidden and swept, is each system's (OwnFilesTest_posix.cpp,
// OwnFilesTest_win32.cpp).
namespace twinfold::platform {
namespace {

using test::readBytes;
using test::TempFolder;

TEST(OwnFiles, AFileOfOursIsOpenedAsItIsAndReadWhole)
{
    TempFolder folder;
    const std::string file = folder.write("twinfold.dbf", "rows");
    const std::uint64_t identity = test::fileIdentityOf(file);
    // Starts as true, so the false below must come from the call.
    bool created = true;
    const int fd = openOwnFile(file, &created);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(created);
    closeFile(fd);
    EXPECT_EQ(test::fileIdentityOf(file), identity);
    std::string content;
    EXPECT_EQ(readOwnFile(file, content, 100), OwnFileRead::Read);
    EXPECT_EQ(content, "rows");
    // Four bytes against a limit of three: the read is refused, not cut to "row".
    EXPECT_EQ(readOwnFile(file, content, 3), OwnFileRead::Unreadable);
    EXPECT_EQ(readOwnFile(folder.path("missing"), content, 100), OwnFileRead::Missing);
    EXPECT_TRUE(appendOwnFile(file, "+"));
    EXPECT_TRUE(appendOwnFile(file, "-"));
    EXPECT_EQ(readBytes(file), "rows+-");
}

TEST(OwnFiles, AFolderInPlaceStaysAndTheOpenFails)
{
    TempFolder folder;
    const std::string place = folder.folder("twinfold.dbf");
    // Something inside the folder shows whether a failed open or write has emptied it.
    folder.write("twinfold.dbf/keep", "k");
    EXPECT_EQ(openOwnFile(place), -1);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(writeOwnFileWhole(place, "x"));
    std::string content;
    EXPECT_EQ(readOwnFile(place, content, 100), OwnFileRead::Unreadable);
    EXPECT_EQ(readBytes(folder.path("twinfold.dbf/keep")), "k");
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"twinfold.dbf"}));
}

} // namespace
} // namespace twinfold::platform
