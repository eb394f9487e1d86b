/*
 * Chooses the program's folders on Linux: the executable's folder is put to isUsersOwnFolder, and
 * when that refuses it, the XDG configuration folder is made and used instead. Both XDG paths come
 * from xdgFolder, which takes an absolute value of the variable or falls back to a folder under
 * HOME. userDataFolder only names its folder and does not create it.
 */
#include "platform/UserFolders.h"

#include "platform/FileSystem.h"
#include "platform/PathText.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace twinfold::platform {

namespace {

// The trees a package manager installs into; a program there is shared, whoever may write it.
constexpr const char* kInstalledTrees[] = {"/usr/", "/opt/", "/bin/", "/sbin/"};

std::string xdgFolder(const char* variable, const char* fallbackUnderHome)
{
    const char* value = std::getenv(variable);
    // The XDG rules ignore a relative value.
    if (value != nullptr && value[0] == '/')
        return std::string(value) + "/twinfold";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + fallbackUnderHome + "/twinfold";
}

bool isUsersOwnFolder(const std::string& folder)
{
    // With the slash added, "/opt" matches the tree "/opt/" while "/optional" does not.
    const std::string withSlash = folder.empty() || folder.back() != '/' ? folder + "/" : folder;
    for (const char* tree : kInstalledTrees)
        if (withSlash.starts_with(tree))
            return false;
    return isOwnWritableFolder(folder.empty() ? "." : folder);
}

} // namespace

std::string ownFilesFolder(const std::string& executablePath)
{
    const std::string folder = folderOf(executablePath);
    // A program path without a slash has the folder "": it is tested as "." but returned as "", so
    // a file name put after it lies in the current folder.
    if (isUsersOwnFolder(folder.empty() ? "." : folder))
        return folder;
    const std::string userFolder = xdgFolder("XDG_CONFIG_HOME", "/.config");
    std::error_code error;
    // With an error_code a failure does not throw, and the path is returned either way.
    std::filesystem::create_directories(userFolder, error);
    return userFolder + "/";
}

std::string userDataFolder()
{
    return xdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string ownFilesFolderDescription()
{
    // Broken where the help's line ends.
    return "beside the executable when that is a folder of\n"
           "the user's own, otherwise in $XDG_CONFIG_HOME/twinfold (default ~/.config/twinfold)";
}

std::string userDataFolderDescription()
{
    return "$XDG_DATA_HOME/twinfold (default ~/.local/share/twinfold)";
}

} // namespace twinfold::platform
