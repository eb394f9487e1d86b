// What the reader reports as codes with their values: one for each warning, whose English text it
// is, and one for each reason a table is refused.
#include "ReaderFixture.h"

#include <cerrno>

namespace twinfold::test::xbase {
namespace {

using twinfold::xbase::englishText;
using twinfold::xbase::Notice;
using twinfold::xbase::NoticeCode;

class Notices : public ReaderTest
{
};

TEST_F(Notices, EachWarningIsACodeWithItsValuesAndItsEnglishText)
{
    TablePlan duplicates;
    duplicates.driver = 0xC9;
    duplicates.fields = {{"NAME", 'C', 2}, {"NAME", 'C', 2}};
    duplicates.records = {record({"a1", "a2"})};
    TablePlan untold = duplicates;
    untold.driver = 0;
    untold.fields[1].name = "CITY";
    TablePlan overCounted = untold;
    overCounted.driver = 0xC9;
    overCounted.headerRecordCount = 3;
    TablePlan noFields;
    noFields.driver = 0xC9;
    noFields.records = {record({})};
    TablePlan memoLess;
    memoLess.version = 0x83;
    memoLess.driver = 0xC9;
    memoLess.fields = {{"NOTE", 'M', 10}};
    memoLess.records = {record({"         1"})};
    const struct
    {
        const char* what;
        TablePlan plan;
        std::vector<Notice> notices;
    } cases[] = {
        {"two fields of one name", duplicates, {{NoticeCode::DuplicateFieldName, {"NAME"}}}},
        {"no driver byte", untold, {{NoticeCode::CodePageTakenUntold, {"cp1251"}}}},
        {"the header counts more", overCounted, {{NoticeCode::RecordCountDiffers, {"3", "1"}}}},
        {"no fields", noFields, {{NoticeCode::NoFields, {}}}},
        {"memo file missing",
         memoLess,
         {{NoticeCode::MemoValuesUnreadable, {"memo file t.dbt not found"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto table = open(c.plan);
        ASSERT_TRUE(table) << m_error;
        const TableInfo& info = table->info();
        ASSERT_EQ(info.notices.size(), c.notices.size()) << warnings(info);
        ASSERT_EQ(info.warnings.size(), info.notices.size());
        for (std::size_t i = 0; i < c.notices.size(); ++i) {
            EXPECT_EQ(info.notices[i].code, c.notices[i].code) << info.warnings[i];
            EXPECT_EQ(info.notices[i].values, c.notices[i].values) << info.warnings[i];
            EXPECT_EQ(info.warnings[i], englishText(info.notices[i]));
        }
    }
    const auto memo = open(memoLess);
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->info().memo.notice.code, NoticeCode::MemoNotFound);
    EXPECT_EQ(memo->info().memo.notice.values, std::vector<std::string>{"t.dbt"});
    EXPECT_EQ(memo->info().memo.problem, englishText(memo->info().memo.notice));
}

TEST_F(Notices, ARefusedTableNamesItsPathAndTheCodeOfItsReason)
{
    TablePlan zeroLength;
    zeroLength.fields = {{"ID", 'N', 4}};
    zeroLength.recordLength = 0;
    const std::string tooShort = m_folder.write("short.dbf", "\x03\x7C");
    const std::string zero = m_folder.write("zero.dbf", tableBytes(zeroLength));
    const std::string text = m_folder.write("text.dbf", std::string(100, 'a'));
    const std::string good = m_folder.write("good.dbf", tableBytes(TablePlan{}));
    const std::string missing = m_folder / "missing.dbf";
    const struct
    {
        std::string path;
        OpenOptions options;
        Notice why;
    } cases[] = {
        {tooShort, {}, {NoticeCode::ShorterThanHeader, {tooShort}}},
        {zero, {}, {NoticeCode::ZeroLengthRecords, {zero}}},
        {text, {}, {NoticeCode::IncoherentHeader, {text, "0x61"}}},
        {good, {.codePage = 12345}, {NoticeCode::UnknownCodePage, {good, "12345"}}},
        {missing, {}, {NoticeCode::CannotRead, {missing, std::to_string(ENOENT)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Notice why;
        EXPECT_FALSE(Table::open(c.path, c.options, why));
        EXPECT_EQ(why.code, c.why.code);
        EXPECT_EQ(why.values, c.why.values);
        std::string error;
        EXPECT_FALSE(Table::open(c.path, c.options, error));
        EXPECT_EQ(error, englishText(why));
    }
}

} // namespace
} // namespace twinfold::test::xbase
