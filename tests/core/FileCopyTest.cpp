#include "core/FileCopy.h"

#include "core/DateTime.h"
#include "platform/Codepage.h"
#include "platform/FileSystem.h"
#include "tests/core/CopyFixture.h"

#include <string>
#include <vector>

namespace twinfold::testing {
namespace {

class CopyTest : public CopyFixture
{
protected:
    std::int64_t modifiedOf(const std::string& relative) const
    {
        return platform::fileStatus(path(relative)).modifiedSeconds;
    }
};

TEST_F(CopyTest, LogOfTheOneFileExampleInEnglish)
{
    writeFile("one/src/main.prg", "source", kStamp, 0640);
    // The command does not create target folders; without this one the row would end with delete
    // status -3 and no copy.
    std::filesystem::create_directories(path("two/src"));
    const LocalDateTime before = nowLocal();
    const std::string log = compareAndCopy({"src\\main.prg"}, CopyView::OneToTwo, 2);
    const LocalDateTime after = nowLocal();

    // There is no target yet, so its stamp is blank and the delete status is -2, although the copy
    // itself succeeds with 0.
    const std::string expected = header() + "Copy" + path("one/src/main.prg") + "  ( 01.04.16 14:05:09  )\r\n" +
                                 "to " + path("two/src/main.prg") + "  (   .  .             )\r\n" +
                                 "   delete the file status: -2   file copy status: 0\r\n" +
                                 "   change the date and time of the file: 01.04.16 14:05:09  \r\n\r\n" +
                                 "\r\n >> End of processing <<\r\n";
    EXPECT_EQ(log, expected);
    ASSERT_FALSE(m_progress.shown.empty());
    EXPECT_EQ(m_progress.shown.back(), expected);
    EXPECT_EQ(m_progress.shown.front(), header());
    // One row gives the header, one more update before the file starts, and a last one after it
    // finishes, which already holds the closing line.
    EXPECT_EQ(m_progress.events, "LLSFL");

    // The new file: the content and the recorded time.
    EXPECT_EQ(readFile("two/src/main.prg"), "source");
    EXPECT_EQ(modifiedOf("two/src/main.prg"), kStamp);
    // A temporary file left beside the target would show up in this list.
    EXPECT_EQ(namesIn("two/src"), (std::vector<std::string>{"main.prg"}));

    // The log file on disk: the same text in Windows-1251, CR LF, no end-of-file mark.
    const auto files = logFiles();
    ASSERT_EQ(files.size(), 1u);
    // The digits depend on the clock, so the sample name serves for its length alone.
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
    std::filesystem::create_directories(path("two/src"));
    // Language 1 gives the Russian texts. The entry uses a forward slash where the English test
    // has a backslash, and both lead to the same paths.
    const std::string log = compareAndCopy({"src/main.prg"}, CopyView::OneToTwo, 1);

    const std::string expected =
        header() + "Копирую " + path("one/src/main.prg") + "  ( 01.04.16 14:05:09  )\r\n" + "в " +
        path("two/src/main.prg") + "  (   .  .             )\r\n" +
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
    // Each line feed must have a carriage return before it. Testing i > 0 first keeps bytes[i - 1]
    // in range.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
        }
    }
    // The byte 0xCA would open a two-byte UTF-8 sequence, but the 0xEE after it is no continuation
    // byte, so a log in Windows-1251 cannot pass as UTF-8.
    EXPECT_FALSE(platform::isValidUtf8(bytes));
}

TEST(CopyLog, PiecesAndFileName)
{
    EXPECT_EQ(copyLogFileName({2016, 4, 1, 14, 5, 9}), "copy20160401-14-05-09.log");
    // The blank stamp is as wide as a filled one, 24 characters. The time text carries two
    // trailing blanks of its own, as the next check shows.
    EXPECT_EQ(copyLogStamp(TableDate{}, ""), "  (   .  .             )");
    EXPECT_EQ(copyLogStamp(TableDate{2024, 12, 31}, "23:59:59  "), "  ( 31.12.24 23:59:59  )");
    // Odd padding: the extra dash goes to the right.
    const std::string head = copyLogHead("abc");
    // The title and its brackets take 7 of 80 characters, leaving 73 dashes: 36 on the left and 37
    // on the right.
    EXPECT_EQ(head, "\r\n" + std::string(36, '-') + "[ abc ]" + std::string(37, '-') + "\r\n\r\n");
    // A title wider than the line gets no dashes and is not cut.
    EXPECT_EQ(copyLogHead(std::string(90, 'x')), "\r\n[ " + std::string(90, 'x') + " ]\r\n\r\n");
}

