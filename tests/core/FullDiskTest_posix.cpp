// The working folder on a full disk: a real tmpfs of a few pages, filled to its last byte. Every
// command that writes there fails with the file and the cause, and leaves the table, its files and
// the folder as they were.
#include "core/FileCopy.h"
#include "core/FillImage.h"
#include "core/WorkTable.h"
#include "support/SmallFileSystem_posix.h"
#include "tests/core/CopyFixture.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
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
            names.push_back(m_table.row(k).entryName());
        return names;
    }
    static std::vector<std::string> numberedEntries(int count)
    {
        std::vector<std::string> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back(std::string("f").append(std::to_string(1000 + i)).append(".prg"));
        return entries;
    }

    // Thirty entries, every other one newer in folder 1 (marked) and the others equal (not marked).
    std::vector<std::string> halfMarkedEntries()
    {
        std::vector<std::string> entries = numberedEntries(30);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            writeFile("one/" + entries[i], "1", kStamp + (i % 2 == 0 ? 60 : 0));
            writeFile("two/" + entries[i], "1", kStamp);
        }
        return entries;
    }
    std::vector<bool> marks() const
    {
        std::vector<bool> marks;
        for (int k = 1; k <= m_table.count(); ++k)
            marks.push_back(m_table.row(k).lcopy);
        return marks;
    }
    // The failure of the mark menu's choice, which must name the file and the disk that is full.
    void expectEveryMarkFails(bool mark, const std::string& namedFile)
    {
        try {
            m_table.setEveryCopyMark(mark);
            ADD_FAILURE() << "the marks were written on a full disk";
        } catch (const TableError& error) {
            EXPECT_EQ(error.failure().dosError, 112);
            EXPECT_EQ(error.failure().path, namedFile);
        }
    }

    std::optional<test::SmallFileSystem> m_disk;
};

// Mark all on a full disk, where the table's pages have to be written anew: a copy-on-write file
// system needs new room for every page it changes. Here the test gives one page in the middle of the
// table back to the disk and fills the disk again, so the rows on the other pages are written in
// place and those on that page fail. Every mark stays as it was in memory, and every record outside
// that page has its old bytes again.
TEST_F(FullDiskTest, MarkAllThatCannotBeWrittenLeavesEveryMarkAsItWas)
{
    SAVEDBF(halfMarkedEntries(), folder1(), folder2(), m_table, m_pictures, 2);
    const std::vector<bool> before = marks();
    ASSERT_EQ(std::count(before.begin(), before.end(), false), 15);
    const std::string bytes = test::readBytes(m_table.tablePath());
    constexpr std::size_t kPage = 4096;
    ASSERT_GT(bytes.size(), 3 * kPage); // rows before the page and after it
    const int fd = ::open(m_table.tablePath().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const int punched = ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, kPage, kPage);
    ::close(fd);
    ASSERT_EQ(punched, 0);
    ASSERT_TRUE(m_disk->fill());

    expectEveryMarkFails(true, m_table.tablePath());
    EXPECT_EQ(marks(), before);
    const std::string after = test::readBytes(m_table.tablePath());
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_EQ(after.substr(0, kPage), bytes.substr(0, kPage));
    EXPECT_EQ(after.substr(2 * kPage), bytes.substr(2 * kPage));
}

// Clear all in a 1 -> 2 view whose index has to be written anew on a full disk (it was removed
// meanwhile): the records are written in place, the index cannot be, and every mark, the view and
// the table file stay as they were; nothing is left of the index.
TEST_F(FullDiskTest, ClearAllThatCannotWriteItsIndexLeavesEveryMarkAsItWas)
{
    SAVEDBF(halfMarkedEntries(), folder1(), folder2(), m_table, m_pictures, 2);
    m_table.buildView(CopyView::OneToTwo);
    ASSERT_EQ(m_table.count(), 15);
    std::filesystem::remove(m_table.indexPath());
    const TableFiles files = tableFiles();
    ASSERT_TRUE(m_disk->fill());

    expectEveryMarkFails(false, m_table.indexPath());
    EXPECT_EQ(m_table.activeView(), CopyView::OneToTwo);
    EXPECT_EQ(marks(), std::vector<bool>(15, true));
    EXPECT_EQ(tableFiles(), files);
    EXPECT_EQ(namesIn("work"), (std::vector<std::string>{"filler", "twinfold.dbf", "twinfold.fpt"}));
}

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

// A fill far larger than the disk: its records are encoded and written in chunks on several threads
// at once, every one of which may meet the full disk. The first failure is the one reported, the
// part written past the old end is cut off again, and the table stays as it was.
TEST_F(FullDiskTest, AFillOfManyChunksOnSeveralThreadsThatCannotBeWrittenLeavesTheTableAsItWas)
{
    writeFile("one/a.prg", "1", kStamp);
    writeFile("two/b.prg", "2", kStamp);
    SAVEDBF({"a.prg", "b.prg", "c.prg"}, folder1(), folder2(), m_table, m_pictures, 2);
    const TableFiles before = tableFiles();
    const std::set<std::int64_t> pictures = m_pictures.m_liveBitmaps;
    // Some 2.4 MB of records where the disk holds 256 KiB.
    const int entries = static_cast<int>(3 * fillimage::kRecordsPerChunk + 1);
    try {
        SAVEDBF(numberedEntries(entries), folder1(), folder2(), m_table, m_pictures, 2);
        ADD_FAILURE() << "a fill larger than the disk was written";
    } catch (const TableError& error) {
        EXPECT_EQ(error.failure().cause, FileFailure::Cause::System);
        EXPECT_EQ(error.failure().dosError, 112);
        EXPECT_EQ(error.failure().path, m_table.tablePath());
    }
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"a.prg", "b.prg", "c.prg"}));
    EXPECT_EQ(tableFiles(), before);
    EXPECT_EQ(m_pictures.m_liveBitmaps, pictures);
    EXPECT_EQ(namesIn("work"), (std::vector<std::string>{"twinfold.dbf", "twinfold.fpt"}));
    // The table goes on: a mark still lands in its record.
    m_table.setCopyMark(1, false);
    m_table.close();
    m_table.open(workFolder(), "twinfold.dbf");
    EXPECT_EQ(m_table.count(), 3 + WorkTable::kBlankRowsAtOpen);
    EXPECT_FALSE(m_table.row(1).lcopy);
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
