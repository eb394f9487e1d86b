#include "core/ProjectReader.h"

#include "core/Text.h"
#include "platform/Codepage.h"
#include "platform/FileSystem.h"
#include "platform/PathLookup.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace twinfold {

namespace {

// Real project files are a few kilobytes; a larger file is not a project and reads as empty rather
// than filling memory.
constexpr std::uint64_t kMaxProjectBytes = 64u * 1024u * 1024u;
// The file's bytes, or empty after failure is set.
std::string readProject(const std::string& path, FileFailure& failure)
{
    platform::PathLookup lookup;
    const auto found = lookup.resolve(path);
    if (!found || found->status.isFolder) {
        failure = FileFailure::system(path, platform::dosErrorCode(ENOENT, path));
        return {};
    }
    const std::string& file = found->path;
    // Neither is opened: a pipe would wait for a writer, and the size tells before any byte is read.
    if (found->status.isOther) {
        failure = {FileFailure::Cause::NotPlainFile, 0, file};
        return {};
    }
    if (found->status.size > kMaxProjectBytes) {
        failure = {FileFailure::Cause::TooLarge, 0, file};
        return {};
    }
    std::string content;
    errno = 0;
    if (!platform::readFile(file, content, kMaxProjectBytes)) {
        const int error = errno;
        if (error == 0) // grown past the limit while it was read
            failure = {FileFailure::Cause::TooLarge, 0, file};
        else if (error == EINVAL) // swapped for a pipe or a device since it was looked at
            failure = {FileFailure::Cause::NotPlainFile, 0, file};
        else
            failure = FileFailure::system(file, platform::dosErrorCode(error, file));
        return {};
    }
    return content;
}

// Calls take(line) for each line: a line ends at LF, a CR right before it belonging to the line end;
// a lone CR is part of the line. Every piece counts, the one after the last line end too, so an
// empty text is one empty line. The lines are views into the text, never copied all at once.
template <typename Take>
void forEachLine(std::string_view text, Take take)
{
    const char* const data = text.data();
    std::size_t start = 0;
    for (;;) {
        const void* found = std::memchr(data + start, '\n', text.size() - start);
        if (found == nullptr) {
            take(text.substr(start));
            return;
        }
        const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        std::size_t length = end - start;
        if (length > 0 && text[end - 1] == '\r')
            --length;
        take(text.substr(start, length));
        start = end + 1;
    }
}

bool isCommentLine(std::string_view line)
{
    return !line.empty() && (line.front() == '#' || line.front() == '/');
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Which extensions a line names: whether its lowered text contains each of them. Lowering changes
// ASCII letters within ASCII and other characters within bytes above 0x7F, in UTF-8 and in
// Windows-1251 alike, so an ASCII extension is found among the line's own bytes, letters folded:
// no lowered copy of each line, and the same answer for a Windows-1251 line as for its UTF-8 text.
class ExtensionMatch
{
public:
    explicit ExtensionMatch(const std::vector<std::string>& extensions) : m_found(extensions.size())
    {
        for (const std::string& extension : extensions) {
            Kind kind = kFolded;
            if (!platform::isAscii(extension))
                kind = kInLoweredText;
            else if (std::any_of(extension.begin(), extension.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
                kind = kNever; // no lowered text holds a capital
            else if (extension.empty() || (extension.front() >= 'a' && extension.front() <= 'z'))
                kind = kFoldedFromLetter;
            m_kinds.push_back(kind);
            if (kind == kFolded && std::find(m_anchors.begin(), m_anchors.end(), extension.front()) == m_anchors.end())
                m_anchors.push_back(extension.front());
        }
    }

    // found(i) afterwards tells whether the line holds extension i. utf8 gives the line's UTF-8
    // text, asked only for an extension beyond ASCII.
    template <typename Utf8>
    void match(std::string_view line, const std::vector<std::string>& extensions, Utf8 utf8)
    {
        std::fill(m_found.begin(), m_found.end(), false);
        for (std::size_t e = 0; e < extensions.size(); ++e) {
            if (m_kinds[e] == kInLoweredText)
                m_found[e] = contains(platform::lowerText(utf8()), extensions[e]);
            else if (m_kinds[e] == kFoldedFromLetter)
                m_found[e] = foldedAt(line, extensions[e], 0, line.size());
        }
        // Extensions start with a dot: memchr finds the few places worth a comparison, once for
        // all the extensions that start with the same byte.
        for (const char anchor : m_anchors) {
            for (std::size_t pos = 0; pos < line.size(); ++pos) {
                const void* at = std::memchr(line.data() + pos, anchor, line.size() - pos);
                if (at == nullptr)
                    break;
                pos = static_cast<std::size_t>(static_cast<const char*>(at) - line.data());
                for (std::size_t e = 0; e < extensions.size(); ++e)
                    if (m_kinds[e] == kFolded && !m_found[e] && extensions[e].front() == anchor)
                        m_found[e] = foldedAt(line, extensions[e], pos, pos + 1);
            }
        }
    }

    bool found(std::size_t e) const { return m_found[e]; }

private:
    enum Kind
    {
        kFolded,           // ASCII, no capital, first byte no letter
        kFoldedFromLetter, // ASCII, no capital, first byte a letter, or empty
        kNever,            // ASCII with a capital
        kInLoweredText,    // beyond ASCII
    };

    // Whether the line holds the extension, letters folded, starting at a place in [from, to).
    static bool foldedAt(std::string_view line, std::string_view extension, std::size_t from, std::size_t to)
    {
        if (extension.empty()) // found in any text, an empty one too
            return true;
        if (extension.size() > line.size())
            return false;
        const std::size_t last = std::min(to, line.size() - extension.size() + 1);
        for (std::size_t pos = from; pos < last; ++pos) {
            std::size_t i = 0;
            while (i < extension.size() && asciiLower(line[pos + i]) == extension[i])
                ++i;
            if (i == extension.size())
                return true;
        }
        return false;
    }

    std::vector<Kind> m_kinds;
    std::vector<char> m_anchors; // the first bytes of the kFolded extensions
    std::vector<bool> m_found;
};

} // namespace

ProjectEntries LOADPROJECT(int kind, const std::string& path, const std::vector<std::string>& extensions,
                           std::size_t* total, FileFailure* failure)
{
    ProjectEntries entries;
    std::size_t count = 0;
    if (total)
        *total = 0;
    if (failure)
        *failure = {};
    if (kind != kBuildProject && kind != kListFile)
        return entries;
    FileFailure unread;
    const std::string bytes = readProject(path, unread);
    if (unread.failed()) {
        if (failure)
            *failure = unread;
        return entries;
    }
    // Harbour projects written on Linux are UTF-8; older ones are Windows-1251, whose lines are
    // split and matched as they are and only the kept ones turned into UTF-8.
    std::string_view text = bytes;
    // ASCII is the same in both: its lines are taken as they are.
    const bool utf8 = platform::takeFileTextEncoding(text).utf8 || platform::isAscii(text);
    // A UTF-8 file holds its entries' texts; a Windows-1251 one may grow to twice and more.
    entries.reserveTextBytes(std::min<std::size_t>(text.size(), kMaxProjectEntries * kLongestEntry));
    ExtensionMatch match(extensions);
    std::string converted;     // a Windows-1251 line's first bytes in UTF-8, one buffer for all
    std::string convertedLine; // the whole line, for an extension beyond ASCII
    forEachLine(text, [&](std::string_view line) {
        if (isCommentLine(line))
            return;
        match.match(line, extensions, [&]() -> std::string_view {
            if (utf8)
                return line;
            convertedLine.clear();
            platform::appendCp1251AsUtf8(convertedLine, line);
            return convertedLine;
        });
        bool kept = false;
        for (std::size_t e = 0; e < extensions.size(); ++e) {
            if (!match.found(e))
                continue;
            // Counted, but kept only up to what a table can hold: the caller refuses a larger
            // project, and 64 MiB of short lines would otherwise become millions of entries.
            if (++count > kMaxProjectEntries)
                continue;
            if (kept) {
                entries.appendLastAgain();
            } else if (utf8) {
                entries.append(leadingBytes(line, kLongestEntry));
            } else {
                // Each byte is one character and at least one byte in UTF-8: the first kLongestEntry
                // bytes give all that is kept.
                converted.clear();
                platform::appendCp1251AsUtf8(converted, line.substr(0, kLongestEntry));
                entries.append(leadingBytes(converted, kLongestEntry));
            }
            kept = true;
        }
    });
    entries.releaseUnusedRoom();
    if (total)
        *total = count;
    return entries;
}

void sortEntries(ProjectEntries& entries)
{
    entries.sort();
}

void sortEntries(std::vector<std::string>& entries)
{
    ProjectEntries sorted(std::move(entries));
    sorted.sort();
    entries = sorted.texts();
}

} // namespace twinfold
