#include "platform/PathLookup.h"

#include "platform/Codepage.h"
#include "platform/PathLookupParts.h"

#include <climits>

// Linux finds a name only as it is written: the look-up does what the Windows file system would, one
// folder level at a time, case-blind and with trailing blanks and dots dropped.
namespace twinfold::platform {

namespace {

using lookup::kEntryOverhead;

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

} // namespace

std::optional<std::string> PathLookup::caseBlindMatch(const std::string& folder, const std::string& name)
{
    std::shared_ptr<Listing> hold;
    Listing& slot = listing(folder, hold);
    std::call_once(slot.lowered, [&] {
        slot.byLoweredName = lookup::lowerAll(slot.names, [](const std::string& name) { return lowerText(name); });
        std::size_t bytes = kEntryOverhead + folder.size();
        for (std::size_t i = 0; i < slot.byLoweredName.texts.size(); ++i)
            bytes += kEntryOverhead + slot.byLoweredName.texts[i].size();
        slot.loweredMade = true;
        addCachedBytes(bytes);
    });
    const std::optional<std::uint32_t> match = lookup::findLowered(slot.byLoweredName, lowerText(name));
    if (!match)
        return std::nullopt;
    return std::string(slot.names[*match]);
}

std::optional<std::string> PathLookup::nearName(const std::string& folder, const std::string& name)
{
    const std::string bare = withoutTrailingBlanksAndDots(name);
    if (bare != name && fileStatus(joinPath(folder, bare)).exists)
        return bare;
    if (std::optional<std::string> match = caseBlindMatch(folder, bare))
        return match;
    // A Linux name may itself end with a blank or a dot: one in another letter case is found too.
    if (bare != name)
        return caseBlindMatch(folder, name);
    return std::nullopt;
}

std::optional<PathLookup::Found> PathLookup::resolve(const std::string& path)
{
    keepCachesBounded();
    const std::string wanted = withFolderSeparators(path);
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
    std::string candidate = joinPath(*foundFolder, name);
    if (candidate != wanted) {
        status = fileStatus(candidate);
        if (status.exists)
            return Found{candidate, status};
    }
    const std::optional<std::string> match = nearName(*foundFolder, name);
    if (!match)
        return std::nullopt;
    candidate = joinPath(*foundFolder, *match);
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
        const std::string exact = joinPath(current, part);
        // ".." climbs out as written: Harbour projects do that, and it has no letter case to match.
        if (part == ".." || fileStatus(exact).exists) {
            current = exact;
            continue;
        }
        const std::optional<std::string> match = nearName(current, part);
        if (!match)
            return std::nullopt;
        current = joinPath(current, *match);
    }
    const FileStatus status = fileStatus(current);
    if (!status.exists)
        return std::nullopt;
    return Found{current, status};
}

std::optional<std::string> PathLookup::resolvedFolder(const std::string& folder)
{
    // No folder that long can be opened, nor any folder found case-blind for it, which is as long:
    // it is neither walked nor remembered.
    if (folder.size() >= PATH_MAX)
        return std::nullopt;
    std::shared_ptr<FolderSlot> hold;
    FolderSlot& slot = folderSlot(folder, hold);
    std::call_once(slot.resolved, [&] {
        // Without its trailing "/", so the folder's listing is keyed the same way whichever path led to it.
        std::string bare = folder;
        while (bare.size() > 1 && bare.back() == '/')
            bare.pop_back();
        const FileStatus status = fileStatus(bare);
        if (status.exists) {
            if (status.isFolder)
                slot.path = bare;
        } else if (auto walked = resolveLevelByLevel(bare); walked && walked->status.isFolder) {
            slot.path = walked->path;
        }
        addCachedBytes(2 * kEntryOverhead + folder.size() + (slot.path ? slot.path->size() : 0));
    });
    return slot.path;
}

std::string PathLookup::resolveForCreate(const std::string& path)
{
    keepCachesBounded();
    const std::string wanted = withFolderSeparators(path);
    const std::string folder = folderOf(wanted);
    if (folder.empty())
        return wanted;
    const std::optional<std::string> found = resolvedFolder(folder);
    return found ? joinPath(*found, fileNameOf(wanted)) : wanted;
}

} // namespace twinfold::platform
