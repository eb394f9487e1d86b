#include "core/FileCopy.h"

#include "core/Comparison.h"
#include "core/DateTime.h"
#include "platform/Codepage.h"
#include "platform/FileSystem.h"
#include "tests/core/CompareFixture_posix.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace twinfold::testing {
namespace {

const std::string kTitle12 = "Копировать файлы из папки 1 в папку 2";
const std::string kTitle21 = "Копировать файлы из папки 2 в папку 1";
const std::int64_t kStamp = utcSeconds(2016, 4, 1, 14, 5, 9);

class RecordingProgress : public CopyProgress
{
public:
    void logChanged(const std::string& logText) override
    {
        shown.push_back(logText);
        events += "L";
    }
    void fileStarting() override { events += "S"; }
    void fileFinished() override { events += "F"; }
    std::vector<std::string> shown;
    std::string events;
};

class CopyTest : public PosixCompareFixture
{
protected:
    std::string compareAndCopy(const std::vector<std::string>& entries, CopyView view, int nPubLang = 2)
    {
        SAVEDBF(entries, folder1(), folder2(), m_table, m_pictures, nPubLang);
        m_table.buildView(view);
        const int direction = static_cast<int>(view);
        return MYBUTTONCOPYFILE(direction, direction == 12 ? kTitle12 : kTitle21, m_table, nPubLang,
                                workFolder(), m_progress);
    }
    std::vector<std::string> namesIn(const std::string& relative) const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_root + "/" + relative))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> logFiles() const
    {
        std::vector<std::string> names;
        for (const std::string& n : namesIn("work"))
            if (n.rfind("copy", 0) == 0)
                names.push_back(n);
        return names;
    }
    RecordingProgress m_progress;
};

std::string header()
{
    return "\r\n" + std::string(19, '-') + "[ " + kTitle12 + " ]" + std::string(20, '-') + "\r\n\r\n";
}

TEST_F(CopyTest, LogOfTheOneFileExampleInEnglish)
{
    writeFile("one/src/main.prg", "source", kStamp, 0640);
    std::filesystem::create_directories(folder2() + "/src");
    const LocalDateTime before = nowLocal();
    const std::string log = compareAndCopy({"src\\main.prg"}, CopyView::OneToTwo, 2);
    const LocalDateTime after = nowLocal();

    const std::string expected = header() + "Copy" + folder1() + "/src/main.prg  ( 01.04.16 14:05:09  )\r\n" +
                                 "to " + folder2() + "/src/main.prg  (   .  .             )\r\n" +
                                 "   delete the file status: -2   file copy status: 0\r\n" +
                                 "   change the date and time of the file: 01.04.16 14:05:09  \r\n\r\n" +
                                 "\r\n >> End of processing <<\r\n";
    EXPECT_EQ(log, expected);
    ASSERT_FALSE(m_progress.shown.empty());
    EXPECT_EQ(m_progress.shown.back(), expected);
    EXPECT_EQ(m_progress.shown.front(), header());
    EXPECT_EQ(m_progress.events, "LLSFL");

    // The new file: the content, the recorded time and the source's permission bits.
    const struct stat copied = statOf("two/src/main.prg"); // before reading moves the access time
    EXPECT_EQ(readFile("two/src/main.prg"), "source");
    EXPECT_EQ(copied.st_mtim.tv_sec, kStamp);
    EXPECT_EQ(copied.st_atim.tv_sec, kStamp);
    EXPECT_EQ(copied.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn("two/src"), (std::vector<std::string>{"main.prg"}));

    // The log file on disk: the same text in Windows-1251, CR LF, no end-of-file mark.
    const auto files = logFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].size(), std::string("copy20160401-14-05-09.log").size());
    // Named after the local moment of the command: the fixed-width stamp orders as the time does.
    EXPECT_GE(files[0], copyLogFileName(before));
    EXPECT_LE(files[0], copyLogFileName(after));
    const std::string bytes = readFile("work/" + files[0]);
    EXPECT_EQ(bytes, platform::utf8ToCp1251(expected));
    EXPECT_EQ(bytes.find('\x1a'), std::string::npos);
}

