#include "platform/CopyTarget.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace twinfold::platform {

namespace {

void takeStatus(CopyTarget& target, const struct stat& status)
{
    target.exists = true;
    target.isFolder = S_ISDIR(status.st_mode);
    target.isOther = !target.isFolder && !S_ISREG(status.st_mode);
    target.isReadOnly = (status.st_mode & S_IWUSR) == 0;
    target.ownerUser = status.st_uid;
    target.ownerGroup = status.st_gid;
}

void takeError(CopyTarget& target, int error)
{
    target.exists = false;
    target.missing = error == ENOENT;
    target.dosError = dosErrorCode(error, target.path);
}

} // namespace

CopyTarget copyTargetOf(const std::string& target)
{
    CopyTarget file;
    std::string& path = file.path;
    path = target;
    // The kernel's own limit on links followed in a row; a loop of links ends here too.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat linkStatus
        {
        };
        // The usual target is no link: its one look serves for its status too.
        if (::lstat(path.c_str(), &linkStatus) != 0) {
            takeError(file, errno);
            return file;
        }
        if (!S_ISLNK(linkStatus.st_mode)) {
            takeStatus(file, linkStatus);
            return file;
        }
        std::vector<char> buffer(static_cast<std::size_t>(linkStatus.st_size) + 1);
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
            break;
        const std::string pointsAt(buffer.data(), static_cast<std::size_t>(length));
        path = pointsAt.front() == '/' ? pointsAt : folderOf(path) + pointsAt;
    }
    // A link that could not be read or too many in a row: the system's own look tells what stands
    // there (ELOOP for a loop).
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) == 0)
        takeStatus(file, status);
    else
        takeError(file, errno);
    return file;
}

bool giveCopyItsAttributes(int fd, unsigned sourceMode, std::int64_t stampSeconds, const CopyTarget& replaced)
{
    // The owner first: changing it clears set-id bits that fchmod would otherwise have set.
    if (replaced.exists && ::geteuid() == 0 &&
        ::fchown(fd, static_cast<uid_t>(replaced.ownerUser), static_cast<gid_t>(replaced.ownerGroup)) != 0)
        return false;
    if (::fchmod(fd, static_cast<mode_t>(sourceMode)) != 0)
        return false;
    const timespec times[2] = {{static_cast<time_t>(stampSeconds), 0}, {static_cast<time_t>(stampSeconds), 0}};
    return ::futimens(fd, times) == 0;
}

} // namespace twinfold::platform
