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
#include <thread>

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
// a lone CR is part of the line. Every piece counts, the one after the last line end too (so an
// empty text is one empty line) unless the text is a slice that another follows, which ends at a
// line end. The lines are views into the text, never copied all at once.
template <typename Take>
void forEachLine(std::string_view text, bool takeRest, Take take)
{
    const char* const data = text.data();
    std::size_t start = 0;
    for (;;) {
        const void* found = std::memchr(data + start, '\n', text.size() - start);
        if (found == nullptr) {
            if (takeRest)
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

// The entries of one slice of the text's lines, and how many it names in all.
struct SliceEntries
{
    ProjectEntries entries;
    std::size_t count = 0;
};

// Each slice keeps at most kMaxProjectEntries of its own: the first slices' then decide which of
// them the whole list keeps.
void readSlice(std::string_view text, bool lastSlice, bool utf8, const std::vector<std::string>& extensions,
               SliceEntries& result)
{
    // Filled apart and handed over at the end: the slices' lists lie side by side, and their ends,
    // moved at each entry, would otherwise share cache lines between the threads.
    SliceEntries out = std::move(result);
    ProjectEntries& entries = out.entries;
    std::size_t& count = out.count;
    ExtensionMatch match(extensions);
    std::string converted; // a Windows-1251 line's first bytes in UTF-8, one buffer for all
    forEachLine(text, lastSlice, [&](std::string_view line) {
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
    result = std::move(out);
}

// A large project is read in slices on several threads at once: matching and keeping its lines took
// some 2 ms of the 99,999 lines a Compare waits for. A slice is at least this large, so a thread
// costs far less than it saves, and a project of a few kilobytes is read on the calling thread.
constexpr std::size_t kSliceBytes = 256 * 1024;
constexpr std::size_t kMaxSlices = 8;

// The text cut into about equal slices, each but the last ending just after an LF, so no line and
// no CR LF is cut; a slice may be empty where one line is longer than a slice.
std::vector<std::string_view> sliceAtLineEnds(std::string_view text)
{
    const std::size_t sliceCount = std::clamp<std::size_t>(text.size() / kSliceBytes, 1, kMaxSlices);
    std::vector<std::string_view> slices;
    std::size_t start = 0;
    for (std::size_t k = 1; k < sliceCount; ++k) {
        std::size_t end = std::max(start, text.size() / sliceCount * k);
        const void* found = std::memchr(text.data() + end, '\n', text.size() - end);
        end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) + 1 : text.size();
        slices.push_back(text.substr(start, end - start));
        start = end;
    }
    slices.push_back(text.substr(start));
    return slices;
}

} // namespace

ProjectEntries LOADPROJECT(int kind, const std::string& path, const std::vector<std::string>& extensions,
                           std::size_t* total, FileFailure* failure)
{
    if (total)
        *total = 0;
    if (failure)
        *failure = {};
    if (kind != kBuildProject && kind != kListFile)
        return {};
    FileFailure unread;
    const std::string bytes = readProject(path, unread);
    if (unread.failed()) {
        if (failure)
            *failure = unread;
        return {};
    }
    // Harbour projects written on Linux are UTF-8; older ones are Windows-1251, whose lines are
    // split and matched as they are and only the kept ones turned into UTF-8. The whole file
    // decides, never a slice.
    std::string_view text = bytes;
    // ASCII is the same in both: its lines are taken as they are.
    const bool utf8 = platform::takeFileTextEncoding(text).utf8 || platform::isAscii(text);
    const std::vector<std::string_view> slices = sliceAtLineEnds(text);
    // The room is taken here, not on the threads, which would each open an allocator arena of
    // their own. The first slice's list becomes the whole list: its text block is reserved for the
    // whole file, whose lines hold all the UTF-8 texts kept. Entries are guessed at one a 16 bytes
    // (a list grows past a guess too small); pages not written cost nothing.
    std::vector<SliceEntries> read(slices.size());
    for (std::size_t k = 0; k < slices.size(); ++k) {
        const std::size_t bytes = k == 0 ? text.size() : slices[k].size();
        read[k].entries.reserveTextBytes(std::min<std::size_t>(bytes, kMaxProjectEntries * kLongestEntry));
        read[k].entries.reserveEntries(std::min<std::size_t>(slices[k].size() / 16 + 1, kMaxProjectEntries));
    }
    {
        std::vector<std::jthread> threads; // joined at the block's end, however it is left
        threads.reserve(slices.size() - 1);
        for (std::size_t k = 1; k < slices.size(); ++k)
            threads.emplace_back([&, k] { readSlice(slices[k], k + 1 == slices.size(), utf8, extensions, read[k]); });
        readSlice(slices[0], slices.size() == 1, utf8, extensions, read[0]);
    }
    // Joined in list order; the first kMaxProjectEntries of the whole file are kept, all counted.
    std::size_t kept = 0;
    for (const SliceEntries& slice : read)
        kept += slice.entries.size();
    ProjectEntries entries = std::move(read[0].entries);
    std::size_t count = read[0].count;
    entries.reserveEntries(std::min(kept, kMaxProjectEntries));
    for (std::size_t k = 1; k < read.size(); ++k) {
        const std::size_t room = kMaxProjectEntries - std::min(count, kMaxProjectEntries);
        entries.appendFirstOf(read[k].entries, std::min(room, read[k].entries.size()));
        count += read[k].count;
        read[k] = {}; // its memory given back before the next is copied
    }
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
