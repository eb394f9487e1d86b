#include "platform/PathLookup.h"

#include "platform/Codepage.h"
#include "platform/PathLookupParts.h"

#include <algorithm>

// The part of the look-up that is the same on every system: the folder listings a wildcard needs,
// the bound on what is remembered, and the name rules. How a path itself is found is the system's
// (PathLookup_posix.cpp, PathLookup_win32.cpp).
namespace twinfold::platform {

namespace {

using lookup::kEntryOverhead;
using lookup::slotOf;

// The caches serve the few folders of a Compare; a project of long, all different folder parts would
// otherwise keep each of them. Past this they are read anew.
constexpr std::size_t kCacheLimitBytes = 64u << 20;

// Code points of a lowered text; an invalid byte stands for itself so it still matches only itself.
std::u32string lowerCodePoints(const std::string& text)
{
    const std::string lowered = lowerText(text);
    std::u32string out;
    out.reserve(lowered.size());
    for (std::size_t pos = 0; pos < lowered.size();) {
        const auto b0 = static_cast<unsigned char>(lowered[pos]);
        // Outside the range of code points, so a stray byte never equals a real character.
        out.push_back(nextCodePoint(lowered, pos).value_or(0x110000 + b0));
    }
    return out;
}

} // namespace

void PathLookup::addCachedBytes(std::size_t bytes)
{
    m_cachedBytes.fetch_add(bytes, std::memory_order_relaxed);
}

namespace {

// The memory of each thread, innermost first; a thread may hold one for each of a few objects.
thread_local PathLookup::ThreadMemory* t_memory = nullptr;

} // namespace

PathLookup::ThreadMemory::ThreadMemory(PathLookup& lookup) : m_lookup(lookup), m_outer(t_memory)
{
    m_generation = lookup.m_generation.load(std::memory_order_acquire);
    t_memory = this;
}

PathLookup::ThreadMemory::~ThreadMemory()
{
    t_memory = m_outer;
}

template <typename Slot>
Slot* PathLookup::ThreadMemory::Remembered<Slot>::find(const std::string& key) const
{
    for (std::size_t i = 0; i < slots.size() && slots[i]; ++i)
        if (keys[i] == key)
            return slots[i].get();
    return nullptr;
}

template <typename Slot>
void PathLookup::ThreadMemory::Remembered<Slot>::keep(const std::string& key, std::shared_ptr<Slot> slot)
{
    const std::size_t at = next++ % slots.size();
    keys[at] = key;
    slots[at] = std::move(slot);
}

template <typename Slot>
void PathLookup::ThreadMemory::Remembered<Slot>::clear()
{
    for (std::size_t i = 0; i < slots.size(); ++i) {
        keys[i].clear();
        slots[i].reset();
    }
    next = 0;
}

PathLookup::ThreadMemory* PathLookup::memoryOfThisThread()
{
    ThreadMemory* memory = t_memory;
    while (memory != nullptr && &memory->m_lookup != this)
        memory = memory->m_outer;
    if (memory == nullptr)
        return nullptr;
    if (const std::uint64_t generation = m_generation.load(std::memory_order_acquire);
        generation != memory->m_generation) {
        memory->m_generation = generation;
        memory->m_folders.clear();
        memory->m_listings.clear();
    }
    return memory;
}

template <typename Slot, typename Map>
Slot& PathLookup::slotRemembered(PathLookup::ThreadMemory::Remembered<Slot> PathLookup::ThreadMemory::*remembered,
                                 Map& map, const std::string& key, std::shared_ptr<Slot>& hold)
{
    ThreadMemory* memory = memoryOfThisThread();
    if (memory != nullptr)
        if (Slot* known = (memory->*remembered).find(key))
            return *known;
    hold = slotOf(m_mutex, map, key);
    if (memory != nullptr)
        (memory->*remembered).keep(key, hold);
    return *hold;
}

PathLookup::FolderSlot& PathLookup::folderSlot(const std::string& folder, std::shared_ptr<FolderSlot>& hold)
{
    return slotRemembered(&ThreadMemory::m_folders, m_folders, folder, hold);
}

PathLookup::Listing& PathLookup::listing(const std::string& folder, std::shared_ptr<Listing>& hold)
{
    Listing& slot = slotRemembered(&ThreadMemory::m_listings, m_listings, folder, hold);
    // Read outside the lock, so other folders are listed meanwhile; a second thread that wants this
    // one waits here for the first.
    std::call_once(slot.listed, [&] {
        const std::vector<std::string> names = folderEntriesAsListed(folder);
        slot.names = lookup::NameBlock(names);
        slot.namesRead = true;
        std::size_t bytes = kEntryOverhead + folder.size();
        for (const std::string& entry : names)
            bytes += kEntryOverhead + entry.size();
        addCachedBytes(bytes);
    });
    return slot;
}

void PathLookup::keepCachesBounded()
{
    if (m_cachedBytes.load(std::memory_order_relaxed) <= kCacheLimitBytes)
        return;
    // A thread still at work in a slot keeps it alive through its own hold.
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    if (m_cachedBytes.load(std::memory_order_relaxed) > kCacheLimitBytes) {
        m_listings.clear();
        m_folders.clear();
        m_cachedBytes.store(0, std::memory_order_relaxed);
        m_generation.fetch_add(1, std::memory_order_release);
    }
}

std::optional<PathLookup::Found> PathLookup::findFirstPlainFile(const std::string& pattern)
{
    keepCachesBounded();
    const std::string wanted = withFolderSeparators(pattern);
    const std::string name = fileNameOf(wanted);
    if (name.empty())
        return std::nullopt;
    if (!hasWildcard(name)) {
        auto found = resolve(wanted);
        if (!found || !found->status.isPlainFile())
            return std::nullopt;
        return found;
    }

    std::string folder = folderOf(wanted);
    if (!folder.empty()) {
        const std::optional<std::string> found = resolvedFolder(folder);
        if (!found)
            return std::nullopt;
        folder = *found;
    }
    std::shared_ptr<Listing> hold;
    const Listing& names = listing(folder, hold);
    std::vector<std::string_view> matches;
    std::string entry;
    for (std::size_t i = 0; i < names.names.size(); ++i) {
        entry.assign(names.names[i]);
        if (wildcardMatch(name, entry))
            matches.push_back(names.names[i]);
    }
    std::sort(matches.begin(), matches.end());
    for (const std::string_view match : matches) {
        const std::string candidate = joinPath(folder, match);
        const FileStatus status = fileStatus(candidate);
        if (status.isPlainFile())
            return Found{candidate, status};
    }
    return std::nullopt;
}

void PathLookup::noteMade(const std::string& path)
{
    const std::string wanted = withForwardSlashes(path);
    const std::string name = fileNameOf(wanted);
    std::string folder = folderOf(wanted);
    // Keyed as resolvedFolder and the walk key them: without the trailing "/", the root itself kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (name.empty())
        return;
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    const auto it = m_listings.find(folder);
    // A folder not listed yet shows the file when it is.
    if (it == m_listings.end() || !it->second->namesRead)
        return;
    Listing& listed = *it->second;
    // Not searched for first, which would cost a pass over the folder's names per file made: a name
    // held twice (one gone and made again since the listing) finds the same file either way.
    listed.names.push_back(name);
    std::size_t bytes = kEntryOverhead + name.size();
    if (listed.loweredMade &&
        lookup::addLowered(listed.byLoweredName, listed.names, lowerText(name),
                           static_cast<std::uint32_t>(listed.names.size() - 1)))
        bytes += kEntryOverhead + name.size();
    addCachedBytes(bytes);
}

void PathLookup::forget()
{
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    m_listings.clear();
    m_folders.clear();
    m_cachedBytes.store(0, std::memory_order_relaxed);
    m_generation.fetch_add(1, std::memory_order_release);
}

std::string withForwardSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string withoutTrailingBlanksAndDots(const std::string& name)
{
    const std::size_t end = name.find_last_not_of(" .");
    return end == std::string::npos ? name : name.substr(0, end + 1);
}

bool hasWildcard(const std::string& name)
{
    return name.find_first_of("*?") != std::string::npos;
}

bool wildcardMatch(const std::string& pattern, const std::string& name)
{
    const std::u32string p = lowerCodePoints(pattern);
    const std::u32string n = lowerCodePoints(name);
    // Greedy matching that backs up to the last "*": linear in practice, never exponential.
    std::size_t pi = 0, ni = 0;
    std::size_t starP = std::u32string::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == U'*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::u32string::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}

} // namespace twinfold::platform
