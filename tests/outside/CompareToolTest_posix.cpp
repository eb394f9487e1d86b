#include "outside/CompareTool.h"
#include "outside/ComparisonProgramSearch.h"
#include "outside/TablefoldProgram.h"

#include "support/RecordingBoxes.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"
#include "core/Comparison.h"
#include "core/MessageBoxes.h"
#include "core/WorkTable.h"
#include "tests/core/CompareFixture.h"
#include "tests/outside/RunColumnRows.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace twinfold {
namespace {

using test::RecordingBoxes;
using test::rowOf;
using test::TempFolder;

// Takes the place of the desktop's handler for file URLs through Qt's own hook, so opening a file
// records its URL instead of starting a desktop program.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

// A PATH that holds only the test's own folder, so a comparison program installed on the machine
// never answers in place of a stand-in.
class ComparisonProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bin = m_folder.folder("bin");
        m_path.emplace("PATH", m_bin);
        m_oldCurrent = std::filesystem::current_path().string();
        QDesktopServices::setUrlHandler("file", &m_opened, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("file");
        m_path.reset();
        std::filesystem::current_path(m_oldCurrent);
    }

    // A stand-in comparison program: writes its arguments NUL-separated, then renames the file into
    // place so the test never reads it half written. It names its one outside tool by its full path,
    // since PATH holds nothing else.
    std::string installStandIn(const std::string& name)
    {
        const std::string program = m_bin + "/" + name;
        std::ofstream(program) << "#!/bin/sh\n"
                               << "out='" << m_folder.path() << "/args'\n"
                               << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
                               << "/bin/mv \"$out.tmp\" \"$out\"\n";
        ::chmod(program.c_str(), 0755);
        return program;
    }

    std::vector<std::string> argumentsReceived()
    {
        const std::string file = m_folder.path() + "/args";
        for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> arguments;
        std::string argument;
        while (std::getline(in, argument, '\0'))
            arguments.push_back(argument);
        return arguments;
    }

    // The local files the opened URLs name, in the order they were opened.
    std::vector<std::string> openedFiles() const
    {
        std::vector<std::string> files;
        for (const QUrl& url : m_opened.urls) {
            EXPECT_EQ(url.scheme(), "file") << url.toString().toStdString();
            files.push_back(url.toLocalFile().toStdString());
        }
        return files;
    }

    TempFolder m_folder;
    std::string m_bin, m_oldCurrent;
    std::optional<test::ScopedVariable> m_path;
    OpenedUrls m_opened;
};

TEST_F(ComparisonProgramTest, FindsTheFirstProgramOnPathInOrder)
{
    RecordingBoxes boxes;
    EXPECT_EQ(GETINSTALLWINMERGE(boxes), "");
    const std::string kompare = installStandIn("kompare");
    EXPECT_EQ(GETINSTALLWINMERGE(boxes), kompare);
    const std::string kdiff3 = installStandIn("kdiff3");
    EXPECT_EQ(GETINSTALLWINMERGE(boxes), kdiff3);
    const std::string meld = installStandIn("meld");
    EXPECT_EQ(GETINSTALLWINMERGE(boxes), meld);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ComparisonProgramTest, HandsOverExactlyTwoWholePaths)
{
    installStandIn("meld");
    const std::string name = "-n \"two words\" 'q' $HOME;x.prg";
    const std::string file1 = m_folder.write("A dir/" + name, "1");
    m_folder.write("b/" + name, "2");
    const WorkRow row =
        rowOf(" " + m_folder.path() + "/A dir/  ", name + "  ", m_folder.path() + "/b/", name);

    RecordingBoxes boxes;
    RUNCOMPARE(row, 2, boxes);

    EXPECT_TRUE(boxes.boxes.empty());
    const std::vector<std::string> expected{file1, m_folder.path() + "/b/" + name};
    EXPECT_EQ(argumentsReceived(), expected);
}

TEST_F(ComparisonProgramTest, PassesThePathsAsFoundOnDiskAndAFolderForASideWithoutFile)
{
    installStandIn("meld");
    const std::string onDisk = m_folder.write("Proj1/Main.PRG", "1");
    std::filesystem::create_directories(m_folder.path() + "/Proj2");
    // Side 1 written in other letter case; side 2 has no file (its FILE is blank), so its folder goes.
    const WorkRow row = rowOf(m_folder.path() + "/proj1/", "main.prg", m_folder.path() + "/PROJ2/", "  ");

    RecordingBoxes boxes;
    RUNWINMERGE(row, 2, boxes);

    EXPECT_TRUE(boxes.boxes.empty());
    const std::vector<std::string> expected{onDisk, m_folder.path() + "/Proj2/"};
    EXPECT_EQ(argumentsReceived(), expected);
}

