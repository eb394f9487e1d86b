/*
 * Translates Win32 error numbers into errno values and into DOS numbers, and remembers per thread
 * which Win32 number the last errno came from. setErrnoFromLastError leads into
 * setErrnoFromWin32Error, which maps, remembers and sets errno; rememberedWin32Error reads that
 * memory back. The two mappings are independent of each other.
 */
#include "platform/WindowsErrors.h"

#include <cerrno>
#include <windows.h>

namespace twinfold::platform {

namespace {

// The Windows number behind the errno value last set from one, for dosErrorCode on this thread.
struct LastSystemError
{
    int errnoValue = 0;
    DWORD error = 0;
};
thread_local LastSystemError t_last;

} // namespace

int errnoOfWin32Error(unsigned long error)
{
    switch (error) {
    // End of file counts as no error here, so errno becomes 0 for it.
    case ERROR_SUCCESS:
    case ERROR_HANDLE_EOF:
        return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_INVALID_ACCESS:
        return EACCES;
    case ERROR_BUSY:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_PRIVILEGE_NOT_HELD:
        return EPERM;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_NOT_SUPPORTED:
        return ENOTSUP;
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK:
        return EINVAL;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    default:
        return EIO;
    }
}

int setErrnoFromWin32Error(unsigned long error)
{
    const int value = errnoOfWin32Error(error);
    // The mapping loses detail: path not found (3) and file not found (2) both become ENOENT, and
    // only this record still tells them apart.
    t_last = {value, error};
    errno = value;
    return value;
}

int setErrnoFromLastError()
{
    // Call this straight after the failed function, since another Windows call in between may
    // replace the thread's last error.
    return setErrnoFromWin32Error(::GetLastError());
}

int dosErrorOfWin32Error(unsigned long error)
{
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_BUSY:
        return 5;
    case ERROR_HANDLE_DISK_FULL:
        return 112;
    case ERROR_DIRECTORY:
    case ERROR_BAD_PATHNAME:
        return 3;
    // No file can have a name with wildcards or other characters Windows refuses: not found.
    case ERROR_INVALID_NAME:
        return 2;
    // Numbers not listed pass through unchanged: access denied stays 5 and a full disk stays 112.
    default:
        return static_cast<int>(error);
    }
}

bool rememberedWin32Error(int errnoValue, unsigned long& error)
{
    // Zero is refused because it is also the starting value of the record. A different errno means
    // that a later failure came from elsewhere, so error is left untouched.
    if (errnoValue == 0 || t_last.errnoValue != errnoValue)
        return false;
    error = t_last.error;
    return true;
}

} // namespace twinfold::platform
