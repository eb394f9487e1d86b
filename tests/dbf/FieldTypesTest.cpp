// Each field type from its bytes in the record, as each family of programs writes it.

#include "ReaderFixture.h"

#include <cstring>

namespace twinfold::test::xbase {
namespace {

std::string doubleBytes(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return littleEndian(bits, 8);
}

// dBase 7's sortable form: big-endian, the sign bit set from 0 up, every bit turned below 0.
std::string sortableDouble(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits = value >= 0 ? bits | (std::uint64_t(1) << 63) : ~bits;
    return bigEndian(bits, 8);
}

std::string sortableInteger(std::int32_t value)
{
    return bigEndian(std::uint32_t(value) ^ 0x80000000u, 4);
}

// The Julian day and the milliseconds of the day, little-endian, as FoxPro's T keeps them.
std::string dateTimeBytes(std::uint32_t julianDay, std::uint32_t milliseconds)
{
    return littleEndian(julianDay, 4) + littleEndian(milliseconds, 4);
}

// Plain members but for the bytes: GCC 12 at -O3 takes a long list of nested strings for uninitialised.
struct TypeCase
{
    const char* what;
    std::uint8_t version;
    const char* name;
    char type;
    unsigned length;
    unsigned decimals;
    std::string bytes;
    std::string expected; // shown(value)
};

Layout layoutOf(std::uint8_t version)
{
    if (version == 0x30 || version == 0x31 || version == 0x32)
        return Layout::VisualFoxPro;
    if ((version & 7) == 4)
        return Layout::DBase7;
    return Layout::DBase3;
}

class FieldTypes : public ReaderTest
{
protected:
    std::string read(const TypeCase& c)
    {
        TablePlan plan;
        plan.version = c.version;
        plan.layout = layoutOf(c.version);
        plan.fields = {{c.name, c.type, c.length, c.decimals}};
        plan.records = {record({c.bytes})};
        const auto table = open(plan);
        if (!table)
            return "not opened: " + m_error;
        return shown(values(*table, 0).at(0));
    }
};

TEST_F(FieldTypes, EachTypeReadsAsItsWriterMeantIt)
{
    const std::vector<TypeCase> cases = {
        {"character keeps its padding", 0x03, "NAME", 'C', 8, 0, "Ivanov  ", "Text Ivanov  "},
        {"blank character", 0x03, "NAME", 'C', 3, 0, "   ", "Text    "},
        {"character above 255 bytes", 0x03, "LONG", 'C', 300, 0, padded("x", 300), "Text x" + std::string(299, ' ')},
        {"numeric with decimals", 0x03, "N", 'N', 8, 2, "   12.50", "Number 12.50"},
        {"negative numeric", 0x03, "N", 'N', 6, 0, "   -42", "Number -42"},
        {"numeric with a plus and zeros", 0x03, "N", 'N', 7, 2, "+007.25", "Number 7.25"},
        {"numeric point first", 0x03, "N", 'N', 5, 2, "  -.5", "Number -0.5"},
        {"negative zero", 0x03, "N", 'N', 5, 2, "-0.00", "Number 0.00"},
        {"numeric with an exponent", 0x03, "N", 'N', 12, 3, "1.111049E-01", "Number 1.111049E-01"},
        {"blank numeric", 0x03, "N", 'N', 5, 0, "     ", "Null"},
        {"float", 0x03, "F", 'F', 10, 4, "  3.1416  ", "Number 3.1416"},
        {"numeric that does not parse", 0x03, "N", 'N', 5, 0, "12a34", "Unreadable not a number"},
        {"numeric too wide, asterisks", 0x03, "N", 'N', 4, 0, "****", "Unreadable not a number"},
        {"numeric with blanks inside", 0x03, "N", 'N', 5, 0, "1 234", "Unreadable not a number"},
        {"date", 0x03, "D", 'D', 8, 0, "20240229", "Date 2024-02-29"},
        {"blank date", 0x03, "D", 'D', 8, 0, "        ", "Null"},
        {"zero date", 0x03, "D", 'D', 8, 0, "00000000", "Null"},
        {"no such day", 0x03, "D", 'D', 8, 0, "20230229", "Unreadable not a date"},
        {"date with letters", 0x03, "D", 'D', 8, 0, "2024O101", "Unreadable not a date"},
        {"logical T", 0x03, "L", 'L', 1, 0, "T", "Logical true"},
        {"logical y", 0x03, "L", 'L', 1, 0, "y", "Logical true"},
        {"logical F", 0x03, "L", 'L', 1, 0, "F", "Logical false"},
        {"logical n", 0x03, "L", 'L', 1, 0, "n", "Logical false"},
        {"logical unknown", 0x03, "L", 'L', 1, 0, "?", "Null"},
        {"logical blank", 0x03, "L", 'L', 1, 0, " ", "Null"},
        {"logical junk", 0x03, "L", 'L', 1, 0, "X", "Unreadable not a logical value"},
        {"integer", 0x30, "I", 'I', 4, 0, littleEndian(std::uint32_t(-7), 4), "Number -7"},
        {"Harbour's 2-byte integer", 0x03, "I", 'I', 2, 0, littleEndian(0xFFFE, 2), "Number -2"},
        {"Harbour's 8-byte integer", 0x03, "I", 'I', 8, 0, littleEndian(1234567890123ull, 8), "Number 1234567890123"},
        {"auto-increment", 0x03, "ID", '+', 4, 0, littleEndian(99, 4), "Number 99"},
        {"FoxPro double", 0x30, "B", 'B', 8, 0, doubleBytes(1.25), "Number 1.25"},
        {"Harbour double", 0x03, "B", 'B', 8, 0, doubleBytes(-0.1), "Number -0.1"},
        {"currency", 0x30, "Y", 'Y', 8, 0, littleEndian(31416, 8), "Number 3.1416"},
        {"negative currency", 0x30, "Y", 'Y', 8, 0, littleEndian(std::uint64_t(-12345678), 8), "Number -1234.5678"},
        {"date and time", 0x30, "T", 'T', 8, 0, dateTimeBytes(2460312, 11045678), "DateTime 2024-01-02T03:04:05"},
        {"blank date and time", 0x30, "T", 'T', 8, 0, std::string(8, '\0'), "Null"},
        {"date and time out of range", 0x30, "T", 'T', 8, 0, dateTimeBytes(2460312, 86400000),
         "Unreadable not a date and time"},
        {"Harbour timestamp", 0x03, "TS", '@', 8, 0, dateTimeBytes(2451545, 0), "DateTime 2000-01-01T00:00:00"},
        {"double elsewhere", 0x03, "O", 'O', 8, 0, doubleBytes(2.5), "Number 2.5"},
        {"dBase 7 integer", 0x04, "I", 'I', 4, 0, sortableInteger(-5), "Number -5"},
        {"dBase 7 auto-increment", 0x04, "ID", '+', 4, 0, sortableInteger(1), "Number 1"},
        {"dBase 7 double", 0x04, "O", 'O', 8, 0, sortableDouble(-2.75), "Number -2.75"},
        {"dBase 7 positive double", 0x04, "O", 'O', 8, 0, sortableDouble(1e10), "Number 10000000000"},
        {"dBase 7 timestamp", 0x04, "TS", '@', 8, 0, sortableDouble((2451545.0 * 86400 + 3723) * 1000),
         "DateTime 2000-01-01T01:02:03"},
        {"varchar without a length", 0x32, "V", 'V', 5, 0, "abcde", "Text abcde"},
        {"unknown type", 0x03, "X", 'X', 3, 0, "\x01\x02\x03", "Bytes \x01\x02\x03"},
    };
    for (const TypeCase& c : cases)
        EXPECT_EQ(read(c), c.expected) << c.what;
}

// Visual FoxPro: one bit in _NullFlags per nullable field and one per varchar or varbinary, given
// out in field order, the length bit first.
TEST_F(FieldTypes, NullsAndShortVarcharsThroughNullFlags)
{
    TablePlan plan;
    plan.version = 0x32;
    plan.layout = Layout::VisualFoxPro;
    plan.fields = {{"NAME", 'C', 4, 0, 0x02},
                   {"V", 'V', 6, 0, 0x02},
                   {"Q", 'Q', 4, 0, 0x04},
                   {"N", 'N', 3, 0, 0},
                   {"_NullFlags", '0', 1, 0, 0x05}};
    // bits: NAME null 0; V length 1, null 2; Q length 3
    plan.records = {
        record({"abcd", std::string("xyz\0\0\x03", 6), std::string("\x01\x02\0\x02", 4), "  1", std::string(1, char(0x02 | 0x08))}),
        record({"abcd", "uvwxyz", "\xAA\xBB\xCC\xDD", "  2", std::string(1, char(0x01 | 0x04))}),
    };
    const auto table = open(plan);
    ASSERT_TRUE(table) << m_error;
    const TableInfo& info = table->info();
    EXPECT_EQ(info.fields[0].nullBit, 0);
    EXPECT_EQ(info.fields[1].varLengthBit, 1);
    EXPECT_EQ(info.fields[1].nullBit, 2);
    EXPECT_EQ(info.fields[2].varLengthBit, 3);
    EXPECT_TRUE(info.fields[4].hidden());

    auto first = values(*table, 0);
    EXPECT_EQ(shown(first[0]), "Text abcd");
    EXPECT_EQ(shown(first[1]), "Text xyz");
    EXPECT_EQ(shown(first[2]), "Bytes " + std::string("\x01\x02", 2));
    EXPECT_EQ(shown(first[3]), "Number 1");

    auto second = values(*table, 1);
    EXPECT_EQ(shown(second[0]), "Null");
    EXPECT_EQ(shown(second[1]), "Null");
    EXPECT_EQ(shown(second[2]), "Bytes \xAA\xBB\xCC\xDD");
}

TEST_F(FieldTypes, AVarcharLengthPastItsFieldIsUnreadable)
{
    TablePlan plan;
    plan.version = 0x32;
    plan.layout = Layout::VisualFoxPro;
    plan.fields = {{"V", 'V', 4, 0, 0}, {"_NullFlags", '0', 1, 0, 0x05}};
    plan.records = {record({"abc\x09", "\x01"})};
    const auto table = open(plan);
    ASSERT_TRUE(table) << m_error;
    EXPECT_EQ(values(*table, 0)[0].kind, Kind::Unreadable);
}

TEST_F(FieldTypes, NullableFieldsWithoutNullFlagsAreNeverNull)
{
    TablePlan plan;
    plan.version = 0x30;
    plan.layout = Layout::VisualFoxPro;
    plan.fields = {{"NAME", 'C', 4, 0, 0x02}};
    plan.records = {record({"abcd"})};
    const auto table = open(plan);
    ASSERT_TRUE(table) << m_error;
    EXPECT_TRUE(warned(table->info(), "without a _NullFlags field")) << warnings(table->info());
    EXPECT_EQ(shown(values(*table, 0)[0]), "Text abcd");
}

} // namespace
} // namespace twinfold::test::xbase