TEST_F(ComparisonProgramTest, PathsThatNameNothingGoAsTheRowNamesThemInTheFolderFound)
{
    installStandIn("meld");
    m_folder.write("Proj1/keep.c", "1");
    std::filesystem::create_directories(m_folder.path() + "/Proj2");
    struct Case
    {
        std::string what, file1, file2, expected1, expected2;
    };
    const std::vector<Case> cases{
        // The comparison's marker of an entry on neither side, not the two folders.
        {"neither side", "  ??? - main.c", "  ??? - main.c", "/Proj1/??? - main.c", "/Proj2/??? - main.c"},
        // A file deleted after the comparison still names that file, not its folder.
        {"deleted since", "keep.c", "gone.c", "/Proj1/keep.c", "/Proj2/gone.c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_folder.path() + "/args");
        RecordingBoxes boxes;
        RUNWINMERGE(rowOf(m_folder.path() + "/proj1/", c.file1, m_folder.path() + "/PROJ2/", c.file2), 2,
                    boxes);
        EXPECT_TRUE(boxes.boxes.empty());
        const std::vector<std::string> expected{m_folder.path() + c.expected1, m_folder.path() + c.expected2};
        EXPECT_EQ(argumentsReceived(), expected);
    }
}

TEST_F(ComparisonProgramTest, RelativePathsGoAsFullPathsSoNoneReadsAsAnOption)
{
    installStandIn("meld");
    m_folder.write("-w/x.c", "1");
    m_folder.write("-y/x.c", "2");
    std::filesystem::current_path(m_folder.path());
    RecordingBoxes boxes;
    RUNWINMERGE(rowOf("-w/", "x.c", "-y/", "x.c"), 2, boxes);
    const std::vector<std::string> expected{m_folder.path() + "/-w/x.c", m_folder.path() + "/-y/x.c"};
    EXPECT_EQ(argumentsReceived(), expected);
}

TEST_F(ComparisonProgramTest, ReportsAMissingProgramInBothLanguages)
{
    const WorkRow row = rowOf("/a/", "main.c", "/b/", "main.c");
    struct Case
    {
        int language;
        std::string text;
    };
    const std::vector<Case> cases{
        {1,
         "Ошибка запуска WinMergeU.exe !\r\n\r\nНе установлена эта программа на вашем копьютере !\r\n\r\n"
         "Искали в PATH: meld, kdiff3, kompare, bcompare (например, apt-get install meld)"},
        {2, "Error start WinMergeU.exe !\r\n\r\nDo not set this program on your computer as well !\r\n\r\n"
            "Looked for on PATH: meld, kdiff3, kompare, bcompare (for example, apt-get install meld)"},
        {5, "Error start WinMergeU.exe !\r\n\r\nDo not set this program on your computer as well !\r\n\r\n"
            "Looked for on PATH: meld, kdiff3, kompare, bcompare (for example, apt-get install meld)"},
    };
    for (const auto& c : cases) {
        RecordingBoxes boxes;
        RUNCOMPARE(row, c.language, boxes);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, "stop");
        EXPECT_EQ(boxes.boxes[0].title, "Stop");
        EXPECT_EQ(boxes.boxes[0].text, c.text);
    }
}

TEST_F(ComparisonProgramTest, ReportsAProgramThatCannotBeRunWithItsPath)
{
    const std::string program = m_folder.write("odd;dir/meld", "#!/bin/sh\n"); // no execute bit
    const WorkRow row = rowOf("/a/", "main.c", "/b/", "main.c");
    RecordingBoxes english, russian;
    startComparisonProgram(program, row, 2, english);
    startComparisonProgram(program, row, 1, russian);
    ASSERT_EQ(english.boxes.size(), 1u);
    EXPECT_EQ(english.boxes[0].title, "Stop");
    // The ";" in the program's path is part of the path, not a line separator.
    EXPECT_EQ(english.boxes[0].text,
              "Error start WinMergeU.exe !\r\n\r\nNo file on your computer as well !\r\n\r\n" + program +
                  "\r\n\r\n");
    ASSERT_EQ(russian.boxes.size(), 1u);
    EXPECT_EQ(russian.boxes[0].text,
              "Ошибка запуска WinMergeU.exe !\r\n\r\nНет файла на вашем копьютере !\r\n\r\n" + program +
                  "\r\n\r\n");
}