TEST_F(CopyTest, LogOfTheOneFileExampleInRussianIsWindows1251OnDisk)
{
    writeFile("one/src/main.prg", "source", kStamp);
    std::filesystem::create_directories(folder2() + "/src");
    const std::string log = compareAndCopy({"src/main.prg"}, CopyView::OneToTwo, 1);

    const std::string expected =
        header() + "Копирую " + folder1() + "/src/main.prg  ( 01.04.16 14:05:09  )\r\n" + "в " + folder2() +
        "/src/main.prg  (   .  .             )\r\n" +
        "   статус удаления файла: -2   статус копирования файла: 0\r\n" +
        "   меняю дату и время файла: 01.04.16 14:05:09  \r\n\r\n" + "\r\n >> Конец обработки <<\r\n";
    EXPECT_EQ(log, expected);

    const auto files = logFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string bytes = readFile("work/" + files[0]);
    EXPECT_EQ(bytes, platform::utf8ToCp1251(expected));
    // "Копирую " in Windows-1251, spelled out so the check does not rest on the converter alone.
    EXPECT_NE(bytes.find("\xca\xee\xef\xe8\xf0\xf3\xfe "), std::string::npos);
    EXPECT_EQ(bytes.find('\x1a'), std::string::npos);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
        }
    }
    EXPECT_FALSE(platform::isValidUtf8(bytes));
}

TEST(CopyLog, PiecesAndFileName)
{
    EXPECT_EQ(copyLogFileName({2016, 4, 1, 14, 5, 9}), "copy20160401-14-05-09.log");
    EXPECT_EQ(copyLogStamp(TableDate{}, ""), "  (   .  .             )");
    EXPECT_EQ(copyLogStamp(TableDate{2024, 12, 31}, "23:59:59  "), "  ( 31.12.24 23:59:59  )");
    // Odd padding: the extra dash goes to the right.
    const std::string head = copyLogHead("abc");
    EXPECT_EQ(head, "\r\n" + std::string(36, '-') + "[ abc ]" + std::string(37, '-') + "\r\n\r\n");
    EXPECT_EQ(copyLogHead(std::string(90, 'x')), "\r\n[ " + std::string(90, 'x') + " ]\r\n\r\n");
}

TEST_F(CopyTest, DirectionTwoToOneReplacesAnOlderTarget)
{
    writeFile("one/a.prg", "old", kStamp - 3600, 0600);
    writeFile("two/a.prg", "new content", kStamp, 0755);
    const std::string log = compareAndCopy({"a.prg"}, CopyView::TwoToOne);
    EXPECT_NE(
        log.find("Copy" + folder2() + "/a.prg  ( 01.04.16 14:05:09  )\r\nto " + folder1() +
                 "/a.prg  ( 01.04.16 13:05:09  )\r\n   delete the file status: 0   file copy status: 0\r\n"),
        std::string::npos);
    EXPECT_EQ(readFile("one/a.prg"), "new content");
    EXPECT_EQ(statOf("one/a.prg").st_mtim.tv_sec, kStamp);
    EXPECT_EQ(statOf("one/a.prg").st_mode & 07777, 0755u);
    EXPECT_EQ(namesIn("one"), (std::vector<std::string>{"a.prg"}));
}

TEST_F(CopyTest, StampIsTheRecordedSecondNotTheText)
{
    setTimeZone("Europe/Berlin");
    const std::int64_t secondPass =
        utcSeconds(2023, 10, 29, 1, 30, 0); // 02:30 CET, after the clock went back
    writeFile("one/a.prg", "x", secondPass);
    compareAndCopy({"a.prg"}, CopyView::OneToTwo);
    EXPECT_EQ(statOf("two/a.prg").st_mtim.tv_sec, secondPass);
}

TEST_F(CopyTest, FailedCopyLeavesTheTargetAndNoTemporaryFile)
{
    writeFile("one/a.prg", "newer", kStamp);
    writeFile("two/a.prg", "precious", kStamp - 60);
    SAVEDBF({"a.prg"}, folder1(), folder2(), m_table, m_pictures, 2);
    m_table.buildView(CopyView::OneToTwo);
    std::filesystem::remove(folder1() + "/a.prg");
    const std::string log = MYBUTTONCOPYFILE(12, kTitle12, m_table, 2, workFolder(), m_progress);
    // The target was kept, so the delete status is not 0 ("deleted") but the failure: the source is gone.
    EXPECT_NE(log.find("   delete the file status: -2   file copy status: -1\r\n"), std::string::npos);
    EXPECT_EQ(readFile("two/a.prg"), "precious");
    EXPECT_EQ(statOf("two/a.prg").st_mtim.tv_sec, kStamp - 60);
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg"}));
}

