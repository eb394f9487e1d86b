#include "platform/FileSystem.h"

#include "platform/FileDescriptor.h"
#include "platform/FileSystemParts.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace twinfold::platform {

namespace {

// Opens path non-blocking, so that a named pipe or a device in a file's place is refused at once
// instead of being waited on for ever; it changes nothing for a regular file. Not open (errno set)
// unless a regular file stands there; st receives its status.
FileDescriptor openRegularNonBlocking(const std::string& path, int flags, struct stat& st)
{
    if (hasNul(path)) {
        errno = ENOENT;
        return FileDescriptor();
    }
    FileDescriptor fd(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666));
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
        return FileDescriptor();
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return FileDescriptor();
    }
    return FileDescriptor(fd.release());
}

bool isHiddenName(std::string_view name)
{
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

// The name the path ends in, looking past trailing "/" so that "dir/.cache/" is still hidden. A view:
// every stat of a Compare asks for it.
std::string_view ownName(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

FileStatus statusFrom(const struct stat& st, const std::string& path)
{
    FileStatus s;
    s.exists = true;
    s.isFolder = S_ISDIR(st.st_mode);
    s.isOther = !s.isFolder && !S_ISREG(st.st_mode);
    s.isHidden = isHiddenName(ownName(path));
    s.isReadOnly = (st.st_mode & S_IWUSR) == 0;
    s.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    s.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    s.mode = static_cast<unsigned>(st.st_mode);
    return s;
}

} // namespace

FileStatus fileStatus(const std::string& path)
{
    struct stat st
    {
    };
    // A NUL inside a name (a binary project line) would cut the path the system sees: the name
    // "a.prg\0x.prg" must not be taken for the file a.prg.
    if (path.empty() || hasNul(path) || ::stat(path.c_str(), &st) != 0)
        return {};
    return statusFrom(st, path);
}

bool isWritableFolder(const std::string& path)
{
    return isFolder(path) && ::access(path.c_str(), W_OK) == 0;
}

bool isOwnWritableFolder(const std::string& path)
{
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    return status.st_uid == ::geteuid() && (status.st_mode & S_IWUSR) != 0 && ::access(path.c_str(), W_OK) == 0;
}

int dosErrorCode(int errnoValue, const std::string& path)
{
    // The file of a running program, which Linux keeps from being written: access denied on Windows.
    if (errnoValue == ETXTBSY)
        return 5;
    return files::commonDosErrorCode(errnoValue, path);
}

int createFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) == 0)
        return 0;
    return dosErrorCode(errno, path);
}

int removeFile(const std::string& path)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0)
        return dosErrorCode(errno, path);
    // Windows refuses to delete a read-only file; root on Linux would not, so the mode bits decide.
    // A symbolic link is removed as the name it is; its target stays whatever its mode.
    if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
        return 5;
    if (::unlink(path.c_str()) != 0)
        return dosErrorCode(errno, path);
    return 0;
}

bool setFileTimes(const std::string& path, std::int64_t seconds)
{
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::vector<std::string> folderEntriesAsListed(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool readFile(const std::string& path, std::string& content, std::uint64_t maxBytes)
{
    content.clear();
    struct stat st
    {
    };
    FileDescriptor fd = openRegularNonBlocking(path, O_RDONLY, st);
    if (!fd.valid())
        return false;
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return false;
    // Read to the end rather than trusting the size: a file may grow, and /proc files report 0.
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            content.clear();
            return false;
        }
        if (n == 0)
            break;
        if (content.size() + static_cast<std::uint64_t>(n) > maxBytes) {
            content.clear();
            return false;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool writeFile(const std::string& path, const std::string& content)
{
    // Only a regular file is written: a named pipe in its place fails at once.
    struct stat st
    {
    };
    FileDescriptor fd = openRegularNonBlocking(path, O_WRONLY | O_CREAT | O_TRUNC, st);
    if (!fd.valid())
        return false;
    return writeAll(fd.get(), content.data(), content.size()) && fd.close();
}

int openRegularFileForReading(const std::string& path, unsigned* mode)
{
    struct stat st
    {
    };
    FileDescriptor fd = openRegularNonBlocking(path, O_RDONLY, st);
    if (!fd.valid())
        return -1;
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags == -1 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) == -1)
        return -1;
    if (mode)
        *mode = st.st_mode & 07777;
    return fd.release();
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeAt(int fd, const char* data, std::size_t size, std::int64_t offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

std::string currentFolder()
{
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()))
            break;
        // A current folder deleted under the running process has no path: "." then names it, so
        // whatever is made under it fails plainly instead of landing at the root ("" + "/BACKUP/").
        if (errno != ERANGE)
            return ".";
        buffer.resize(buffer.size() * 2);
    }
    std::string folder = buffer.data();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string absolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    const std::string current = currentFolder();
    return current == "/" ? "/" + path : current + "/" + path;
}

std::string executablePath()
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string executableBaseName(const std::string& executablePath)
{
    std::string name = fileNameOf(executablePath);
    const std::string suffix = ".exe";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    return name;
}

} // namespace twinfold::platform
