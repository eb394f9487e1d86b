#include "platform/FileSystem.h"
#include "platform/FileSystemParts.h"
#include "platform/WindowsErrors.h"
#include "platform/WidePath.h"
#include "platform/WideText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace twinfold::platform {

namespace {

// FILETIME counts 100-nanosecond ticks from 1601-01-01 (UTC).
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::uint64_t kTicksPerSecond = 10000000;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// One WriteFile or ReadFile moves at most a DWORD's worth; smaller runs keep a slow disk responsive.
constexpr std::size_t kMaxRun = 1u << 30;

bool isSeparator(char c)
{
    return isFolderSeparator(c);
}

std::int64_t secondsFrom(const FILETIME& time)
{
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<std::int64_t>(ticks / kTicksPerSecond) - kSecondsFrom1601To1970;
}

FILETIME fileTimeOf(std::int64_t seconds)
{
    const auto ticks = static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970) * kTicksPerSecond;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

FileStatus statusFrom(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& written)
{
    FileStatus s;
    s.exists = true;
    s.isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    s.isHidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    s.isSystem = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    // A folder's read-only flag only marks it for the shell (a customised folder); files go in as before.
    s.isReadOnly = !s.isFolder && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    s.size = s.isFolder ? 0 : (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
    s.modifiedSeconds = secondsFrom(written);
    // Windows has no permission bits: these stand for what the attributes allow, in the form the
    // rest of the program reads them.
    s.mode = s.isFolder ? (S_IFDIR | 0777u) : (S_IFREG | (s.isReadOnly ? 0444u : 0666u));
    return s;
}

// The file a reparse point leads to, as opening the path would reach it.
FileStatus followedStatus(const std::wstring& path)
{
    const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    if (!ok)
        return {};
    return statusFrom(info.dwFileAttributes, info.nFileSizeHigh, info.nFileSizeLow, info.ftLastWriteTime);
}

// Opens a regular file on a disk: a folder, a device (CON, NUL, COM1 in any folder) or a pipe in its
// place is refused (errno EISDIR or EINVAL) rather than read or waited on.
HANDLE openRegular(const std::string& path, DWORD access, DWORD disposition, DWORD flags = 0)
{
    if (path.empty() || hasNul(path)) {
        errno = ENOENT;
        return INVALID_HANDLE_VALUE;
    }
    const std::wstring wide = widePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = ::CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition,
                                        FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        setErrnoFromLastError();
        return INVALID_HANDLE_VALUE;
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        errno = EINVAL;
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

bool writeRuns(HANDLE handle, const char* data, std::size_t size, std::int64_t* offset)
{
    while (size > 0) {
        const DWORD run = static_cast<DWORD>(std::min(size, kMaxRun));
        OVERLAPPED at{};
        if (offset) {
            at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(*offset) & 0xFFFFFFFFu);
            at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(*offset) >> 32);
        }
        DWORD written = 0;
        if (!::WriteFile(handle, data, run, &written, offset ? &at : nullptr)) {
            setErrnoFromLastError();
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= written;
        if (offset)
            *offset += written;
    }
    return true;
}

HANDLE handleOf(int fd)
{
    const intptr_t handle = ::_get_osfhandle(fd);
    if (handle == -1 || handle == -2) {
        errno = EBADF;
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(handle);
}

// A path the system gave, in the program's form: without the long-path prefix.
std::string programPath(std::wstring wide)
{
    if (wide.rfind(L"\\\\?\\UNC\\", 0) == 0)
        wide = L"\\\\" + wide.substr(8);
    else if (wide.rfind(L"\\\\?\\", 0) == 0)
        wide = wide.substr(4);
    return fromWide(wide);
}

} // namespace

FileStatus fileStatus(const std::string& path)
{
    // A NUL inside a name (a binary project line) would cut the path the system sees.
    if (path.empty() || hasNul(path))
        return {};
    const std::wstring wide = widePath(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
        return {};
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return followedStatus(wide);
    return statusFrom(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
}

bool isWritableFolder(const std::string& path)
{
    if (!isFolder(path))
        return false;
    // Only the folder's access list decides, which no attribute shows: a file made and gone at once
    // asks it. Hidden and deleted on close, so neither a Compare nor a crash leaves it seen.
    static std::atomic<unsigned> serial{0};
    const std::string probe = joinPath(path, ".~twinfold-probe-" + std::to_string(::GetCurrentProcessId()) +
                                                 "-" + std::to_string(serial.fetch_add(1)) + ".tmp");
    const HANDLE handle =
        ::CreateFileW(widePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_EXISTS;
    ::CloseHandle(handle);
    return true;
}

bool isOwnWritableFolder(const std::string& path)
{
    // Ownership and others' rights are the access list's business on Windows; what counts is that
    // this user may make files there.
    return isWritableFolder(path);
}

int dosErrorCode(int errnoValue, const std::string& path)
{
    DWORD error = 0;
    if (rememberedWin32Error(errnoValue, error)) {
        if (error != ERROR_INVALID_NAME)
            return dosErrorOfWin32Error(error);
        errnoValue = ENOENT;
    }
    // A folder in a file's place, which Windows refuses with access denied.
    if (errnoValue == EISDIR)
        return 5;
    return files::commonDosErrorCode(errnoValue, path);
}

int createFolder(const std::string& path)
{
    if (path.empty() || hasNul(path))
        return 3;
    if (::CreateDirectoryW(widePath(path).c_str(), nullptr))
        return 0;
    return dosErrorCode(setErrnoFromLastError(), path);
}

int removeFile(const std::string& path)
{
    if (path.empty() || hasNul(path))
        return 2;
    const std::wstring wide = widePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return dosErrorCode(setErrnoFromLastError(), path);
    // A link (a reparse point) goes as the name it is, whatever its target's attributes; a link to a
    // folder is removed as a folder entry, which leaves the folder it points to.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        const bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? ::RemoveDirectoryW(wide.c_str())
                                                                     : ::DeleteFileW(wide.c_str());
        return removed ? 0 : dosErrorCode(setErrnoFromLastError(), path);
    }
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
        return 5;
    if (!::DeleteFileW(wide.c_str()))
        return dosErrorCode(setErrnoFromLastError(), path);
    return 0;
}

bool setFileTimes(const std::string& path, std::int64_t seconds)
{
    if (path.empty() || hasNul(path))
        return false;
    const HANDLE handle = ::CreateFileW(widePath(path).c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        setErrnoFromLastError();
        return false;
    }
    const FILETIME time = fileTimeOf(seconds);
    const bool ok = ::SetFileTime(handle, nullptr, &time, &time) != 0;
    if (!ok)
        setErrnoFromLastError();
    ::CloseHandle(handle);
    return ok;
}

std::vector<std::string> folderEntriesAsListed(const std::string& folder)
{
    std::vector<std::string> names;
    if (hasNul(folder))
        return names;
    const std::string pattern = joinPath(folder.empty() ? std::string(".") : folder, "*");
    WIN32_FIND_DATAW data;
    // The basic level skips the 8.3 short names, which nothing here uses.
    HANDLE find = ::FindFirstFileExW(widePath(pattern).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring_view name = data.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(fromWide(name));
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return names;
}

bool readFile(const std::string& path, std::string& content, std::uint64_t maxBytes)
{
    content.clear();
    const HANDLE handle = openRegular(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = ::GetFileSizeEx(handle, &size) && static_cast<std::uint64_t>(size.QuadPart) <= maxBytes;
    // Read to the end rather than trusting the size: a file may grow meanwhile.
    char buffer[65536];
    while (ok) {
        DWORD got = 0;
        if (!::ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
            setErrnoFromLastError();
            ok = false;
        } else if (got == 0) {
            break;
        } else if (content.size() + got > maxBytes) {
            ok = false;
        } else {
            content.append(buffer, got);
        }
    }
    ::CloseHandle(handle);
    if (!ok)
        content.clear();
    return ok;
}

bool writeFile(const std::string& path, const std::string& content)
{
    // OPEN_ALWAYS and a cut at 0 rather than CREATE_ALWAYS, which refuses a hidden or system file
    // whose attributes the call does not repeat.
    const HANDLE handle = openRegular(path, GENERIC_WRITE, OPEN_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    bool ok = ::SetEndOfFile(handle) != 0;
    if (!ok)
        setErrnoFromLastError();
    ok = ok && writeRuns(handle, content.data(), content.size(), nullptr);
    return ::CloseHandle(handle) != 0 && ok;
}

int openRegularFileForReading(const std::string& path, unsigned* mode)
{
    const HANDLE handle = openRegular(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    BY_HANDLE_FILE_INFORMATION info;
    if (mode && !::GetFileInformationByHandle(handle, &info)) {
        setErrnoFromLastError();
        ::CloseHandle(handle);
        return -1;
    }
    // The C runtime's descriptor over the handle: the rest of the program reads through int
    // descriptors on either system, and closing it closes the handle.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        errno = EMFILE;
        return -1;
    }
    if (mode)
        *mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0666u;
    return fd;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    const HANDLE handle = handleOf(fd);
    return handle != INVALID_HANDLE_VALUE && writeRuns(handle, data, size, nullptr);
}

bool writeAt(int fd, const char* data, std::size_t size, std::int64_t offset)
{
    const HANDLE handle = handleOf(fd);
    return handle != INVALID_HANDLE_VALUE && writeRuns(handle, data, size, &offset);
}

std::string currentFolder()
{
    const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
    if (needed == 0)
        return ".";
    std::wstring wide(needed, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(needed, wide.data());
    if (length == 0 || length >= needed)
        return ".";
    wide.resize(length);
    std::string folder = programPath(wide);
    // The trailing separator stays only at a drive's root ("C:\").
    while (folder.size() > 1 && isSeparator(folder.back()) && !(folder.size() == 3 && folder[1] == ':'))
        folder.pop_back();
    return folder;
}

std::string absolutePath(const std::string& path)
{
    if (isAbsolutePath(path))
        return path;
    const std::string current = currentFolder();
    // "\name" is the root of the current drive.
    if (!path.empty() && isSeparator(path.front())) {
        if (current.size() >= 2 && current[1] == ':')
            return current.substr(0, 2) + path;
        return path;
    }
    return joinPath(current, path);
}

std::string executablePath()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return programPath(buffer);
        }
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string executableBaseName(const std::string& executablePath)
{
    std::string name = fileNameOf(executablePath);
    // Windows takes the extension in any letter case: TWINFOLD.EXE runs as well.
    const std::string suffix = ".exe";
    if (name.size() > suffix.size() &&
        std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                   [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b + 32 : b); }))
        name.erase(name.size() - suffix.size());
    return name;
}

} // namespace twinfold::platform
