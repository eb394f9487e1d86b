#include "core/StartupPaths.h"

#include "core/Text.h"
#include "core/WorkTable.h"
#include "platform/FileSystem.h"
#include "platform/OwnFiles.h"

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
