#include "config/IniFile.h"

#include "platform/Codepage.h"
#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"

#include <cerrno>
#include <climits>
#include <optional>
#include <string_view>
#include <vector>

namespace twinfold {

namespace {

// A configuration file is a few hundred bytes; anything beyond this is not ours and is left alone.
constexpr std::uint64_t kMaxIniBytes = 16u * 1024u * 1024u;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The file as it lies on disk: its lines in their own encoding, so that lines we do not touch are
// written back byte for byte.
struct IniText
{
    bool utf8 = false; // hand-edited UTF-8 (or a value only UTF-8 can hold); else Windows-1251
    bool bom = false;
    std::vector<std::string> lines;

    std::string decode(std::string_view raw) const
    {
        return utf8 ? std::string(raw) : platform::cp1251ToUtf8(raw);
    }
    std::string encode(std::string_view text) const
    {
        return utf8 ? std::string(text) : platform::utf8ToCp1251(text);
    }
};

enum class LoadResult
{
    Loaded,
    Missing,
    Unreadable,
};

LoadResult loadIni(const std::string& file, IniText& ini)
{
    std::string content;
    // A link in the file's place is no configuration of ours: it reads as missing, and the next write
    // puts a file of our own in its place, leaving what it points to alone.
    switch (platform::readOwnFile(file, content, kMaxIniBytes)) {
    case platform::OwnFileRead::Read:
        break;
    case platform::OwnFileRead::Missing:
    case platform::OwnFileRead::NotOurs:
        return LoadResult::Missing;
    case platform::OwnFileRead::Unreadable:
        return LoadResult::Unreadable;
    }
    std::string_view body = content;
    const platform::FileTextEncoding encoding = platform::takeFileTextEncoding(body);
    ini.utf8 = encoding.utf8;
    ini.bom = encoding.bom;
    // Lines end at LF with an optional CR before it (files edited on Linux), or at CR LF as written.
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = body.size();
        std::string_view line = body.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ini.lines.emplace_back(line);
        if (last)
            break;
        start = end + 1;
    }
    return LoadResult::Loaded;
}

std::optional<std::string> sectionName(const IniText& ini, const std::string& line)
{
    std::string_view text = trimBlanks(line);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return ini.decode(trimBlanks(text.substr(1, close - 1)));
}

struct KeyLine
{
    std::string key;
    std::string_view rawValue;
};

std::optional<KeyLine> keyLine(const IniText& ini, const std::string& line)
{
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    std::string_view view = line;
    return KeyLine{ini.decode(trimBlanks(view.substr(0, eq))), view.substr(eq + 1)};
}

// Where a section's lines lie: [header, end) with end the first line of the next section.
struct SectionSpan
{
    std::size_t header = 0;
    std::size_t end = 0;
};

std::optional<SectionSpan> findSection(const IniText& ini, const std::string& section)
{
    for (std::size_t i = 0; i < ini.lines.size(); ++i) {
        const auto name = sectionName(ini, ini.lines[i]);
        if (!name || !platform::equalIgnoringCase(*name, section))
            continue;
        std::size_t end = i + 1;
        while (end < ini.lines.size() && !sectionName(ini, ini.lines[end]))
            ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const IniText& ini, const SectionSpan& span, const std::string& key)
{
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        const auto entry = keyLine(ini, ini.lines[i]);
        if (entry && platform::equalIgnoringCase(entry->key, key))
            return i;
    }
    return std::nullopt;
}

std::string cleanValue(std::string_view raw)
{
    std::string_view value = trimBlanks(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// Replaces the file through a temporary file in its folder, so a crash leaves the old file or the new
// one, never half of one. A symbolic link in its place is replaced as a name; what it points to stays.
bool replaceFile(const std::string& file, const std::string& content, bool existed)
{
    unsigned permissions = 0644;
    if (existed) {
        const platform::FileStatus status = platform::fileStatus(file);
        // Read-only is the owner's missing write bit; root could replace the file anyway, and a
        // profile write to a read-only file fails.
        if (status.isReadOnly)
            return false;
        permissions = status.mode & 07777;
    }
    platform::TemporaryFile temporary(file, permissions);
    if (!temporary.valid())
        return false;
    // The umask applied when the temporary was made; the file keeps the bits it had.
    if (!platform::writeAll(temporary.fd(), content.data(), content.size()) ||
        (existed && !temporary.setPermissions(permissions)) || !temporary.sync())
        return false;
    return temporary.commit();
}

} // namespace

std::string GETINI(const std::string& section, const std::string& key, const std::string& defaultValue,
                   const std::string& file)
{
    IniText ini;
    if (loadIni(file, ini) != LoadResult::Loaded)
        return defaultValue;
    const auto span = findSection(ini, section);
    if (!span)
        return defaultValue;
    const auto line = findKey(ini, *span, key);
    if (!line)
        return defaultValue;
    const std::string value = cleanValue(keyLine(ini, ini.lines[*line])->rawValue);
    if (value.empty())
        return defaultValue;
    return ini.decode(value);
}

bool WRITEINI(const std::string& section, const std::string& key, const std::string& value,
              const std::string& file)
{
    // One line holds one key: a line break (a Linux name may hold one) would cut the value on
    // reading and could even turn its rest into another key, so such a write fails and changes nothing.
    for (const std::string* text : {&section, &key, &value})
        if (text->find_first_of("\r\n") != std::string::npos)
            return false;
    IniText ini;
    const LoadResult loaded = loadIni(file, ini);
    // A file we cannot read is never overwritten: its content would be lost.
    if (loaded == LoadResult::Unreadable)
        return false;
    if (!ini.utf8 &&
        !(platform::fitsCp1251(section) && platform::fitsCp1251(key) && platform::fitsCp1251(value))) {
        // Windows-1251 would turn part of the value into "?"; the file becomes UTF-8 instead, which
        // the reader accepts, so no path is ever lost.
        for (std::string& line : ini.lines)
            line = platform::cp1251ToUtf8(line);
        ini.utf8 = true;
    }
    const std::string newLine = ini.encode(key) + "=" + ini.encode(value);
    if (const auto span = findSection(ini, section)) {
        if (const auto existing = findKey(ini, *span, key)) {
            // The key keeps the spelling it has in the file; only its value changes.
            const std::string& line = ini.lines[*existing];
            ini.lines[*existing] = std::string(trimBlanks(std::string_view(line).substr(0, line.find('=')))) +
                                   "=" + ini.encode(value);
        } else {
            // After the section's last line that is not blank, so blank separators stay at its end.
            std::size_t at = span->end;
            while (at > span->header + 1 && trimBlanks(ini.lines[at - 1]).empty())
                --at;
            ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at), newLine);
        }
    } else {
        if (!ini.lines.empty() && !trimBlanks(ini.lines.back()).empty())
            ini.lines.emplace_back();
        // Appended rather than "[" + temporary, which GCC 12 at -O3 reports as an overlapping copy.
        ini.lines.push_back(std::string("[").append(ini.encode(section)).append("]"));
        ini.lines.push_back(newLine);
    }
    std::string content = ini.bom ? std::string(platform::kUtf8ByteOrderMark) : std::string();
    for (const std::string& line : ini.lines)
        content += line + "\r\n";
    return replaceFile(file, content, loaded == LoadResult::Loaded);
}

long long iniNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (value > (LLONG_MAX - digit) / 10)
            return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + digit;
    }
    // A decimal part is read and dropped: the caller wants the whole number.
    return negative ? -value : value;
}

} // namespace twinfold
