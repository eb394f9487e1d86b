#include "core/WorkTable.h"

#include "core/DateTime.h"
#include "core/DbfLayout.h"
#include "tests/core/TableTestSupport.h"

#include <filesystem>

namespace twinfold {
namespace {

using test::blankRecordLine;
using test::dbfreadRecords;
using test::readBytes;
using test::readWithDbfread;
using test::TempFolder;
using test::writeBytes;

// An empty date stands for a file missing on that side: found follows from it and is not passed
// in. The time is expected with its padding, as in "10:20:30  ", because RowSide gives texts back
// exactly as set.
RowSide side(int number, std::string path, std::string file, std::uint64_t size, TableDate date,
             std::string time, std::string status)
{
    RowSide s;
    s.setDir(" " + std::to_string(number) + ":");
    s.setPath(std::move(path));
    s.file = std::move(file);
    s.size = size;
    s.date = date;
    s.setTime(std::move(time));
    s.setStatus(std::move(status));
    s.found = !date.isEmpty();
    return s;
}

// Names and sizes follow from nn, so a row can be recognised in the output: nn 2 gives "f2.prg"
// with 200 bytes on side 1 and 14 on side 2. The dates are the same for all rows, and the statuses
// are what the caller says; they are not worked out from the dates.
WorkRow row(int nn, bool lcopy, std::string status1, std::string status2, std::int64_t fbmp = 0)
{
    WorkRow r;
    r.nn = nn;
    r.lcopy = lcopy;
    r.side1 =
        side(1, "/w/one/", "f" + std::to_string(nn) + ".prg", 100u * nn, {2016, 4, 1}, "10:20:30  ", status1);
    r.side2 =
        side(2, "/w/two/", "f" + std::to_string(nn) + ".prg", 7u * nn, {2015, 12, 31}, "23:59:59  ", status2);
    r.setFileExt(".prg");
    r.setRunFunc("WinMerge");
    r.fbmp = fbmp;
    return r;
}

class WorkTableTest : public ::testing::Test
{
protected:
    // Declared before the table, so it is destroyed after it: the table goes while its folder
    // still exists.
    TempFolder folder;
    WorkTable table;
    std::string tablePath() const { return folder.asFolder() + "twinfold.dbf"; }
    void openTable() { table.open(folder.asFolder(), "twinfold.dbf"); }
    void fill(const std::vector<WorkRow>& rows)
    {
        // Opening has left 20 blank rows; without this the given rows would come after them and
        // row(1) would be a blank one.
        table.clear();
        for (const auto& r : rows)
            table.append(r);
        table.commit();
    }
};

TEST_F(WorkTableTest, StandardReaderSeesTheLayoutAndEveryValueWhileTheTableIsOpen)
{
    openTable();
    WorkRow cyrillic = row(1, true, "новый", "");
    // "/w/", 100 letters and "/" make 104 characters for a field of 90, so the file has to cut the
    // path.
    const std::string longFolder = "/w/" + std::string(100, 'd') + "/";
    cyrillic.side1.setPath(longFolder);
    cyrillic.side1.file = "Отчёт_данные.prg";
    cyrillic.side2 = side(2, "/w/два/", "中文№ā.prg", 9999999999u, {}, "", "? .hbp");
    cyrillic.fbmp = 4242;
    WorkRow dbfRow = row(2, false, "", "new", 77);
    dbfRow.setFileExt(".Dbf");
    dbfRow.setRunFunc("Tablefold");
    fill({cyrillic, dbfRow});

    const auto lines = readWithDbfread(tablePath());
    // One line for the encoding, 20 for the fields and 2 for the records. With fewer, the reader
    // has probably failed, and its first line is shown as the message.
    ASSERT_GE(lines.size(), 23u) << (lines.empty() ? "" : lines[0]);
    EXPECT_EQ(lines[0], "cp1251");
    const std::vector<std::string> fields = {
        "NN N 5 0",      "LCOPY L 1 0",    "DIR1 C 4 0",     "PATH1 C 90 0",  "FILE1 C 50 0",
        "SIZE1 N 10 0",  "DATE1 D 8 0",    "TIME1 C 10 0",   "STATUS1 C 6 0", "DIR2 C 4 0",
        "PATH2 C 90 0",  "FILE2 C 50 0",   "SIZE2 N 10 0",   "DATE2 D 8 0",   "TIME2 C 10 0",
        "STATUS2 C 6 0", "FILEEXT C 10 0", "RUNFUNC C 10 0", "FBMP M 10 0",   "ID + 4 0"};
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(lines[1 + i], fields[i]);
    const std::string cutFolder = longFolder.substr(0, 90);
    // The IDs are taken from the table, so the test does not depend on which numbers the earlier
    // blank rows used up. The reader drops trailing blanks, so the time appears without its
    // padding.
    EXPECT_EQ(lines[21], "1|True| 1:|" + cutFolder +
                             "|Отчёт_данные.prg|100|2016-04-01|10:20:30|новый| 2:|/w/два/|"
                             "??№?.prg|9999999999|None||? .hbp|.prg|WinMerge|4242|" +
                             std::to_string(table.record(1).id));
    EXPECT_EQ(lines[22],
              "2|False| 1:|/w/one/|f2.prg|200|2016-04-01|10:20:30|| 2:|/w/two/|f2.prg|14|2015-12-31|"
              "23:59:59|new|.Dbf|Tablefold|77|" +
                  std::to_string(table.record(2).id));
    // The program works on the whole texts, never on the cut ones of the file.
    EXPECT_EQ(table.row(1).side1.path(), longFolder);
    EXPECT_EQ(table.row(1).side2.file, "中文№ā.prg");
}

TEST_F(WorkTableTest, ANumberTooWideForItsFieldIsNotStoredAsADifferentNumber)
{
    openTable();
    WorkRow huge = row(1, true, "new", "");
    huge.side1.size = 12345678901u; // 11 digits in a field of 10
    fill({huge});
    const auto records = dbfreadRecords(tablePath());
    ASSERT_EQ(records.size(), 1u);
    // Cutting the number to the field's width would leave 1234567890, a believable but false size.
    // What the field holds instead is left open; the row in memory keeps the full value.
    EXPECT_EQ(records[0].find("|1234567890|"), std::string::npos) << records[0];
    EXPECT_EQ(table.row(1).side1.size, 12345678901u);
}

TEST_F(WorkTableTest, FreshOpenHoldsExactlyTwentyBlankRows)
{
    openTable();
    ASSERT_EQ(table.count(), 20);
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(table.row(k).nn, 0);
        EXPECT_FALSE(table.row(k).lcopy);
        EXPECT_TRUE(table.row(k).side1.path().empty());
        EXPECT_TRUE(table.row(k).side2.date.isEmpty());
    }
    const auto records = dbfreadRecords(tablePath());
    ASSERT_EQ(records.size(), 20u);
    for (int k = 1; k <= 20; ++k)
        EXPECT_EQ(records[k - 1], blankRecordLine(table.row(k).id));
    EXPECT_TRUE(std::filesystem::exists(folder.asFolder() + "twinfold.fpt"));
}

TEST_F(WorkTableTest, LeftoverTableKeepsItsRowsAndGetsTwentyBlankOnes)
{
    openTable();
    std::vector<WorkRow> rows;
    // The statuses go round in threes: row 3 is "новый" on side 1, row 4 is "new" on side 2, row 5
    // has none. Every second row is marked, and the memo references run from 1001 to 1035, so a
    // shifted or swapped row would show.
    for (int i = 1; i <= 35; ++i)
        rows.push_back(row(i, i % 2 == 0, i % 3 == 0 ? "новый" : "", i % 3 == 1 ? "new" : "", 1000 + i));
    rows[4].side1 = side(1, "/w/one/", "", 0, {}, "", ""); // missing on side 1
    fill(rows);
    table.close(); // a run that ends without its shutdown leaves the files behind

    WorkTable reopened;
    reopened.open(folder.asFolder(), "twinfold.dbf");
    // The 35 rows left behind plus the 20 blank ones of this opening.
    ASSERT_EQ(reopened.count(), 55);
    for (int k = 1; k <= 35; ++k) {
        const WorkRow& got = reopened.row(k);
        const WorkRow& want = rows[k - 1];
        EXPECT_EQ(got.nn, want.nn);
        EXPECT_EQ(got.lcopy, want.lcopy);
        EXPECT_EQ(got.side1.status(), want.side1.status());
        EXPECT_EQ(got.side2.status(), want.side2.status());
        EXPECT_EQ(got.side1.path() + got.side1.file, want.side1.path() + want.side1.file);
        EXPECT_EQ(got.side2.size, want.side2.size);
        EXPECT_EQ(got.side2.date, want.side2.date);
        EXPECT_EQ(got.fbmp, want.fbmp);
    }
    // The file has no field for found or for the time in seconds; both are worked out again on
    // reading. Row 5 was stored without a date and so counts as missing, while row 6 gets its
    // seconds from DATE and TIME taken as local time.
    EXPECT_FALSE(reopened.row(5).side1.found);
    EXPECT_TRUE(reopened.row(6).side1.found);
    EXPECT_EQ(reopened.row(6).side1.modifiedSeconds, fromLocal({2016, 4, 1, 10, 20, 30}));
    EXPECT_EQ(reopened.row(6).side2.modifiedSeconds, fromLocal({2015, 12, 31, 23, 59, 59}));
    for (int k = 36; k <= 55; ++k)
        EXPECT_EQ(reopened.row(k).nn, 0);
    const auto records = dbfreadRecords(tablePath());
    ASSERT_EQ(records.size(), 55u);
    EXPECT_EQ(records[54], blankRecordLine(reopened.row(55).id));
    // The IDs go on after the old ones.
    EXPECT_GT(reopened.row(36).id, reopened.row(35).id);
}

// A leftover holds at most a Compare's 99,999 rows and the 20 blank rows of one opening; a larger
// one of our layout is replaced rather than read into memory.
TEST_F(WorkTableTest, LeftoverLargerThanAnyRunLeavesIsReplaced)
{
    // The two sizes stand on either side of the limit: 100,019 rows are kept and become 100,039,
    // while 100,020 are discarded and leave the 20 rows of a new table.
    for (const int rows : {99999 + 20, 99999 + 21}) {
        SCOPED_TRACE(rows);
        openTable();
        table.clear();
        table.reserve(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i)
            table.append(WorkRow{});
        table.commit();
        table.close();
        openTable();
        EXPECT_EQ(table.count(), rows <= 99999 + 20 ? rows + 20 : 20);
        table.close();
    }
}

TEST_F(WorkTableTest, DamagedOrForeignLeftoverIsReplacedByANewTable)
{
    // A dBase III table of someone else's layout.
    std::string foreign(32 + 32 + 1, '\0');
    // The header is consistent in itself, so the layout alone can rule it out: 65 bytes of header
    // are 32 for the start, 32 for one field and 1 for the end mark, and a record of 11 is the
    // deletion flag plus a field of 10.
    foreign[0] = 0x03;
    foreign[4] = 1;
    foreign[8] = 65;
    foreign[10] = 11;
    foreign.replace(32, 4, "NAME");
    foreign[32 + 11] = 'C';
    foreign[32 + 16] = 10;
    foreign[64] = '\r';
    foreign += " some name ";

    std::string ours;
    {
        // A fresh table in a folder of its own supplies 20 valid blank records, which the cases
        // below damage in one place at a time. Its bytes can be read while it is open, since
        // opening has already written them.
        TempFolder other;
        WorkTable source;
        source.open(other.asFolder(), "twinfold.dbf");
        ours = readBytes(other.asFolder() + "twinfold.dbf");
    }
    std::string badRecord = ours;
    // The 1 steps over the record's deletion flag.
    badRecord[dbf::kHeaderLength + 1] = 'x'; // NN of the first record
    // The ID is the record's last field, 4 bytes little-endian.
    const auto withId = [&](int record, std::uint32_t id) {
        std::string bytes = ours;
        // The record number counts from 0 here, so 19 is the last of the 20. Going to the end of
        // the record and back 4 bytes reaches the ID without adding up the field widths.
        char* field = bytes.data() + dbf::kHeaderLength + (record + 1) * dbf::kRecordLength - 4;
        for (int i = 0; i < 4; ++i)
            field[i] = static_cast<char>(id >> (8 * i));
        return bytes;
    };

    // Cutting 200 bytes takes the end byte and about half of the last record, which is 397 bytes
    // long. In the last case one more ID, 0xFFFFFFFF, could still be given before the count
    // reached 0, too few for the 20 blank rows that opening adds.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"garbage", std::string(5000, '\x7f')},
        {"one byte", "\x03"},
        {"foreign layout", foreign},
        {"truncated in a record", ours.substr(0, ours.size() - 200)},
        {"header only, records missing", ours.substr(0, dbf::kHeaderLength)},
        {"garbage in a record", badRecord},
        {"an ID the program never gives", withId(5, 0)},
        {"an ID given twice", withId(5, 5)},
        {"IDs out of order", withId(2, 1000)},
        {"an ID past the field's top, read as negative", withId(19, 0x80000000)},
        {"the last ID before the next ones wrap to 0", withId(19, 0xFFFFFFFE)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeBytes(tablePath(), bytes);
        openTable();
        EXPECT_EQ(table.count(), 20);
        EXPECT_EQ(dbfreadRecords(tablePath()).size(), 20u);
        // The next case overwrites the file, so the table has to let go of it first.
        table.close();
    }
}

// A leftover far larger than its header says (64 GiB, sparse, so it costs no disk space) is
// replaced without being read into memory.
TEST_F(WorkTableTest, HugeLeftoverIsReplacedWithoutReadingIt)
{
    openTable();
    fill({row(1, true, "new", "")});
    table.close();
    std::filesystem::resize_file(tablePath(), 64ull << 30);
    openTable();
    EXPECT_EQ(table.count(), 20);
    EXPECT_EQ(table.row(1).nn, 0);
    // The exact size, with one end byte after the records, shows that the file was cut back to a
    // new table and not merely written over at its start.
    EXPECT_EQ(std::filesystem::file_size(tablePath()), dbf::kHeaderLength + 20 * dbf::kRecordLength + 1);
    EXPECT_EQ(dbfreadRecords(tablePath()).size(), 20u);
}

TEST_F(WorkTableTest, LeftoverWhoseMemoReferenceLeadsNowhereIsReplaced)
{
    for (const bool memoGone : {false, true}) {
        SCOPED_TRACE(memoGone ? "memo file gone" : "memo file blank");
        openTable();
        // The references 5 and 6 are what ties the rows to the memo file; both variants below take
        // away what they point to.
        fill({row(1, true, "new", "", 5), row(2, true, "new", "", 6)});
        table.close();
        const std::string memo = folder.asFolder() + "twinfold.fpt";
        if (memoGone)
            std::filesystem::remove(memo);
        else
            writeBytes(memo, std::string(512, '\0'));
        openTable();
        EXPECT_EQ(table.count(), 20);
        EXPECT_EQ(table.row(1).nn, 0);
        EXPECT_EQ(dbfreadRecords(tablePath()).size(), 20u);
        table.close();
    }
}

// A leftover table of ours whose memo is a link (to a copy of the real memo, so it would read well): the
// leftover is not taken, the link is replaced by a memo of our own and what it points to stays.
TEST_F(WorkTableTest, LeftoverWhoseMemoIsALinkIsReplacedAndTheLinkTargetStays)
{
    openTable();
    fill({row(1, true, "new", "", 5), row(2, true, "new", "", 6)});
    table.close();
    const std::string memo = folder.asFolder() + "twinfold.fpt";
    const std::string victim = folder.path("victim.fpt");
    // Moving the real memo keeps its contents valid behind the link, so it is the link itself that
    // makes the leftover unacceptable.
    std::filesystem::rename(memo, victim);
    const std::string victimBytes = readBytes(victim);
    std::filesystem::create_symlink(test::nativePath(victim), test::nativePath(memo));

    openTable();
    EXPECT_EQ(table.count(), 20);
    EXPECT_EQ(table.row(1).nn, 0);
    EXPECT_FALSE(std::filesystem::is_symlink(memo));
    EXPECT_TRUE(std::filesystem::is_regular_file(memo));
    // Writing a new memo through the link would have changed these bytes.
    EXPECT_EQ(readBytes(victim), victimBytes);
    table.close();
}

TEST_F(WorkTableTest, SecondHolderOfAnOpenTableGetsTableError)
{
    openTable();
    fill({row(1, true, "new", "")});
    WorkTable second;
    // The table is held exclusively even against a second object in the same process. The failed
    // attempt must leave that object closed, so that it can open the table once the first holder
    // has let go.
    EXPECT_THROW(second.open(folder.asFolder(), "twinfold.dbf"), TableError);
    EXPECT_FALSE(second.isOpen());
    // The first holder and its file are untouched.
    EXPECT_EQ(table.count(), 1);
    EXPECT_EQ(dbfreadRecords(tablePath()).size(), 1u);
    table.close();
    EXPECT_NO_THROW(second.open(folder.asFolder(), "twinfold.dbf"));
}

TEST_F(WorkTableTest, TableThatCannotBeCreatedGivesTableError)
{
    // Opening does not create the folder; at start-up ISPROGDIR does that beforehand.
    EXPECT_THROW(table.open(folder.asFolder() + "missing/", "twinfold.dbf"), TableError);
    EXPECT_FALSE(table.isOpen());
}

TEST_F(WorkTableTest, EmptyFillLeavesNoRows)
{
    openTable();
    fill({});
    EXPECT_EQ(table.count(), 0);
    // An error of the reader would come back as lines here, so an empty result means that the
    // header was read and no records followed it.
    EXPECT_TRUE(dbfreadRecords(tablePath()).empty());
}

// The three rows of the view example: side 1 newer, side 2 newer, missing on both sides.
class CopyViewTest : public WorkTableTest
{
protected:
    void SetUp() override
    {
        openTable();
        fill({row(1, true, "new", ""), row(2, true, "", "new"), row(3, true, "? .hbp", "? .hbp")});
    }
    std::string indexPath() const { return tablePath() + ".cdx"; }
    // The view index file as (view, live rows, record numbers of the slots).
    struct Index
    {
        std::string orderName;
        std::uint32_t view = 0, live = 0;
        std::vector<std::uint32_t> slots;
    };
    // Reads the layout directly: the order's name in 12 bytes from 8, then the view at 20, the
    // number of slots at 24, the live rows at 28, and from 32 one 4-byte record number for each
    // slot. A file shorter than 32 bytes gives an empty Index, which keeps the reads below inside
    // the string.
    Index readIndex() const
    {
        const std::string bytes = readBytes(indexPath());
        // Goes from the highest byte down, as the file stores the lowest first.
        auto le32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i)
                v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
            return v;
        };
        Index index;
        if (bytes.size() < 32)
            return index;
        // c_str() ends the name at its first zero byte, so the padding does not take part in
        // comparisons.
        index.orderName = bytes.substr(8, 12).c_str();
        index.view = le32(20);
        index.live = le32(28);
        for (std::uint32_t i = 0; i < le32(24); ++i)
            index.slots.push_back(le32(32 + 4 * i));
        return index;
    }
};

