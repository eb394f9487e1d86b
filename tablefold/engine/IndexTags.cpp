#include "tablefold/engine/IndexTags.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace twinfold::tablefold {

namespace {

constexpr std::size_t kCdxPage = 512;
constexpr std::size_t kCdxReadLimit = std::size_t{16} << 20; // tag headers lie among the first pages

std::filesystem::path fromUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string toUtf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string readPrefix(const std::filesystem::path& path, std::size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

unsigned little16(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

// An expression as index headers store it: printable ASCII up to the first NUL, starting with a letter.
std::string storedExpression(const std::string& bytes, std::size_t at, std::size_t limit)
{
    std::string expression;
    for (std::size_t i = at; i < std::min(bytes.size(), at + limit) && bytes[i] != '\0'; ++i) {
        const char c = bytes[i];
        if (c < 0x20 || c > 0x7E)
            return {};
        expression += c;
    }
    if (expression.empty() || !std::isalpha(static_cast<unsigned char>(expression[0])))
        return {};
    return expression;
}

} // namespace

std::string ntxKeyExpression(const std::string& header)
{
    // Clipper and Harbour: signature 6 (Harbour sets bit 8 for its own extensions), key size at 14,
    // the expression at 22 in 256 bytes.
    if (header.size() < 278 || (little16(header, 0) & 0xFF) != 0x06)
        return {};
    const unsigned keySize = little16(header, 14);
    if (keySize == 0 || keySize > 256)
        return {};
    return storedExpression(header, 22, 256);
}

std::vector<std::string> cdxKeyExpressions(const std::string& bytes)
{
    // Every index header of a compound file, the tag list's and each tag's, is 1024 bytes on a page
    // boundary: key length at 12, options at 14 (0x20 compact), the expression pool's length at 510,
    // the key expression at 512. The tag list's own expression is empty.
    std::vector<std::string> expressions;
    for (std::size_t at = 0; at + 2 * kCdxPage <= bytes.size(); at += kCdxPage) {
        const unsigned keyLength = little16(bytes, at + 12);
        const auto options = static_cast<unsigned char>(bytes[at + 14]);
        const unsigned poolLength = little16(bytes, at + 510);
        if (keyLength == 0 || keyLength > 240 || (options & 0x20) == 0 || poolLength < 2 || poolLength > kCdxPage)
            continue;
        const std::string expression = storedExpression(bytes, at + 512, poolLength);
        if (!expression.empty() && std::find(expressions.begin(), expressions.end(), expression) == expressions.end())
            expressions.push_back(expression);
    }
    return expressions;
}

std::vector<std::string> indexKeyExpressions(const std::string& tablePath)
{
    const std::filesystem::path table = fromUtf8(tablePath);
    const std::string name = lowerAscii(toUtf8(table.filename()));
    const std::string stem = lowerAscii(toUtf8(table.stem()));
    std::vector<std::string> cdx, ntxOwn, ntxOther;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(table.parent_path().empty() ? "." : table.parent_path(), error)) {
        if (!entry.is_regular_file(error))
            continue;
        const std::string file = toUtf8(entry.path().filename());
        const std::string lower = lowerAscii(file);
        if (lower == stem + ".cdx" || lower == name + ".cdx")
            cdx.push_back(toUtf8(entry.path()));
        else if (lower.size() > 4 && lower.ends_with(".ntx"))
            (lower == stem + ".ntx" ? ntxOwn : ntxOther).push_back(toUtf8(entry.path()));
    }
    for (auto* list : {&cdx, &ntxOwn, &ntxOther})
        std::sort(list->begin(), list->end());
    std::vector<std::string> expressions;
    for (const std::string& file : cdx)
        for (const std::string& expression : cdxKeyExpressions(readPrefix(fromUtf8(file), kCdxReadLimit)))
            expressions.push_back(expression);
    for (const auto* list : {&ntxOwn, &ntxOther})
        for (const std::string& file : *list) {
            const std::string expression = ntxKeyExpression(readPrefix(fromUtf8(file), 512));
            if (!expression.empty())
                expressions.push_back(expression);
        }
    return expressions;
}

std::vector<std::string> plainFields(const std::string& expression)
{
    std::vector<std::string> fields;
    std::string current;
    bool afterName = false; // a name ended, so only blanks, "+" or "->" may follow
    for (std::size_t i = 0; i <= expression.size(); ++i) {
        const char c = i < expression.size() ? expression[i] : '+';
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            if (afterName || (current.empty() && std::isdigit(static_cast<unsigned char>(c))))
                return {};
            current += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else if (c == ' ') {
            afterName = !current.empty() || afterName;
        } else if (c == '-' && i + 1 < expression.size() && expression[i + 1] == '>' && (!current.empty())) {
            current.clear(); // an alias: the field follows
            afterName = false;
            ++i;
        } else if (c == '+') {
            if (current.empty())
                return {};
            fields.push_back(current);
            current.clear();
            afterName = false;
        } else {
            return {};
        }
    }
    return fields;
}

} // namespace twinfold::tablefold