TEST_F(CopyTest, DirectionTwoToOneReplacesAnOlderTarget)
{
    writeFile("one/a.prg", "old", kStamp - 3600, 0600);
    writeFile("two/a.prg", "new content", kStamp, 0755);
    const std::string log = compareAndCopy({"a.prg"}, CopyView::TwoToOne);
    // The source now comes from folder 2. The "to" line shows the time the target had before it
    // was replaced, an hour earlier, and delete status 0 says that the old file is gone.
    EXPECT_NE(
        log.find("Copy" + path("two/a.prg") + "  ( 01.04.16 14:05:09  )\r\nto " + path("one/a.prg") +
                 "  ( 01.04.16 13:05:09  )\r\n   delete the file status: 0   file copy status: 0\r\n"),
        std::string::npos);
    EXPECT_EQ(readFile("one/a.prg"), "new content");
    EXPECT_EQ(modifiedOf("one/a.prg"), kStamp);
    EXPECT_EQ(namesIn("one"), (std::vector<std::string>{"a.prg"}));
}

TEST_F(CopyTest, StampIsTheRecordedSecondNotTheText)
{
    setTimeZone("Europe/Berlin");
    // On this night 02:30 comes twice in Berlin, at 00:30 and at 01:30 UTC. A copy that set the
    // time from the date and time texts could not tell them apart and might land an hour off.
    const std::int64_t secondPass =
        utcSeconds(2023, 10, 29, 1, 30, 0); // 02:30 CET, after the clock went back
    writeFile("one/a.prg", "x", secondPass);
    compareAndCopy({"a.prg"}, CopyView::OneToTwo);
    EXPECT_EQ(modifiedOf("two/a.prg"), secondPass);
}

TEST_F(CopyTest, FailedCopyLeavesTheTargetAndNoTemporaryFile)
{
    writeFile("one/a.prg", "newer", kStamp);
    writeFile("two/a.prg", "precious", kStamp - 60);
    SAVEDBF({"a.prg"}, folder1(), folder2(), m_table, m_pictures, 2);
    m_table.buildView(CopyView::OneToTwo);
    // The comparison has already recorded the source, so the row is still in the view when the
    // copy finds the file gone. That is why this test does not use compareAndCopy.
    std::filesystem::remove(test::nativePath(path("one/a.prg")));
    const std::string log = MYBUTTONCOPYFILE(12, kTitle12, m_table, 2, workFolder(), m_progress);
    // The target was kept, so the delete status is not 0 ("deleted") but the failure: the source is gone.
    EXPECT_NE(log.find("   delete the file status: -2   file copy status: -1\r\n"), std::string::npos);
    EXPECT_EQ(readFile("two/a.prg"), "precious");
    EXPECT_EQ(modifiedOf("two/a.prg"), kStamp - 60);
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg"}));
}

TEST_F(CopyTest, ReadOnlyTargetStaysUntouched)
{
    writeFile("one/a.prg", "newer", kStamp);
    // On POSIX a rename can replace a file whose own mode forbids writing, so this checks that a
    // read-only target is respected even where the system would let it go.
    writeFile("two/a.prg", "kept", kStamp - 60, 0444);
    const std::string log = compareAndCopy({"a.prg"}, CopyView::OneToTwo);
    EXPECT_NE(log.find("   delete the file status: -5   file copy status: -1\r\n"), std::string::npos);
    EXPECT_EQ(readFile("two/a.prg"), "kept");
    EXPECT_EQ(modifiedOf("two/a.prg"), kStamp - 60);
    EXPECT_TRUE(platform::fileStatus(path("two/a.prg")).isReadOnly);
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg"}));
}

