// Tables as they are found: counts that disagree with the file, junk or a cut record at the end, no
// end mark, duplicate names, no fields, deleted records, a table that shrinks while it is read.

#include "ReaderFixture.h"

#include <filesystem>

namespace twinfold::test::xbase {
namespace {

TablePlan threeRecords()
{
    TablePlan plan;
    plan.driver = 0x03;
    plan.fields = {{"NAME", 'C', 5}, {"D", 'D', 8}};
    plan.records = {record({"one  ", "20240101"}), record({"two  ", "20240102"}, true),
                    record({"three", "20240103"})};
    return plan;
}

class RealLifeTables : public ReaderTest
{
protected:
    std::vector<std::string> names(Table& table)
    {
        std::vector<std::string> out;
        for (std::uint64_t r = 0; r < table.info().recordCount; ++r)
            out.push_back(values(table, r)[0].text);
        return out;
    }
};

TEST_F(RealLifeTables, WholeRecordsOfTheFileAreReadWhateverTheHeaderCounts)
{
    const std::string whole = tableBytes(threeRecords());
    const std::string noMark = whole.substr(0, whole.size() - 1);
    TablePlan countsMore = threeRecords();
    countsMore.headerRecordCount = 7;
    TablePlan countsLess = threeRecords();
    countsLess.headerRecordCount = 1;
    TablePlan countsNone = threeRecords();
    countsNone.headerRecordCount = 0;
    const struct
    {
        const char* what;
        std::string bytes;
        std::uint64_t records;
        const char* warning; // "" for none
    } cases[] = {
        {"as written", whole, 3, ""},
        {"no end mark", noMark, 3, ""},
        {"the header counts more", tableBytes(countsMore), 3, "the header counts 7 records, the file holds 3"},
        {"the header counts fewer (the owner has not written it yet)", tableBytes(countsLess), 3,
         "the header counts 1 records, the file holds 3"},
        {"the header counts none", tableBytes(countsNone), 3, "the header counts 0 records"},
        {"junk after the last record", whole + "garbage after the table, longer than a record", 3,
         "bytes after the last record are not records"},
        {"zeros after the last record", noMark + std::string(40, '\0'), 3,
         "40 bytes after the last record are not records"},
        {"a cut last record", whole.substr(0, whole.size() - 1) + record({"four ", "2024"}), 3,
         "the last record is cut short (10 of 14 bytes): left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = c.bytes;
        if (std::string(c.what) == "a cut last record")
            bytes[4] = 4; // the header counts the cut record
        const auto table = open("t.dbf", bytes);
        ASSERT_TRUE(table) << m_error;
        EXPECT_EQ(table->info().recordCount, c.records);
        EXPECT_EQ(names(*table), (std::vector<std::string>{"one  ", "two  ", "three"}));
        if (*c.warning)
            EXPECT_TRUE(warned(table->info(), c.warning)) << warnings(table->info());
        else
            EXPECT_TRUE(table->info().warnings.empty()) << warnings(table->info());
        EXPECT_TRUE(table->record(3).empty());
    }
}

TEST_F(RealLifeTables, RecordsPastTheHeaderCountStopAtTheFirstThatIsNoRecord)
{
    TablePlan plan = threeRecords();
    plan.headerRecordCount = 1;
    plan.records[2][0] = 'X'; // no deletion flag: junk, not a record
    const auto table = open(plan);
    ASSERT_TRUE(table) << m_error;
    EXPECT_EQ(table->info().recordCount, 2u);
    EXPECT_TRUE(warned(table->info(), "the header counts 1 records, the file holds 2")) << warnings(table->info());
    EXPECT_TRUE(warned(table->info(), "15 bytes after the last record are not records")) << warnings(table->info());
}

TEST_F(RealLifeTables, DeletedRecordsAreReadAndMarked)
{
    const auto table = open(threeRecords());
    ASSERT_TRUE(table) << m_error;
    EXPECT_FALSE(Table::isDeleted(table->record(0)));
    EXPECT_TRUE(Table::isDeleted(table->record(1)));
    EXPECT_EQ(shown(values(*table, 1)[1]), "Date 2024-01-02");
}

TEST_F(RealLifeTables, DuplicateNamesAreKeptAndWarnedOf)
{
    TablePlan plan;
    plan.fields = {{"NAME", 'C', 2}, {"name", 'C', 2}, {"NAME", 'C', 2}};
    plan.records = {record({"a1", "a2", "a3"})};
    const auto table = open(plan);
    ASSERT_TRUE(table) << m_error;
    ASSERT_EQ(table->info().fields.size(), 3u);
    EXPECT_TRUE(warned(table->info(), "more than one field is named \"NAME\"")) << warnings(table->info());
    EXPECT_EQ(table->info().warnings.size(), 2u) << "one warning per name, and the code page's guess";
    EXPECT_EQ(shown(values(*table, 0)[2]), "Text a3");
}

TEST_F(RealLifeTables, ATableWithoutFields)
{
    TablePlan plan;
    plan.records = {record({}), record({}, true)};
    const auto table = open(plan);
    ASSERT_TRUE(table) << m_error;
    EXPECT_TRUE(table->info().fields.empty());
    EXPECT_EQ(table->info().recordCount, 2u);
    EXPECT_TRUE(warned(table->info(), "the table has no fields"));
    EXPECT_TRUE(Table::isDeleted(table->record(1)));
}

TEST_F(RealLifeTables, FieldsPastTheRecordAreLeftOutAndTheRestRead)
{
    TablePlan shortRecord = threeRecords();
    shortRecord.recordLength = 9;
    for (std::string& r : shortRecord.records)
        r.resize(9);
    const auto table = open(shortRecord);
    ASSERT_TRUE(table) << m_error;
    ASSERT_EQ(table->info().fields.size(), 1u);
    EXPECT_TRUE(warned(table->info(), "field D and the 0 after it run past the end of the 9-byte record"))
        << warnings(table->info());
    EXPECT_EQ(names(*table), (std::vector<std::string>{"one  ", "two  ", "three"}));

    TablePlan longRecord = threeRecords();
    longRecord.recordLength = 16;
    for (std::string& r : longRecord.records)
        r += "..";
    const auto padded = open(longRecord);
    ASSERT_TRUE(padded) << m_error;
    EXPECT_TRUE(warned(padded->info(), "records are 16 bytes, their fields take 14")) << warnings(padded->info());
    EXPECT_EQ(names(*padded), (std::vector<std::string>{"one  ", "two  ", "three"}));
}

TEST_F(RealLifeTables, AFieldListWithoutItsEndMark)
{
    std::string bytes = tableBytes(threeRecords());
    bytes[32 + 2 * 32] = '\0';
    const auto table = open("t.dbf", bytes);
    ASSERT_TRUE(table) << m_error;
    EXPECT_EQ(table->info().fields.size(), 2u);
    EXPECT_TRUE(warned(table->info(), "the field list has no end mark")) << warnings(table->info());
}

TEST_F(RealLifeTables, ATableCutShortWhileOpenGivesNoRecordInsteadOfOldBytes)
{
    const std::string path = m_folder.write("t.dbf", tableBytes(threeRecords()));
    std::string error;
    const auto table = Table::open(path, {}, error);
    ASSERT_TRUE(table) << error;
    std::filesystem::resize_file(path, 32 + 2 * 32 + 1 + 14);
    // The block read at the first record ends early: nothing is made up.
    EXPECT_TRUE(table->record(1).empty());
    EXPECT_EQ(table->record(0).substr(1, 5), "one  ");
}

TEST_F(RealLifeTables, RecordsAreReadInBlocksAndAnyOrder)
{
    TablePlan plan;
    plan.fields = {{"N", 'N', 7}};
    for (int i = 0; i < 50000; ++i) {
        std::string digits = std::to_string(i);
        plan.records.push_back(record({std::string(7 - digits.size(), ' ') + digits}));
    }
    const auto table = open(plan);
    ASSERT_TRUE(table) << m_error;
    for (std::uint64_t r : {0ull, 49999ull, 1ull, 30000ull, 29999ull, 40000ull})
        EXPECT_EQ(values(*table, r)[0].number, double(r));
    for (std::uint64_t r = 0; r < 50000; ++r)
        ASSERT_EQ(values(*table, r)[0].number, double(r));
}

} // namespace
} // namespace twinfold::test::xbase
