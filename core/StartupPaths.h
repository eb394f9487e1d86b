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

// Makes sure the working folder exists, with the "Info!" and "Error!" boxes.
void ISPROGDIR(const std::string& folder, MessageBoxes& boxes);
// Opens the work table (creating it when missing) with its 20 blank rows; false after the
// "Not dBase " box. Throws TableError for the failures no step tests for.
class WorkTable;
bool MYOPENDBF(WorkTable& table, const std::string& folder, const std::string& tableFileName,
               MessageBoxes& boxes);
// Shutdown: closes the table and deletes its three files; results not checked.
void ONCLOSEFORMA(WorkTable& table, const StartupPaths& paths);

} // namespace twinfold