TEST_F(CopyTest, MissingTargetFolder)
{
    writeFile("one/sub/a.prg", "x", kStamp);
    const std::string log = compareAndCopy({"sub/a.prg"}, CopyView::OneToTwo);
    // A missing folder gives -3, set apart from the -2 of a file that is not there in an existing
    // folder.
    EXPECT_NE(log.find("   delete the file status: -3   file copy status: -1\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(test::nativePath(path("two/sub"))));
    EXPECT_TRUE(namesIn("two").empty());
}

TEST_F(CopyTest, RowListedTwiceCopiesTwice)
{
    writeFile("one/a.prg", "x", kStamp);
    const std::string log = compareAndCopy({"a.prg", "a.prg"}, CopyView::OneToTwo);
    // The first row finds no target and gets -2. The second finds the file just made and replaces
    // it, which gives 0; searching from the first match on proves that order.
    const auto first = log.find("   delete the file status: -2   file copy status: 0\r\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find("   delete the file status: 0   file copy status: 0\r\n", first), std::string::npos);
    // The second row adds one more start, finish and log update to the sequence of a single row.
    EXPECT_EQ(m_progress.events, "LLSFLSFL");
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg"}));
}

TEST_F(CopyTest, TargetsFoundCaseBlindAndNewTargetsUnderTheProjectName)
{
    // Replacing: the existing file in another letter case is the target; no second file appears.
    writeFile("one/MAIN.PRG", "old", kStamp - 60);
    writeFile("two/main.prg", "newer", kStamp);
    // The entry is spelled like the source in folder 2, yet the file in folder 1 keeps its
    // capitals and receives the new content.
    compareAndCopy({"main.prg"}, CopyView::TwoToOne);
    EXPECT_EQ(namesIn("one"), (std::vector<std::string>{"MAIN.PRG"}));
    EXPECT_EQ(readFile("one/MAIN.PRG"), "newer");

    // Creating: the source was found as Util.prg, the project writes util.prg.
    writeFile("one/Util.prg", "u", kStamp);
    std::filesystem::create_directories(test::nativePath(path("two/Lib")));
    writeFile("one/lib/Util.prg", "u", kStamp);
    // The entry LIB/util.prg finds one/lib/Util.prg. The target goes into the existing folder Lib,
    // while the new file takes its name from the entry and not from the source.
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
    // In the last case A.prg is created with "1", a.PRG and a.prg then replace that same file with
    // "2" and "3", and b.prg is created apart. Hence the statuses -2, 0, 0, -2 and two files at
    // the end.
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
        // Folder 2 must exist but be empty before the comparison, so that no row can record a
        // target. Folder 1 comes back with the first writeFile.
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

        // The position moves forward through the log, so each row's lines must follow those of the
        // row before. Searching from the start would let a repeated "to" path match the first row
        // again.
        std::size_t at = 0;
        for (std::size_t k = 0; k < c.entries.size(); ++k) {
            at = log.find("\r\nto " + path("two/" + c.targets[k]) + "  (", at);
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
        // namesIn sorts, so the expected files of each case have to be listed in sorted order too.
        EXPECT_EQ(namesIn("two"), names);
    }
}

TEST_F(CopyTest, WildcardEntryCopiesTheFileFoundUnderItsOwnName)
{
    writeFile("one/b.prg", "b", kStamp);
    // A pattern cannot serve as the name of a new file, so here the target takes the name of the
    // file that was found.
    const std::string log = compareAndCopy({"*.prg"}, CopyView::OneToTwo);
    EXPECT_NE(log.find("Copy" + path("one/b.prg")), std::string::npos);
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"b.prg"}));
}

