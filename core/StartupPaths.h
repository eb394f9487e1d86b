#pragma once

#include "core/MessageBoxes.h"

#include <string>

namespace twinfold {

// The paths the start-up computes once and passes on.
struct StartupPaths
{
    std::string tableFileName; // executable base name + ".dbf"
    std::string workingFolder; // current folder + "/BACKUP/"
    std::string tableFile() const { return workingFolder + tableFileName; }
    std::string memoFile() const;  // base name + ".fpt"
    std::string indexFile() const; // table file name + ".cdx"
};
StartupPaths computeStartupPaths(const std::string& executablePath, const std::string& currentFolder);

// Where the configuration file and ErrorLog.htm lie, with a trailing "/": beside the executable when
// its folder is the user's own (a portable copy, a build folder), otherwise $XDG_CONFIG_HOME/twinfold
// (default ~/.config/twinfold), made when missing. An installed program (/usr, /usr/local, /opt) counts
// as not the user's own even for root, who could write there.
std::string configurationFolder(const std::string& executablePath);
// The executable's folder keeps the files: the user owns it, its owner may write it by its mode bits
// (root ignores them), the file system lets it be written, and it lies outside the installed trees.
bool isUsersOwnFolder(const std::string& folder);
// $XDG_DATA_HOME/twinfold (default ~/.local/share/twinfold), without a trailing "/": where the menu
// entry starts the program, so its BACKUP folder lands there and not at the top of the home folder.
std::string userDataFolder();

// Makes sure the working folder exists, with the "Info!" and "Error!" boxes.
void ISPROGDIR(const std::string& folder, MessageBoxes& boxes);
// Opens the work table (creating it when missing) with its 20 blank rows; false after the
// "Not dBase " box, or after the box that says the current folder must be writable when the working
// folder is not there or cannot be written. Throws TableError for the failures no step tests for.
class WorkTable;
bool MYOPENDBF(WorkTable& table, const std::string& folder, const std::string& tableFileName,
               MessageBoxes& boxes);
// Shutdown: closes the table and deletes its three files; results not checked.
void ONCLOSEFORMA(WorkTable& table, const StartupPaths& paths);

} // namespace twinfold
