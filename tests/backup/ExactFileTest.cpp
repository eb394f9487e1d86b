// Names that begin or end with blanks: Compare, Backup and Copy work on the very file the comparison
// found, never on a neighbour that the blank-trimmed table fields would name.
#include "backup/BackupList.h"
#include "backup/ZipArchive.h"
#include "core/Comparison.h"
#include "core/FileCopy.h"
#include "support/CommandOutput.h"
#include "tests/backup/ZipArchiveFixture.h"
#include "tests/core/CompareFixture.h"
#include "tests/core/TableTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace twinfold::testing {
namespace {

const std::int64_t kT = utcSeconds(2016, 4, 1, 12, 0, 0);

class SilentProgress : public CopyProgress
{
public:
    void logChanged(const std::string& text) override { log = text; }
    void fileStarting() override {}
    void fileFinished() override {}
    void logNotWritten(const FileFailure&) override {}
    std::string log;
};

// Entry name -> content, as Python's zipfile reads the archive.
std::map<std::string, std::string> zipContents(const std::string& archive)
{
    const std::string script = "import sys,zipfile\n"
                               "z=zipfile.ZipFile(sys.argv[1])\n"
                               "assert z.testzip() is None\n"
                               "for i in z.infolist(): print(i.filename.encode(\"utf-8\").hex(), z.read(i).hex())\n";
    std::istringstream lines(
        test::commandOutput(std::string(TWINFOLD_TEST_PYTHON) + " -c '" + script + "' '" + archive + "'"));
    auto unhex = [](const std::string& hex) {
        std::string bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return bytes;
    };
    std::map<std::string, std::string> contents;
    for (std::string name, data; lines >> name;) {
        // An empty file's data is an empty field at the end of its line.
        if (lines.peek() == ' ')
            lines.get();
        std::getline(lines, data);
        contents[unhex(name)] = unhex(data);
    }
    return contents;
}

class ExactFileTest : public CompareFixture
{
protected:
    void compare(const std::vector<std::string>& entries)
    {
        SAVEDBF(entries, folder1(), folder2(), m_table, m_pictures, 2);
    }
    std::string copy(CopyView view)
    {
        m_table.buildView(view);
        return MYBUTTONCOPYFILE(static_cast<int>(view), "copy", m_table, 2, workFolder(), m_progress);
    }
    std::map<std::string, std::string> backUp()
    {
        const std::string archive = workFolder() + "backup.zip";
        EXPECT_EQ(COMPRESSFILES(archive, backupFileList(m_table), nullptr), ZipResult::Written);
        return zipContents(archive);
    }
    // The archive's name for a file: its full path without the leading "/".
    std::string entryOf(const std::string& relative) const { return ziptest::entryNameOf(path(relative)); }
    std::vector<std::string> namesIn(const std::string& relative) const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_root + "/" + relative))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    SilentProgress m_progress;
};

// Folder 1 holds "  main.prg" (new) and main.prg (old); folder 2 "  main.prg" (older) and main.prg
// (the newest of all); the project names "  main.prg".
TEST_F(ExactFileTest, ThePairWithLeadingBlanksIsBackedUpAndCopiedAsFound)
{
    writeFile("one/  main.prg", "one blank-named, new", kT);
    writeFile("one/main.prg", "one plain, old", kT - 7200);
    writeFile("two/  main.prg", "two blank-named, older", kT - 3600);
    writeFile("two/main.prg", "two plain, newest", kT + 3600);
    compare({"  main.prg"});
    ASSERT_EQ(m_table.count(), 1);
    EXPECT_EQ(m_table.row(1).side1.status(), "new");
    EXPECT_EQ(m_table.row(1).side2.status(), "");

    // The table file keeps the blank-padded fields for the grid and for outside readers.
    const auto records = test::dbfreadRecords(m_table.tablePath());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find("|  main.prg|"), std::string::npos) << records[0];

    const std::map<std::string, std::string> expected{{entryOf("one/  main.prg"), "one blank-named, new"}};
    EXPECT_EQ(backUp(), expected);

    const std::string log = copy(CopyView::OneToTwo);
    EXPECT_EQ(readFile("two/  main.prg"), "one blank-named, new");
    EXPECT_EQ(platform::fileStatus(m_root + "/two/  main.prg").modifiedSeconds, kT);
    // The file the project does not name is left alone on both sides.
    EXPECT_EQ(readFile("two/main.prg"), "two plain, newest");
    EXPECT_EQ(platform::fileStatus(m_root + "/two/main.prg").modifiedSeconds, kT + 3600);
    EXPECT_EQ(readFile("one/main.prg"), "one plain, old");
    // The log names the files worked on, blanks and all.
    EXPECT_NE(log.find("Copy" + path("one/  main.prg  (")), std::string::npos) << log;
    EXPECT_NE(log.find("to " + path("two/  main.prg  (")), std::string::npos) << log;
    EXPECT_NE(log.find("delete the file status: 0   file copy status: 0"), std::string::npos) << log;
}

