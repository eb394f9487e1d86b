// Memo files beside the table: DBT of dBase III and IV, FPT of FoxPro, SMT of HiPer-SIx, found
// whatever the letter case of their name; a missing or broken one leaves the rest of the table read.

#include "ReaderFixture.h"

namespace twinfold::test::xbase {
namespace {

using twinfold::xbase::MemoKind;

class MemoFiles : public ReaderTest
{
protected:
    // A table of a name and a memo field of the given width, one record per reference.
    TablePlan memoTable(std::uint8_t version, unsigned memoWidth, const std::vector<std::string>& references,
                        char memoType = 'M')
    {
        TablePlan plan;
        plan.version = version;
        plan.layout = version == 0x30 ? Layout::VisualFoxPro : Layout::DBase3;
        plan.fields = {{"NAME", 'C', 3}, {"NOTE", memoType, memoWidth}};
        for (std::size_t i = 0; i < references.size(); ++i)
            plan.records.push_back(record({std::string("r").append(std::to_string(i)).append(" "), references[i]}));
        return plan;
    }
    std::vector<std::string> notes(Table& table)
    {
        std::vector<std::string> out;
        for (std::uint64_t r = 0; r < table.info().recordCount; ++r)
            out.push_back(shown(values(table, r)[1]));
        return out;
    }
};

TEST_F(MemoFiles, DBaseThreeBlocksEndAtTheEndMark)
{
    const std::string longText(700, 'L'); // past one 512-byte block
    memo("t.dbt", memoImage(littleEndian(5, 4), 512, {{1, dbt3Block("first memo")}, {2, dbt3Block(longText)},
                                                     {4, "no end mark, to the end of the file"}}));
    const auto table = open(memoTable(0x83, 10, {digitsReference(1), digitsReference(2), std::string(10, ' '),
                                                 digitsReference(4)}));
    ASSERT_TRUE(table) << m_error;
    EXPECT_EQ(table->info().memo.kind, MemoKind::Dbt3);
    EXPECT_EQ(table->info().memo.blockSize, 512u);
    const auto read = notes(*table);
    EXPECT_EQ(read[0], "Text first memo");
    EXPECT_EQ(read[1], "Text " + longText);
    EXPECT_EQ(read[2], "Null");
    EXPECT_EQ(read[3], "Text no end mark, to the end of the file" + std::string(512 - 35, '\0'));
}

TEST_F(MemoFiles, DBaseFourBlocksCountTheirBytes)
{
    const std::string withEndMarks = std::string("a\x1A" "b", 3); // a counted memo may hold 0x1A
    memo("t.dbt", memoImage(dbt4Header(4, 1024), 1024, {{1, dbt4Block("dBase IV memo")}, {2, dbt4Block(withEndMarks)},
                                                       {3, dbt3Block("an unmarked block")}}));
    const auto table = open(memoTable(0x8B, 10, {digitsReference(1), digitsReference(2), digitsReference(3)}));
    ASSERT_TRUE(table) << m_error;
    EXPECT_EQ(table->info().memo.kind, MemoKind::Dbt4);
    EXPECT_EQ(table->info().memo.blockSize, 1024u);
    const auto read = notes(*table);
    EXPECT_EQ(read[0], "Text dBase IV memo");
    EXPECT_EQ(read[1], "Text " + withEndMarks);
    EXPECT_EQ(read[2], "Text an unmarked block");
}

TEST_F(MemoFiles, FoxProBlocksAreBigEndianAndTyped)
{
    memo("t.fpt", memoImage(fptHeader(20, 64), 64, {{8, fptBlock("text memo")}, {9, fptBlock("\x89PNG", 0)},
                                                   {10, fptBlock(std::string(100, 'x'))}, {13, fptBlock("")}}));
    const auto table = open(memoTable(0xF5, 10, {digitsReference(8), digitsReference(9), digitsReference(10),
                                                 digitsReference(13), "0000000000"}));
    ASSERT_TRUE(table) << m_error;
    EXPECT_EQ(table->info().memo.kind, MemoKind::Fpt);
    EXPECT_EQ(table->info().memo.blockSize, 64u);
    const auto read = notes(*table);
    EXPECT_EQ(read[0], "Text text memo");
    EXPECT_EQ(read[1], "Bytes \x89PNG");
    EXPECT_EQ(read[2], "Text " + std::string(100, 'x'));
    EXPECT_EQ(read[3], "Text ");
    EXPECT_EQ(read[4], "Null");
}

TEST_F(MemoFiles, VisualFoxProReferencesAreFourByteIntegers)
{
    memo("t.fpt", memoImage(fptHeader(12, 64), 64, {{8, fptBlock("four-byte reference")}, {9, fptBlock("GIF", 2)}}));
    TablePlan plan = memoTable(0x30, 4, {littleEndian(8, 4), littleEndian(0, 4), "    "});
    plan.fields.push_back({"PIC", 'G', 4});
    plan.records[0] += littleEndian(9, 4);
    plan.records[1] += littleEndian(0, 4);
    plan.records[2] += littleEndian(0, 4);
    const auto table = open(plan);
    ASSERT_TRUE(table) << m_error;
    const auto read = notes(*table);
    EXPECT_EQ(read[0], "Text four-byte reference");
    EXPECT_EQ(read[1], "Null");
    EXPECT_EQ(read[2], "Null");
    EXPECT_EQ(shown(values(*table, 0)[2]), "Bytes GIF");
}

TEST_F(MemoFiles, SmtReferencesCarryTheLength)
{
    memo("t.smt", memoImage(smtHeader(6, 32), 32, {{16, "SIx memo text, no end mark"}, {17, "second"}}));
    const auto table = open(memoTable(0xE5, 10, {smtReference(1, 26, 16), smtReference(1, 6, 17),
                                                 smtReference(0, 0, 0)}));
    ASSERT_TRUE(table) << m_error;
    EXPECT_EQ(table->info().memo.kind, MemoKind::Smt);
    EXPECT_EQ(table->info().memo.blockSize, 32u);
    const auto read = notes(*table);
    EXPECT_EQ(read[0], "Text SIx memo text, no end mark");
    EXPECT_EQ(read[1], "Text second");
    EXPECT_EQ(read[2], "Null");
}

TEST_F(MemoFiles, BinaryMemoTypesHoldBytes)
{
    memo("t.dbt", memoImage(dbt4Header(3, 512), 512, {{1, dbt4Block(std::string("\0\1\2", 3))}}));
    for (const char type : {'B', 'G', 'P', 'W'}) {
        const auto table = open(memoTable(0x8B, 10, {digitsReference(1)}, type));
        ASSERT_TRUE(table) << m_error;
        EXPECT_EQ(shown(values(*table, 0)[1]), "Bytes " + std::string("\0\1\2", 3)) << type;
    }
}

TEST_F(MemoFiles, TheMemoFileIsFoundWhateverItsLetterCase)
{
    const std::string bytes = tableBytes(memoTable(0xF5, 10, {digitsReference(8)}));
    m_folder.write("calls.dbf", bytes);
    memo("CALLS.FPT", memoImage(fptHeader(9, 64), 64, {{8, fptBlock("upper-case memo")}}));
    std::string error;
    const auto table = Table::open(m_folder / "calls.dbf", {}, error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->info().memo.path, m_folder / "CALLS.FPT");
    EXPECT_EQ(shown(values(*table, 0)[1]), "Text upper-case memo");

    // The exact name wins over another case.
    memo("calls.fpt", memoImage(fptHeader(9, 64), 64, {{8, fptBlock("exact memo")}}));
    const auto again = Table::open(m_folder / "calls.dbf", {}, error);
    EXPECT_EQ(again->info().memo.path, m_folder / "calls.fpt");
    EXPECT_EQ(shown(values(*again, 0)[1]), "Text exact memo");
}

TEST_F(MemoFiles, AMissingMemoFileLeavesTheRestReadable)
{
    const auto table = open(memoTable(0xF5, 10, {digitsReference(8), std::string(10, ' ')}));
    ASSERT_TRUE(table) << m_error;
    const TableInfo& info = table->info();
    EXPECT_EQ(info.memo.problem, "memo file t.fpt not found");
    EXPECT_TRUE(warned(info, "memo file t.fpt not found")) << warnings(info);
    const auto first = values(*table, 0);
    EXPECT_EQ(shown(first[0]), "Text r0 ");
    EXPECT_EQ(first[1].kind, Kind::Unreadable);
    EXPECT_EQ(first[1].text, "memo file t.fpt not found");
    EXPECT_EQ(first[1].bytes, digitsReference(8));
    EXPECT_EQ(shown(values(*table, 1)[1]), "Null");
}

TEST_F(MemoFiles, ABrokenMemoFileNamesItsCause)
{
    const struct
    {
        const char* what;
        std::string memo;
        const char* problem;
    } cases[] = {
        {"shorter than its header", "short", "shorter than its 512-byte header"},
        {"block size 0", memoImage(fptHeader(9, 0), 512, {}), "blocks of 0 bytes"},
    };
    for (const auto& c : cases) {
        memo("t.fpt", c.memo);
        const auto table = open(memoTable(0xF5, 10, {digitsReference(8)}));
        ASSERT_TRUE(table) << m_error;
        EXPECT_NE(table->info().memo.problem.find(c.problem), std::string::npos)
            << c.what << ": " << table->info().memo.problem;
        EXPECT_EQ(values(*table, 0)[1].kind, Kind::Unreadable) << c.what;
        EXPECT_EQ(shown(values(*table, 0)[0]), "Text r0 ") << c.what;
    }
}

TEST_F(MemoFiles, ReferencesThatLeadNowhereAreUnreadable)
{
    memo("t.fpt", memoImage(fptHeader(10, 64), 64, {{8, fptBlock("fine")}, {9, bigEndian(1, 4) + bigEndian(5000, 4)}}));
    const auto table = open(memoTable(0xF5, 10, {digitsReference(8), digitsReference(9), digitsReference(2),
                                                 digitsReference(4000000), "9999999999", "12ab      "}));
    ASSERT_TRUE(table) << m_error;
    const auto read = notes(*table);
    EXPECT_EQ(read[0], "Text fine");
    EXPECT_EQ(read[1], "Unreadable the memo of 5000 bytes runs past the end of the memo file");
    EXPECT_EQ(read[2], "Unreadable memo block 2 lies inside the memo file's header");
    EXPECT_EQ(read[3], "Unreadable memo block 4000000 lies past the end of the memo file");
    EXPECT_EQ(read[4], "Unreadable memo block 9999999999 lies past the end of the memo file");
    EXPECT_EQ(read[5], "Unreadable not a memo block number");
}

TEST_F(MemoFiles, ATableWithoutMemoFieldsLooksForNoMemoFile)
{
    TablePlan plan;
    plan.version = 0x83;
    plan.driver = 0x57;
    plan.fields = {{"NAME", 'C', 3}};
    plan.records = {record({"abc"})};
    const auto table = open(plan);
    ASSERT_TRUE(table) << m_error;
    EXPECT_EQ(table->info().memo.kind, MemoKind::None);
    EXPECT_TRUE(table->info().warnings.empty()) << warnings(table->info());
}

} // namespace
} // namespace twinfold::test::xbase
