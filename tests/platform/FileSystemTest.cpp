#include "platform/FileSystem.h"

#include "support/TempFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace twinfold::platform;
using twinfold::test::TempFolder;

TEST(FileStatus, FoldersHiddenAndReadOnly)
{
    TempFolder root;
    const std::string plain = root.write("a.prg", "abc");
    const std::string hidden = root.write(".a.prg");
    const std::string insideHidden = root.write(".cache/b.prg");
    const std::string readOnly = root.write("ro.prg");
    ::chmod(readOnly.c_str(), 0444);

    EXPECT_TRUE(isPlainFile(plain));
    EXPECT_FALSE(isPlainFile(hidden));
    EXPECT_TRUE(isPlainFile(insideHidden));
    EXPECT_FALSE(isPlainFile(root.path()));
    EXPECT_FALSE(isPlainFile(root / "missing"));
    EXPECT_TRUE(isFolder(root / ".cache"));
    EXPECT_TRUE(fileStatus(root / ".cache/").isHidden);
    EXPECT_FALSE(fileStatus(root / ".cache/..").isHidden);
    EXPECT_EQ(fileStatus(plain).size, 3u);
    EXPECT_FALSE(fileStatus(plain).isReadOnly);
    EXPECT_TRUE(fileStatus(readOnly).isReadOnly);
}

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

    // Read-only is refused even for root, who could delete it.
    const std::string readOnly = root.write("ro.prg");
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_EQ(removeFile(readOnly), 5);
    EXPECT_TRUE(fileStatus(readOnly).exists);

    // A pattern is just a name: nothing matching it is touched.
    root.write("a1.prg");
    EXPECT_EQ(removeFile(root / "a*.prg"), 2);
    EXPECT_TRUE(fileStatus(root / "a1.prg").exists);

    EXPECT_EQ(dosErrorCode(ENOSPC, file), 112);
    EXPECT_EQ(dosErrorCode(ENAMETOOLONG, file), 206);
    EXPECT_EQ(dosErrorCode(EROFS, file), 5);
    EXPECT_EQ(dosErrorCode(EIO, file), 31);
}

TEST(DosErrors, RemoveSymbolicLinkLeavesTarget)
{
    TempFolder root;
    const std::string target = root.write("target.prg");
    ::chmod(target.c_str(), 0444);
    ASSERT_EQ(::symlink(target.c_str(), (root / "link.prg").c_str()), 0);
    EXPECT_EQ(removeFile(root / "link.prg"), 0);
    EXPECT_TRUE(fileStatus(target).exists);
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

    // Named pipes are neither read nor written: either would wait for the other end forever.
    const std::string pipe = root / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_FALSE(readFile(pipe, read, 100));
    EXPECT_FALSE(writeFile(pipe, "x"));
}

// Writing in place leaves the bytes around the written run as they were, and past the end the file
// grows with a hole of zeros; a descriptor that cannot write fails with its errno.
TEST(FileContent, WriteWholeRunsInPlaceAndAtTheEnd)
{
    TempFolder root;
    const std::string file = root.write("t.dbf", "0123456789");
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(writeAt(fd, "ab", 2, 3));
    EXPECT_TRUE(writeAt(fd, "z", 1, 12));
    EXPECT_TRUE(writeAt(fd, "", 0, 0));
    ::close(fd);
    std::string read;
    ASSERT_TRUE(readFile(file, read, 100));
    EXPECT_EQ(read, std::string("012ab56789\0\0z", 13));

    const int readOnly = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    errno = 0;
    EXPECT_FALSE(writeAt(readOnly, "x", 1, 0));
    EXPECT_EQ(errno, EBADF);
    errno = 0;
    EXPECT_FALSE(writeAll(readOnly, "x", 1));
    EXPECT_EQ(errno, EBADF);
    ::close(readOnly);

    // Writing at the file's position goes on from where the last write ended.
    const int appending = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    EXPECT_TRUE(writeAll(appending, "12", 2));
    EXPECT_TRUE(writeAll(appending, "3", 1));
    ::close(appending);
    ASSERT_TRUE(readFile(file, read, 100));
    EXPECT_EQ(read, std::string("012ab56789\0\0z123", 16));
}

// Only a regular file opens for reading, at once and then blocking as usual, with its permission bits;
// a named pipe would otherwise hold the reader until a writer comes.
TEST(FileContent, OpenOnlyRegularFilesForReading)
{
    TempFolder root;
    const std::string file = root.write("a.prg", "abc");
    ::chmod(file.c_str(), 0640);
    unsigned mode = 0;
    const int fd = openRegularFileForReading(file, &mode);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(mode, 0640u);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    char buffer[4] = {};
    EXPECT_EQ(::read(fd, buffer, sizeof buffer), 3);
    ::close(fd);

    const std::string pipe = root / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    for (const std::string& refused : {pipe, root.folder("dir"), root / "missing", std::string("/dev/zero")}) {
        errno = 0;
        EXPECT_EQ(openRegularFileForReading(refused), -1) << refused;
        EXPECT_NE(errno, 0) << refused;
    }
}

TEST(FolderEntries, SortedByBytesWithoutDots)
{
    TempFolder root;
    for (const char* name : {"b", "B", "а", "A", ".h", "_"})
        root.write(name);
    EXPECT_EQ(folderEntries(root.path()), (std::vector<std::string>{".h", "A", "B", "_", "b", "а"}));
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

    const std::string exe = executablePath();
    EXPECT_EQ(exe, std::filesystem::canonical("/proc/self/exe").string());

    TempFolder root;
    const std::string before = currentFolder();
    ASSERT_EQ(::chdir(root.path().c_str()), 0);
    EXPECT_EQ(currentFolder(), std::filesystem::canonical(root.path()).string());
    ASSERT_EQ(::chdir("/"), 0);
    EXPECT_EQ(currentFolder(), "/");

    // A current folder deleted meanwhile: never "", which the start-up would turn into "/BACKUP/".
    const std::string doomed = root / "doomed";
    ASSERT_EQ(::mkdir(doomed.c_str(), 0755), 0);
    ASSERT_EQ(::chdir(doomed.c_str()), 0);
    ASSERT_EQ(::rmdir(doomed.c_str()), 0);
    EXPECT_EQ(currentFolder(), ".");
    ASSERT_EQ(::chdir(before.c_str()), 0);
}
