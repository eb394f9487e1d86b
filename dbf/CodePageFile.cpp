#include "dbf/CodePageFile.h"

#include "dbf/CodePages.h"
#include "platform/FileDescriptor.h"
#include "platform/FileHandles.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace twinfold::xbase {

namespace {

// A .cpg holds one short line; anything longer is no .cpg.
constexpr std::uint64_t kLongestCpg = 256;

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int numberOf(std::string_view digits)
{
    int number = 0;
    for (const char c : digits.substr(0, 6))
        number = number * 10 + (c - '0');
    return number;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

int codePageOfCpgText(std::string_view text)
{
    // Letter case, blanks, "-" and "_" aside: "utf-8", "UTF8", "ISO 8859-1", "ISO_8859_1" are one.
    std::string word;
    for (const char c : text)
        if (c != ' ' && c != '-' && c != '_' && c != '\t' && c != '\r' && c != '\n')
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string_view w = word;
    if (w == "UTF8" || w == "65001")
        return kUtf8CodePage;
    if (w == "LATIN1")
        return kLatin1CodePage;
    // ISO 8859 part N is Windows' 28590 + N; "88591" is how some writers put ISO-8859-1.
    for (const std::string_view iso : {"ISO8859", "8859"})
        if (startsWith(w, iso) && allDigits(w.substr(iso.size()))) {
            const int part = numberOf(w.substr(iso.size()));
            return part >= 1 && part <= 16 ? 28590 + part : 0;
        }
    for (const std::string_view prefix : {"WINDOWS", "ANSI", "CP", "OEM", "IBM", "WIN", "MS"})
        if (startsWith(w, prefix) && allDigits(w.substr(prefix.size()))) {
            w.remove_prefix(prefix.size());
            break;
        }
    return allDigits(w) && w.size() <= 5 ? numberOf(w) : 0;
}

std::optional<CodePageFile> readCodePageFile(const FilesBesideTable& beside)
{
    CodePageFile file;
    file.path = beside.find(".cpg");
    if (file.path.empty())
        return std::nullopt;
    platform::FileDescriptor fd(platform::openRegularFileForReading(file.path));
    std::uint64_t size = 0;
    if (!fd.valid() || !platform::fileSizeOf(fd.get(), size))
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(std::min(size, kLongestCpg)), '\0');
    if (!platform::readAt(fd.get(), bytes.data(), bytes.size(), 0))
        return std::nullopt;
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
    while (!bytes.empty() && blank(bytes.back()))
        bytes.pop_back();
    bytes.erase(bytes.begin(), std::find_if_not(bytes.begin(), bytes.end(), blank));
    // Said in messages as it is, so nothing in it may act on a terminal.
    for (char& c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = '?';
    file.text = bytes;
    file.codePage = size > kLongestCpg ? 0 : codePageOfCpgText(file.text);
    return file;
}

} // namespace twinfold::xbase
