#include "platform/FileSystem.h"

#include "platform/FileSystemParts.h"

#include <algorithm>
#include <cerrno>

// The part of the file-system layer that is the same on every system once a file's status and a
// folder's names are known; those come from FileSystem_posix.cpp or FileSystem_win32.cpp.
namespace twinfold::platform {

bool isFolder(const std::string& path)
{
    return fileStatus(path).isFolder;
}

bool isPlainFile(const std::string& path)
{
    return fileStatus(path).isPlainFile();
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names = folderEntriesAsListed(folder);
    // std::string compares its characters as unsigned bytes.
    std::sort(names.begin(), names.end());
    return names;
}

namespace files {

int commonDosErrorCode(int errnoValue, const std::string& path)
{
    switch (errnoValue) {
    case 0:
        return 0;
    case ENOENT: {
        const std::string folder = folderOf(path);
        if (!folder.empty() && !isFolder(folder))
            return 3;
        return 2;
    }
    case ENOTDIR:
        return 3;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EBUSY:
        return 5;
    case ENOSPC:
        return 112;
    case ENAMETOOLONG:
        return 206;
    default:
        return 31;
    }
}

} // namespace files

} // namespace twinfold::platform
