#include "core/Comparison.h"

#include "core/DateTime.h"
#include "core/Language.h"
#include "core/Text.h"
#include "platform/Codepage.h"
#include "platform/FileSystem.h"
#include "platform/PathLookup.h"
#include "platform/PathText.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace twinfold {

namespace {

std::string withTrailingSlash(std::string folder)
{
    return platform::withTrailingSeparator(platform::withFolderSeparators(std::move(folder)));
}

// Find-first-file semantics: the first matching entry that is a plain, visible file (on Windows no
// system file either); a named pipe, a socket or a device under the name is no file and counts as
// missing. Wildcards are honoured only here, in the comparison's look-up.
std::optional<platform::PathLookup::Found> findPlainFile(platform::PathLookup& lookup,
                                                         const std::string& path)
{
    if (platform::hasWildcard(platform::fileNameOf(path)))
        return lookup.findFirstPlainFile(path);
    auto found = lookup.resolve(path);
    if (!found || !found->status.isPlainFile())
        return std::nullopt;
    return found;
}

// What the look-up found for one side of an entry: the file, or where a copy would create it.
struct SideLookup
{
    std::optional<platform::PathLookup::Found> found;
    std::string createPath;
};

SideLookup lookUpSide(platform::PathLookup& lookup, const std::string& path)
{
    SideLookup looked;
    looked.found = findPlainFile(lookup, path);
    if (!looked.found)
        looked.createPath = lookup.resolveForCreate(path);
    return looked;
}

// One copy of each folder's path for all the rows of a fill. A project lists its entries folder by
// folder, so the folder of the previous row on the same side is tried first.
class FolderTexts
{
public:
    SharedText folder(std::string_view path)
    {
        if (path == m_last.str())
            return m_last;
        const auto known = m_folders.find(path);
        if (known != m_folders.end()) {
            m_last = known->second;
        } else {
            m_last = SharedText(std::string(path));
            m_folders.emplace(m_last.str(), m_last); // the key views the shared text itself
        }
        return m_last;
    }

private:
    std::unordered_map<std::string_view, SharedText> m_folders;
    SharedText m_last;
};

std::string_view folderPartOf(const std::string& path)
{
    const auto slash = platform::lastSeparator(path);
    return slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash + 1);
}

// Fills one side of a row from the looked-up path; the path found on disk is the one recorded, so
// later commands open exactly that file. A missing file still records the folder as found, which is
// where a copy would create it.
bool fillSide(const SideLookup& looked, RowSide& side, FolderTexts& folders)
{
    side.exact = true;
    if (!looked.found) {
        side.setPath(folders.folder(folderPartOf(looked.createPath)));
        return false;
    }
    const platform::PathLookup::Found& found = *looked.found;
    side.setPath(folders.folder(folderPartOf(found.path)));
    side.file = platform::fileNameOf(found.path);
    side.size = found.status.size;
    side.found = true;
    side.modifiedSeconds = found.status.modifiedSeconds;
    const LocalDateTime local = toLocal(side.modifiedSeconds);
    side.date =
        TableDate{local.year, static_cast<std::uint8_t>(local.month), static_cast<std::uint8_t>(local.day)};
    side.setTimeOfDay(local.hour, local.minute, local.second);
    return true;
}

// On a network share every stat is a round trip; the look-ups, which only stat and list folders,
// therefore run on a few threads at once, through one shared look-up so each folder is still listed
// once. Each entry's result lands in its own slot, so the rows come out as a serial run makes them.
// A small project is looked up on the calling thread alone.
constexpr std::size_t kLookupThreads = 16;
constexpr std::size_t kEntriesPerThread = 64;
constexpr auto kProgressDelay = std::chrono::milliseconds(500);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

std::vector<std::array<SideLookup, 2>> lookUpEntries(const std::vector<std::string>& entries,
                                                     const std::string& folder1, const std::string& folder2,
                                                     CompareProgress* progress)
{
    const std::size_t total = entries.size();
    std::vector<std::array<SideLookup, 2>> results(total);
    platform::PathLookup lookup;
    std::atomic<std::size_t> next{0}, examined{0};
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t running = 0;

    auto work = [&] {
        try {
            std::string path;
            for (std::size_t i; (i = next.fetch_add(1)) < total;) {
                // Project entries come from Windows projects, where "\" separates folders.
                const std::string entry = platform::withFolderSeparators(entries[i]);
                results[i][0] = lookUpSide(lookup, path.assign(folder1).append(entry));
                results[i][1] = lookUpSide(lookup, path.assign(folder2).append(entry));
                examined.fetch_add(1, std::memory_order_relaxed);
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex);
            if (!failure)
                failure = std::current_exception();
            next.store(total); // the others stop after their current entry
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (--running == 0)
            finished.notify_all();
    };

    const std::size_t threadCount = std::clamp<std::size_t>(total / kEntriesPerThread, 1, kLookupThreads);
    if (threadCount == 1 && progress == nullptr) {
        running = 1;
        work();
    } else {
        std::vector<std::thread> threads;
        threads.reserve(threadCount);
        running = threadCount;
        for (std::size_t t = 0; t < threadCount; ++t)
            threads.emplace_back(work);
        // The calling thread only reports: after half a second, how far the look-ups are, so the
        // windows can show it and keep themselves painted.
        const auto start = std::chrono::steady_clock::now();
        bool shown = false;
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (running > 0) {
                const auto now = std::chrono::steady_clock::now();
                const auto wakeAt =
                    now < start + kProgressDelay ? start + kProgressDelay : now + kProgressInterval;
                if (finished.wait_until(lock, wakeAt, [&] { return running == 0; }))
                    break;
                if (progress != nullptr) {
                    lock.unlock();
                    progress->examining(examined.load(std::memory_order_relaxed), total);
                    shown = true;
                    lock.lock();
                }
            }
        }
        for (std::thread& thread : threads)
            thread.join();
        if (shown)
            progress->examiningDone();
    }
    if (failure)
        std::rethrow_exception(failure);
    return results;
}