TEST_F(CopyTest, ReadOnlyTargetStaysUntouched)
{
    writeFile("one/a.prg", "newer", kStamp);
    writeFile("two/a.prg", "kept", kStamp - 60, 0444);
    const std::string log = compareAndCopy({"a.prg"}, CopyView::OneToTwo);
    EXPECT_NE(log.find("   delete the file status: -5   file copy status: -1\r\n"), std::string::npos);
    EXPECT_EQ(readFile("two/a.prg"), "kept");
    EXPECT_EQ(statOf("two/a.prg").st_mtim.tv_sec, kStamp - 60);
    EXPECT_EQ(statOf("two/a.prg").st_mode & 07777, 0444u);
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg"}));
}

TEST_F(CopyTest, MissingTargetFolder)
{
    writeFile("one/sub/a.prg", "x", kStamp);
    const std::string log = compareAndCopy({"sub/a.prg"}, CopyView::OneToTwo);
    EXPECT_NE(log.find("   delete the file status: -3   file copy status: -1\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder2() + "/sub"));
    EXPECT_TRUE(namesIn("two").empty());
}

TEST_F(CopyTest, SymbolicLinkTargetKeepsPointingAtTheReplacedFile)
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

TEST_F(CopyTest, ReplacedFileKeepsItsOwnerWhenRunAsRoot)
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

TEST_F(CopyTest, RowListedTwiceCopiesTwice)
{
    writeFile("one/a.prg", "x", kStamp);
    const std::string log = compareAndCopy({"a.prg", "a.prg"}, CopyView::OneToTwo);
    const auto first = log.find("   delete the file status: -2   file copy status: 0\r\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find("   delete the file status: 0   file copy status: 0\r\n", first), std::string::npos);
    EXPECT_EQ(m_progress.events, "LLSFLSFL");
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg"}));
}

TEST_F(CopyTest, TargetsFoundCaseBlindAndNewTargetsUnderTheProjectName)
{
    // Replacing: the existing file in another letter case is the target; no second file appears.
    writeFile("one/MAIN.PRG", "old", kStamp - 60);
    writeFile("two/main.prg", "newer", kStamp);
    compareAndCopy({"main.prg"}, CopyView::TwoToOne);
    EXPECT_EQ(namesIn("one"), (std::vector<std::string>{"MAIN.PRG"}));
    EXPECT_EQ(readFile("one/MAIN.PRG"), "newer");

    // Creating: the source was found as Util.prg, the project writes util.prg.
    writeFile("one/Util.prg", "u", kStamp);
    std::filesystem::create_directories(folder2() + "/Lib");
    writeFile("one/lib/Util.prg", "u", kStamp);
    compareAndCopy({"LIB/util.prg"}, CopyView::OneToTwo);
    EXPECT_EQ(namesIn("two/Lib"), (std::vector<std::string>{"util.prg"}));
}

// Rows read back from a leftover table copy into a folder that had none of their targets. Each row
// finds the files the rows before it made, as a look at the folder made then would: a name in other
// letter case replaces the file made under the first spelling instead of standing beside it.
TEST_F(CopyTest, LeftoverRowsFindTheTargetsMadeByTheRowsBeforeThem)
{
    struct Made
    {
        std::string name, content;
    };
    struct Case
    {
        const char* what;
        std::vector<Made> sources; // in folder 1
        std::vector<std::string> entries;
        std::vector<std::string> targets;        // the "to" path of each row, under folder 2
        std::vector<std::string> deleteStatuses; // of each row
        std::vector<Made> result;                // folder 2 afterwards
    };
    const std::vector<Case> cases = {
        {"ASCII letter case",
         {{"Main.prg", "first"}, {"main.prg", "second"}},
         {"Main.prg", "main.prg"},
         {"Main.prg", "Main.prg"},
         {"-2", "0"},
         {{"Main.prg", "second"}}},
        {"Cyrillic letter case",
         {{"ФАЙЛ.prg", "first"}, {"Файл.prg", "second"}},
         {"ФАЙЛ.prg", "Файл.prg"},
         {"ФАЙЛ.prg", "ФАЙЛ.prg"},
         {"-2", "0"},
         {{"ФАЙЛ.prg", "second"}}},
        {"three spellings, one file; another name apart",
         {{"A.prg", "1"}, {"a.PRG", "2"}, {"a.prg", "3"}, {"b.prg", "4"}},
         {"A.prg", "a.PRG", "a.prg", "b.prg"},
         {"A.prg", "A.prg", "A.prg", "b.prg"},
         {"-2", "0", "0", "-2"},
         {{"A.prg", "3"}, {"b.prg", "4"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder1());
        std::filesystem::remove_all(folder2());
        std::filesystem::create_directories(folder2());
        for (const Made& source : c.sources)
            writeFile("one/" + source.name, source.content, kStamp);
        SAVEDBF(c.entries, folder1(), folder2(), m_table, m_pictures, 2);
        // Read back as a run that did not end would leave it: the rows keep only their fields.
        m_table.close();
        m_table.open(workFolder(), "twinfold.dbf");
        m_table.buildView(CopyView::OneToTwo);
        ASSERT_EQ(m_table.count(), static_cast<int>(c.entries.size()));
        const std::string log = MYBUTTONCOPYFILE(12, kTitle12, m_table, 2, workFolder(), m_progress);

        std::size_t at = 0;
        for (std::size_t k = 0; k < c.entries.size(); ++k) {
            at = log.find("\r\nto " + folder2() + "/" + c.targets[k] + "  (", at);
            ASSERT_NE(at, std::string::npos) << "row " << k + 1;
            at = log.find("   delete the file status: " + c.deleteStatuses[k] + "   file copy status: 0\r\n",
                          at);
            ASSERT_NE(at, std::string::npos) << "row " << k + 1;
        }
        std::vector<std::string> names;
        for (const Made& made : c.result) {
            names.push_back(made.name);
            EXPECT_EQ(readFile("two/" + made.name), made.content) << made.name;
        }
        EXPECT_EQ(namesIn("two"), names);
    }
}

TEST_F(CopyTest, WildcardEntryCopiesTheFileFoundUnderItsOwnName)
{
    writeFile("one/b.prg", "b", kStamp);
    const std::string log = compareAndCopy({"*.prg"}, CopyView::OneToTwo);
    EXPECT_NE(log.find("Copy" + folder1() + "/b.prg"), std::string::npos);
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"b.prg"}));
}

TEST_F(CopyTest, UnwritableLogIsLeftSilently)
{
    writeFile("one/a.prg", "x", kStamp);
    SAVEDBF({"a.prg"}, folder1(), folder2(), m_table, m_pictures, 2);
    m_table.buildView(CopyView::OneToTwo);
    const std::string log =
        MYBUTTONCOPYFILE(12, kTitle12, m_table, 2, m_root + "/no-such-folder", m_progress);
    EXPECT_NE(log.find(" >> End of processing <<"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_root + "/no-such-folder"));
    EXPECT_EQ(readFile("two/a.prg"), "x");
}

// The table file cuts folders at 90 characters and names at 50; the copy must use the whole texts,
// or it would write a file somewhere else.
TEST_F(CopyTest, PathsLongerThanTheFieldsAreCopiedWhole)
{
    const std::string deep = "sub/" + std::string(120, 'd') + "/";
    const std::string longName = std::string(60, 'n') + ".prg";
    writeFile("one/" + deep + longName, "whole", kStamp);
    std::filesystem::create_directories(folder2() + "/" + deep);
    const std::string log = compareAndCopy({deep + longName}, CopyView::OneToTwo);
    EXPECT_NE(log.find("Copy" + folder1() + "/" + deep + longName + "  ( "), std::string::npos);
    EXPECT_NE(log.find("to " + folder2() + "/" + deep + longName + "  ( "), std::string::npos);
    EXPECT_NE(log.find("   delete the file status: -2   file copy status: 0\r\n"), std::string::npos);
    EXPECT_EQ(readFile("two/" + deep + longName), "whole");
    EXPECT_EQ(namesIn("two/" + deep), (std::vector<std::string>{longName}));
}

// A write that fails half-way (here: the file-size limit of the process) leaves the old target as it
// was and takes the half-written temporary file away.
TEST_F(CopyTest, CopyFailingMidWriteLeavesTheTargetAndNoTemporaryFile)
{
    writeFile("one/a.prg", std::string(200000, 's'), kStamp);
    writeFile("two/a.prg", "precious", kStamp - 60);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 100000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ReplaceResult result = replaceFile(folder1() + "/a.prg", folder2() + "/a.prg", kStamp);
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
TEST_F(CopyTest, NamedPipeAsSourceFailsWithoutWaiting)
{
    ASSERT_EQ(::mkfifo((folder1() + "/a.prg").c_str(), 0644), 0);
    writeFile("two/a.prg", "kept", kStamp);
    const ReplaceResult result = replaceFile(folder1() + "/a.prg", folder2() + "/a.prg", kStamp);
    EXPECT_EQ(result.copyStatus, -1);
    EXPECT_EQ(readFile("two/a.prg"), "kept");
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg"}));
}

TEST_F(CopyTest, LinkToANameNotThereYetStaysAndTheFileIsMadeWhereItPoints)
{
    writeFile("one/a.prg", "newer", kStamp);
    std::filesystem::create_directories(m_root + "/elsewhere");
    ASSERT_EQ(::symlink("../elsewhere/a.prg", (folder2() + "/a.prg").c_str()), 0);
    const ReplaceResult result = replaceFile(folder1() + "/a.prg", folder2() + "/a.prg", kStamp);
    EXPECT_EQ(result.deleteStatus, -2);
    EXPECT_EQ(result.copyStatus, 0);
    EXPECT_TRUE(S_ISLNK(statOf("two/a.prg").st_mode));
    EXPECT_EQ(readFile("elsewhere/a.prg"), "newer");
    EXPECT_EQ(statOf("elsewhere/a.prg").st_mtim.tv_sec, kStamp);
}

TEST_F(CopyTest, LoopOfLinksInTheTargetsPlaceStaysAsItIs)
{
    writeFile("one/a.prg", "newer", kStamp);
    ASSERT_EQ(::symlink("b.prg", (folder2() + "/a.prg").c_str()), 0);
    ASSERT_EQ(::symlink("a.prg", (folder2() + "/b.prg").c_str()), 0);
    const ReplaceResult result = replaceFile(folder1() + "/a.prg", folder2() + "/a.prg", kStamp);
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
TEST_F(CopyTest, CopyKilledHalfWayKeepsTheTargetAndTheNextCopyIntoTheFolderRemovesItsTemporary)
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

// Runs the copy command in a child process as another user (nobody), for whom the mode bits then
// hold even when the tests run as root, and returns its log text.
std::string copyAsNobody(const WorkTable& table, const std::string& workFolder)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string log = "could not become nobody";
        if (::geteuid() != 0 ||
            (::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0)) {
            RecordingProgress progress;
            log = MYBUTTONCOPYFILE(12, kTitle12, table, 2, workFolder, progress);
        }
        (void)!::write(pipe[1], log.data(), log.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string log;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        log.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return log;
}

// A replace that fails keeps the old target whole, leaves no temporary behind, and its log line says
// why instead of "deleted".
TEST_F(CopyTest, FailedReplaceKeepsTheTargetAndItsLogLineCarriesTheFailure)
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
TEST_F(CopyTest, FoldersToSyncHoldEachRenamedIntoFolderOnce)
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
        EXPECT_EQ(replaceFile(folder1() + "/" + copy.from, m_root + "/" + copy.to, kStamp, &swept, &pending)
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

TEST(ReplaceFile, NeverGoesThroughAWildcard)
{
    test::TempFolder folder;
    const std::string root = folder.path();
    folder.write("src.prg", "s");
    folder.write("a.prg", "a");
    EXPECT_EQ(replaceFile(root + "/*.prg", root + "/b.prg", 100).copyStatus, -1);
    EXPECT_FALSE(std::filesystem::exists(root + "/b.prg"));
    const ReplaceResult result = replaceFile(root + "/src.prg", root + "/*.prg", 100);
    EXPECT_EQ(result.deleteStatus, -2);
    EXPECT_EQ(result.copyStatus, 0);
    EXPECT_EQ(test::readBytes(root + "/a.prg"), "a");
}

} // namespace
} // namespace twinfold::testing
