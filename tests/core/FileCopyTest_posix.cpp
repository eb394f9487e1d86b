#include "core/FileCopy.h"
#include "platform/FileSystem.h"
#include "support/AsNobody_posix.h"
#include "tests/core/CopyFixture.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace twinfold::testing {
namespace {

// The copy where only POSIX shows it: symbolic links, owners and mode bits, resource limits, named
// pipes, processes killed half-way.
class PosixCopyTest : public CopyFixture
{
protected:
    struct stat statOf(const std::string& relative) const
    {
        struct stat s
        {
        };
        ::lstat((m_root + "/" + relative).c_str(), &s);
        return s;
    }
};

TEST_F(PosixCopyTest, SymbolicLinkTargetKeepsPointingAtTheReplacedFile)
{
    writeFile("one/a.prg", "newer", kStamp);
    writeFile("elsewhere/a.prg", "older", kStamp - 60);
    ::symlink("../elsewhere/a.prg", (folder2() + "/a.prg").c_str());
    const std::string log = compareAndCopy({"a.prg"}, CopyView::OneToTwo);
    EXPECT_NE(log.find("status: 0   file copy status: 0"), std::string::npos);
    EXPECT_TRUE(S_ISLNK(statOf("two/a.prg").st_mode));
    EXPECT_EQ(readFile("elsewhere/a.prg"), "newer");
    EXPECT_EQ(statOf("elsewhere/a.prg").st_mtim.tv_sec, kStamp);
    EXPECT_EQ(namesIn("elsewhere"), (std::vector<std::string>{"a.prg"}));
}

TEST_F(PosixCopyTest, ReplacedFileKeepsItsOwnerWhenRunAsRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the target another owner";
    writeFile("one/a.prg", "newer", kStamp);
    writeFile("two/a.prg", "older", kStamp - 60);
    ASSERT_EQ(::chown((folder2() + "/a.prg").c_str(), 4321, 4322), 0);
    compareAndCopy({"a.prg"}, CopyView::OneToTwo);
    EXPECT_EQ(readFile("two/a.prg"), "newer");
    EXPECT_EQ(statOf("two/a.prg").st_uid, 4321u);
    EXPECT_EQ(statOf("two/a.prg").st_gid, 4322u);
}

// A write that fails half-way (here: the file-size limit of the process) leaves the old target as it
// was and takes the half-written temporary file away.
TEST_F(PosixCopyTest, CopyFailingMidWriteLeavesTheTargetAndNoTemporaryFile)
{
    writeFile("one/a.prg", std::string(200000, 's'), kStamp);
    writeFile("two/a.prg", "precious", kStamp - 60);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 100000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ReplaceResult result =
        replaceFile(folder1() + "/a.prg", folder2() + "/a.prg", kStamp, TargetFound::Yes);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    // EFBIG has no DOS number of its own: 31, the general failure, and never 0 for a kept target.
    EXPECT_EQ(result.deleteStatus, -31);
    EXPECT_EQ(result.copyStatus, -1);
    EXPECT_EQ(readFile("two/a.prg"), "precious");
    EXPECT_EQ(statOf("two/a.prg").st_mtim.tv_sec, kStamp - 60);
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg"}));
}

// A named pipe where the source was found is refused at once; opening it to read would wait for a
// writer forever.
TEST_F(PosixCopyTest, NamedPipeAsSourceFailsWithoutWaiting)
{
    ASSERT_EQ(::mkfifo((folder1() + "/a.prg").c_str(), 0644), 0);
    writeFile("two/a.prg", "kept", kStamp);
    const ReplaceResult result =
        replaceFile(folder1() + "/a.prg", folder2() + "/a.prg", kStamp, TargetFound::Yes);
    EXPECT_EQ(result.copyStatus, -1);
    EXPECT_EQ(readFile("two/a.prg"), "kept");
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg"}));
}

TEST_F(PosixCopyTest, LinkToANameNotThereYetStaysAndTheFileIsMadeWhereItPoints)
{
    writeFile("one/a.prg", "newer", kStamp);
    std::filesystem::create_directories(m_root + "/elsewhere");
    ASSERT_EQ(::symlink("../elsewhere/a.prg", (folder2() + "/a.prg").c_str()), 0);
    const ReplaceResult result =
        replaceFile(folder1() + "/a.prg", folder2() + "/a.prg", kStamp, TargetFound::Yes);
    EXPECT_EQ(result.deleteStatus, -2);
    EXPECT_EQ(result.copyStatus, 0);
    EXPECT_TRUE(S_ISLNK(statOf("two/a.prg").st_mode));
    EXPECT_EQ(readFile("elsewhere/a.prg"), "newer");
    EXPECT_EQ(statOf("elsewhere/a.prg").st_mtim.tv_sec, kStamp);
}

TEST_F(PosixCopyTest, LoopOfLinksInTheTargetsPlaceStaysAsItIs)
{
    writeFile("one/a.prg", "newer", kStamp);
    ASSERT_EQ(::symlink("b.prg", (folder2() + "/a.prg").c_str()), 0);
    ASSERT_EQ(::symlink("a.prg", (folder2() + "/b.prg").c_str()), 0);
    const ReplaceResult result =
        replaceFile(folder1() + "/a.prg", folder2() + "/a.prg", kStamp, TargetFound::Yes);
    EXPECT_EQ(result.copyStatus, -1);
    EXPECT_TRUE(S_ISLNK(statOf("two/a.prg").st_mode));
    EXPECT_TRUE(S_ISLNK(statOf("two/b.prg").st_mode));
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg", "b.prg"}));
}

// The names in a folder that are temporaries of the copy's own for a target, made by process pid.
std::vector<std::string> temporariesOf(const std::string& folder, const std::string& target, pid_t pid)
{
    std::vector<std::string> found;
    const std::string prefix = ".~" + target + ".twinfold-" + std::to_string(pid) + "-";
    for (const std::string& name : platform::folderEntries(folder))
        if (name.rfind(prefix, 0) == 0)
            found.push_back(name);
    return found;
}

// A copy killed half-way through a large file leaves the old target as it was and its hidden
// temporary, named with the dead process's id; the next copy into that folder takes the leftover away.
TEST_F(PosixCopyTest, CopyKilledHalfWayKeepsTheTargetAndTheNextCopyIntoTheFolderRemovesItsTemporary)
{
    writeFile("one/big.dbf", "", kStamp);
    // A gibibyte, sparse on disk: the copy writes it out for real and takes long enough to be caught.
    std::filesystem::resize_file(folder1() + "/big.dbf", 1ull << 30);
    platform::setFileTimes(folder1() + "/big.dbf", kStamp);
    writeFile("two/big.dbf", "the old target", kStamp - 60);
    SAVEDBF({"big.dbf"}, folder1(), folder2(), m_table, m_pictures, 2);
    m_table.buildView(CopyView::OneToTwo);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        MYBUTTONCOPYFILE(12, kTitle12, m_table, 2, workFolder(), m_progress);
        ::_exit(0);
    }
    // Killed once the temporary holds part of the data.
    bool caught = false;
    for (int i = 0; i < 200000 && !caught; ++i) {
        for (const std::string& name : temporariesOf(folder2(), "big.dbf", child))
            caught = caught || std::filesystem::file_size(folder2() + "/" + name) > 0;
        if (!caught)
            ::usleep(100);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(caught) << "the copy ended before it could be killed";
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> leftover = temporariesOf(folder2(), "big.dbf", child);
    ASSERT_EQ(leftover.size(), 1u);
    EXPECT_LT(std::filesystem::file_size(folder2() + "/" + leftover[0]), 1ull << 30);
    EXPECT_EQ(readFile("two/big.dbf"), "the old target");
    EXPECT_TRUE(logFiles().empty());

    // The next run copies another file into that folder.
    writeFile("one/a.prg", "a", kStamp);
    m_table.dropView();
    compareAndCopy({"a.prg"}, CopyView::OneToTwo);
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg", "big.dbf"}));
    EXPECT_EQ(readFile("two/big.dbf"), "the old target");
}

// A source written to while it is copied gives no copy: a copy of parts of two files would stand
// under the target's name with the recorded time as if it were the file the comparison saw. The old
// target stays whole, no temporary is left, and the log gives -32, what Windows says of a file that
// another program writes. Cut short, or rewritten in place with its time set back (its status
// change time still moves): either is found.
TEST_F(PosixCopyTest, SourceChangedWhileItIsCopiedKeepsTheOldTarget)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::string&)> change;
    };
    const std::vector<Case> cases = {
        {"cut short", [](const std::string& source) { std::filesystem::resize_file(source, 1u << 20); }},
        {"rewritten in place, its time set back",
         [](const std::string& source) {
             const int fd = ::open(source.c_str(), O_WRONLY);
             (void)!::pwrite(fd, "changed", 7, 0);
             ::close(fd);
             platform::setFileTimes(source, kStamp);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = folder1() + "/big.dbf";
        writeFile("one/big.dbf", "", kStamp);
        // A gibibyte, sparse on disk: the copy writes it out for real and takes long enough to be met.
        std::filesystem::resize_file(source, 1ull << 30);
        platform::setFileTimes(source, kStamp);
        writeFile("two/big.dbf", "the old target", kStamp - 60);

        // Changed once the temporary holds part of the data.
        std::atomic<bool> changed{false};
        std::thread writer([&] {
            for (int i = 0; i < 200000 && !changed; ++i) {
                for (const std::string& name : temporariesOf(folder2(), "big.dbf", ::getpid())) {
                    std::error_code error;
                    if (!changed && std::filesystem::file_size(folder2() + "/" + name, error) > 0) {
                        c.change(source);
                        changed = true;
                    }
                }
                if (!changed)
                    ::usleep(100);
            }
        });
        const ReplaceResult result = replaceFile(source, folder2() + "/big.dbf", kStamp, TargetFound::Yes);
        writer.join();
        ASSERT_TRUE(changed) << "the copy ended before the source could be changed";
        EXPECT_EQ(result.deleteStatus, -32);
        EXPECT_EQ(result.copyStatus, -1);
        // Not printed when it fails: it may be a gibibyte.
        EXPECT_TRUE(readFile("two/big.dbf") == "the old target");
        EXPECT_EQ(statOf("two/big.dbf").st_mtim.tv_sec, kStamp - 60);
        EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"big.dbf"}));
    }
}

