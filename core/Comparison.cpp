#include "core/Comparison.h"

#include "core/DateTime.h"
#include "core/Language.h"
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
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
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

// What the look-up found for one side of an entry, kept small while it waits for its row: the
// folder as an index into the fill's folder table, and for a file found its name as found (only
// when it is not the entry's own), size, time and local date and time.
struct SideFound
{
    std::unique_ptr<std::string> name;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::uint32_t folder = 0;
    std::int16_t year = 0;
    std::uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool found = false;
};

struct EntryFound
{
    std::array<SideFound, 2> sides;
    std::atomic<bool> ready{false};
};

// The folders the rows of a fill record, each held once: the look-up threads add them, the row loop
// hands each row the shared text.
class FolderTable
{
public:
    std::uint32_t add(std::string_view folder)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (const auto known = m_index.find(folder); known != m_index.end())
            return known->second;
        const auto index = static_cast<std::uint32_t>(m_texts.size());
        m_texts.emplace_back(std::string(folder));
        m_index.emplace(m_texts.back().str(), index); // the key views the shared text itself
        return index;
    }
    SharedText text(std::uint32_t index) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts[index];
    }

private:
    mutable std::mutex m_mutex;
    std::deque<SharedText> m_texts; // never moved, so the keys stay valid
    std::unordered_map<std::string_view, std::uint32_t> m_index;
};

// A look-up thread's last folder on one side: a project lists its entries folder by folder, so the
// table is asked only when the folder changes.
struct LastFolder
{
    std::string text;
    std::uint32_t index = 0;
    bool known = false;

    std::uint32_t of(std::string_view folder, FolderTable& table)
    {
        if (!known || folder != text) {
            text.assign(folder);
            index = table.add(folder);
            known = true;
        }
        return index;
    }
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

// Looks up both sides of one entry. The path found on disk is the one recorded, so later commands
// open exactly that file; a missing file records the folder as found, which is where a copy would
// create it.
class EntryLookup
{
public:
    EntryLookup(platform::PathLookup& lookup, FolderTable& folders, const std::string& folder1,
                const std::string& folder2)
        : m_lookup(lookup), m_folders(folders), m_sideFolders{&folder1, &folder2}
    {
    }

    void lookUp(const std::string& projectEntry, EntryFound& into)
    {
        // Project entries come from Windows projects, where "\" separates folders.
        const std::string entry = platform::withFolderSeparators(projectEntry);
        const std::string_view entryName = std::string_view(entry).substr(folderPartOf(entry).size());
        std::array<std::string, 2> where; // each side's path found, or where a copy would create it
        for (std::size_t s = 0; s < 2; ++s) {
            SideFound& side = into.sides[s];
            m_path.assign(*m_sideFolders[s]).append(entry);
            const std::optional<platform::PathLookup::Found> found = findPlainFile(m_lookup, m_path);
            if (!found) {
                where[s] = m_lookup.resolveForCreate(m_path);
                continue;
            }
            where[s] = found->path;
            const std::string_view name = std::string_view(found->path).substr(folderPartOf(found->path).size());
            if (name != entryName)
                side.name = std::make_unique<std::string>(name);
            side.found = true;
            side.size = found->status.size;
            side.modified = found->status.modifiedSeconds;
            const LocalDateTime local = toLocal(side.modified);
            side.year = static_cast<std::int16_t>(local.year);
            side.month = static_cast<std::uint8_t>(local.month);
            side.day = static_cast<std::uint8_t>(local.day);
            side.hour = static_cast<std::uint8_t>(local.hour);
            side.minute = static_cast<std::uint8_t>(local.minute);
            side.second = static_cast<std::uint8_t>(local.second);
        }
        const bool shownOnly = !into.sides[0].found && !into.sides[1].found;
        for (std::size_t s = 0; s < 2; ++s) {
            std::string_view folder = folderPartOf(where[s]);
            if (shownOnly)
                folder = shownPart(folder);
            into.sides[s].folder = m_last[s].of(folder, m_folders);
        }
    }

private:
    platform::PathLookup& m_lookup;
    FolderTable& m_folders;
    std::array<const std::string*, 2> m_sideFolders;
    std::array<LastFolder, 2> m_last;
    std::string m_path;
};

// Fills one side of a row from what its look-up found.
void fillSide(const SideFound& looked, const std::string& entryName, const SharedText& folder, RowSide& side)
{
    side.exact = true;
    side.setPath(folder);
    if (!looked.found)
        return;
    side.file = looked.name ? *looked.name : entryName;
    side.size = looked.size;
    side.found = true;
    side.modifiedSeconds = looked.modified;
    side.date = TableDate{looked.year, looked.month, looked.day};
    side.setTimeOfDay(looked.hour, looked.minute, looked.second);
}

// The row loop's copy of the folder each side had last, so the table is asked only when it changes.
struct RowFolders
{
    std::uint32_t index = 0;
    bool known = false;
    SharedText text;

