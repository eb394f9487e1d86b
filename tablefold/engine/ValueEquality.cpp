#include "tablefold/engine/ValueEquality.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace twinfold::tablefold {

namespace {

std::uint32_t smallLetter(std::uint32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // Latin-1 capitals, not the multiplication sign
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) // А-Я
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) // Ѐ-Џ, Ё among them
        return c + 0x50;
    return c;
}

// Folds letters to small; bytes that are no UTF-8 pass as they are. Every letter folded here and
// its small one take two bytes in UTF-8, so the text keeps its length.
std::string foldCase(std::string_view text)
{
    std::string out(text);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> c = platform::nextCodePoint(text, at);
        if (!c) {
            at = start + 1;
            continue;
        }
        const std::uint32_t small = smallLetter(*c);
        if (small == *c)
            continue;
        if (small < 0x80) {
            out[start] = static_cast<char>(small);
        } else {
            out[start] = static_cast<char>(0xC0 | (small >> 6));
            out[start + 1] = static_cast<char>(0x80 | (small & 0x3F));
        }
    }
    return out;
}

std::string_view withoutTrailingBlanks(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0'))
        --end;
    return text.substr(0, end);
}

// The difference of two decimals read as doubles carries their rounding (1.51 - 1.50 is a little
// more than 0.01): a few units in the last place of the larger value are let pass.
bool withinTolerance(double one, double two, double tolerance)
{
    const double scale = std::max({std::fabs(one), std::fabs(two), tolerance});
    return std::fabs(one - two) <= tolerance + 8 * std::numeric_limits<double>::epsilon() * scale;
}

bool isBlankText(const xbase::Value& value)
{
    return value.kind == xbase::Value::Kind::Text && withoutTrailingBlanks(value.text).empty();
}

} // namespace

std::string comparableText(std::string_view text, const CompareOptions& options)
{
    const std::string_view kept = options.trailingBlanksCount ? text : withoutTrailingBlanks(text);
    return options.letterCaseCounts ? std::string(kept) : foldCase(kept);
}

bool sameValue(const xbase::Value& one, const xbase::Value& two, const CompareOptions& options)
{
    using Kind = xbase::Value::Kind;
    if (one.kind != two.kind) {
        // A blank character field and an empty number or date (a field that was retyped) hold the
        // same nothing; otherwise values of other kinds compare as they are shown.
        if ((one.kind == Kind::Null && isBlankText(two)) || (two.kind == Kind::Null && isBlankText(one)))
            return true;
        if (one.kind == Kind::Number && two.kind == Kind::Text)
            return sameValue(two, one, options);
        if (one.kind == Kind::Text && two.kind == Kind::Number && options.tolerance > 0) {
            char* end = nullptr;
            const std::string text(withoutTrailingBlanks(one.text));
            const double number = std::strtod(text.c_str(), &end);
            if (!text.empty() && end && *end == '\0')
                return withinTolerance(number, two.number, options.tolerance);
        }
        return comparableText(displayText(one), options) == comparableText(displayText(two), options);
    }
    switch (one.kind) {
    case Kind::Null: return true;
    case Kind::Text: return comparableText(one.text, options) == comparableText(two.text, options);
    case Kind::Number:
        if (options.tolerance > 0)
            return withinTolerance(one.number, two.number, options.tolerance);
        return one.number == two.number;
    case Kind::Date:
    case Kind::DateTime: return one.text == two.text;
    case Kind::Logical: return one.logical == two.logical;
    case Kind::Bytes:
    case Kind::Unreadable: return one.bytes == two.bytes;
    }
    return false;
}

std::string hexText(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0x0F];
    }
    return out;
}

std::string displayText(const xbase::Value& value)
{
    using Kind = xbase::Value::Kind;
    switch (value.kind) {
    case Kind::Null: return {};
    case Kind::Text: return std::string(withoutTrailingBlanks(value.text));
    case Kind::Number:
    case Kind::Date:
    case Kind::DateTime: return value.text;
    case Kind::Logical: return value.logical ? "T" : "F";
    case Kind::Bytes: return hexText(value.bytes);
    case Kind::Unreadable:
        for (const char c : value.bytes)
            if (c < 0x20 || c > 0x7E)
                return hexText(value.bytes);
        return value.bytes;
    }
    return {};
}

} // namespace twinfold::tablefold
