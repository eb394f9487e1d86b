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

TEST(DosErrors, RemoveSymbolicLinkLeavesTarget)
{
    TempFolder root;
    const std::string target = root.write("target.prg");
    ::chmod(target.c_str(), 0444);
    ASSERT_EQ(::symlink(target.c_str(), (root / "link.prg").c_str()), 0);
    EXPECT_EQ(removeFile(root / "link.prg"), 0);
    EXPECT_TRUE(fileStatus(target).exists);
}

// A descriptor that cannot write fails with its errno; writing at the file's position goes on from
// where the last write ended.
TEST(FileContent, WritesThroughADescriptorThatCannotWriteFailAndAppendsFollowEachOther)
{
    TempFolder root;
    const std::string file = root.write("t.dbf", "012ab56789");
    std::string read;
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
    EXPECT_EQ(read, "012ab56789123");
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

TEST(DosErrors, ReadOnlyByModeBitsIsRefusedEvenForRoot)
{
    TempFolder root;
    // Root could delete it; Windows refuses a read-only file, and so does the program.
    const std::string readOnly = root.write("ro.prg");
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_EQ(removeFile(readOnly), 5);
    EXPECT_TRUE(fileStatus(readOnly).exists);
}

TEST(FileContent, NamedPipesAreNeitherReadNorWritten)
{
    TempFolder root;
    // Either would wait for the other end forever.
    const std::string pipe = root / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    std::string read;
    EXPECT_FALSE(readFile(pipe, read, 100));
    EXPECT_FALSE(writeFile(pipe, "x"));
}

TEST(ProcessPaths, ExecutableAndCurrentFolder)
{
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
