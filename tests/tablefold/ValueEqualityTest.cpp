// When two decoded values are the same, and how a value is shown.
#include "tablefold/engine/ValueEquality.h"

#include <gtest/gtest.h>

namespace twinfold::tablefold {
namespace {

using Kind = xbase::Value::Kind;

xbase::Value text(const std::string& t)
{
    xbase::Value v;
    v.kind = Kind::Text;
    v.text = t;
    return v;
}

xbase::Value number(double n, const std::string& t)
{
    xbase::Value v;
    v.kind = Kind::Number;
    v.number = n;
    v.text = t;
    return v;
}

xbase::Value of(Kind kind, const std::string& t = "", bool logical = false, const std::string& bytes = "")
{
    xbase::Value v;
    v.kind = kind;
    v.text = t;
    v.logical = logical;
    v.bytes = bytes;
    return v;
}

CompareOptions options(bool blanks, bool caseCounts, double tolerance)
{
    CompareOptions o;
    o.trailingBlanksCount = blanks;
    o.letterCaseCounts = caseCounts;
    o.tolerance = tolerance;
    return o;
}

TEST(ValueEqualityTest, ValuesUnderTheOptions)
{
    const CompareOptions plain = options(false, true, 0);
    struct Row
    {
        const char* name;
        xbase::Value one, two;
        CompareOptions options;
        bool same;
    };
    const std::vector<Row> rows = {
        {"equal texts", text("abc  "), text("abc"), plain, true},
        {"trailing blanks count", text("abc  "), text("abc"), options(true, true, 0), false},
        {"a memo's trailing line end is no blank", text("abc\r\n"), text("abc"), plain, false},
        {"case counts", text("Abc"), text("abc"), plain, false},
        {"case does not count", text("ÀÉÎ Straße"), text("àéî straße"), options(false, false, 0), true},
        {"Cyrillic without case", text("ЁЖИК Ѣ"), text("ёжик Ѣ"), options(false, false, 0), true},
        {"Cyrillic with case", text("ЁЖИК"), text("ёжик"), plain, false},
        {"no UTF-8 still compares", text("\xC0\xFF"), text("\xE0\xFF"), options(false, false, 0), false},
        {"numbers by value", number(1.5, "1.50"), number(1.5, "1.5"), plain, true},
        {"numbers differ", number(1.5, "1.50"), number(1.51, "1.51"), plain, false},
        {"within the tolerance", number(1.5, "1.50"), number(1.51, "1.51"), options(false, true, 0.01), true},
        {"past the tolerance", number(1.5, "1.50"), number(1.52, "1.52"), options(false, true, 0.01), false},
        {"null and null", of(Kind::Null), of(Kind::Null), plain, true},
        {"null and a blank text", of(Kind::Null), text("   "), plain, true},
        {"null and zero", of(Kind::Null), number(0, "0"), plain, false},
        {"dates", of(Kind::Date, "2024-01-02"), of(Kind::Date, "2024-01-02"), plain, true},
        {"other dates", of(Kind::Date, "2024-01-02"), of(Kind::Date, "2024-01-03"), plain, false},
        {"logicals", of(Kind::Logical, "", true), of(Kind::Logical, "", false), plain, false},
        {"bytes", of(Kind::Bytes, "", false, "\x01\x02"), of(Kind::Bytes, "", false, "\x01\x02"), plain, true},
        {"other bytes", of(Kind::Bytes, "", false, "\x01\x02"), of(Kind::Bytes, "", false, "\x01\x03"), plain, false},
        {"text and number of a retyped field", text("12  "), number(12, "12"), plain, true},
        {"text and number within the tolerance", text("12.004"), number(12, "12"), options(false, true, 0.01), true},
        {"unreadable by its bytes", of(Kind::Unreadable, "bad date", false, "2024XX01"),
         of(Kind::Unreadable, "bad date", false, "2024XX01"), plain, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(sameValue(row.one, row.two, row.options), row.same) << row.name;
        EXPECT_EQ(sameValue(row.two, row.one, row.options), row.same) << row.name << " (swapped)";
    }
}

TEST(ValueEqualityTest, ShownAsOneLine)
{
    EXPECT_EQ(displayText(text("ab  ")), "ab");
    EXPECT_EQ(displayText(number(2.5, "2.50")), "2.50");
    EXPECT_EQ(displayText(of(Kind::Null)), "");
    EXPECT_EQ(displayText(of(Kind::Logical, "", true)), "T");
    EXPECT_EQ(displayText(of(Kind::Bytes, "", false, std::string("\x00\xff", 2))), "00ff");
    EXPECT_EQ(displayText(of(Kind::Unreadable, "why", false, "2024XX01")), "2024XX01");
    EXPECT_EQ(displayText(of(Kind::Unreadable, "why", false, "\x01z")), "017a");
}

} // namespace
} // namespace twinfold::tablefold
