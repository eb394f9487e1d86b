#include "platform/PathLookup.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <climits>

namespace twinfold::platform {

namespace {

// What a cached text costs beside its characters: its string and its node in the map.
constexpr std::size_t kEntryOverhead = 64;
// The caches serve the few folders of a Compare; a project of long, all different folder parts would
// otherwise keep each of them. Past this they are read anew.
constexpr std::size_t kCacheLimitBytes = 64u << 20;

std::vector<std::string> splitParts(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string::npos ? path.size() : slash;
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

std::string joined(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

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

// The slot of a key, made when missing. Most calls find it, under the shared lock that threads may
// hold together.
template <typename Map>
typename Map::mapped_type slotOf(std::shared_mutex& mutex, Map& map, const std::string& key)
{
    {
        std::shared_lock<std::shared_mutex> lock(mutex);
        if (auto it = map.find(key); it != map.end())
            return it->second;
    }
    std::unique_lock<std::shared_mutex> lock(mutex);
    typename Map::mapped_type& held = map[key];
    if (!held)
        held = std::make_shared<typename Map::mapped_type::element_type>();
    return held;
}

} // namespace

void PathLookup::addCachedBytes(std::size_t bytes)
{
    m_cachedBytes.fetch_add(bytes, std::memory_order_relaxed);
}

std::shared_ptr<PathLookup::Listing> PathLookup::listing(const std::string& folder)
{
    const std::shared_ptr<Listing> slot = slotOf(m_mutex, m_listings, folder);
    // Read outside the lock, so other folders are listed meanwhile; a second thread that wants this
    // one waits here for the first.
    std::call_once(slot->listed, [&] {
        slot->names = folderEntriesAsListed(folder);
        slot->namesRead = true;
        std::size_t bytes = kEntryOverhead + folder.size();
        for (const std::string& entry : slot->names)
            bytes += kEntryOverhead + entry.size();
        addCachedBytes(bytes);
    });
    return slot;
}

std::optional<std::string> PathLookup::caseBlindMatch(const std::string& folder, const std::string& name)
{
    const std::shared_ptr<Listing> slot = listing(folder);
    std::call_once(slot->lowered, [&] {
        std::size_t bytes = kEntryOverhead + folder.size();
        // Of the names that differ only in letter case, the first in byte order: the one Windows
        // would take. std::string compares as unsigned bytes.
        for (const std::string& entry : slot->names) {
            const auto [held, added] = slot->byLoweredName.emplace(lowerText(entry), entry);
            if (added)
                bytes += 2 * (kEntryOverhead + entry.size());
            else if (entry < held->second)
                held->second = entry;
        }
        slot->loweredMade = true;
        addCachedBytes(bytes);
    });
    auto match = slot->byLoweredName.find(lowerText(name));
    if (match == slot->byLoweredName.end())
        return std::nullopt;
    return match->second;
}

std::optional<std::string> PathLookup::nearName(const std::string& folder, const std::string& name)
{
    const std::string bare = withoutTrailingBlanksAndDots(name);
    if (bare != name && fileStatus(joined(folder, bare)).exists)
        return bare;
    if (std::optional<std::string> match = caseBlindMatch(folder, bare))
        return match;
    // A Linux name may itself end with a blank or a dot: one in another letter case is found too.
    if (bare != name)
        return caseBlindMatch(folder, name);
    return std::nullopt;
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
    }
}

std::optional<PathLookup::Found> PathLookup::resolve(const std::string& path)
{
    keepCachesBounded();
    const std::string wanted = withForwardSlashes(path);
    // The system opens no longer path; asking would only fill the caches with folders of nothing.
    if (wanted.empty() || wanted.size() >= PATH_MAX)
        return std::nullopt;
    FileStatus status = fileStatus(wanted);
    if (status.exists)
        return Found{wanted, status};

    const std::string name = fileNameOf(wanted);
    const std::string folder = folderOf(wanted);
    if (folder.empty() || name.empty() || name == "." || name == "..")
        return resolveLevelByLevel(wanted);
    // A missing file costs one stat and a search of its folder's listing: the folder itself is
    // resolved once per object, however many entries live in it.
    const std::optional<std::string> foundFolder = resolvedFolder(folder);
    if (!foundFolder)
        return std::nullopt;
    std::string candidate = joined(*foundFolder, name);
    if (candidate != wanted) {
        status = fileStatus(candidate);
        if (status.exists)
            return Found{candidate, status};
    }
    const std::optional<std::string> match = nearName(*foundFolder, name);
    if (!match)
        return std::nullopt;
    candidate = joined(*foundFolder, *match);
    status = fileStatus(candidate);
    if (!status.exists)
        return std::nullopt;
    return Found{candidate, status};
}

std::optional<PathLookup::Found> PathLookup::resolveLevelByLevel(const std::string& wanted)
{
    std::string current = wanted[0] == '/' ? "/" : "";
    for (const std::string& part : splitParts(wanted)) {
        if (part == ".")
            continue;
        const std::string exact = joined(current, part);
        // ".." climbs out as written: Harbour projects do that, and it has no letter case to match.
        if (part == ".." || fileStatus(exact).exists) {
            current = exact;
            continue;
        }
        const std::optional<std::string> match = nearName(current, part);
        if (!match)
            return std::nullopt;
        current = joined(current, *match);
    }
    const FileStatus status = fileStatus(current);
    if (!status.exists)
        return std::nullopt;
    return Found{current, status};
}

std::optional<std::string> PathLookup::resolvedFolder(const std::string& folder)
{
    const std::shared_ptr<FolderSlot> slot = slotOf(m_mutex, m_folders, folder);
    std::call_once(slot->resolved, [&] {
        // Without its trailing "/", so the folder's listing is keyed the same way whichever path led to it.
        std::string bare = folder;
        while (bare.size() > 1 && bare.back() == '/')
            bare.pop_back();
        const FileStatus status = fileStatus(bare);
        if (status.exists) {
            if (status.isFolder)
                slot->path = bare;
        } else if (auto walked = resolveLevelByLevel(bare); walked && walked->status.isFolder) {
            slot->path = walked->path;
        }
        addCachedBytes(2 * kEntryOverhead + folder.size() + (slot->path ? slot->path->size() : 0));
    });
    return slot->path;
}

std::string PathLookup::resolveForCreate(const std::string& path)
{
    keepCachesBounded();
    const std::string wanted = withForwardSlashes(path);
    const std::string folder = folderOf(wanted);
    if (folder.empty())
        return wanted;
    const std::optional<std::string> found = resolvedFolder(folder);
    return found ? joined(*found, fileNameOf(wanted)) : wanted;
}

std::optional<PathLookup::Found> PathLookup::findFirstPlainFile(const std::string& pattern)
{
    keepCachesBounded();
    const std::string wanted = withForwardSlashes(pattern);
    const std::string name = fileNameOf(wanted);
    if (name.empty())
        return std::nullopt;
    if (!hasWildcard(name)) {
        auto found = resolve(wanted);
        if (!found || found->status.isFolder || found->status.isHidden)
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
    const std::shared_ptr<Listing> names = listing(folder);
    std::vector<const std::string*> matches;
    for (const std::string& entry : names->names)
        if (wildcardMatch(name, entry))
            matches.push_back(&entry);
    std::sort(matches.begin(), matches.end(),
              [](const std::string* a, const std::string* b) { return *a < *b; });
    for (const std::string* entry : matches) {
        const std::string candidate = joined(folder, *entry);
        const FileStatus status = fileStatus(candidate);
        if (status.exists && !status.isFolder && !status.isHidden)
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
    if (listed.loweredMade) {
        // The same rule as when the map was built: the first in byte order of the names that differ
        // only in letter case.
        const auto [held, added] = listed.byLoweredName.emplace(lowerText(name), name);
        if (added)
            bytes += 2 * (kEntryOverhead + name.size());
        else if (name < held->second)
            held->second = name;
    }
    addCachedBytes(bytes);
}

void PathLookup::forget()
{
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    m_listings.clear();
    m_folders.clear();
    m_cachedBytes.store(0, std::memory_order_relaxed);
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
