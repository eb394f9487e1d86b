#include "platform/UserFolders.h"

#include "platform/PathText.h"
#include "platform/WideText.h"

#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

namespace twinfold::platform {

std::string ownFilesFolder(const std::string& executablePath)
{
    // Whoever may write there: the program is a portable one and keeps its files with it.
    return folderOf(executablePath);
}

std::string userDataFolder()
{
    PWSTR folder = nullptr;
    std::string path;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &folder)))
        path = fromWide(folder);
    ::CoTaskMemFree(folder);
    return joinPath(path, "twinfold");
}

std::string ownFilesFolderDescription()
{
    return "beside the executable";
}

std::string userDataFolderDescription()
{
    return "%LOCALAPPDATA%\\twinfold";
}

} // namespace twinfold::platform