// The same the other way round, with the blanks at the end of the names and a target to be made.
TEST_F(ExactFileTest, NamesEndingWithBlanksAreBackedUpAndCopiedAsFound)
{
    writeFile("one/end.prg  ", "one blank-ended, older", kT - 60);
    writeFile("one/end.prg", "one plain, newest", kT + 60);
    writeFile("two/end.prg  ", "two blank-ended, new", kT);
    writeFile("two/only.c ", "", kT);
    writeFile("one/only.c", "one plain", kT + 60);
    compare({"end.prg  ", "only.c "});
    ASSERT_EQ(m_table.count(), 2);
    EXPECT_EQ(m_table.row(1).side2.status(), "new");
    EXPECT_EQ(m_table.row(1).side1.file, "end.prg  ");
    EXPECT_EQ(m_table.row(2).side2.file, "only.c ");

    const std::map<std::string, std::string> expected{
        {entryOf("two/end.prg  "), "two blank-ended, new"},
        {entryOf("one/only.c"), "one plain"},
    };
    // Row 2: side 1 is found by "only.c " without its blank (as Windows looks it up) and is newer.
    EXPECT_EQ(backUp(), expected);

    copy(CopyView::TwoToOne);
    EXPECT_EQ(readFile("one/end.prg  "), "two blank-ended, new");
    EXPECT_EQ(readFile("one/end.prg"), "one plain, newest");
    EXPECT_EQ(namesIn("one"), (std::vector<std::string>{"end.prg", "end.prg  ", "only.c"}));
}

// A file that is gone by the time of the command is not replaced by its neighbour: the look-up that
// drops trailing blanks would find one.
TEST_F(ExactFileTest, AFileGoneSinceTheComparisonIsNotReplacedByItsNeighbour)
{
    writeFile("one/gone.prg ", "blank-ended, new", kT);
    writeFile("one/gone.prg", "plain neighbour", kT);
    writeFile("two/gone.prg ", "target", kT - 60);
    compare({"gone.prg "});
    ASSERT_EQ(m_table.row(1).side1.status(), "new");
    std::filesystem::remove(path("one/gone.prg "));

    EXPECT_TRUE(backupFileList(m_table).empty());
    const std::string log = copy(CopyView::OneToTwo);
    EXPECT_NE(log.find("file copy status: -1"), std::string::npos) << log;
    EXPECT_EQ(readFile("two/gone.prg "), "target");
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"gone.prg "}));
}

// Windows takes "tb.prg " and "nw.prg." as tb.prg and nw.prg: the project's entry finds them, and a
// target that is missing is made under the name Windows would give it.
TEST_F(ExactFileTest, TrailingBlanksAndDotsOfAnEntryFindTheFileAndNameTheNewOne)
{
    writeFile("one/tb.prg", "new tb", kT);
    writeFile("two/tb.prg", "old tb", kT - 60);
    writeFile("one/Lib/nw.prg", "new nw", kT);
    std::filesystem::create_directories(path("two/lib"));
    compare({"LIB. /nw.prg.", "tb.prg "});
    ASSERT_EQ(m_table.count(), 2);
    EXPECT_EQ(m_table.row(1).side1.file, "nw.prg");
    EXPECT_EQ(m_table.row(1).side2.path(), path("two/lib/"));
    EXPECT_EQ(m_table.row(2).side1.file, "tb.prg");
    EXPECT_EQ(m_table.row(2).side2.file, "tb.prg");
    // The extension stays the entry's own text.
    EXPECT_EQ(m_table.row(2).fileExt(), ".prg ");

    copy(CopyView::OneToTwo);
    EXPECT_EQ(namesIn("two"), (std::vector<std::string>{"lib", "tb.prg"}));
    EXPECT_EQ(readFile("two/tb.prg"), "new tb");
    EXPECT_EQ(namesIn("two/lib"), (std::vector<std::string>{"nw.prg"}));
    EXPECT_EQ(readFile("two/lib/nw.prg"), "new nw");
}

// A wildcard entry finds the first match on each side, which need not be the same name: the copy
// goes to the source's own name in the other folder, never over the other side's match.
TEST_F(ExactFileTest, AWildcardEntryCopiesToTheSourcesOwnName)
{
    writeFile("one/b.prg", "b new", kT);
    writeFile("two/a.prg", "a older", kT - 60);
    compare({"*.prg"});
    ASSERT_EQ(m_table.row(1).side1.status(), "new");
    copy(CopyView::OneToTwo);
    EXPECT_EQ(readFile("two/a.prg"), "a older");
    EXPECT_EQ(readFile("two/b.prg"), "b new");
}

} // namespace
} // namespace twinfold::testing
