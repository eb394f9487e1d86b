#include "platform/FileHandles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace twinfold::platform {

std::int64_t readSome(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        return static_cast<std::int64_t>(got);
    }
}

bool readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset)
{
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // After 60 of 100 bytes at offset 4096, the next call asks for 40 at 4156.
        const ssize_t got = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // pread sets no errno at the end of the file, so an old value could pass for a read error.
        if (got == 0)
            errno = 0;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool openFileStamp(int fd, OpenFileStamp& stamp)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    constexpr std::int64_t kNanoseconds = 1'000'000'000;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNanoseconds + info.st_mtim.tv_nsec;
    stamp.changed = static_cast<std::int64_t>(info.st_ctim.tv_sec) * kNanoseconds + info.st_ctim.tv_nsec;
    return true;
}

bool truncateFile(int fd, std::uint64_t size)
{
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

bool syncFile(int fd)
{
    return ::fsync(fd) == 0;
}

void syncFolder(const std::string& folder)
{
    // On Linux a rename is durable only once its folder is synced.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// EINTR is not retried: Linux has already freed the number, and another thread may hold it by
// then.
bool closeFile(int fd)
{
    return ::close(fd) == 0;
}

int duplicateFile(int fd)
{
    return ::dup(fd);
}

std::FILE* streamOver(int fd, const char* mode)
{
    std::FILE* stream = ::fdopen(fd, mode);
    if (stream == nullptr) {
        // close may overwrite the errno that fdopen set.
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return stream;
}

std::FILE* scratchFile()
{
    return std::tmpfile();
}

} // namespace twinfold::platform