// A named pipe, a socket or a device under the target's name where the comparison found no file:
// not replaced by the copy's new file, and the log says a name is taken (-80).
TEST_F(PosixCopyTest, PipeInTheTargetsPlaceWhereNoFileWasFoundStays)
{
    writeFile("one/a.prg", "newer", kStamp);
    ASSERT_EQ(::mkfifo((folder2() + "/a.prg").c_str(), 0644), 0);
    const std::string log = compareAndCopy({"a.prg"}, CopyView::OneToTwo);
    EXPECT_NE(log.find("   delete the file status: -80   file copy status: -1\r\n"), std::string::npos);
    EXPECT_TRUE(S_ISFIFO(statOf("two/a.prg").st_mode));
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg"}));
}

// Runs the copy command as nobody and returns its log text.
std::string copyAsNobody(const WorkTable& table, const std::string& workFolder)
{
    return test::runAsNobody([&] {
        RecordingProgress progress;
        return MYBUTTONCOPYFILE(12, kTitle12, table, 2, workFolder, progress);
    });
}

// A replace that fails keeps the old target whole, leaves no temporary behind, and its log line says
// why instead of "deleted".
TEST_F(PosixCopyTest, FailedReplaceKeepsTheTargetAndItsLogLineCarriesTheFailure)
{
    struct Case
    {
        const char* what;
        unsigned sourceMode, targetFolderMode;
        const char* statusLine;
    };
    const Case cases[] = {
        {"target folder that cannot be written", 0644, 0555,
         "   delete the file status: -5   file copy status: -1\r\n"},
        {"source that cannot be read", 0600, 0777,
         "   delete the file status: -5   file copy status: -1\r\n"},
        {"both fine", 0644, 0777, "   delete the file status: 0   file copy status: 0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("one/a.prg", "newer", kStamp, c.sourceMode);
        writeFile("two/a.prg", "kept", kStamp - 60, 0666);
        for (const std::string& folder : {m_root, folder1(), workFolder()})
            ::chmod(folder.c_str(), 0755);
        m_table.dropView();
        SAVEDBF({"a.prg"}, folder1(), folder2(), m_table, m_pictures, 2);
        m_table.buildView(CopyView::OneToTwo);
        ASSERT_EQ(m_table.count(), 1);
        ::chmod(folder2().c_str(), c.targetFolderMode);
        const std::string log = copyAsNobody(m_table, workFolder());
        ::chmod(folder2().c_str(), 0755);
        EXPECT_NE(log.find("to " + folder2() + "/a.prg  ( 01.04.16 14:04:09  )\r\n" + c.statusLine),
                  std::string::npos)
            << log;
        const bool copied =
            std::string(c.statusLine).find("status: 0   file copy status: 0") != std::string::npos;
        EXPECT_EQ(readFile("two/a.prg"), copied ? "newer" : "kept");
        EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg"}));
        std::filesystem::remove(folder2() + "/a.prg");
    }
}

// The folders a command's copies were renamed into are synced once each at its end: the folder the
// replaced file really lies in (a link's target folder, not the link's), each once however many files
// went there, and none for a copy that failed.
TEST_F(PosixCopyTest, FoldersToSyncHoldEachRenamedIntoFolderOnce)
{
    for (const char* name : {"a.prg", "b.prg", "c.prg", "d.prg"})
        writeFile(std::string("one/") + name, name, kStamp);
    writeFile("two/b.prg", "old", kStamp - 60);
    writeFile("two/ro.prg", "kept", kStamp - 60, 0444);
    std::filesystem::create_directories(m_root + "/elsewhere");
    std::filesystem::create_directories(m_root + "/two/sub");
    ASSERT_EQ(::symlink("../elsewhere/c.prg", (folder2() + "/c.prg").c_str()), 0);

    FoldersToSync pending;
    SweptFolders swept;
    const struct
    {
        const char* from;
        const char* to;
        int copyStatus;
    } copies[] = {
        {"a.prg", "two/a.prg", 0},      // new file
        {"b.prg", "two/b.prg", 0},      // replaced, same folder
        {"c.prg", "two/c.prg", 0},      // through a link: the file lies in elsewhere/
        {"d.prg", "two/sub/d.prg", 0},  // another folder
        {"a.prg", "two/ro.prg", -1},    // read-only: nothing renamed
        {"a.prg", "missing/a.prg", -1}, // no folder
    };
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.to);
        EXPECT_EQ(replaceFile(folder1() + "/" + copy.from, m_root + "/" + copy.to, kStamp, TargetFound::Yes,
                              &swept, &pending)
                      .copyStatus,
                  copy.copyStatus);
    }
    std::set<std::string> real;
    for (const std::string& folder : pending.folders)
        real.insert(std::filesystem::canonical(folder).string());
    EXPECT_EQ(pending.folders.size(), 3u);
    EXPECT_EQ(real, (std::set<std::string>{std::filesystem::canonical(folder2()).string(),
                                           std::filesystem::canonical(folder2() + "/sub").string(),
                                           std::filesystem::canonical(m_root + "/elsewhere").string()}));
    EXPECT_EQ(readFile("elsewhere/c.prg"), "c.prg");
    EXPECT_EQ(readFile("two/b.prg"), "b.prg");
    pending.syncAll();
    EXPECT_TRUE(pending.folders.empty());
}

