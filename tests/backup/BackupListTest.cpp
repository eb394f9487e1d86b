/*
 * Checks which files a work table yields for a backup, and how the archive is named. The list
 * tests put real files in a temporary folder, fill a table with rows that carry status words,
 * commit it and compare the resulting paths in order. Both matter to the result: the status picks
 * the side, and the file on that side must still exist. The naming test needs neither files nor
 * table.
 */
#include "support/TempFolder.h"
#include "backup/BackupList.h"
#include "core/DateTime.h"
#include "core/WorkTable.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace twinfold {
namespace {

using test::TempFolder;

// The file name is assigned as given, so a test can pass blanks around it.
RowSide sideOf(const std::string& path, const std::string& file, const std::string& status)
{
    RowSide side;
    side.setPath(path);
    side.file = file;
    side.setStatus(status);
    return side;
}

class BackupListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_one = m_folder.path() + "/Proj1/";
        m_two = m_folder.path() + "/Proj2/";
        std::filesystem::create_directories(m_folder.path() + "/BACKUP");
        m_table.open(m_folder.path() + "/BACKUP/", "twinfold.dbf");
        m_table.clear();
    }

    // Only appends; the test itself calls commit() after its last row.
    void addRow(RowSide one, RowSide two)
    {
        WorkRow row;
        row.side1 = std::move(one);
        row.side2 = std::move(two);
        row.setRunFunc("WinMerge");
        m_table.append(std::move(row));
    }

    // Declared before the table so that it is destroyed after it, and the folder outlives the open
    // table.
    TempFolder m_folder;
    std::string m_one, m_two;
    WorkTable m_table;
};

TEST_F(BackupListTest, TakesTheNewerExistingFileOfEachRowInRowOrder)
{
    // x.prg is left out on purpose, so row 2 names a file that neither side has.
    for (const char* name : {"a.prg", "b.prg", "main.c", "d.ch", "gone.prg", "f.c", "report.prg", "only1.c"})
        m_folder.write(std::string("Proj1/") + name, "1");
    for (const char* name : {"a.prg", "b.prg", "main.c", "d.ch", "gone.prg", "f.c", "report.prg", "only2.c"})
        m_folder.write(std::string("Proj2/") + name, "2");

    addRow(sideOf(m_one, "a.prg", ""), sideOf(m_two, "a.prg", ""));                     // 1 equal
    addRow(sideOf(m_one, "x.prg", "? .hbp"), sideOf(m_two, "x.prg", "? .hbp"));         // 2 on neither side
    addRow(sideOf(m_one, "main.c  ", ""), sideOf("  " + m_two, "main.c", " new "));     // 3 side 2
    addRow(sideOf(m_one, "d.ch", ""), sideOf(m_two, "d.ch", ""));                       // 4 equal
    addRow(sideOf(m_one, "gone.prg", "new"), sideOf(m_two, "gone.prg", ""));            // 5 newer file deleted
    addRow(sideOf(m_one, "f.c", "New"), sideOf(m_two, "f.c", ""));                      // 6 not a status word
    addRow(sideOf(m_one, "report.prg", "новый"), sideOf(m_two, "report.prg", ""));      // 7 side 1, Russian
    addRow(sideOf(m_one, "", "  "), sideOf(m_two, "only2.c", "new"));                   // 8 only on side 2
    addRow(sideOf("", "", ""), sideOf("", "", ""));                                     // 9 blank
    m_table.commit();
    // Deleted after the row was stored, so the status still says new. The copy in Proj2 exists but
    // must not take its place.
    std::remove((m_one + "gone.prg").c_str());

    // Rows 3, 7 and 8 remain; row 3's path comes back without the blanks it was given.
    const std::vector<std::string> expected{m_two + "main.c", m_one + "report.prg", m_two + "only2.c"};
    EXPECT_EQ(backupFileList(m_table), expected);
}

// The row is not marked for copying and is listed all the same. The disk has Main.PRG, yet the
// path keeps the row's own spelling, main.prg.
TEST_F(BackupListTest, CopyMarksPlayNoPartAndCaseBlindPathsCount)
{
    m_folder.write("Proj1/Main.PRG", "1");
    WorkRow row;
    row.lcopy = false;
    row.side1 = sideOf(m_one, "main.prg", "new");
    m_table.append(row);
    m_table.commit();
    const std::vector<std::string> expected{m_one + "main.prg"};
    EXPECT_EQ(backupFileList(m_table), expected);
}

TEST(BackupArchiveNameTest, CarriesTheMomentGiven)
{
    // One-digit values show the zero padding: month 4 becomes 04 and second 9 becomes 09.
    const LocalDateTime opened{2016, 4, 1, 13, 5, 9};
    EXPECT_EQ(backupArchiveName("/w/BACKUP/", opened), "/w/BACKUP/TwinfoldZip20160401-13-05-09.zip");
    EXPECT_EQ(backupArchiveName("/w/BACKUP", opened),
              platform::joinPath("/w/BACKUP", "TwinfoldZip20160401-13-05-09.zip"));
    EXPECT_EQ(backupArchiveName("/w/BACKUP/", LocalDateTime{2015, 12, 31, 23, 59, 58}),
              "/w/BACKUP/TwinfoldZip20151231-23-59-58.zip");
}

} // namespace
} // namespace twinfold
