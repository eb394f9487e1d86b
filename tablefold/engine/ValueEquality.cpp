#include "tablefold/engine/ValueEquality.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>

namespace twinfold::tablefold {

namespace {

// Appends the code point in UTF-8.
void appendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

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

// Folds letters to small; bytes that are no UTF-8 pass as they are.
std::string foldCase(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::uint32_t c = byte;
        std::size_t length = 1;
        if (byte >= 0xC0 && byte < 0xE0 && i + 1 < text.size()) {
            c = ((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            length = 2;
        } else if (byte >= 0xE0 && byte < 0xF0 && i + 2 < text.size()) {
            c = ((byte & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6)
                | (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            length = 3;
        } else if (byte >= 0x80) {
            out += text.substr(i, 1);
            ++i;
            continue;
        }
        if (length > 1 && (c < 0x80 || smallLetter(c) == c))
            out += text.substr(i, length); // as it was, even when it was written too long
        else
            appendUtf8(out, smallLetter(c));
        i += length;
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