TEST_F(CopyViewTest, EachDirectionHoldsOnlyItsMarkedNewerRows)
{
    table.buildView(CopyView::OneToTwo);
    ASSERT_EQ(table.count(), 1);
    EXPECT_EQ(table.row(1).nn, 1);
    // Row numbers count within the active view, so the first is dropped before the other direction
    // is built.
    table.dropView();
    table.buildView(CopyView::TwoToOne);
    ASSERT_EQ(table.count(), 1);
    EXPECT_EQ(table.row(1).nn, 2);
}

TEST_F(CopyViewTest, ConditionFollowsTheStoredWordsAndTheMark)
{
    struct Case
    {
        const char* status;
        bool lcopy;
        bool inView;
    };
    const Case cases[] = {{"новый", true, true},   {"new", true, true}, {"новый", false, false},
                          {"? .hbp", true, false}, {"", true, false},   {"New", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Each word is tried on both sides with the matching direction. The last check puts it on
        // side 1 and asks for the opposite direction, where the empty status of side 2 keeps the
        // row out.
        EXPECT_EQ(WorkTable::qualifies(row(1, c.lcopy, c.status, ""), CopyView::OneToTwo), c.inView);
        EXPECT_EQ(WorkTable::qualifies(row(1, c.lcopy, "", c.status), CopyView::TwoToOne), c.inView);
        EXPECT_FALSE(WorkTable::qualifies(row(1, c.lcopy, c.status, ""), CopyView::TwoToOne));
    }
}

TEST_F(CopyViewTest, ClearedRowLeavesTheViewAtOnceAndTheNextMovesUp)
{
    // Row 2 is newer on the other side and row 5 is not marked, which leaves records 1, 3 and 4
    // for the view.
    fill({row(1, true, "new", ""), row(2, true, "", "new"), row(3, true, "новый", ""),
          row(4, true, "new", ""), row(5, false, "new", "")});
    table.buildView(CopyView::OneToTwo);
    ASSERT_EQ(table.count(), 3);
    EXPECT_EQ(readIndex().slots, (std::vector<std::uint32_t>{1, 3, 4}));

    // The 1 is a position in the view, here also record 1. Afterwards position 1 means record 3,
    // so a caller walking through the view must not step on after clearing a mark.
    table.setCopyMark(1, false);
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table.row(1).nn, 3);
    EXPECT_EQ(table.row(2).nn, 4);
    // The files follow at once: the record's mark and the view's index.
    const auto records = dbfreadRecords(tablePath());
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].substr(0, 8), "1|False|");
    const Index index = readIndex();
    EXPECT_EQ(index.live, 2u);
    // The slot of the row that left is set to 0 and stays in its place; the live count goes from 3
    // to 2 while the number of slots remains 3.
    EXPECT_EQ(index.slots, (std::vector<std::uint32_t>{0, 3, 4}));

    // Setting a mark that keeps the row in the view changes nothing in the view.
    table.setCopyMark(2, true);
    EXPECT_EQ(table.count(), 2);

    table.dropView();
    // Without the view, positions are record numbers again, so row(1) is the row whose mark was
    // cleared.
    EXPECT_EQ(table.count(), 5);
    EXPECT_FALSE(table.row(1).lcopy);
    EXPECT_TRUE(std::filesystem::exists(indexPath())); // dropping keeps the file
}

