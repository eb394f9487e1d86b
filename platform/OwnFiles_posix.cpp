#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace twinfold::platform {

namespace {

constexpr const char* kTemporaryMark = ".twinfold-";
constexpr const char* kTemporaryEnd = ".tmp";
constexpr std::size_t kKeptNameBytes = 100; // of the final name, so the temporary's stays under 255
// Enough for a run of leftovers of earlier processes that had this process's id.
constexpr int kCreateAttempts = 1000;
// A name removed and made again while someone keeps planting things there gives up after this.
constexpr int kReplaceAttempts = 8;

std::mutex g_heldMutex;
std::set<std::string>& heldNames()
{
    static std::set<std::string> names;
    return names;
}

bool hasNul(const std::string& path)
{
    return path.find('\0') != std::string::npos;
}

// Eight hex digits of the host name: a network folder may be shared with other machines, whose
// process ids say nothing here.
const std::string& hostTag()
{
    static const std::string tag = [] {
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        std::uint32_t hash = 2166136261u;
        for (const char* c = name; *c; ++c) {
            hash ^= static_cast<unsigned char>(*c);
            hash *= 16777619u;
        }
        char text[9];
        std::snprintf(text, sizeof text, "%08x", hash);
        return std::string(text);
    }();
    return tag;
}

std::string inFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool isOurs(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid();
}

bool clearNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

// Digits only, no sign, no leading zero; false when empty or too large for a process id.
bool parseNumber(std::string_view text, long& value)
{
    if (text.empty() || text.size() > 10 || text.front() == '0')
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The process id a temporary's name carries, when the name has the temporaries' form and this host's
// tag: ".~" name ".twinfold-" pid "-" host "-" serial ".tmp".
bool temporaryOfThisHost(std::string_view name, long& pid)
{
    const std::string_view end = kTemporaryEnd;
    if (name.size() < 2 + end.size() || name.substr(0, 2) != ".~" ||
        name.substr(name.size() - end.size()) != end)
        return false;
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark < 2)
        return false;
    std::string_view rest =
        name.substr(mark + std::string_view(kTemporaryMark).size(),
                    name.size() - end.size() - mark - std::string_view(kTemporaryMark).size());
    const std::size_t dash1 = rest.find('-');
    if (dash1 == std::string_view::npos)
        return false;
    const std::size_t dash2 = rest.find('-', dash1 + 1);
    if (dash2 == std::string_view::npos)
        return false;
    long serial = 0;
    if (!parseNumber(rest.substr(0, dash1), pid) || rest.substr(dash1 + 1, dash2 - dash1 - 1) != hostTag())
        return false;
    const std::string_view serialText = rest.substr(dash2 + 1);
    return serialText == "0" || parseNumber(serialText, serial);
}

bool processIsGone(long pid)
{
    if (pid == static_cast<long>(::getpid()))
        return false; // decided by the names this process holds
    // EPERM: alive, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool isLockedByOther(const std::string& path)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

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

} // namespace

bool isSymbolicLink(const std::string& path)
{
    struct stat st
    {
    };
    return !hasNul(path) && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int openOwnFile(const std::string& path, bool* created)
{
    return openOwn(path, true, created);
}

int openOwnExistingFile(const std::string& path)
{
    return openOwn(path, false, nullptr);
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

bool writeOwnFileWhole(const std::string& path, const std::string& content, unsigned mode, bool durable)
{
    TemporaryFile temporary(path, mode);
    if (!temporary.valid())
        return false;
    if (!writeAll(temporary.fd(), content.data(), content.size()) ||
        (durable && ::fsync(temporary.fd()) != 0)) {
        const int error = errno;
        temporary.discard();
        errno = error;
        return false;
    }
    return temporary.commit(true);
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

std::string temporaryNameFor(const std::string& finalName, long pid, unsigned serial)
{
    return ".~" + finalName.substr(0, kKeptNameBytes) + kTemporaryMark + std::to_string(pid) + "-" +
           hostTag() + "-" + std::to_string(serial) + kTemporaryEnd;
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
        {
            // Held before it exists, so a sweep running meanwhile never takes it for a leftover.
            const std::lock_guard<std::mutex> lock(g_heldMutex);
            heldNames().insert(temporaryName);
        }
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
        {
            const std::lock_guard<std::mutex> lock(g_heldMutex);
            heldNames().erase(temporaryName);
        }
        errno = error;
        // A leftover of an earlier process with this id: take the next number.
        if (error != EEXIST)
            return;
    }
}

TemporaryFile::~TemporaryFile()
{
    discard();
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
    const std::string name = fileNameOf(m_path);
    {
        const std::lock_guard<std::mutex> lock(g_heldMutex);
        heldNames().erase(name);
    }
    m_path.clear();
    errno = error;
    return ok;
}

void TemporaryFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_path.empty())
        return;
    ::unlink(m_path.c_str());
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    heldNames().erase(fileNameOf(m_path));
    m_path.clear();
}

int removeStaleTemporaries(const std::string& folder)
{
    if (hasNul(folder))
        return 0;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return 0;
    const long self = static_cast<long>(::getpid());
    const bool root = ::geteuid() == 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        long pid = 0;
        if (!temporaryOfThisHost(name, pid))
            continue;
        if (pid == self) {
            const std::lock_guard<std::mutex> lock(g_heldMutex);
            if (heldNames().count(name))
                continue;
        } else if (!processIsGone(pid)) {
            continue;
        }
        const std::string path = inFolder(folder, name);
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
