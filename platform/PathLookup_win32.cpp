#include "platform/PathLookup.h"
#include "platform/PathLookupParts.h"

// The Windows file system finds a name itself, without regard to letter case and with the trailing
// blanks and dots of each name dropped: one question to it per path, and the path stays as the
// project writes it. Only a wildcard needs a folder's listing (PathLookup.cpp).
namespace twinfold::platform {

namespace {

using lookup::kEntryOverhead;

// The longest path the wide functions take (with the "\\?\" prefix they are given past MAX_PATH).
constexpr std::size_t kMaxPathCharacters = 32767;

// Without its trailing separator, so the folder's listing is keyed the same way whichever path led
// to it; a drive's root keeps it, since "C:" alone names the current folder of drive C.
std::string withoutTrailingSeparators(std::string folder)
{
    while (folder.size() > 1 && isFolderSeparator(folder.back()) && !(folder.size() == 3 && folder[1] == ':'))
        folder.pop_back();
    return folder;
}

} // namespace

std::optional<PathLookup::Found> PathLookup::resolve(const std::string& path)
{
    keepCachesBounded();
    const std::string wanted = withFolderSeparators(path);
    if (wanted.empty() || wanted.size() >= kMaxPathCharacters)
        return std::nullopt;
    const FileStatus status = fileStatus(wanted);
    if (!status.exists)
        return std::nullopt;
    return Found{wanted, status};
}

std::optional<std::string> PathLookup::resolvedFolder(const std::string& folder)
{
    std::shared_ptr<FolderSlot> hold;
    FolderSlot& slot = folderSlot(folder, hold);
    std::call_once(slot.resolved, [&] {
        const std::string bare = withoutTrailingSeparators(folder);
        if (fileStatus(bare).isFolder)
            slot.path = bare;
        addCachedBytes(2 * kEntryOverhead + folder.size() + (slot.path ? slot.path->size() : 0));
    });
    return slot.path;
}

std::string PathLookup::resolveForCreate(const std::string& path)
{
    // The system puts a new file into the folder it finds, under the name as written, less the
    // trailing blanks and dots it drops itself.
    return withFolderSeparators(path);
}

} // namespace twinfold::platform
