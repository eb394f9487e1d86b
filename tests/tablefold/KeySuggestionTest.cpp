// The key suggested for a comparison by record number: an index tag's plain-field expression beside
// the table, or a field, whose values are non-empty and unique in both tables.
#include "TestTables.h"
#include "tablefold/engine/IndexTags.h"
#include "tablefold/engine/KeySuggestion.h"

#include <gtest/gtest.h>

namespace twinfold::tablefold {
namespace {

using test::TestField;
using test::TestRecord;

void put16(std::string& bytes, std::size_t at, unsigned value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// A Clipper index header: signature 6, key size, key expression at 22.
std::string ntxBytes(const std::string& expression, unsigned keySize = 10)
{
    std::string bytes(1024, '\0');
    put16(bytes, 0, 0x06);
    put16(bytes, 14, keySize);
    bytes.replace(22, expression.size(), expression);
    return bytes;
}

// A compound index: the tag list's header at 0 (no expression), one header per tag after it, each
// 1024 bytes: key length at 12, options at 14, expression pool length at 510, expression at 512.
std::string cdxBytes(const std::vector<std::string>& expressions)
{
    std::string bytes(1024 * (expressions.size() + 1) + 512, '\0');
    const auto header = [&](std::size_t at, const std::string& expression, unsigned char options) {
        put16(bytes, at + 12, 10);
        bytes[at + 14] = static_cast<char>(options);
        put16(bytes, at + 510, static_cast<unsigned>(expression.size() + 1));
        bytes.replace(at + 512, expression.size(), expression);
    };
    header(0, "", 0xE0);
    for (std::size_t i = 0; i < expressions.size(); ++i)
        header(1024 * (i + 1), expressions[i], 0x60);
    return bytes;
}

TEST(IndexTagsTest, PlainFieldExpressions)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> rows = {
        {"CODE", {"CODE"}},
        {"code", {"CODE"}},
        {"NAME+CITY", {"NAME", "CITY"}},
        {" NAME + CITY ", {"NAME", "CITY"}},
        {"CUST->CODE", {"CODE"}},
        {"F_1+F2", {"F_1", "F2"}},
        {"UPPER(NAME)", {}},
        {"DTOS(DATE)+CODE", {}},
        {"CODE+", {}},
        {"+CODE", {}},
        {"NAME CITY", {}},
        {"STR(N,10)", {}},
        {"1CODE", {}},
        {"", {}},
        {"CODE-NAME", {}},
    };
    for (const auto& [expression, fields] : rows)
        EXPECT_EQ(plainFields(expression), fields) << '"' << expression << '"';
}

TEST(IndexTagsTest, KeyExpressionsOfIndexHeaders)
{
    EXPECT_EQ(ntxKeyExpression(ntxBytes("CODE+NAME")), "CODE+NAME");
    EXPECT_EQ(ntxKeyExpression(ntxBytes("CODE", 0)), "");
    EXPECT_EQ(ntxKeyExpression(std::string(1024, 'x')), "");
    EXPECT_EQ(ntxKeyExpression(ntxBytes("CODE").substr(0, 100)), "");
    EXPECT_EQ(cdxKeyExpressions(cdxBytes({"UPPER(NAME)", "ID", "CODE+CITY"})),
              (std::vector<std::string>{"UPPER(NAME)", "ID", "CODE+CITY"}));
    EXPECT_EQ(cdxKeyExpressions(std::string(4096, '\0')), std::vector<std::string>{});
}

TEST(IndexTagsTest, IndexFilesBesideTheTableAnyLetterCase)
{
    test::TempFolder folder;
    const std::string table = folder.write("Calls.dbf", "");
    folder.write("CALLS.CDX", cdxBytes({"ID"}));
    folder.write("other.cdx", cdxBytes({"NOPE"})); // another table's
    folder.write("byname.NTX", ntxBytes("NAME"));
    folder.write("calls.ntx", ntxBytes("CODE"));
    EXPECT_EQ(indexKeyExpressions(table), (std::vector<std::string>{"ID", "CODE", "NAME"}));
    // Twinfold's own work table names its index after the whole table name.
    const std::string work = folder.write("work/twinfold.dbf", "");
    folder.write("work/twinfold.dbf.cdx", cdxBytes({"NN"}));
    EXPECT_EQ(indexKeyExpressions(work), std::vector<std::string>{"NN"});
}

const std::vector<TestField> kFields = {{"NAME", 'C', 8}, {"CODE", 'C', 4}, {"CITY", 'C', 6}, {"ID", 'N', 4}};

std::vector<TestRecord> records(bool blankCode)
{
    return {{{"ann", "a1", "rome", "1"}}, {{"bob", blankCode ? "" : "b1", "oslo", "2"}},
            {{"ann", "c1", "oslo", "3"}}, {{"bob", "d1", "rome", "4"}}};
}

std::optional<KeySuggestion> suggestionFor(const std::string& one, const std::string& two)
{
    std::string error;
    auto table1 = xbase::Table::open(one, {}, error);
    auto table2 = xbase::Table::open(two, {}, error);
    EXPECT_TRUE(table1 && table2) << error;
    return suggestKey(*table1, *table2, {});
}

TEST(KeySuggestionTest, TheFirstFieldThatIsNonEmptyAndUniqueInBoth)
{
    test::TempFolder folder;
    // NAME repeats; CODE is blank once in table 2; ID holds.
    const std::string one = test::writeTable(folder, "one.dbf", kFields, records(false));
    const std::string two = test::writeTable(folder, "two.dbf", kFields, records(true));
    const auto suggestion = suggestionFor(one, two);
    ASSERT_TRUE(suggestion);
    EXPECT_EQ(suggestion->fields, std::vector<std::string>{"ID"});
    EXPECT_EQ(suggestion->expression, "");

    const auto unique = suggestionFor(one, one);
    ASSERT_TRUE(unique);
    EXPECT_EQ(unique->fields, std::vector<std::string>{"CODE"});
}

TEST(KeySuggestionTest, AnIndexTagsPlainFieldsComeFirst)
{
    test::TempFolder folder;
    const std::string one = test::writeTable(folder, "one.dbf", kFields, records(false));
    const std::string two = test::writeTable(folder, "two.dbf", kFields, records(false));
    // A function's expression is no key; NAME alone repeats; NAME+CITY holds.
    folder.write("one.cdx", cdxBytes({"UPPER(NAME)", "NAME", "NAME+CITY"}));
    const auto suggestion = suggestionFor(one, two);
    ASSERT_TRUE(suggestion);
    EXPECT_EQ(suggestion->fields, (std::vector<std::string>{"NAME", "CITY"}));
    EXPECT_EQ(suggestion->expression, "NAME+CITY");
}

TEST(KeySuggestionTest, NoneWhenNothingIsUnique)
{
    test::TempFolder folder;
    const std::vector<TestField> fields = {{"NAME", 'C', 8}, {"OK", 'L', 1}};
    const std::vector<TestRecord> rows = {{{"ann", "T"}}, {{"ann", "F"}}};
    const std::string one = test::writeTable(folder, "one.dbf", fields, rows);
    EXPECT_FALSE(suggestionFor(one, one));
}

} // namespace
} // namespace twinfold::tablefold
