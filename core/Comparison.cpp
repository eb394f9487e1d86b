#include "core/Comparison.h"

#include "core/DateTime.h"
#include "core/Language.h"
#include "core/LookUpOrder.h"
#include "core/Text.h"
#include "platform/Codepage.h"
#include "platform/FileSystem.h"
#include "platform/Memory.h"
#include "platform/PathLookup.h"
#include "platform/PathText.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <future>
#include <memory>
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

// The folders the rows of a fill record, each held once: the look-up threads add them and hand
// each row the shared text.
class FolderTable
{
public:
    SharedText add(std::string_view folder)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (const auto known = m_index.find(folder); known != m_index.end())
            return known->second;
        SharedText text{std::string(folder)};
        m_index.emplace(text.str(), text); // the key views the shared text itself
        return text;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::string_view, SharedText> m_index;
};

// The folders a look-up thread met last on one side, so the table's lock is taken only for a folder
// it has not met lately: a project sorted by file name goes from folder to folder entry by entry.
class RecentFolders
{
public:
    SharedText of(std::string_view folder, FolderTable& table)
    {
        for (std::size_t i = 0; i < m_used; ++i)
            if (m_folders[i].str() == folder)
                return m_folders[i].take();
        SharedTextSupply& taken = m_folders[m_used < m_folders.size() ? m_used++ : m_nextOut++ % m_folders.size()];
        taken.reset(table.add(folder));
        return taken.take();
    }

private:
    std::array<SharedTextSupply, 8> m_folders;
    std::size_t m_used = 0, m_nextOut = 0;
};

std::string_view folderPartOf(std::string_view path)
{
    const auto slash = platform::lastSeparator(path);
    return slash == std::string::npos ? std::string_view() : path.substr(0, slash + 1);
}

// A row of an entry found in neither folder only shows its texts: no command opens, copies or
// archives through them. They are kept to this many bytes (a whole character at the end), so that
// 99,999 such rows of long project lines stay small; a path Windows can name is shorter.
constexpr std::size_t kShownTextOfNoFile = 260;

std::string_view shownPart(std::string_view text)
{
    return leadingBytes(text, kShownTextOfNoFile);
}