TEST_F(ComparisonProgramTest, RunColumnActsByRunFunc)
{
    installStandIn("meld");
    struct Case
    {
        std::string runFunc;
        int language;
        std::string expectedBox; // "" for no box
    };
    const std::vector<Case> cases{
        {"  Tablefold ", 2,
         "There is such a program !\r\n\r\nThe program is in the process of development !\r\n\r\n"},
        {"TABLEFOLD", 1, "Нет пока такой программы !\r\n\r\nПрограмма в процессе разработки !\r\n\r\n"},
        {"Something", 2, ""},
        {"", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runFunc);
        RecordingBoxes boxes;
        RUNCOMPARE(rowOf("/a/", "t.dbf", "/b/", "t.dbf", c.runFunc), c.language, boxes);
        if (c.expectedBox.empty()) {
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].title, "Stop");
            EXPECT_EQ(boxes.boxes[0].text, c.expectedBox);
        }
    }
    // Neither a notice nor a start left arguments behind.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() + "/args"));
}

TEST_F(ComparisonProgramTest, TablefoldGetsItsWindowTheLanguageAndBothTables)
{
    installStandIn("tablefold");
    const std::string table1 = m_folder.write("one/t.dbf", "1");
    const std::string table2 = m_folder.write("two/T.DBF", "2");
    for (const int language : {1, 2, 5}) {
        SCOPED_TRACE(language);
        std::filesystem::remove(m_folder.path() + "/args");
        RecordingBoxes boxes;
        RUNCOMPARE(rowOf(m_folder.path() + "/one/", "t.dbf", m_folder.path() + "/two/", "T.DBF", "Tablefold"),
                   language, boxes);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(argumentsReceived(), (std::vector<std::string>{"--window", "--language", std::to_string(language),
                                                                 "--", table1, table2}));
    }
}

TEST_F(ComparisonProgramTest, TablefoldNoticeStaysWithoutTablefoldOrWithASideMissing)
{
    const std::string notice =
        "There is such a program !\r\n\r\nThe program is in the process of development !\r\n\r\n";
    m_folder.write("one/t.dbf", "1");
    m_folder.write("two/t.dbf", "2");
    m_folder.write("one/only1.dbf", "1");
    struct Case
    {
        const char* what;
        bool installed;
        std::string file1, file2;
    };
    const std::vector<Case> cases{
        {"not installed", false, "t.dbf", "t.dbf"},
        {"only in folder 1", true, "only1.dbf", "only1.dbf"},
        {"only in folder 2", true, "missing.dbf", "t.dbf"},
        {"on neither side", true, "missing.dbf", "missing.dbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_bin + "/tablefold");
        if (c.installed)
            installStandIn("tablefold");
        RecordingBoxes boxes;
        RUNCOMPARE(rowOf(m_folder.path() + "/one/", c.file1, m_folder.path() + "/two/", c.file2, "Tablefold"), 2,
                   boxes);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, notice);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() + "/args"));
}

TEST_F(ComparisonProgramTest, TablefoldIsLookedForBesideTheExecutableFirstThenOnPath)
{
    const std::string twinfold = m_folder.write("app/twinfold", "");
    const std::string onPath = installStandIn("tablefold");
    EXPECT_EQ(findTablefold(twinfold), onPath);
    const std::string beside = m_folder.write("app/tablefold", "#!/bin/sh\n");
    // A file that may not be executed is no program.
    ::chmod(beside.c_str(), 0644);
    EXPECT_EQ(findTablefold(twinfold), onPath);
    ::chmod(beside.c_str(), 0755);
    EXPECT_EQ(findTablefold(twinfold), beside);
    std::filesystem::remove(onPath);
    EXPECT_EQ(findTablefold(twinfold), beside);
    std::filesystem::remove(beside);
    EXPECT_EQ(findTablefold(twinfold), "");
}

TEST_F(ComparisonProgramTest, ABlankRowDoesNothing)
{
    installStandIn("meld");
    RecordingBoxes boxes;
    RUNCOMPARE(rowOf("   ", "    ", "", "   "), 2, boxes);
    EXPECT_EQ(RUNFILE(rowOf("   ", "    ", "", "   "), 1), "");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(m_opened.urls.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() + "/args"));
}

