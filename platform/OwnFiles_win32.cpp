#include "platform/FileSystem.h"
#include "platform/OwnFileParts.h"
#include "platform/OwnFiles.h"
#include "platform/WindowsErrors.h"
#include "platform/WidePath.h"
#include "platform/WideText.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <string_view>
#include <windows.h>

// Windows: the program's own files through CreateFileW with FILE_FLAG_OPEN_REPARSE_POINT and
// CREATE_NEW, the file's attributes and MoveFileExW; the temporaries' names and their register are
// OwnFiles.cpp's.
namespace twinfold::platform {

namespace {

using ownfiles::kCreateAttempts;
using ownfiles::kReplaceAttempts;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The exclusive lock of the work table lies on one byte far past any data. Windows locks are
// mandatory: a lock on the table's own bytes would keep even this process's other opens (and any
// reader) out of them, where the lock is only meant to keep a second holder away, as flock does.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFEu;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

// A reparse point (a symbolic link, a junction) stands where our file should: it goes as the name it
// is, a link to a folder through RemoveDirectoryW, which leaves the folder it points to.
bool removeName(const std::wstring& wide, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesW(wide.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    const bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? ::RemoveDirectoryW(wide.c_str())
                                                                 : ::DeleteFileW(wide.c_str());
    return removed || ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

// A file of ours: a regular file on a disk, no reparse point, with one name.
bool isOurs(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info;
    return ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
           info.nNumberOfLinks == 1;
}

int descriptorOf(HANDLE handle, int flags)
{
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

bool setAttributes(HANDLE handle, DWORD attributes)
{
    FILE_BASIC_INFO info{};
    if (!::GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info))
        return false;
    // Zero times leave the file's times as they are.
    info.CreationTime.QuadPart = 0;
    info.LastAccessTime.QuadPart = 0;
    info.LastWriteTime.QuadPart = 0;
    info.ChangeTime.QuadPart = 0;
    info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    return ::SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info) != 0;
}

bool readWhole(HANDLE handle, std::string& content, std::uint64_t maxBytes)
{
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(handle, buffer, sizeof buffer, &got, nullptr) || content.size() + got > maxBytes) {
            content.clear();
            return false;
        }
        if (got == 0)
            return true;
        content.append(buffer, got);
    }
}

bool fileIdentity(HANDLE handle, std::uint64_t& volume, std::uint64_t& index)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info))
        return false;
    volume = info.dwVolumeSerialNumber;
    index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

} // namespace

namespace ownfiles {

int openOwn(const std::string& path, bool createWhenMissing, bool* created)
{
    if (created)
        *created = false;
    if (path.empty() || hasNul(path)) {
        errno = ENOENT;
        return -1;
    }
    const std::wstring wide = widePath(path);
    for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_NOT_FOUND || !createWhenMissing) {
                setErrnoFromWin32Error(error);
                return -1;
            }
            // CREATE_NEW also refuses whatever appeared meanwhile, a link pointing nowhere included.
            const HANDLE handle =
                ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                const int fd = descriptorOf(handle, _O_RDWR);
                if (fd >= 0 && created)
                    *created = true;
                return fd;
            }
            const DWORD createError = ::GetLastError();
            if (createError == ERROR_FILE_EXISTS || createError == ERROR_ALREADY_EXISTS)
                continue;
            setErrnoFromWin32Error(createError);
            return -1;
        }
        const bool reparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !reparse) {
            errno = EISDIR;
            return -1;
        }
        if (!reparse) {
            const HANDLE handle =
                ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (handle == INVALID_HANDLE_VALUE) {
                const DWORD error = ::GetLastError();
                if (error == ERROR_FILE_NOT_FOUND)
                    continue; // gone meanwhile: look again
                setErrnoFromWin32Error(error);
                return -1;
            }
            if (isOurs(handle))
                return descriptorOf(handle, _O_RDWR);
            ::CloseHandle(handle);
        }
        // A link or a second name of some other file: never written through.
        if (!createWhenMissing) {
            errno = ELOOP;
            return -1;
        }
        if (!removeName(wide, attributes)) {
            setErrnoFromLastError();
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

// Process ids are DWORDs.
const std::uint64_t kLargestNameNumber = 0xFFFFFFFFu;

std::string hostName()
{
    wchar_t wide[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    return ::GetComputerNameW(wide, &length) ? fromWide(std::wstring_view(wide, length)) : std::string();
}

std::uint64_t currentProcessId()
{
    return ::GetCurrentProcessId();
}

bool processIsGone(std::uint64_t pid)
{
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process)
        // No process has the id; ACCESS_DENIED and the like: one lives, under another user.
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    // An ended process stays as an object while someone holds a handle to it.
    DWORD code = 0;
    const bool gone = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    ::CloseHandle(process);
    return gone;
}

// A temporary goes even when it was made read-only, which DeleteFileW refuses.
void removeTemporary(const std::string& path)
{
    const std::wstring wide = widePath(path);
    ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(wide.c_str());
}

} // namespace ownfiles

