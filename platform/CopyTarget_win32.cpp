#include "platform/CopyTarget.h"

#include "platform/WideText.h"
#include "platform/WindowsErrors.h"

#include <cerrno>
#include <io.h>
#include <windows.h>

// Windows: the target is the name itself (a copy replaces what stands under it, as copying a file
// does there); read-only and folder come from its attributes, error numbers from GetLastError, which
// are the DOS numbers already. Owners are not carried over: a new file takes its folder's permissions.
namespace twinfold::platform {

namespace {

// File times count 100 ns steps from 1601-01-01 (UTC).
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
constexpr std::int64_t kStepsPerSecond = 10000000LL;
// The owner's write bit of a mode, as _S_IWRITE gives it for a file without the read-only attribute.
constexpr unsigned kOwnerWrite = 0200;

} // namespace

CopyTarget copyTargetOf(const std::string& target)
{
    CopyTarget file;
    file.path = target;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(toWide(target).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = ::GetLastError();
        // A missing folder is made no more than on Linux: the copy then fails making its file, and
        // the status keeps the 3 found here.
        file.missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        file.dosError = static_cast<int>(error);
        return file;
    }
    file.exists = true;
    file.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    file.isReadOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return file;
}

bool giveCopyItsAttributes(int fd, unsigned sourceMode, std::int64_t stampSeconds, const CopyTarget&)
{
    const intptr_t osHandle = ::_get_osfhandle(fd);
    if (osHandle == -1 || osHandle == -2) {
        errno = EBADF;
        return false;
    }
    const auto handle = reinterpret_cast<HANDLE>(osHandle);
    FILE_BASIC_INFO info{};
    if (!::GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info)) {
        setErrnoFromLastError();
        return false;
    }
    const std::int64_t steps = (stampSeconds + kSecondsFrom1601To1970) * kStepsPerSecond;
    info.LastWriteTime.QuadPart = steps;
    info.LastAccessTime.QuadPart = steps;
    // The creation and change times stay as the system keeps them (0 leaves a time as it is).
    info.CreationTime.QuadPart = 0;
    info.ChangeTime.QuadPart = 0;
    // The copy keeps its other attributes (a hidden temporary stays hidden until it is renamed).
    if ((sourceMode & kOwnerWrite) == 0)
        info.FileAttributes |= FILE_ATTRIBUTE_READONLY;
    else
        info.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (info.FileAttributes == 0)
        info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info)) {
        setErrnoFromLastError();
        return false;
    }
    return true;
}

} // namespace twinfold::platform
