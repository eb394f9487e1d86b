#include "core/ProjectReader.h"

#include "core/ExtensionMatch.h"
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
    std::string converted; // a Windows-1251 line's first bytes in UTF-8, one buffer for all
    forEachLine(text, [&](std::string_view line) {
        if (isCommentLine(line))
            return;
        match.match(line, utf8);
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
