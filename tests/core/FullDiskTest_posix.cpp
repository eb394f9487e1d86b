// The working folder on a full disk: a real tmpfs of a few pages, filled to its last byte. Every
// command that writes there fails with the file and the cause, and leaves the table, its files and
// the folder as they were.
#include "core/FileCopy.h"
#include "core/WorkTable.h"
#include "support/SmallFileSystem_posix.h"
#include "tests/core/CopyFixture.h"

#include <optional>
#include <string>
#include <vector>

namespace twinfold::testing {
namespace {

class FullDiskTest : public CopyFixture
{
protected:
    void SetUp() override
    {
        m_disk.emplace(m_folder.path() + "/work", 256 * 1024);
        if (!m_disk->mounted())
            GTEST_SKIP() << m_disk->whyNotMounted();
        CopyFixture::SetUp();
    }
    void TearDown() override
    {
        CopyFixture::TearDown();
        m_disk.reset();
    }

    // The table's files as they are on disk.
    struct TableFiles
    {
        std::string table, memo;
        bool operator==(const TableFiles&) const = default;
    };
    TableFiles tableFiles() const
    {
        return {test::readBytes(m_table.tablePath()), test::readBytes(m_table.memoPath())};
    }
    std::vector<std::string> entryNames() const
    {
        std::vector<std::string> names;
        for (int k = 1; k <= m_table.count(); ++k)
            names.push_back(m_table.row(k).entryName);
        return names;
    }
    static std::vector<std::string> numberedEntries(int count)
    {
        std::vector<std::string> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back("f" + std::to_string(1000 + i) + ".prg");
        return entries;
    }

    std::optional<test::SmallFileSystem> m_disk;
};

// A fill that needs more room than is left fails before it overwrites a byte of the table it
// replaces: the rows, their pictures and both files stay as they were, and nothing else is left.
// Whether the table file itself has to grow or only the memo file is written anew, the failure
// names the file that could not be written.
TEST_F(FullDiskTest, FillThatCannotBeWrittenLeavesTheTableAsItWas)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> entries;
        bool tableNamed; // else the memo file
    };
    const std::vector<Case> cases = {
        {"the table grows", numberedEntries(300), true},
        {"as many rows, the memo written anew", {"x.prg", "y.prg", "z.prg"}, false},
    };
    writeFile("one/a.prg", "1", kStamp);
    writeFile("two/b.prg", "2", kStamp);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SAVEDBF({"a.prg", "b.prg", "c.prg"}, folder1(), folder2(), m_table, m_pictures, 2);
        const TableFiles before = tableFiles();
        const std::set<std::int64_t> pictures = m_pictures.m_liveBitmaps;
        ASSERT_TRUE(m_disk->fill());

        try {
            SAVEDBF(c.entries, folder1(), folder2(), m_table, m_pictures, 2);
            ADD_FAILURE() << "the fill was written on a full disk";
        } catch (const TableError& error) {
            EXPECT_EQ(error.failure().cause, FileFailure::Cause::System);
            EXPECT_EQ(error.failure().dosError, 112);
            EXPECT_EQ(error.failure().path, c.tableNamed ? m_table.tablePath() : m_table.memoPath());
        }
        EXPECT_EQ(entryNames(), (std::vector<std::string>{"a.prg", "b.prg", "c.prg"}));
        EXPECT_EQ(m_table.row(1).side1.status(), "new");
        EXPECT_EQ(tableFiles(), before);
        EXPECT_EQ(m_pictures.m_liveBitmaps, pictures);
        EXPECT_EQ(namesIn("work"), (std::vector<std::string>{"filler", "twinfold.dbf", "twinfold.fpt"}));

        // With room again, the same fill goes through, and a mark still lands in its record.
        m_disk->free();
        SAVEDBF(c.entries, folder1(), folder2(), m_table, m_pictures, 2);
        EXPECT_EQ(m_table.count(), static_cast<int>(c.entries.size()));
        m_table.setCopyMark(1, false);
        m_table.close();
        m_table.open(workFolder(), "twinfold.dbf");
        EXPECT_EQ(m_table.count(), static_cast<int>(c.entries.size()) + WorkTable::kBlankRowsAtOpen);
        EXPECT_FALSE(m_table.row(1).lcopy);
    }
}

// Filter on a full disk: the view index cannot be written, so no view is active and the whole table
// stays in view.
TEST_F(FullDiskTest, FilterThatCannotWriteItsIndexKeepsTheWholeTable)
{
    writeFile("one/a.prg", "1", kStamp);
    writeFile("two/b.prg", "2", kStamp);
    SAVEDBF({"a.prg", "b.prg"}, folder1(), folder2(), m_table, m_pictures, 2);
    ASSERT_TRUE(m_disk->fill());
    try {
        m_table.buildView(CopyView::OneToTwo);
        ADD_FAILURE() << "the view index was written on a full disk";
    } catch (const TableError& error) {
        EXPECT_EQ(error.failure().dosError, 112);
        EXPECT_EQ(error.failure().path, m_table.indexPath());
    }
    EXPECT_EQ(m_table.activeView(), CopyView::None);
    EXPECT_EQ(m_table.count(), 2);
    EXPECT_EQ(namesIn("work"), (std::vector<std::string>{"filler", "twinfold.dbf", "twinfold.fpt"}));
}

// The copy itself goes to folder 2, which has room; the log in the full working folder cannot be
// written, and the command says so instead of leaving it without a word.
TEST_F(FullDiskTest, CopyLogThatCannotBeWrittenIsReported)
{
    writeFile("one/a.prg", "copied", kStamp);
    SAVEDBF({"a.prg"}, folder1(), folder2(), m_table, m_pictures, 2);
    m_table.buildView(CopyView::OneToTwo);
    ASSERT_TRUE(m_disk->fill());
    const std::string log = MYBUTTONCOPYFILE(12, kTitle12, m_table, 2, workFolder(), m_progress);
    EXPECT_NE(log.find(" >> End of processing <<"), std::string::npos);
    EXPECT_EQ(readFile("two/a.prg"), "copied");
    ASSERT_EQ(m_progress.notWritten.size(), 1u);
    EXPECT_EQ(m_progress.notWritten[0].dosError, 112);
    EXPECT_EQ(platform::folderOf(m_progress.notWritten[0].path), workFolder());
    EXPECT_EQ(platform::fileNameOf(m_progress.notWritten[0].path).rfind("copy", 0), 0u);
    // Told after the whole log is shown.
    EXPECT_EQ(m_progress.events.substr(m_progress.events.size() - 2), "LN");
    EXPECT_TRUE(logFiles().empty());
    EXPECT_EQ(namesIn("work"),
              (std::vector<std::string>{"filler", "twinfold.dbf", "twinfold.dbf.cdx", "twinfold.fpt"}));
}

} // namespace
} // namespace twinfold::testing
