#include "platform/FileSystem.h"

#include "platform/FileHandles.h"
#include "platform/OwnFiles.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <gtest/gtest.h>

// The file services as every system gives them; what differs (hidden, read-only, links, pipes and
// devices, descriptors) is tested in FileSystemTest_posix.cpp and FileSystemTest_win32.cpp.
using namespace twinfold::platform;
using twinfold::test::TempFolder;

TEST(DosErrors, CreateAndRemove)
{
    TempFolder root;
    const std::string file = root.write("file.prg");

    EXPECT_EQ(createFolder(root / "new"), 0);
    EXPECT_TRUE(isFolder(root / "new"));
    EXPECT_EQ(createFolder(root / "new"), 5);     // exists
    EXPECT_EQ(createFolder(file), 5);             // a plain file of that name
    EXPECT_EQ(createFolder(root / "no/such"), 3); // folder part missing
    EXPECT_EQ(createFolder(root / "file.prg/x"), 3);

    EXPECT_EQ(removeFile(root / "missing.prg"), 2);
    EXPECT_EQ(removeFile(root / "nofolder/missing.prg"), 3);
    EXPECT_EQ(removeFile(file), 0);
    EXPECT_FALSE(fileStatus(file).exists);

    // A pattern is just a name: nothing matching it is touched.
    root.write("a1.prg");
    EXPECT_EQ(removeFile(root / "a*.prg"), 2);
    EXPECT_TRUE(fileStatus(root / "a1.prg").exists);

    EXPECT_EQ(dosErrorCode(ENOSPC, file), 112);
    EXPECT_EQ(dosErrorCode(ENAMETOOLONG, file), 206);
    EXPECT_EQ(dosErrorCode(EROFS, file), 5);
    EXPECT_EQ(dosErrorCode(EIO, file), 31);
}

TEST(FileTimes, RoundTripWholeSeconds)
{
    TempFolder root;
    const std::string file = root.write("t.prg");
    for (std::int64_t seconds : {std::int64_t{0}, std::int64_t{1459468800}, std::int64_t{4102444799}}) {
        ASSERT_TRUE(setFileTimes(file, seconds));
        EXPECT_EQ(fileStatus(file).modifiedSeconds, seconds);
    }
    EXPECT_FALSE(setFileTimes(root / "missing", 1));
}

TEST(FileContent, ReadWriteAndLimits)
{
    TempFolder root;
    const std::string file = root / "c.bin";
    const std::string content("a\0b\r\nc", 6);
    ASSERT_TRUE(writeFile(file, content));
    std::string read;
    ASSERT_TRUE(readFile(file, read, 100));
    EXPECT_EQ(read, content);
    EXPECT_FALSE(readFile(file, read, 5));
    ASSERT_TRUE(writeFile(file, "x"));
    ASSERT_TRUE(readFile(file, read, 100));
    EXPECT_EQ(read, "x");
    EXPECT_FALSE(readFile(root / "missing", read, 100));
    EXPECT_FALSE(readFile(root.path(), read, 100));
    EXPECT_FALSE(writeFile(root / "no/such/file", "x"));
}

// Writing in place leaves the bytes around the written run as they were, and past the end the file
// grows with a hole of zeros.
TEST(FileContent, PositionedWritesLandInPlaceAndPastTheEnd)
{
    TempFolder root;
    const std::string file = root.write("t.dbf", "0123456789");
    const int fd = openOwnExistingFile(file);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(writeAt(fd, "ab", 2, 3));
    EXPECT_TRUE(writeAt(fd, "z", 1, 12));
    EXPECT_TRUE(writeAt(fd, "", 0, 0));
    closeFile(fd);
    std::string read;
    ASSERT_TRUE(readFile(file, read, 100));
    EXPECT_EQ(read, std::string("012ab56789\0\0z", 13));
}

TEST(FolderEntries, SortedByBytesWithoutDots)
{
    TempFolder root;
    // No two names differ only in letter case, which Windows would take for one. Made through the
    // program's own service, which takes the names as UTF-8 on every system.
    for (const char* name : {"b", "C", "а", "A", ".h", "_"})
        ASSERT_TRUE(writeFile(root / name, "x")) << name;
    EXPECT_EQ(folderEntries(root.path()), (std::vector<std::string>{".h", "A", "C", "_", "b", "а"}));
    EXPECT_TRUE(folderEntries(root / "missing").empty());
}

TEST(ProcessPaths, NamesAndFolders)
{
    EXPECT_EQ(executableBaseName("/opt/tools/Twinfold.exe"), "Twinfold");
    EXPECT_EQ(executableBaseName("/usr/bin/twinfold-1.0"), "twinfold-1.0");
    EXPECT_EQ(executableBaseName("/usr/bin/a.exe.bak"), "a.exe.bak");
    EXPECT_EQ(folderOf("/a/b/c.prg"), "/a/b/");
    EXPECT_EQ(folderOf("c.prg"), "");
    EXPECT_EQ(fileNameOf("/a/b/c.prg"), "c.prg");
    EXPECT_EQ(fileNameOf("/a/b/"), "");
    EXPECT_EQ(nameWithoutExtension("calls.dbf"), "calls");
    EXPECT_EQ(nameWithoutExtension("twinfold.dbf.cdx"), "twinfold.dbf");
    EXPECT_EQ(nameWithoutExtension("calls"), "calls");
    EXPECT_EQ(nameWithoutExtension(".profile"), ".profile");
}
