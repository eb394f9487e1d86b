#include "core/StartupPaths.h"

#include "core/Text.h"
#include "core/WorkTable.h"
#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace twinfold {

std::string StartupPaths::memoFile() const
{
    return workingFolder + memoFileName(tableFileName);
}

std::string StartupPaths::indexFile() const
{
    return workingFolder + indexFileName(tableFileName);
}

StartupPaths computeStartupPaths(const std::string& executablePath, const std::string& currentFolder)
{
    StartupPaths paths;
    paths.tableFileName = platform::executableBaseName(executablePath) + ".dbf";
    // Appended unchanged: at the root "/" this gives "//BACKUP/", which the file system takes as /BACKUP.
    paths.workingFolder = currentFolder + "/BACKUP/";
    return paths;
}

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

} // namespace

bool isUsersOwnFolder(const std::string& folder)
{
    const std::string withSlash = folder.empty() || folder.back() != '/' ? folder + "/" : folder;
    for (const char* tree : kInstalledTrees)
        if (withSlash.starts_with(tree))
            return false;
    return platform::isOwnWritableFolder(folder.empty() ? "." : folder);
}

std::string configurationFolder(const std::string& executablePath)
{
    const std::string folder = platform::folderOf(executablePath);
    if (isUsersOwnFolder(folder.empty() ? "." : folder))
        return folder;
    const std::string userFolder = xdgFolder("XDG_CONFIG_HOME", "/.config");
    std::error_code error;
    std::filesystem::create_directories(userFolder, error);
    return userFolder + "/";
}

std::string userDataFolder()
{
    return xdgFolder("XDG_DATA_HOME", "/.local/share");
}

void ISPROGDIR(const std::string& folder, MessageBoxes& boxes)
{
    if (platform::isFolder(folder))
        return;
    const int result = platform::createFolder(folder);
    if (result == 0) {
        boxes.information("Info!",
                          semicolonsToLineBreaks("Create a folder for the archive program !;;" + folder));
    } else if (result != 5) {
        boxes.stop("Error!", semicolonsToLineBreaks("Error while creating a folder !;; ( DOS error " +
                                                    std::to_string(result) + " );;" + folder + ";"));
    }
}

bool MYOPENDBF(WorkTable& table, const std::string& folder, const std::string& tableFileName,
               MessageBoxes& boxes)
{
    ISPROGDIR(folder, boxes);
    if (!platform::isWritableFolder(folder)) {
        // Without its working folder the program can keep no table, log or backup: say what to do
        // instead of the table's own failure.
        boxes.stop("Error!", semicolonsToLineBreaks("The folder for the work table cannot be made or written:;;" +
                                                    folder + ";;") +
                                 "The current folder must be writable: start the program in a folder of "
                                 "your own, or from the desktop menu, which works in " +
                                 userDataFolder() + ".");
        return false;
    }
    // What a run killed half-way through writing left here (a memo, a log, an archive) goes first.
    platform::removeStaleTemporaries(folder);
    table.open(folder, tableFileName);
    // A hidden name does not count as an existing table file, as for the files of a comparison.
    if (!platform::isPlainFile(folder + tableFileName)) {
        table.close();
        boxes.stop("Stop", "Not dBase " + folder + tableFileName);
        return false;
    }
    return true;
}

void ONCLOSEFORMA(WorkTable& table, const StartupPaths& paths)
{
    table.close();
    platform::removeFile(paths.tableFile());
    platform::removeFile(paths.memoFile());
    platform::removeFile(paths.indexFile());
}

} // namespace twinfold