// The files are copied; the log that cannot be written is reported with its file and the cause, once
// the whole log is shown.
TEST_F(CopyTest, UnwritableLogIsReportedAndTheFilesAreStillCopied)
{
    writeFile("one/a.prg", "x", kStamp);
    SAVEDBF({"a.prg"}, folder1(), folder2(), m_table, m_pictures, 2);
    m_table.buildView(CopyView::OneToTwo);
    const std::string log =
        MYBUTTONCOPYFILE(12, kTitle12, m_table, 2, path("no-such-folder"), m_progress);
    EXPECT_NE(log.find(" >> End of processing <<"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(test::nativePath(path("no-such-folder"))));
    EXPECT_EQ(readFile("two/a.prg"), "x");
    ASSERT_EQ(m_progress.notWritten.size(), 1u);
    EXPECT_EQ(m_progress.notWritten[0].cause, FileFailure::Cause::System);
    EXPECT_EQ(m_progress.notWritten[0].dosError, 3);
    EXPECT_EQ(m_progress.notWritten[0].path.rfind(path("no-such-folder"), 0), 0u);
    EXPECT_EQ(m_progress.events, "LLSFLN");
}

// Where the comparison found no target, the copy only makes one: a file that stands there by the
// time of the copy (made since, or one the look-up did not see) is not replaced, and the log says so
// with -80, the DOS number of an existing file. A target the command made itself (an entry listed
// twice) still counts as found.
TEST_F(CopyTest, TargetThatAppearedSinceTheComparisonIsNotReplaced)
{
    writeFile("one/a.prg", "newer", kStamp);
    writeFile("one/b.prg", "b", kStamp);
    SAVEDBF({"a.prg", "b.prg", "b.prg"}, folder1(), folder2(), m_table, m_pictures, 2);
    m_table.buildView(CopyView::OneToTwo);
    writeFile("two/a.prg", "made since", kStamp - 60);
    const std::string log = MYBUTTONCOPYFILE(12, kTitle12, m_table, 2, workFolder(), m_progress);
    const auto a = log.find("to " + path("two/a.prg"));
    ASSERT_NE(a, std::string::npos);
    EXPECT_EQ(log.find("   delete the file status: -80   file copy status: -1\r\n", a),
              log.find("   delete the file status: ", a));
    EXPECT_EQ(readFile("two/a.prg"), "made since");
    EXPECT_EQ(modifiedOf("two/a.prg"), kStamp - 60);
    const auto b = log.find("   delete the file status: -2   file copy status: 0\r\n");
    ASSERT_NE(b, std::string::npos);
    EXPECT_NE(log.find("   delete the file status: 0   file copy status: 0\r\n", b), std::string::npos);
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"a.prg", "b.prg"}));
}

// The table file cuts folders at 90 characters and names at 50; the copy must use the whole texts,
// or it would write a file somewhere else.
TEST_F(CopyTest, PathsLongerThanTheFieldsAreCopiedWhole)
{
    // The folder part alone has over 120 characters and the name 64, so both go past their fields.
    // The table stays open between comparison and copy, unlike in the leftover test, which reads
    // the fields back.
    const std::string deep = "sub/" + std::string(120, 'd') + "/";
    const std::string longName = std::string(60, 'n') + ".prg";
    writeFile("one/" + deep + longName, "whole", kStamp);
    std::filesystem::create_directories(test::nativePath(path("two/" + deep)));
    const std::string log = compareAndCopy({deep + longName}, CopyView::OneToTwo);
    EXPECT_NE(log.find("Copy" + path("one/" + deep + longName) + "  ( "), std::string::npos);
    EXPECT_NE(log.find("to " + path("two/" + deep + longName) + "  ( "), std::string::npos);
    EXPECT_NE(log.find("   delete the file status: -2   file copy status: 0\r\n"), std::string::npos);
    EXPECT_EQ(readFile("two/" + deep + longName), "whole");
    EXPECT_EQ(namesIn("two/" + deep), (std::vector<std::string>{longName}));
}

TEST(ReplaceFile, NeverCopiesFromAWildcard)
{
    test::TempFolder folder;
    folder.write("src.prg", "s");
    EXPECT_EQ(replaceFile(folder / "*.prg", folder / "b.prg", 100, TargetFound::Yes).copyStatus, -1);
    EXPECT_FALSE(std::filesystem::exists(test::nativePath(folder / "b.prg")));
}

} // namespace
} // namespace twinfold::testing
