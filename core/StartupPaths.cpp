#include "core/StartupPaths.h"

#include "core/Text.h"
#include "core/WorkTable.h"
#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"
#include "platform/PathText.h"
#include "platform/UserFolders.h"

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
    // Appended unchanged: at the root "/" this gives "//BACKUP/", and at a drive root "C:\\BACKUP\",
    // which the file systems take as BACKUP at the root.
    const char separator = platform::folderSeparator();
    paths.workingFolder = currentFolder + separator + "BACKUP" + separator;
    return paths;
}

std::string configurationFolder(const std::string& executablePath)
{
    return platform::ownFilesFolder(executablePath);
}

std::string userDataFolder()
{
    return platform::userDataFolder();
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
    try {
        table.open(folder, tableFileName);
    } catch (const TableError& error) {
        // A table held by another process still ends the program through the general error report.
        if (!error.failure().failed())
            throw;
        boxes.stop("Stop", tableNotOpenedAtStartMessage(error.failure()));
        return false;
    }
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