    const SharedText& of(std::uint32_t wanted, const FolderTable& table)
    {
        if (!known || wanted != index) {
            text = table.text(wanted);
            index = wanted;
            known = true;
        }
        return text;
    }
};

// On a network share every stat is a round trip; the look-ups, which only stat and list folders,
// therefore run on a few threads at once, through one shared look-up so each folder is still listed
// once. The rows are built in entry order on the calling thread as the results come in. A small
// project is looked up on the calling thread alone.
constexpr std::size_t kLookupThreads = 16;
constexpr std::size_t kEntriesPerThread = 64;
// Entries a thread takes at a time: few enough that the first rows can be built at once.
constexpr std::size_t kEntriesPerTake = 32;
constexpr auto kProgressDelay = std::chrono::milliseconds(500);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// The order the threads take the entries in. On a local disk the sorted order, which the row loop
// follows closely. A share answers the look-ups in one folder one after another, so there the
// threads are handed one entry of each folder in turn and work in as many folders at once.
std::vector<std::uint32_t> lookUpOrder(const ProjectEntries& entries, bool acrossFolders)
{
    std::vector<std::uint32_t> order(entries.size());
    if (!acrossFolders) {
        std::iota(order.begin(), order.end(), 0u);
        return order;
    }
    std::unordered_map<std::string_view, std::size_t> groupOf;
    std::vector<std::vector<std::uint32_t>> groups;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        const std::size_t separator = entry.find_last_of("/\\");
        const std::string_view folder(entry.data(), separator == std::string::npos ? 0 : separator);
        const auto [group, added] = groupOf.emplace(folder, groups.size());
        if (added)
            groups.emplace_back();
        groups[group->second].push_back(static_cast<std::uint32_t>(i));
    }
    std::size_t taken = 0;
    for (std::size_t round = 0; taken < order.size(); ++round)
        for (const std::vector<std::uint32_t>& group : groups)
            if (round < group.size())
                order[taken++] = group[round];
    return order;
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
    auto looked = std::make_unique<EntryFound[]>(total);
    const std::vector<std::uint32_t> order =
        lookUpOrder(entries, platform::isOnNetworkShare(folder1) || platform::isOnNetworkShare(folder2));
    std::atomic<std::size_t> next{0}, examined{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable arrived;

    auto work = [&] {
        try {
            EntryLookup entryLookup(*lookup, folders, folder1, folder2);
            for (std::size_t first; (first = next.fetch_add(kEntriesPerTake)) < total && !failed;) {
                const std::size_t last = std::min(total, first + kEntriesPerTake);
                for (std::size_t k = first; k < last; ++k) {
                    EntryFound& into = looked[order[k]];
                    entryLookup.lookUp(entries[order[k]], into);
                    into.ready.store(true, std::memory_order_release);
                }
                examined.fetch_add(last - first, std::memory_order_relaxed);
                { // taken so the row loop cannot miss the wake between its test and its wait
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
    std::vector<std::thread> threads;
    if (threadCount == 1 && progress == nullptr) {
        work();
    } else {
        threads.reserve(threadCount);
        for (std::size_t t = 0; t < threadCount; ++t)
            threads.emplace_back(work);
    }
    auto finishLookUps = [&] {
        for (std::thread& thread : threads)
            thread.join();
        threads.clear();
        lookup.reset(); // its folder listings are not needed by the rows
    };

    // The rows are built while the look-ups run, each as soon as its entry's result is in. The
    // table keeps the previous fill until the new one is whole, so the windows may paint it
    // meanwhile; after half a second they are told how far the look-ups are.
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
    std::vector<WorkRow> rows;
    rows.reserve(total);
    std::string path1;
    std::array<RowFolders, 2> rowFolders;
    try {
        for (std::size_t i = 0; i < total; ++i) {
            if (!looked[i].ready.load(std::memory_order_acquire)) {
                std::unique_lock<std::mutex> lock(mutex);
                while (!looked[i].ready.load(std::memory_order_acquire) && !failed) {
                    arrived.wait_for(lock, kProgressInterval);
                    lock.unlock();
                    report();
                    lock.lock();
                }
                if (failed)
                    break;
            } else if (i % 1024 == 0) {
                report();
            }
            const std::string entry = platform::withFolderSeparators(entries[i]);
            path1.assign(folder1).append(entry);
            const EntryFound& found = looked[i];

            WorkRow row;
            row.nn = static_cast<int>(i) + 1;
            row.side1.setDir(" 1:");
            row.side2.setDir(" 2:");
            std::string entryName = platform::fileNameOf(path1);
            fillSide(found.sides[0], entryName, rowFolders[0].of(found.sides[0].folder, folders), row.side1);
            fillSide(found.sides[1], entryName, rowFolders[1].of(found.sides[1].folder, folders), row.side2);
            const bool found1 = row.side1.found, found2 = row.side2.found;
            if (!found1 && !found2) {
                std::string marker = "  ??? - " + platform::fileNameOf(entry);
                keepShown(marker);
                row.side1.file = marker;
                row.side2.file = std::move(marker);
            }
            applyDecision(decidePair(found1, row.side1.modifiedSeconds, found2, row.side2.modifiedSeconds), word,
                          row);

            std::string fileExt = extensionOf(entryName);
            row.setRunFunc(platform::lowerText(fileExt) == ".dbf" ? "Tablefold" : "WinMerge");
            if (!found1 && !found2) {
                keepShown(entryName);
                keepShown(fileExt);
            }
            row.setEntryName(std::move(entryName)); // after the sides' files, which mostly hold it already
            row.setFileExt(std::move(fileExt)); // after the entry name, whose extension it mostly is

            const std::int64_t icon = pictures.ICON_EXEREAD(path1);
            row.fbmp = pictures.BMPFROMICON(icon);
            if (icon != 0)
                pictures.destroyIcon(icon);
            rows.push_back(std::move(row));
        }
    } catch (...) {
        failed = true;
        finishLookUps();
        for (const WorkRow& row : rows)
            if (row.fbmp != 0)
                pictures.deleteBitmap(row.fbmp);
        throw;
    }
    finishLookUps();
    if (shown)
        progress->examiningDone();
    if (failure) {
        for (const WorkRow& row : rows)
            if (row.fbmp != 0)
                pictures.deleteBitmap(row.fbmp);
        std::rethrow_exception(failure);
    }
    looked.reset();

    // The pictures of the previous fill go once the new one is in place: a fill that cannot be
    // written leaves the table as it was, pictures and all, and takes its own pictures back instead.
    std::vector<std::int64_t> previousBitmaps, newBitmaps;
    for (int r = 1; r <= table.recordCount(); ++r) {
        if (const std::int64_t bitmap = table.record(r).fbmp; bitmap != 0)
            previousBitmaps.push_back(bitmap);
    }
    newBitmaps.reserve(rows.size());
    for (const WorkRow& row : rows)
        if (row.fbmp != 0)
            newBitmaps.push_back(row.fbmp);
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
