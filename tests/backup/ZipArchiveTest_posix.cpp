// The archive's cases that only a POSIX system has: mode bits, a process killed or limited half-way,
// a named pipe.
#include "backup/ZipArchive.h"

#include "platform/FileSystem.h"
#include "support/CommandOutput.h"
#include "tests/backup/ZipArchiveFixture.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace twinfold {
namespace {

using namespace ziptest;
using test::commandOutput;
using test::TempFolder;

TEST_F(ZipArchiveTest, ExternalAttributesCarryDosBitsAndTheUnixMode)
{
    struct Case
    {
        std::string name;
        mode_t mode;
        const char* attributes;
    };
    const std::vector<Case> cases{
        {"plain.prg", 0644, "81b60020"},     // 0100666, archive
        {"locked.prg", 0444, "81240021"},    // 0100444, read-only + archive
        {"Build.BAT", 0644, "81ff0020"},     // 0100777: programs get the execute bits
        {"run.Sh", 0444, "816d0021"},        // 0100555
        {".hidden.c", 0600, "81b60022"},     // hidden + archive
        {"setup.exe.txt", 0755, "81b60020"}, // only the last extension counts; the file's own x bits do not
        {".cfg/inside.c", 0644, "81b60020"}, // a hidden folder on the way does not hide the file
    };
    std::vector<std::string> files;
    for (const auto& c : cases) {
        files.push_back(m_folder.write("attr/" + c.name, c.name));
        ASSERT_EQ(::chmod(files.back().c_str(), c.mode), 0);
    }
    ASSERT_EQ(compress(files), ZipResult::Written);

    const SeenArchive seen = readWithPython(m_archive);
    ASSERT_EQ(seen.entries.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(seen.entries[i].externalAttributes, cases[i].attributes) << cases[i].name;
}

TEST_F(ZipArchiveTest, AWriteFailureRemovesThePartialArchive)
{
    const std::string big = m_folder.write("big.bin", randomBytes(1 << 20, 9));
    // The child may write only 64 KiB per file, so the archive's writes fail midway, as on a full disk.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const ZipResult result = COMPRESSFILES(m_archive, {big}, nullptr);
        ::_exit(result == ZipResult::CannotCreate ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(platform::fileStatus(m_archive).exists);
}

// A backup killed half-way leaves no archive under its final name, only its hidden temporary named
// with the dead process's id; the next backup into the folder removes that leftover.
TEST_F(ZipArchiveTest, ABackupKilledHalfWayLeavesNoArchiveAndTheNextBackupRemovesItsTemporary)
{
    // Random bytes do not compress, so deflating them takes long enough to be caught.
    const std::string big = m_folder.write("big.bin", randomBytes(64 << 20, 11));
    const std::string folder = platform::folderOf(m_archive);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        COMPRESSFILES(m_archive, {big}, nullptr);
        ::_exit(0);
    }
    const std::string prefix =
        ".~" + platform::fileNameOf(m_archive) + ".twinfold-" + std::to_string(child) + "-";
    const auto leftovers = [&] {
        std::vector<std::string> found;
        for (const std::string& name : platform::folderEntries(folder))
            if (name.rfind(prefix, 0) == 0)
                found.push_back(name);
        return found;
    };
    bool caught = false;
    for (int i = 0; i < 200000 && !caught; ++i) {
        for (const std::string& name : leftovers())
            caught = caught || platform::fileStatus(folder + name).size > 100000;
        if (!caught)
            ::usleep(100);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(caught) << "the backup ended before it could be killed";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(platform::fileStatus(m_archive).exists);
    ASSERT_EQ(leftovers().size(), 1u);
    EXPECT_EQ(platform::folderEntries(folder).size(), 1u);

    const std::string next = folder + "TwinfoldZip20160401-13-06-00.zip";
    const std::string small = m_folder.write("small.c", "s");
    ASSERT_EQ(COMPRESSFILES(next, {small}, nullptr), ZipResult::Written);
    EXPECT_EQ(platform::folderEntries(folder), (std::vector<std::string>{platform::fileNameOf(next)}));
    EXPECT_EQ(readWithPython(next).entries.size(), 1u);
}

TEST_F(ZipArchiveTest, ANamedPipeInAFilesPlaceIsLeftOutInsteadOfWaitedOn)
{
    const std::string before = m_folder.write("p/before.c", "1");
    const std::string pipe = m_folder.path() + "/p/pipe.c";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string after = m_folder.write("p/after.c", "2");
    // In a child with an alarm, so a writer that waits for the pipe's other end fails the test
    // instead of hanging it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);
        ::_exit(COMPRESSFILES(m_archive, {before, pipe, after}, nullptr) == ZipResult::Written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the writer hung on the pipe";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const SeenArchive seen = readWithPython(m_archive);
    EXPECT_EQ(seen.verdict, "ok");
    ASSERT_EQ(seen.entries.size(), 2u);
    EXPECT_EQ(seen.entries[0].nameHex, hex(entryNameOf(before)));
    EXPECT_EQ(seen.entries[1].nameHex, hex(entryNameOf(after)));
}

// Two rows of one file, as a project line matching ".c" and ".ch" gives, or a second spelling that
// finds the same file (Linux names differ in letter case; Windows hands back the name as written), and
// unzip asks nothing: with its standard input closed it would fail on "replace?".
TEST_F(ZipArchiveTest, UnzipAsksNothingForAFileListedTwice)
{
    const std::string main = m_folder.write("Proj/src/main.c", "int main() { return 0; }\n");
    ASSERT_EQ(compress({main, main, m_folder.path() + "/Proj/SRC/MAIN.C"}), ZipResult::Written);
    const SeenArchive seen = readWithPython(m_archive);
    EXPECT_EQ(seen.verdict, "ok");
    ASSERT_EQ(seen.entries.size(), 1u);
    EXPECT_EQ(seen.entries[0].nameHex, hex(entryNameOf(main)));
    const std::string out = m_folder.path() + "/out";
    int exitCode = -1;
    const std::string said =
        commandOutput("unzip -qq '" + m_archive + "' -d '" + out + "' </dev/null 2>&1", &exitCode);
    EXPECT_EQ(exitCode, 0) << said;
}

// A file the process may not read is left out as one that cannot be opened, a named pipe as no
// plain file. Root reads whatever the mode bits say, so the writer runs as nobody there.
TEST_F(ZipArchiveTest, FilesThatCannotBeOpenedAndPipesAreReportedAsSuch)
{
    const std::string readable = m_folder.write("p/readable.c", "r");
    const std::string locked = m_folder.write("p/locked.c", "l");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const std::string pipe = m_folder.path() + "/p/pipe.c";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    for (const std::string& open : {m_folder.path(), m_folder.path() + "/p", platform::folderOf(m_archive)})
        ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const int pipeFd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK); // a writer waiting on it would hang
    ASSERT_GE(pipeFd, 0);

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        std::vector<LeftOutFile> leftOut;
        ZipWriting writing;
        writing.leftOut = &leftOut;
        if (COMPRESSFILES(m_archive, {locked, readable, pipe}, nullptr, true, true, "", {}, writing) !=
            ZipResult::Written)
            ::_exit(1);
        std::string said;
        for (const LeftOutFile& file : leftOut)
            said += file.file + "=" + std::to_string(static_cast<int>(file.reason)) + "\n";
        const bool ok = ::write(report[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(ok ? 0 : 3);
    }
    ::close(report[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeFd);
    ASSERT_TRUE(WIFEXITED(status)) << "the writer hung";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(said, locked + "=" + std::to_string(static_cast<int>(LeftOutReason::CannotOpen)) + "\n" + pipe + "=" +
                        std::to_string(static_cast<int>(LeftOutReason::NotPlainFile)) + "\n");
    const SeenArchive seen = readWithPython(m_archive);
    ASSERT_EQ(seen.entries.size(), 1u);
    EXPECT_EQ(seen.entries[0].nameHex, hex(entryNameOf(readable)));
}

// While the writer is held up (here by its first block), the threads deflate ahead only so far: the
// process never holds the whole archive in memory, as the system counts it.
TEST_F(ZipArchiveTest, TheThreadsStayWithinTheirMemoryWhileTheWriterIsBehind)
{
    // Random bytes do not compress: 24 files of 8 MiB are 192 MiB of deflated data, where four
    // threads may keep 64 MiB waiting.
    std::vector<std::string> files;
    for (int i = 0; i < 24; ++i)
        files.push_back(m_folder.write("big/r" + std::to_string(i) + ".bin", randomBytes(8 << 20, 100 + i)));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(120);
        bool first = true;
        const auto slowStart = [&] {
            // Time enough for four threads to deflate everything were they not held back.
            if (first)
                ::sleep(4);
            first = false;
            return true;
        };
        ZipWriting writing;
        writing.threads = 4;
        ::_exit(COMPRESSFILES(m_archive, files, nullptr, true, true, "", slowStart, writing) == ZipResult::Written
                    ? 0
                    : 1);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The parent's own pages count for the child too (the 192 MiB of random bytes were freed). A
    // sanitizer's shadow memory would count as well: there the threads' own count is the test
    // (ParallelDeflateTest).
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(usage.ru_maxrss, 150 * 1024) << "peak " << usage.ru_maxrss << " KiB";
#endif
    EXPECT_EQ(readWithPython(m_archive, false).entries.size(), files.size());
}

TEST_F(ZipArchiveTest, UnzipRestoresNamesPermissionsTimesAndData)
{
    struct Case
    {
        std::string relative;
        mode_t mode;
        mode_t restored; // the Unix mode word, which unzip takes as it stands
    };
    // Programs are left out: for entries made on DOS, unzip trusts the mode word only while it has no
    // execute bits, and otherwise falls back to its own rule.
    const std::vector<Case> cases{
        {"src/Проект/Отчёт.prg", 0644, 0666}, // CP866 name: the Unicode Path field gives it back
        {"src/Цена€.txt", 0600, 0666},        // UTF-8 name with the flag
        {"src/locked.prg", 0444, 0444},
    };
    std::vector<std::string> files;
    for (const auto& c : cases) {
        files.push_back(m_folder.write(c.relative, "content of " + c.relative));
        ASSERT_EQ(::chmod(files.back().c_str(), c.mode), 0);
        ASSERT_TRUE(platform::setFileTimes(files.back(), 1459505110)); // even seconds survive DOS time
    }
    ASSERT_EQ(compress(files), ZipResult::Written);

    const std::string out = m_folder.path() + "/out";
    int exitCode = -1;
    const std::string said =
        commandOutput("unzip -qq -o '" + m_archive + "' -d '" + out + "' 2>&1", &exitCode);
    ASSERT_EQ(exitCode, 0) << said;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].relative);
        const std::string extracted = out + "/" + entryNameOf(files[i]);
        struct stat st
        {
        };
        ASSERT_EQ(::stat(extracted.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, cases[i].restored);
        EXPECT_EQ(st.st_mtime, 1459505110);
        std::string content;
        ASSERT_TRUE(platform::readFile(extracted, content, 1 << 20));
        EXPECT_EQ(content, "content of " + cases[i].relative);
    }
}

} // namespace
} // namespace twinfold
