#pragma once

#include "core/MessageBoxes.h"

#include <string>

namespace twinfold {

// The paths the start-up computes once and passes on.
struct StartupPaths
{
    std::string tableFileName; // executable base name + ".dbf"
    std::string workingFolder; // current folder + "/BACKUP/" ("\BACKUP\" on Windows)
    std::string tableFile() const { return workingFolder + tableFileName; }
    std::string memoFile() const;  // base name + ".fpt"
    std::string indexFile() const; // table file name + ".cdx"
};
StartupPaths computeStartupPaths(const std::string& executablePath, const std::string& currentFolder);

// Where the configuration file and ErrorLog.htm lie, with a trailing separator: the folder of the
// program's own files (platform/UserFolders.h), beside the executable on Windows.
std::string configurationFolder(const std::string& executablePath);
// The user's data folder for the program, without a trailing separator: where the Linux menu entry
// starts the program, so its BACKUP folder lands there and not at the top of the home folder.
std::string userDataFolder();

// Makes sure the working folder exists, with the "Info!" and "Error!" boxes.
void ISPROGDIR(const std::string& folder, MessageBoxes& boxes);
// Opens the work table (creating it when missing) with its 20 blank rows; false after the
// "Not dBase " box, or after the box that says the current folder must be writable when the working
// folder is not there or cannot be written, or after the box that names the table's file and the
// cause when it cannot be made or written (a full disk). Throws TableError when another process holds
// the table.
class WorkTable;
bool MYOPENDBF(WorkTable& table, const std::string& folder, const std::string& tableFileName,
               MessageBoxes& boxes);
// Shutdown: closes the table and deletes its three files; results not checked.
void ONCLOSEFORMA(WorkTable& table, const StartupPaths& paths);

} // namespace twinfold
