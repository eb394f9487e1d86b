// Every version byte the xBase programs write, each in its header layout, and bytes that are none.

#include "ReaderFixture.h"

namespace twinfold::test::xbase {
namespace {

struct VersionCase
{
    const char* what;
    std::uint8_t version;
    Layout layout;
    bool warns; // an unknown byte, or 0x02 in FoxBASE's layout
};

TablePlan twoFieldTable(std::uint8_t version, Layout layout)
{
    TablePlan plan;
    plan.version = version;
    plan.layout = layout;
    plan.driver = 0x03;
    plan.fields = {{"NAME", 'C', 6}, {"QTY", 'N', 4}};
    plan.records = {record({"first ", "  12"}), record({"second", "-3.5"}, true)};
    return plan;
}

class TableVersions : public ReaderTest
{
};

TEST_F(TableVersions, EachVersionByteInItsLayout)
{
    const std::vector<VersionCase> cases = {
        {"dBase II", 0x02, Layout::DBase2, false},
        {"FoxBASE: 0x02 with a dBase III header", 0x02, Layout::DBase3, true},
        {"dBase III", 0x03, Layout::DBase3, false},
        {"dBase III with memo", 0x83, Layout::DBase3, false},
        {"dBase IV with memo", 0x8B, Layout::DBase3, false},
        {"dBase 7", 0x04, Layout::DBase7, false},
        {"dBase 7 with memo", 0x8C, Layout::DBase7, false},
        {"Visual FoxPro", 0x30, Layout::VisualFoxPro, false},
        {"Visual FoxPro with auto-increment", 0x31, Layout::VisualFoxPro, false},
        {"Visual FoxPro with varchar", 0x32, Layout::VisualFoxPro, false},
        {"FoxPro 2", 0xF5, Layout::DBase3, false},
        {"SMT memo", 0xE5, Layout::DBase3, false},
        {"unknown byte, consistent header", 0x07, Layout::DBase3, true},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto table = open(twoFieldTable(c.version, c.layout));
        ASSERT_TRUE(table) << m_error;
        const TableInfo& info = table->info();
        EXPECT_EQ(info.version, c.version);
        ASSERT_EQ(info.fields.size(), 2u);
        EXPECT_EQ(info.fields[0].name, "NAME");
        EXPECT_EQ(info.fields[1].offset, 7u);
        EXPECT_EQ(info.recordCount, 2u);
        EXPECT_EQ(info.recordLength, 11u);
        EXPECT_EQ(!info.warnings.empty() && warned(info, "version byte"), c.warns) << warnings(info);
        auto first = values(*table, 0);
        EXPECT_EQ(shown(first[0]), "Text first ");
        EXPECT_EQ(shown(first[1]), "Number 12");
        EXPECT_FALSE(Table::isDeleted(table->record(0)));
        EXPECT_TRUE(Table::isDeleted(table->record(1)));
        EXPECT_EQ(shown(values(*table, 1)[1]), "Number -3.5");
    }
}

TEST_F(TableVersions, HeaderDatesAndCounts)
{
    const auto table = open(twoFieldTable(0x03, Layout::DBase3));
    ASSERT_TRUE(table) << m_error;
    const TableInfo& info = table->info();
    EXPECT_EQ(info.lastUpdateYear, 2024);
    EXPECT_EQ(info.lastUpdateMonth, 12);
    EXPECT_EQ(info.lastUpdateDay, 31);
    EXPECT_EQ(info.headerLength, 32u + 2 * 32 + 1);
    EXPECT_EQ(info.headerRecordCount, 2u);
    EXPECT_TRUE(info.warnings.empty()) << warnings(info);

    const auto dBase2 = open(twoFieldTable(0x02, Layout::DBase2));
    ASSERT_TRUE(dBase2) << m_error;
    EXPECT_EQ(dBase2->info().headerLength, 521u);
    EXPECT_EQ(dBase2->info().lastUpdateYear, 1988);
    EXPECT_EQ(dBase2->info().lastUpdateMonth, 7);
}

TEST_F(TableVersions, LowerCaseNamesAreRaisedAndPaddingDropped)
{
    TablePlan plan = twoFieldTable(0x03, Layout::DBase3);
    plan.fields[0].name = "name  ";
    const auto table = open(plan);
    ASSERT_TRUE(table) << m_error;
    EXPECT_EQ(table->info().fields[0].name, "NAME");
}

TEST_F(TableVersions, BytesThatAreNoTableAreRefusedWithTheReason)
{
    TablePlan inconsistent = twoFieldTable(0x07, Layout::DBase3);
    inconsistent.recordLength = 20;
    TablePlan unknownType = twoFieldTable(0x07, Layout::DBase3);
    unknownType.fields[1].type = 'Z';
    TablePlan zeroLength = twoFieldTable(0x03, Layout::DBase3);
    zeroLength.recordLength = 0;
    std::string longHeader = tableBytes(twoFieldTable(0x03, Layout::DBase3));
    longHeader[8] = '\xFF';
    longHeader[9] = '\x7F';
    const struct
    {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty file", "", "shorter than a table's header"},
        {"a few bytes", "\x03\x7C\x0C", "shorter than a table's header"},
        {"text", std::string(100, 'a'), "unknown and its header does not hold together"},
        {"unknown byte, record length off", tableBytes(inconsistent), "does not hold together"},
        {"unknown byte, unknown type", tableBytes(unknownType), "does not hold together"},
        {"records of 0 bytes", tableBytes(zeroLength), "records of 0 bytes"},
        {"header longer than the file", longHeader, "longer than the file"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(open("bad.dbf", c.bytes)) << c.what;
        EXPECT_NE(m_error.find("not a table: "), std::string::npos) << c.what << ": " << m_error;
        EXPECT_NE(m_error.find("bad.dbf"), std::string::npos) << c.what << ": " << m_error;
        EXPECT_NE(m_error.find(c.reason), std::string::npos) << c.what << ": " << m_error;
    }
}

TEST_F(TableVersions, AFileThatCannotBeOpenedNamesTheSystemsReason)
{
    std::string error;
    EXPECT_FALSE(Table::open(m_folder / "missing.dbf", {}, error));
    EXPECT_NE(error.find("missing.dbf: No such file or directory"), std::string::npos) << error;
    EXPECT_FALSE(Table::open(m_folder.folder("sub.dbf"), {}, error));
    EXPECT_NE(error.find("sub.dbf: "), std::string::npos) << error;
}

} // namespace
} // namespace twinfold::test::xbase