TEST_F(ComparisonProgramTest, RunFileReturnsThePathItOpens)
{
    const std::string onDisk = m_folder.write("Proj1/Main.prg", "1");
    std::filesystem::create_directories(m_folder.path() + "/Proj2");
    const WorkRow row = rowOf(m_folder.path() + "/proj1/ ", "MAIN.PRG", m_folder.path() + "/Proj2/", "");
    EXPECT_EQ(RUNFILE(row, 1), onDisk);
    EXPECT_EQ(RUNFILE(row, 2), m_folder.path() + "/Proj2/"); // side 2 has no file: its folder opens
    EXPECT_EQ(RUNFILE(row, 7), m_folder.path() + "/Proj2/"); // any other value is side 2
    const std::vector<std::string> expected{onDisk, m_folder.path() + "/Proj2/", m_folder.path() + "/Proj2/"};
    EXPECT_EQ(openedFiles(), expected);
}

TEST_F(ComparisonProgramTest, RunFileOpensNamesWithUrlCharactersAsTheFilesTheyAre)
{
    // Characters a URL gives a meaning of its own: a file URL built from the text would cut the
    // name at "#" or "?" or read "%41" as "A".
    const std::vector<std::string> names{"two words.prg", "a#b.c",       "what?.ch",
                                         "100%41.txt",    "Отчёт;x.prg", "-n.prg"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        m_opened.urls.clear();
        const std::string onDisk = m_folder.write("p q/" + name, "1");
        EXPECT_EQ(RUNFILE(rowOf(m_folder.path() + "/p q/", name, "", ""), 1), onDisk);
        EXPECT_EQ(openedFiles(), std::vector<std::string>{onDisk});
    }
}

// Folder 1 holds "  main.prg" and main.prg, folder 2 "main.c " and main.c: after a Compare the Run
// column and File open hand on the files the comparison found, not the neighbours that the
// blank-trimmed fields would name.
TEST_F(ComparisonProgramTest, ACompareRowHandsOnTheFilesFoundBlanksAndAll)
{
    installStandIn("meld");
    const std::string lead1 = m_folder.write("Proj1/  main.prg", "1");
    m_folder.write("Proj1/main.prg", "neighbour");
    const std::string lead2 = m_folder.write("Proj2/  main.prg", "2");
    m_folder.write("Proj2/main.prg", "neighbour");
    const std::string end1 = m_folder.write("Proj1/main.c ", "1");
    m_folder.write("Proj1/main.c", "neighbour");
    const std::string plain2 = m_folder.write("Proj2/main.c", "2"); // found by "main.c " as Windows would
    std::filesystem::create_directories(m_folder.path() + "/work");
    WorkTable table;
    table.open(m_folder.path() + "/work/", "twinfold.dbf");
    testing::CountingPictures pictures;
    SAVEDBF({"  main.prg", "main.c "}, m_folder.path() + "/Proj1", m_folder.path() + "/Proj2", table, pictures,
            2);
    ASSERT_EQ(table.count(), 2);

    struct Case
    {
        int row;
        std::string one, two;
    };
    for (const Case& c : {Case{1, lead1, lead2}, Case{2, end1, plain2}}) {
        SCOPED_TRACE(c.row);
        std::filesystem::remove(m_folder.path() + "/args");
        m_opened.urls.clear();
        RecordingBoxes boxes;
        RUNCOMPARE(table.row(c.row), 2, boxes);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(argumentsReceived(), (std::vector<std::string>{c.one, c.two}));
        EXPECT_EQ(RUNFILE(table.row(c.row), 1), c.one);
        EXPECT_EQ(RUNFILE(table.row(c.row), 2), c.two);
        EXPECT_EQ(openedFiles(), (std::vector<std::string>{c.one, c.two}));
    }
}

TEST(SidePathTest, JoinsTrimmedPathAndFile)
{
    const WorkRow row = rowOf("  /a/b/  ", " x.c ", "/c/", "  ");
    EXPECT_EQ(sidePath(row, 1), "/a/b/x.c");
    EXPECT_EQ(sidePath(row, 2), "/c/");
}

} // namespace
} // namespace twinfold

#include "CompareToolTest_posix.moc"