// "*" is a plain character of a Linux name: the target so named is made, and no file the pattern
// would match is touched.
TEST(ReplaceFile, NeverCopiesOverAWildcard)
{
    test::TempFolder folder;
    const std::string root = folder.path();
    folder.write("src.prg", "s");
    folder.write("a.prg", "a");
    const ReplaceResult result = replaceFile(root + "/src.prg", root + "/*.prg", 100, TargetFound::Yes);
    EXPECT_EQ(result.deleteStatus, -2);
    EXPECT_EQ(result.copyStatus, 0);
    EXPECT_EQ(test::readBytes(root + "/a.prg"), "a");
}

// A new file takes the source's permission bits and its access time, as well as the last-write time.
TEST_F(PosixCopyTest, CopiedFileTakesTheSourcesPermissionBitsAndTimes)
{
    writeFile("one/a.prg", "new", kStamp, 0640);
    writeFile("one/b.prg", "newer", kStamp, 0755);
    writeFile("two/b.prg", "old", kStamp - 3600, 0600);
    compareAndCopy({"a.prg", "b.prg"}, CopyView::OneToTwo);
    const struct stat made = statOf("two/a.prg");
    EXPECT_EQ(made.st_mtim.tv_sec, kStamp);
    EXPECT_EQ(made.st_atim.tv_sec, kStamp);
    EXPECT_EQ(made.st_mode & 07777, 0640u);
    EXPECT_EQ(statOf("two/b.prg").st_mode & 07777, 0755u);
    EXPECT_EQ(readFile("two/b.prg"), "newer");
}

} // namespace
} // namespace twinfold::testing