void applyDecision(PairState state, const char* word, WorkRow& row)
{
    row.lcopySet = true;
    switch (state) {
    case PairState::Equal:
        row.lcopy = false;
        break;
    case PairState::NewerOnOne:
    case PairState::OnlyOnOne:
        row.side1.setStatus(word);
        row.lcopy = true;
        break;
    case PairState::NewerOnTwo:
    case PairState::OnlyOnTwo:
        row.side2.setStatus(word);
        row.lcopy = true;
        break;
    case PairState::MissingBoth:
        row.side1.setStatus(kMissingBothStatus);
        row.side2.setStatus(kMissingBothStatus);
        row.lcopy = true;
        break;
    }
}

// A row of an entry found in neither folder only shows its texts: no command opens, copies or
// archives through them. They are kept to this many bytes (a whole character at the end), so that
// 99,999 such rows of long project lines stay small; a path Windows can name is shorter.
constexpr std::size_t kShownTextOfNoFile = 260;

void keepShown(std::string& text)
{
    if (text.size() <= kShownTextOfNoFile)
        return;
    std::size_t end = kShownTextOfNoFile;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    text.shrink_to_fit();
}

} // namespace

PairState decidePair(bool found1, std::int64_t modified1, bool found2, std::int64_t modified2)
{
    if (found1 && found2) {
        if (modified1 == modified2)
            return PairState::Equal;
        return modified2 > modified1 ? PairState::NewerOnTwo : PairState::NewerOnOne;
    }
    if (found1)
        return PairState::OnlyOnOne;
    if (found2)
        return PairState::OnlyOnTwo;
    return PairState::MissingBoth;
}

const char* statusWord(int nPubLang)
{
    return pickText(nPubLang, "новый", "new");
}

void SAVEDBF(const std::vector<std::string>& entries, std::string folder1, std::string folder2,
             WorkTable& table, FileTypePictures& pictures, int nPubLang, CompareProgress* progress)
{
    const char* word = statusWord(nPubLang);
    folder1 = withTrailingSlash(std::move(folder1));
    folder2 = withTrailingSlash(std::move(folder2));

    // One look-up for the whole fill: each folder is listed at most once, however many entries
    // fall back to the case-blind search in it. It runs while the table still holds the previous
    // fill, which the windows may paint meanwhile.
    const std::vector<std::array<SideLookup, 2>> looked = lookUpEntries(entries, folder1, folder2, progress);

    // The pictures of the previous fill go once the new one is in place: a fill that cannot be
    // written leaves the table as it was, pictures and all, and takes its own pictures back instead.
    std::vector<std::int64_t> previousBitmaps, newBitmaps;
    for (int r = 1; r <= table.recordCount(); ++r) {
        if (const std::int64_t bitmap = table.record(r).fbmp; bitmap != 0)
            previousBitmaps.push_back(bitmap);
    }
    newBitmaps.reserve(entries.size());
    table.clear();
    table.reserve(entries.size());
    std::string path1;
    FolderTexts folders1, folders2;
    int nn = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string entry = platform::withFolderSeparators(entries[i]);
        path1.assign(folder1).append(entry);

        WorkRow row;
        row.nn = ++nn;
        row.side1.setDir(" 1:");
        row.side2.setDir(" 2:");
        row.entryName = platform::fileNameOf(path1);

        const std::int64_t icon = pictures.ICON_EXEREAD(path1);
        row.fbmp = pictures.BMPFROMICON(icon);
        if (icon != 0)
            pictures.destroyIcon(icon);
        if (row.fbmp != 0)
            newBitmaps.push_back(row.fbmp);

        const bool found1 = fillSide(looked[i][0], row.side1, folders1);
        const bool found2 = fillSide(looked[i][1], row.side2, folders2);
        if (!found1 && !found2) {
            const std::string marker = "  ??? - " + platform::fileNameOf(entry);
            row.side1.file = marker;
            row.side2.file = marker;
        }
        applyDecision(decidePair(found1, row.side1.modifiedSeconds, found2, row.side2.modifiedSeconds), word,
                      row);

        std::string fileExt = extensionOf(row.entryName);
        row.setRunFunc(platform::lowerText(fileExt) == ".dbf" ? "Tablefold" : "WinMerge");
        if (!found1 && !found2) {
            for (RowSide* side : {&row.side1, &row.side2}) {
                std::string folder = side->path();
                keepShown(folder);
                if (folder.size() != side->path().size())
                    side->setPath(std::move(folder));
                keepShown(side->file);
            }
            keepShown(row.entryName);
            keepShown(fileExt);
        }
        row.setFileExt(std::move(fileExt)); // after the entry name, whose extension it mostly is
        table.append(std::move(row));
    }
    try {
        table.commit();
    } catch (const TableError&) {
        for (const std::int64_t bitmap : newBitmaps)
            pictures.deleteBitmap(bitmap);
        throw;
    }
    for (const std::int64_t bitmap : previousBitmaps)
        pictures.deleteBitmap(bitmap);
}

} // namespace twinfold
