#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/OwnFileParts.h"
#include "platform/OwnFiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Linux: the program's own files through open with O_NOFOLLOW and O_EXCL, lstat and flock; the
// temporaries' names and their register are OwnFiles.cpp's.
namespace twinfold::platform {

namespace {

using ownfiles::kCreateAttempts;
using ownfiles::kReplaceAttempts;

bool isOurs(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid();
}

bool clearNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

bool isLockedByOther(const std::string& path)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

} // namespace

namespace ownfiles {

int openOwn(const std::string& path, bool createWhenMissing, bool* created)
{
    if (created)
        *created = false;
    if (hasNul(path)) {
        errno = ENOENT;
        return -1;
    }
    for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
        struct stat before
        {
        };
        if (::lstat(path.c_str(), &before) != 0) {
            if (errno != ENOENT || !createWhenMissing)
                return -1;
            // O_EXCL also refuses a link that appeared meanwhile, even one pointing nowhere.
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0) {
                if (created)
                    *created = true;
                return fd;
            }
            if (errno == EEXIST)
                continue;
            return -1;
        }
        if (S_ISDIR(before.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        if (isOurs(before)) {
            // Non-blocking, so that a named pipe swapped in after the lstat is not waited on.
            FileDescriptor fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            struct stat now
            {
            };
            if (fd.valid() && ::fstat(fd.get(), &now) == 0 && isOurs(now) && now.st_dev == before.st_dev &&
                now.st_ino == before.st_ino && clearNonBlocking(fd.get()))
                return fd.release();
            if (!fd.valid() && errno != ELOOP && errno != ENOENT && errno != ENXIO)
                return -1;
            if (!createWhenMissing) {
                errno = ELOOP;
                return -1;
            }
            continue; // changed under us: look again
        }
        if (!createWhenMissing) {
            errno = ELOOP;
            return -1;
        }
        // Another user's table that a running program holds stays, as the table of a second
        // instance does.
        if (S_ISREG(before.st_mode) && isLockedByOther(path)) {
            errno = EWOULDBLOCK;
            return -1;
        }
        // Not ours: the name goes, whatever it points to stays.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// Any ten digits: the parse never goes past them, and a pid_t takes fewer.
const std::uint64_t kLargestNameNumber = 9'999'999'999ull;

std::string hostName()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

std::uint64_t currentProcessId()
{
    return static_cast<std::uint64_t>(::getpid());
}

bool processIsGone(std::uint64_t pid)
{
    // EPERM: alive, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void removeTemporary(const std::string& path)
{
    ::unlink(path.c_str());
}

} // namespace ownfiles

bool isSymbolicLink(const std::string& path)
{
    struct stat st
    {
    };
    return !hasNul(path) && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool lockExclusively(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

OwnFileRead readOwnFile(const std::string& path, std::string& content, std::uint64_t maxBytes)
{
    content.clear();
    if (hasNul(path))
        return OwnFileRead::Missing;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return OwnFileRead::Missing;
        return errno == ELOOP ? OwnFileRead::NotOurs : OwnFileRead::Unreadable;
    }
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return OwnFileRead::Unreadable;
    if (st.st_nlink != 1)
        return OwnFileRead::NotOurs;
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes || !clearNonBlocking(fd.get()))
        return OwnFileRead::Unreadable;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || content.size() + static_cast<std::uint64_t>(n) > maxBytes) {
            content.clear();
            return OwnFileRead::Unreadable;
        }
        if (n == 0)
            return OwnFileRead::Read;
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

bool appendOwnFile(const std::string& path, const std::string& content)
{
    if (hasNul(path))
        return false;
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st
    {
    };
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
        !clearNonBlocking(fd.get()))
        return false;
    return writeAll(fd.get(), content.data(), content.size()) && fd.close();
}

TemporaryFile::TemporaryFile(const std::string& finalPath, unsigned mode) : m_finalPath(finalPath)
{
    static std::atomic<unsigned> serial{0};
    if (hasNul(finalPath)) {
        errno = ENOENT;
        return;
    }
    const std::string folder = folderOf(finalPath);
    const std::string name = fileNameOf(finalPath);
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const std::string temporaryName = temporaryNameFor(name, ::getpid(), serial.fetch_add(1));
        const std::string path = folder + temporaryName;
        // Held before it exists, so a sweep running meanwhile never takes it for a leftover.
        ownfiles::holdTemporaryName(temporaryName);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              static_cast<mode_t>(mode));
        struct stat st
        {
        };
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            m_fd = fd;
            m_path = path;
            m_device = static_cast<std::uint64_t>(st.st_dev);
            m_inode = static_cast<std::uint64_t>(st.st_ino);
            return;
        }
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(path.c_str());
        }
        ownfiles::releaseTemporaryName(temporaryName);
        errno = error;
        // A leftover of an earlier process with this id: take the next number.
        if (error != EEXIST)
            return;
    }
}

bool TemporaryFile::setPermissions(unsigned mode)
{
    return m_fd >= 0 && ::fchmod(m_fd, static_cast<mode_t>(mode & 07777)) == 0;
}

bool TemporaryFile::sync()
{
    return m_fd >= 0 && ::fsync(m_fd) == 0;
}

bool TemporaryFile::commit(bool replace)
{
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    const int fd = m_fd;
    m_fd = -1;
    bool ok = ::close(fd) == 0;
    int error = errno;
    // The name must still be the file written: in a folder others may write, it could have been swapped.
    struct stat st
    {
    };
    if (ok && (::lstat(m_path.c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != m_device ||
               static_cast<std::uint64_t>(st.st_ino) != m_inode)) {
        ok = false;
        error = EBUSY;
    }
    if (ok && replace) {
        ok = ::rename(m_path.c_str(), m_finalPath.c_str()) == 0;
        error = errno;
    } else if (ok) {
        // A hard link made under the final name fails on any name already there, a link included;
        // file systems without hard links say so and get a rename after a look.
        ok = ::link(m_path.c_str(), m_finalPath.c_str()) == 0;
        error = errno;
        if (!ok && (error == EPERM || error == EOPNOTSUPP || error == EXDEV)) {
            struct stat there
            {
            };
            if (::lstat(m_finalPath.c_str(), &there) == 0) {
                error = EEXIST;
            } else {
                ok = ::rename(m_path.c_str(), m_finalPath.c_str()) == 0;
                error = errno;
            }
        }
    }
    if (!ok || !replace)
        ::unlink(m_path.c_str()); // after link() the temporary's name goes; on failure the file
    ownfiles::releaseTemporaryName(fileNameOf(m_path));
    m_path.clear();
    errno = error;
    return ok;
}

int removeStaleTemporaries(const std::string& folder)
{
    if (hasNul(folder))
        return 0;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return 0;
    const bool root = ::geteuid() == 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!ownfiles::isLeftoverTemporary(name))
            continue;
        const std::string path = ownfiles::inFolder(folder, name);
        struct stat st
        {
        };
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (!root && st.st_uid != ::geteuid()))
            continue;
        if (::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace twinfold::platform