bool isSymbolicLink(const std::string& path)
{
    if (path.empty() || hasNul(path))
        return false;
    const DWORD attributes = ::GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool lockExclusively(int fd)
{
    const intptr_t handle = ::_get_osfhandle(fd);
    if (handle == -1 || handle == -2) {
        errno = EBADF;
        return false;
    }
    OVERLAPPED at{};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    if (::LockFileEx(reinterpret_cast<HANDLE>(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                     1, 0, &at))
        return true;
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        errno = EWOULDBLOCK;
    else
        setErrnoFromWin32Error(error);
    return false;
}

OwnFileRead readOwnFile(const std::string& path, std::string& content, std::uint64_t maxBytes)
{
    content.clear();
    if (path.empty() || hasNul(path))
        return OwnFileRead::Missing;
    const std::wstring wide = widePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? OwnFileRead::Missing
                                                                              : OwnFileRead::Unreadable;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return OwnFileRead::NotOurs;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return OwnFileRead::Unreadable;
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? OwnFileRead::Missing : OwnFileRead::Unreadable;
    BY_HANDLE_FILE_INFORMATION info;
    OwnFileRead result = OwnFileRead::Read;
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        result = OwnFileRead::Unreadable;
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || info.nNumberOfLinks != 1)
        result = OwnFileRead::NotOurs;
    else if (((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow) > maxBytes ||
             !readWhole(handle, content, maxBytes))
        result = OwnFileRead::Unreadable;
    ::CloseHandle(handle);
    if (result != OwnFileRead::Read)
        content.clear();
    return result;
}

bool appendOwnFile(const std::string& path, const std::string& content)
{
    if (path.empty() || hasNul(path))
        return false;
    // Append access alone: every write lands at the end, whoever else writes meanwhile.
    const HANDLE handle =
        ::CreateFileW(widePath(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                      kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        setErrnoFromLastError();
        return false;
    }
    if (!isOurs(handle)) {
        ::CloseHandle(handle);
        return false;
    }
    const int fd = descriptorOf(handle, _O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, content.data(), content.size());
    return ::_close(fd) == 0 && ok;
}

TemporaryFile::TemporaryFile(const std::string& finalPath, unsigned /*mode*/) : m_finalPath(finalPath)
{
    static std::atomic<unsigned> serial{0};
    if (finalPath.empty() || hasNul(finalPath)) {
        errno = ENOENT;
        return;
    }
    const std::string folder = folderOf(finalPath);
    const std::string name = fileNameOf(finalPath);
    const long self = static_cast<long>(::GetCurrentProcessId());
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const std::string temporaryName = temporaryNameFor(name, self, serial.fetch_add(1));
        const std::string path = folder + temporaryName;
        // Held before it exists, so a sweep running meanwhile never takes it for a leftover.
        ownfiles::holdTemporaryName(temporaryName);
        // Hidden: Windows takes the attribute, not the leading dot, for hidden, and a Compare must
        // never count it. Others may read it meanwhile, neither change nor remove it.
        const HANDLE handle =
            ::CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        const DWORD error = handle == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
        if (handle != INVALID_HANDLE_VALUE && fileIdentity(handle, m_device, m_inode)) {
            m_fd = descriptorOf(handle, _O_RDWR);
            if (m_fd >= 0) {
                m_path = path;
                return;
            }
            ownfiles::removeTemporary(path);
        } else if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
            ownfiles::removeTemporary(path);
        }
        ownfiles::releaseTemporaryName(temporaryName);
        // A leftover of an earlier process with this id: take the next number.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            if (error != ERROR_SUCCESS)
                setErrnoFromWin32Error(error);
            return;
        }
        setErrnoFromWin32Error(error);
    }
}

