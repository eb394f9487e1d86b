#include "dbf/FieldValue.h"

#include "dbf/Bytes.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace twinfold::xbase {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
// The Julian day numbers of 1 January of the year 1 and 31 December 9999: the dates a text
// "YYYY-MM-DD" can hold.
constexpr std::int64_t kFirstJulianDay = 1'721'426;
constexpr std::int64_t kLastJulianDay = 5'373'484;

Value unreadable(std::string_view bytes, std::string reason)
{
    Value value;
    value.kind = Value::Kind::Unreadable;
    value.bytes = std::string(bytes);
    value.text = std::move(reason);
    return value;
}

Value numberValue(double number, std::string text)
{
    Value value;
    value.kind = Value::Kind::Number;
    value.number = number;
    value.text = std::move(text);
    return value;
}

Value bytesValue(std::string_view bytes)
{
    Value value;
    value.kind = Value::Kind::Bytes;
    value.bytes = std::string(bytes);
    return value;
}

bool isBlank(std::string_view bytes)
{
    return bytes.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The shortest text that reads back as the same double: in plain digits for the sizes of everyday
// values, with an exponent for the very large and very small.
std::string doubleText(double number)
{
    char text[400];
    const double size = number < 0 ? -number : number;
    const bool plain = size == 0 || (size >= 1e-5 && size < 1e16);
    const auto result = std::to_chars(text, text + sizeof text, number,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    return std::string(text, result.ptr);
}

// N and F: digits as typed, blank-padded on the left. The text keeps the decimals as stored
// ("12.50") without the padding, a plus sign or leading zeros.
Value decimalValue(std::string_view bytes)
{
    std::size_t first = bytes.find_first_not_of(std::string_view(" \0", 2));
    if (first == std::string_view::npos)
        return Value{};
    const std::size_t last = bytes.find_last_not_of(std::string_view(" \0", 2));
    const std::string_view typed = bytes.substr(first, last - first + 1);

    std::size_t at = 0;
    const bool negative = typed[at] == '-';
    if (typed[at] == '-' || typed[at] == '+')
        ++at;
    const std::size_t wholeStart = at;
    while (at < typed.size() && isDigit(typed[at]))
        ++at;
    std::string_view whole = typed.substr(wholeStart, at - wholeStart);
    std::string_view fraction;
    if (at < typed.size() && typed[at] == '.') {
        const std::size_t fractionStart = ++at;
        while (at < typed.size() && isDigit(typed[at]))
            ++at;
        fraction = typed.substr(fractionStart, at - fractionStart);
    }
    std::string_view exponent;
    if (at < typed.size() && (typed[at] == 'e' || typed[at] == 'E') && !(whole.empty() && fraction.empty())) {
        const std::size_t exponentStart = at++;
        if (at < typed.size() && (typed[at] == '-' || typed[at] == '+'))
            ++at;
        const std::size_t digits = at;
        while (at < typed.size() && isDigit(typed[at]))
            ++at;
        if (at == digits)
            return unreadable(bytes, "not a number");
        exponent = typed.substr(exponentStart, at - exponentStart);
    }
    if (at != typed.size() || (whole.empty() && fraction.empty()))
        return unreadable(bytes, "not a number");

    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    const bool zero = whole.find_first_not_of('0') == std::string_view::npos &&
                      fraction.find_first_not_of('0') == std::string_view::npos;
    std::string text = negative && !zero ? "-" : "";
    text += whole.empty() ? std::string_view("0") : whole;
    if (!fraction.empty())
        text.append(".").append(fraction);
    text += exponent;
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return numberValue(number, std::move(text));
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// D: "YYYYMMDD"; blank or all zeros is no date.
Value dateValue(std::string_view bytes)
{
    if (isBlank(bytes) || bytes.find_first_not_of('0') == std::string_view::npos)
        return Value{};
    if (bytes.size() != 8 || !std::all_of(bytes.begin(), bytes.end(), isDigit))
        return unreadable(bytes, "not a date");
    const auto number = [&](std::size_t at, std::size_t length) {
        int n = 0;
        for (std::size_t i = at; i < at + length; ++i)
            n = n * 10 + (bytes[i] - '0');
        return n;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return unreadable(bytes, "not a date");
    Value value;
    value.kind = Value::Kind::Date;
    value.text = std::string(bytes.substr(0, 4)) + "-" + std::string(bytes.substr(4, 2)) + "-" +
                 std::string(bytes.substr(6, 2));
    return value;
}

Value logicalValue(std::string_view bytes)
{
    const char c = bytes.empty() ? ' ' : bytes[0];
    Value value;
    if (c == ' ' || c == '?' || c == '\0')
        return value;
    value.kind = Value::Kind::Logical;
    if (std::strchr("TtYy", c))
        value.logical = true;
    else if (!std::strchr("FfNn", c))
        return unreadable(bytes, "not a logical value");
    return value;
}

// Harbour writes I fields of 1 to 8 bytes; all are little-endian two's complement.
Value integerValue(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > 8)
        return unreadable(bytes, "an integer of " + std::to_string(bytes.size()) + " bytes");
    std::uint64_t raw = littleEndian(bytes);
    const unsigned bits = unsigned(bytes.size()) * 8;
    if (bits < 64 && (raw >> (bits - 1)) != 0)
        raw |= ~std::uint64_t(0) << bits;
    const auto number = static_cast<std::int64_t>(raw);
    return numberValue(double(number), std::to_string(number));
}

// dBase 7: big-endian with the sign bit set for values from 0 up.
Value sortableIntegerValue(std::string_view bytes)
{
    if (bytes.size() != 4)
        return unreadable(bytes, "an integer of " + std::to_string(bytes.size()) + " bytes");
    const auto number = static_cast<std::int32_t>(static_cast<std::uint32_t>(bigEndian(bytes)) ^ 0x80000000u);
    return numberValue(double(number), std::to_string(number));
}

double doubleOfBits(std::uint64_t bits)
{
    double number = 0;
    std::memcpy(&number, &bits, sizeof number);
    return number;
}

// dBase 7: big-endian; from 0 up the sign bit is set, below 0 every bit is turned.
double sortableDouble(std::string_view bytes)
{
    std::uint64_t bits = bigEndian(bytes);
    bits = (bits >> 63) != 0 ? bits ^ (std::uint64_t(1) << 63) : ~bits;
    return doubleOfBits(bits);
}

Value doubleValue(std::string_view bytes, bool sortable)
{
    if (bytes.size() != 8)
        return unreadable(bytes, "a double of " + std::to_string(bytes.size()) + " bytes");
    const double number = sortable ? sortableDouble(bytes) : doubleOfBits(littleEndian(bytes));
    return numberValue(number, doubleText(number));
}

// Y: a 64-bit count of ten-thousandths.
Value currencyValue(std::string_view bytes)
{
    if (bytes.size() != 8)
        return unreadable(bytes, "a currency of " + std::to_string(bytes.size()) + " bytes");
    const auto count = static_cast<std::int64_t>(littleEndian(bytes));
    const std::uint64_t magnitude = count < 0 ? 0 - static_cast<std::uint64_t>(count) : std::uint64_t(count);
    char text[32];
    std::snprintf(text, sizeof text, "%s%llu.%04llu", count < 0 ? "-" : "", (unsigned long long)(magnitude / 10000),
                  (unsigned long long)(magnitude % 10000));
    return numberValue(double(count) / 10000.0, text);
}

Value dateTimeOf(std::string_view bytes, std::int64_t julianDay, std::int64_t milliseconds)
{
    if (julianDay < kFirstJulianDay || julianDay > kLastJulianDay || milliseconds < 0 ||
        milliseconds >= kMillisecondsPerDay)
        return unreadable(bytes, "not a date and time");
    const std::int64_t seconds = milliseconds / 1000;
    char time[16];
    std::snprintf(time, sizeof time, "T%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    Value value;
    value.kind = Value::Kind::DateTime;
    value.text = julianDayText(julianDay) + time;
    return value;
}

// T (and Harbour's @): the Julian day and the milliseconds of the day, each 4 bytes little-endian.
Value dateTimeValue(std::string_view bytes)
{
    if (bytes.size() != 8)
        return unreadable(bytes, "a date and time of " + std::to_string(bytes.size()) + " bytes");
    if (isBlank(bytes))
        return Value{};
    return dateTimeOf(bytes, static_cast<std::int32_t>(littleEndian(bytes.substr(0, 4))),
                      static_cast<std::int32_t>(littleEndian(bytes.substr(4, 4))));
}

// dBase 7's @: the milliseconds since the start of Julian day 0, as a sortable double.
Value sortableTimestampValue(std::string_view bytes)
{
    if (bytes.size() != 8)
        return unreadable(bytes, "a timestamp of " + std::to_string(bytes.size()) + " bytes");
    if (isBlank(bytes))
        return Value{};
    const double milliseconds = sortableDouble(bytes);
    if (!(milliseconds >= 0 && milliseconds < double(kLastJulianDay + 1) * kMillisecondsPerDay))
        return unreadable(bytes, "not a date and time");
    const auto whole = static_cast<std::int64_t>(milliseconds);
    return dateTimeOf(bytes, whole / kMillisecondsPerDay, whole % kMillisecondsPerDay);
}

} // namespace

bool isMemoField(const Field& field)
{
    switch (field.type) {
    case 'M':
    case 'G':
    case 'P':
    case 'W':
        return true;
    case 'B':
        return field.length != 8;
    default:
        return false;
    }
}

std::string julianDayText(std::int64_t julianDay)
{
    // The Gregorian date of a Julian day number (Fliegel and Van Flandern).
    const std::int64_t a = julianDay + 32044;
    const std::int64_t b = (4 * a + 3) / 146097;
    const std::int64_t c = a - 146097 * b / 4;
    const std::int64_t d = (4 * c + 3) / 1461;
    const std::int64_t e = c - 1461 * d / 4;
    const std::int64_t m = (5 * e + 2) / 153;
    const int day = int(e - (153 * m + 2) / 5 + 1);
    const int month = int(m + 3 - 12 * (m / 10));
    const int year = int(100 * b + d - 4800 + m / 10);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

Value fieldValue(const Field& field, std::string_view bytes, const ValueRules& rules)
{
    Value value;
    switch (field.type) {
    case 'C':
    case 'V':
        value.kind = Value::Kind::Text;
        value.text = rules.text->decode(bytes);
        return value;
    case 'N':
    case 'F':
        return decimalValue(bytes);
    case 'D':
        return dateValue(bytes);
    case 'L':
        return logicalValue(bytes);
    case 'I':
    case '+':
        return rules.sortableNumbers ? sortableIntegerValue(bytes) : integerValue(bytes);
    case 'B':
        return doubleValue(bytes, false);
    case 'O':
        return doubleValue(bytes, rules.sortableNumbers);
    case 'Y':
        return currencyValue(bytes);
    case 'T':
        return dateTimeValue(bytes);
    case '@':
        return rules.sortableNumbers ? sortableTimestampValue(bytes) : dateTimeValue(bytes);
    default:
        // Q, _NullFlags and the types nobody documented: their bytes.
        return bytesValue(bytes);
    }
}

} // namespace twinfold::xbase