void keepShown(std::string& text)
{
    if (text.size() > kShownTextOfNoFile) {
        text.resize(shownPart(text).size());
        text.shrink_to_fit();
    }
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

// Looks up both sides of one entry and makes its row, all but the file-type picture, which only the
// calling thread may ask for. The path found on disk is the one recorded, so later commands open
// exactly that file; a missing file records the folder as found, which is where a copy would create
// it. One a look-up thread: it owns its local time converter and its memory of the last folders.
class RowLookup
{
public:
    RowLookup(platform::PathLookup& lookup, FolderTable& folders, const std::string& folder1,
              const std::string& folder2, const char* statusWord)
        : m_lookup(lookup), m_memory(lookup), m_folders(folders), m_sideFolders{&folder1, &folder2},
          m_statusWord(statusWord)
    {
    }

    void lookUp(std::string_view projectEntry, std::size_t index, WorkRow& row)
    {
        // Project entries come from Windows projects, where "\" separates folders.
        m_entry.assign(projectEntry);
        m_entry = platform::withFolderSeparators(std::move(m_entry)); // the buffer kept from entry to entry
        const std::string& entry = m_entry;
        row.nn = static_cast<int>(index) + 1;
        row.side1.setDir(" 1:");
        row.side2.setDir(" 2:");
        std::string entryName = platform::fileNameOf(entry);
        std::array<std::string, 2>& where = m_where; // each side's path found, or where a copy would create it
        for (std::size_t s = 0; s < 2; ++s) {
            RowSide& side = row.side(static_cast<int>(s) + 1);
            side.exact = true;
            m_path.assign(*m_sideFolders[s]).append(entry);
            std::optional<platform::PathLookup::Found> found = findPlainFile(m_lookup, m_path);
            if (!found) {
                where[s] = m_lookup.resolveForCreate(m_path);
                continue;
            }
            where[s] = std::move(found->path);
            const std::string_view name = std::string_view(where[s]).substr(folderPartOf(where[s]).size());
            side.file = name;
            side.size = found->status.size;
            side.found = true;
            side.modifiedSeconds = found->status.modifiedSeconds;
            const LocalDateTime local = toLocal(side.modifiedSeconds, m_clock);
            side.date = TableDate{static_cast<std::int16_t>(local.year), static_cast<std::uint8_t>(local.month),
                                  static_cast<std::uint8_t>(local.day)};
            side.setTimeOfDay(local.hour, local.minute, local.second);
        }
        const bool found1 = row.side1.found, found2 = row.side2.found;
        for (std::size_t s = 0; s < 2; ++s) {
            std::string_view folder = folderPartOf(where[s]);
            if (!found1 && !found2)
                folder = shownPart(folder);
            row.side(static_cast<int>(s) + 1).setPath(m_recent[s].of(folder, m_folders));
        }
        if (!found1 && !found2) {
            std::string marker = "  ??? - " + platform::fileNameOf(entry);
            keepShown(marker);
            row.side1.file = marker;
            row.side2.file = std::move(marker);
        }
        applyDecision(decidePair(found1, row.side1.modifiedSeconds, found2, row.side2.modifiedSeconds),
                      m_statusWord, row);

        std::string fileExt = extensionOf(entryName);
        row.setRunFunc(platform::lowerText(fileExt) == ".dbf" ? "Tablefold" : "WinMerge");
        if (!found1 && !found2) {
            keepShown(entryName);
            keepShown(fileExt);
        }
        row.setEntryName(std::move(entryName)); // after the sides' files, which mostly hold it already
        row.setFileExt(std::move(fileExt)); // after the entry name, whose extension it mostly is
    }

private:
    platform::PathLookup& m_lookup;
    platform::PathLookup::ThreadMemory m_memory;
    platform::LocalTimeConverter m_clock;
    FolderTable& m_folders;
    std::array<const std::string*, 2> m_sideFolders;
    const char* m_statusWord;
    std::array<RecentFolders, 2> m_recent;
    std::string m_path, m_entry;
    std::array<std::string, 2> m_where;
};

// The rows of a fill are some 18 MB that come fresh from the system each Compare, and its first
// write to each page is a page fault of a few microseconds, some 4,000 of them one after another
// when the rows are made. Touched first on a few threads at once, they cost less than half of that.
void faultIn(void* block, std::size_t bytes)
{
    constexpr std::size_t kPage = 4096, kSlice = std::size_t(2) << 20, kMostThreads = 6;
    const std::size_t slices = std::min(kMostThreads, bytes / kSlice);
    if (slices < 2)
        return;
    char* const start = static_cast<char*>(block);
    std::vector<std::jthread> touching; // joined when they go, however the function is left
    touching.reserve(slices);
    for (std::size_t t = 0; t < slices; ++t)
        touching.emplace_back([=] {
            const std::size_t end = bytes * (t + 1) / slices;
            for (std::size_t at = bytes * t / slices; at < end; at += kPage)
                start[at] = 0; // before the rows are made in it: nothing of theirs is there yet
        });
}

// On a network share every stat is a round trip; the look-ups, which only stat and list folders,
// therefore run on a few threads at once, through one shared look-up so each folder is still listed
// once. Each thread makes the rows of the entries it looks up; the calling thread adds their pictures
// as they come in. A small project is looked up on the calling thread alone.
constexpr std::size_t kLookupThreads = 16;
constexpr std::size_t kEntriesPerThread = 64;
// Entries a thread takes at a time: few enough that the first rows can be built at once.
constexpr std::size_t kEntriesPerTake = 32;
constexpr auto kProgressDelay = std::chrono::milliseconds(500);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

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

void SAVEDBF(const ProjectEntries& entries, std::string folder1, std::string folder2, WorkTable& table,
             FileTypePictures& pictures, int nPubLang, CompareProgress* progress)
{
    const char* word = statusWord(nPubLang);
    folder1 = withTrailingSlash(std::move(folder1));
    folder2 = withTrailingSlash(std::move(folder2));
    const std::size_t total = entries.size();
    platform::takeLargeBlocksApart();


    // One look-up for the whole fill: each folder is listed at most once, however many entries
    // fall back to the case-blind search in it.
    auto lookup = std::make_unique<platform::PathLookup>();
    FolderTable folders;
    // Each row is made in its place by the thread that looks its entry up; the calling thread then
    // adds its picture, in the order the entries are handed out. That order is worked out beside
    // the rows, which take a while to come into being.
    auto orderComing = std::async(std::launch::async, [&entries] { return lookUpOrder(entries); });
    std::vector<WorkRow> rows;
    rows.reserve(total);
    faultIn(rows.data(), total * sizeof(WorkRow));
    rows.resize(total);
    auto made = std::make_unique<std::atomic<bool>[]>(total);
    const std::vector<std::uint32_t> order = orderComing.get();
    std::atomic<std::size_t> next{0}, examined{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable arrived;

    auto work = [&] {
        try {
            RowLookup rowLookup(*lookup, folders, folder1, folder2, word);
            for (std::size_t first; (first = next.fetch_add(kEntriesPerTake)) < total && !failed;) {
                const std::size_t last = std::min(total, first + kEntriesPerTake);
                for (std::size_t k = first; k < last; ++k) {
                    const std::uint32_t index = order[k];
                    rowLookup.lookUp(entries[index], index, rows[index]);
                    made[index].store(true, std::memory_order_release);
                }
                examined.fetch_add(last - first, std::memory_order_relaxed);
                { // taken so the picture loop cannot miss the wake between its test and its wait
                    std::lock_guard<std::mutex> lock(mutex);
                }
                arrived.notify_all();
            }
        } catch (...) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                failed = true;
            }
            arrived.notify_all();
        }
    };

    const std::size_t threadCount = std::clamp<std::size_t>(total / kEntriesPerThread, 1, kLookupThreads);
    // Joined however the function is left: a thread that cannot be started leaves the others to
    // finish their look-ups into rows that still exist.
    std::vector<std::jthread> threads;
    if (threadCount == 1 && progress == nullptr) {
        work();
    } else {
        threads.reserve(threadCount);
        for (std::size_t t = 0; t < threadCount; ++t)
            threads.emplace_back(work);
    }
    auto finishLookUps = [&] {
        for (std::jthread& thread : threads)
            thread.join();
        threads.clear();
        lookup.reset(); // its folder listings are not needed by the rows
    };
    // The pictures of the previous fill go once the new one is in place: a fill that cannot be
    // written leaves the table as it was, pictures and all, and takes its own pictures back instead.
    // Both lists are made while the look-up threads run.
    std::vector<std::int64_t> previousBitmaps, newBitmaps;
    // The pictures given to the rows so far are taken back when the fill goes no further.
    auto takePicturesBack = [&] {
        for (const std::int64_t bitmap : newBitmaps)
            pictures.deleteBitmap(bitmap);
    };

    // The pictures are added while the look-ups run, each as soon as its row is made. The table
    // keeps the previous fill until the new one is whole, so the windows may paint it meanwhile;
    // after half a second they are told how far the look-ups are.
    const auto start = std::chrono::steady_clock::now();
    auto nextReport = start + kProgressDelay;
    bool shown = false;
    auto report = [&] {
        if (progress == nullptr || std::chrono::steady_clock::now() < nextReport)
            return;
        progress->examining(examined.load(std::memory_order_relaxed), total);
        shown = true;
        nextReport = std::chrono::steady_clock::now() + kProgressInterval;
    };
    std::string path1;
    try {
        for (int r = 1; r <= table.recordCount(); ++r) {
            if (const std::int64_t bitmap = table.record(r).fbmp; bitmap != 0)
                previousBitmaps.push_back(bitmap);
        }
        newBitmaps.reserve(total);
        for (std::size_t k = 0; k < total; ++k) {
            const std::size_t i = order[k];
            if (!made[i].load(std::memory_order_acquire)) {
                std::unique_lock<std::mutex> lock(mutex);
                while (!made[i].load(std::memory_order_acquire) && !failed) {
                    arrived.wait_for(lock, kProgressInterval);
                    lock.unlock();
                    report();
                    lock.lock();
                }
                if (failed)
                    break;
            } else if (k % 1024 == 0) {
                report();
            }
            path1.assign(folder1).append(platform::withFolderSeparators(std::string(entries[i])));
            const std::int64_t icon = pictures.ICON_EXEREAD(path1);
            rows[i].fbmp = pictures.BMPFROMICON(icon);
            if (rows[i].fbmp != 0)
                newBitmaps.push_back(rows[i].fbmp);
            if (icon != 0)
                pictures.destroyIcon(icon);
        }
    } catch (...) {
        failed = true;
        finishLookUps();
        takePicturesBack();
        throw;
    }
    finishLookUps();
    if (shown)
        progress->examiningDone();
    if (failure) {
        takePicturesBack();
        std::rethrow_exception(failure);
    }
    made.reset();

    table.replaceRows(std::move(rows));
    try {
        table.commit();
    } catch (const TableError&) {
        for (const std::int64_t bitmap : newBitmaps)
            pictures.deleteBitmap(bitmap);
        throw;
    }
    for (const std::int64_t bitmap : previousBitmaps)
        pictures.deleteBitmap(bitmap);
    // What the look-ups and the previous rows held lies free in the heap, much of it in the look-up
    // threads' own arenas, which the allocator would otherwise keep for the rest of the run.
    platform::giveBackFreedMemory();
}

} // namespace twinfold