bool TemporaryFile::setPermissions(unsigned mode)
{
    if (m_fd < 0)
        return false;
    // Of the bits only the owner's write bit has a Windows form: the read-only attribute.
    const DWORD readOnly = (mode & 0200u) == 0 ? FILE_ATTRIBUTE_READONLY : 0;
    if (!setAttributes(reinterpret_cast<HANDLE>(::_get_osfhandle(m_fd)), FILE_ATTRIBUTE_HIDDEN | readOnly)) {
        setErrnoFromLastError();
        return false;
    }
    return true;
}

bool TemporaryFile::sync()
{
    if (m_fd < 0)
        return false;
    if (!::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(m_fd)))) {
        setErrnoFromLastError();
        return false;
    }
    return true;
}

bool TemporaryFile::commit(bool replace)
{
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(m_fd));
    // The final file must not stay hidden as its temporary was: the mark comes off before the name
    // changes, so the name never shows a hidden file.
    FILE_BASIC_INFO basic{};
    bool ok = ::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
              setAttributes(handle, basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    int error = ok ? 0 : setErrnoFromLastError();
    const int fd = m_fd;
    m_fd = -1;
    if (::_close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    const std::wstring temporary = widePath(m_path);
    // The name must still be the file written: in a folder others may write, it could have been swapped.
    if (ok) {
        const HANDLE check =
            ::CreateFileW(temporary.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        std::uint64_t device = 0, inode = 0;
        const bool same = check != INVALID_HANDLE_VALUE && isOurs(check) &&
                          fileIdentity(check, device, inode) && device == m_device && inode == m_inode;
        if (check != INVALID_HANDLE_VALUE)
            ::CloseHandle(check);
        if (!same) {
            ok = false;
            error = errno = EBUSY;
        }
    }
    if (ok) {
        // Without REPLACE_EXISTING the move fails on any name already there, a link included. With it,
        // a link in the final name's place is replaced as the name it is.
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
        ok = ::MoveFileExW(temporary.c_str(), widePath(m_finalPath).c_str(), flags) != 0;
        if (!ok)
            error = setErrnoFromLastError();
    }
    if (!ok)
        ownfiles::removeTemporary(m_path);
    ownfiles::releaseTemporaryName(fileNameOf(m_path));
    m_path.clear();
    if (!ok)
        errno = error;
    return ok;
}

int removeStaleTemporaries(const std::string& folder)
{
    if (hasNul(folder))
        return 0;
    const std::string pattern = ownfiles::inFolder(folder.empty() ? std::string(".") : folder, "*");
    WIN32_FIND_DATAW data;
    const HANDLE find = ::FindFirstFileExW(widePath(pattern).c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int removed = 0;
    do {
        // Only files of ours: a folder or a link under a leftover's name stays, and so does its target.
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::string name = fromWide(data.cFileName);
        if (!ownfiles::isLeftoverTemporary(name))
            continue;
        const std::wstring path = widePath(ownfiles::inFolder(folder, name));
        if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
        if (::DeleteFileW(path.c_str()))
            ++removed;
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return removed;
}

} // namespace twinfold::platform
