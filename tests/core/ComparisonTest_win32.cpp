/*
 * Checks on Windows how file attributes and letter case affect the comparison. Each test writes a
 * file under one/ and one under two/, runs the comparison through fill, and reads the single row
 * it leaves in m_table. A file the search passes over must look the same as a file that is not
 * there, both in the found flag and in the status of each side.
 */
#include "core/Comparison.h"
#include "platform/WideText.h"
#include "tests/core/CompareFixture.h"

#include <windows.h>

// Windows: find-first-file takes neither hidden nor system files, by their attributes, and finds a
// name in any letter case; the row keeps the name as the entry writes it.
namespace twinfold::testing {
namespace {

constexpr std::int64_t kNoon = 1710072000; // 2024-03-10 12:00:00 UTC

class AttributesTest : public CompareFixture
{
protected:
    void fill(const std::vector<std::string>& entries)
    {
        SAVEDBF(entries, folder1(), folder2(), m_table, m_pictures, 2);
    }
    void mark(const std::string& relative, DWORD attributes)
    {
        // The assertion ends this helper and not the test that called it, so after a failure the
        // test goes on with the old attributes and may report more mismatches.
        ASSERT_TRUE(::SetFileAttributesW(platform::toWide(m_root + "/" + relative).c_str(), attributes));
    }
};

TEST_F(AttributesTest, HiddenAndSystemFilesCountAsMissing)
{
    struct Case
    {
        const char* label;
        DWORD one, two;
        bool found1, found2;
        const char* status1;
        const char* status2;
    };
    const std::vector<Case> cases = {
        {"plain on both", FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL, true, true, "", "new"},
        {"hidden on side 2", FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_HIDDEN, true, false, "new", ""},
        {"system on side 1", FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_NORMAL, false, true, "", "new"},
        {"read-only still counts", FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_NORMAL, true, true, "", "new"},
        {"hidden and system", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM, false, false, "? .hbp", "? .hbp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The attributes of the previous case are still on the files, and Windows refuses to
        // overwrite a read-only, hidden or system file opened in the ordinary way. The result is
        // ignored because the files do not exist yet in the first case.
        for (const char* side : {"one/main.prg", "two/main.prg"})
            ::SetFileAttributesW(platform::toWide(m_root + "/" + side).c_str(), FILE_ATTRIBUTE_NORMAL);
        writeFile("one/main.prg", "x", kNoon);
        // Side 2 is a minute newer, so it is "new" when both are found. With side 2 hidden, the
        // older side 1 becomes "new" instead.
        writeFile("two/main.prg", "x", kNoon + 60);
        mark("one/main.prg", c.one);
        mark("two/main.prg", c.two);
        // The plain name and the pattern must skip the same files.
        for (const std::string entry : {"main.prg", "ma?n.*"}) {
            SCOPED_TRACE(entry);
            fill({entry});
            ASSERT_EQ(m_table.count(), 1);
            const WorkRow& row = m_table.row(1);
            EXPECT_EQ(row.side1.found, c.found1);
            EXPECT_EQ(row.side2.found, c.found2);
            EXPECT_EQ(row.side1.status(), c.status1);
            EXPECT_EQ(row.side2.status(), c.status2);
        }
    }
    for (const char* side : {"one/main.prg", "two/main.prg"})
        ::SetFileAttributesW(platform::toWide(m_root + "/" + side).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(AttributesTest, TheFileSystemFindsAnyLetterCaseAndTheRowKeepsTheEntrysName)
{
    writeFile("one/Src/MAIN.PRG", "x", kNoon);
    writeFile("two/src/main.prg", "x", kNoon);
    // This spelling matches neither file on disk, so the name in the row can only come from the
    // entry. Equal times leave both statuses empty and the row unmarked.
    fill({"src\\Main.prg"});
    ASSERT_EQ(m_table.count(), 1);
    const WorkRow& row = m_table.row(1);
    EXPECT_TRUE(row.side1.found);
    EXPECT_TRUE(row.side2.found);
    EXPECT_EQ(row.side1.file, "Main.prg");
    EXPECT_EQ(row.side2.file, "Main.prg");
    EXPECT_EQ(row.side1.status(), "");
    EXPECT_FALSE(row.lcopy);
}

} // namespace
} // namespace twinfold::testing