// A view index that can no longer be written (a folder stands in its place, as a failing working
// folder gives): clearing a mark fails and names the file, and the mark and the view stay as they
// were, in the record on disk too.
TEST_F(CopyViewTest, MarkThatCannotBeWrittenStaysAsItWas)
{
    table.buildView(CopyView::OneToTwo);
    ASSERT_EQ(table.count(), 1);
    std::filesystem::remove(test::nativePath(indexPath()));
    std::filesystem::create_directory(test::nativePath(indexPath()));
    try {
        table.setCopyMark(1, false);
        ADD_FAILURE() << "the mark was written without its view index";
    } catch (const TableError& error) {
        EXPECT_EQ(error.failure().path, indexPath());
    }
    ASSERT_EQ(table.count(), 1);
    EXPECT_TRUE(table.row(1).lcopy);
    // The record on disk, as a later start reads it back.
    table.close();
    openTable();
    ASSERT_EQ(table.count(), 3 + WorkTable::kBlankRowsAtOpen);
    EXPECT_TRUE(table.row(1).lcopy);
}

TEST_F(CopyViewTest, MarkClearedBeforeTheFilterKeepsTheRowOut)
{
    table.setCopyMark(1, false);
    // Outside a view too the record follows the mark at once.
    const auto records = dbfreadRecords(tablePath());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].substr(0, 8), "1|False|");
    EXPECT_EQ(records[1].substr(0, 7), "2|True|");
    table.buildView(CopyView::OneToTwo);
    EXPECT_EQ(table.count(), 0);
    // A row already unmarked when the view is built gets no slot at all, unlike one cleared later,
    // which leaves a 0 behind.
    EXPECT_EQ(readIndex().slots.size(), 0u);
}

TEST_F(CopyViewTest, EveryFilterWritesANewIndexFile)
{
    // Opening and filling the table do not create the index; the first view does.
    EXPECT_FALSE(std::filesystem::exists(indexPath()));
    table.buildView(CopyView::OneToTwo);
    Index first = readIndex();
    EXPECT_EQ(first.orderName, "MENU_F1");
    // The view is stored as 12 for OneToTwo and 21 for TwoToOne. The order name is the same for
    // both, so this number is what tells them apart.
    EXPECT_EQ(first.view, 12u);
    EXPECT_EQ(first.slots, (std::vector<std::uint32_t>{1}));
    table.dropView();
    EXPECT_EQ(table.count(), 3);

    table.buildView(CopyView::TwoToOne);
    Index second = readIndex();
    EXPECT_EQ(second.orderName, "MENU_F1");
    EXPECT_EQ(second.view, 21u);
    // The single slot shows that the second view has replaced the contents of the first and not
    // added to them.
    EXPECT_EQ(second.slots, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(second.live, 1u);
}

} // namespace
} // namespace twinfold
