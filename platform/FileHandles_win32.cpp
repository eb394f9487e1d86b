#include "platform/FileHandles.h"

#include "platform/WindowsErrors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// The descriptors are the C runtime's, each over a Windows handle. Reads go to the handle itself, so
// no text-mode translation of the runtime can touch the bytes.
namespace twinfold::platform {

namespace {

// ReadFile takes a 32-bit count.
constexpr std::size_t kLargestRead = 1u << 30;

HANDLE handleOf(int fd)
{
    const intptr_t handle = ::_get_osfhandle(fd);
    if (handle == -1 || handle == -2) {
        errno = EBADF;
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

std::int64_t readSome(int fd, char* buffer, std::size_t size)
{
    const HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(size < kLargestRead ? size : kLargestRead);
    if (!::ReadFile(handle, buffer, wanted, &got, nullptr)) {
        // The writing end of a pipe went: its end, as on Linux.
        if (::GetLastError() == ERROR_BROKEN_PIPE)
            return 0;
        setErrnoFromLastError();
        return -1;
    }
    return static_cast<std::int64_t>(got);
}

bool readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset)
{
    const HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // A read with an offset moves the position of a handle opened for plain (not overlapped) work;
    // it is put back, as pread leaves it.
    LARGE_INTEGER position{};
    LARGE_INTEGER none{};
    const bool havePosition = ::SetFilePointerEx(handle, none, &position, FILE_CURRENT) != 0;
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    bool ok = true;
    while (done < size) {
        const std::uint64_t at = offset + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xffffffffu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const std::size_t left = size - done;
        DWORD got = 0;
        if (!::ReadFile(handle, bytes + done, static_cast<DWORD>(left < kLargestRead ? left : kLargestRead), &got,
                        &where)) {
            setErrnoFromLastError();
            ok = false;
            break;
        }
        if (got == 0) {
            errno = 0;
            ok = false;
            break;
        }
        done += got;
    }
    if (havePosition) {
        const int error = errno;
        ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
        errno = error;
    }
    return ok;
}

bool openFileStamp(int fd, OpenFileStamp& stamp)
{
    const HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.modified =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                  info.ftLastWriteTime.dwLowDateTime);
    stamp.changed = 0;
    return true;
}

bool truncateFile(int fd, std::uint64_t size)
{
    const errno_t error = ::_chsize_s(fd, static_cast<long long>(size));
    if (error != 0)
        errno = error;
    return error == 0;
}

bool syncFile(int fd)
{
    // FlushFileBuffers on the file's handle.
    return ::_commit(fd) == 0;
}

void syncFolder(const std::string&)
{
    // NTFS keeps its folders in its journal: a rename is on the disk with the journal, and a folder
    // cannot be flushed without a handle opened for writing, which a plain user is often refused.
}

bool closeFile(int fd)
{
    return ::_close(fd) == 0;
}

int duplicateFile(int fd)
{
    return ::_dup(fd);
}

std::FILE* streamOver(int fd, const char* mode)
{
    // The text or binary mode belongs to the descriptor; a binary stream must not get CR LF
    // translation from a descriptor opened without _O_BINARY.
    if (std::strchr(mode, 'b') != nullptr)
        ::_setmode(fd, _O_BINARY);
    std::FILE* stream = ::_fdopen(fd, mode);
    if (stream == nullptr) {
        const int error = errno;
        ::_close(fd);
        errno = error;
    }
    return stream;
}

std::FILE* scratchFile()
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    wchar_t name[MAX_PATH + 1];
    if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder, L"tfd", 0, name) == 0) {
        setErrnoFromLastError();
        return nullptr;
    }
    // D: removed when the last handle closes, so nothing stays behind even when the process ends
    // without closing it; T: kept in memory as far as the cache allows.
    std::FILE* stream = ::_wfopen(name, L"w+bTD");
    if (stream == nullptr)
        ::DeleteFileW(name);
    return stream;
}

} // namespace twinfold::platform
