#include "platform/WorkingFolder.h"

#include "platform/WideText.h"
#include "platform/WindowsErrors.h"

#include <filesystem>
#include <system_error>
#include <windows.h>

namespace twinfold::platform {

bool enterFolderMadeIfMissing(const std::string& folder)
{
    // A path of wide characters: a narrow one would be read in the ANSI code page, not as UTF-8.
    const std::wstring wide = toWide(folder);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(wide), error);
    if (::SetCurrentDirectoryW(wide.c_str()))
        return true;
    setErrnoFromLastError();
    return false;
}

} // namespace twinfold::platform
