#pragma once

#include "tablefold/cli/Arguments.h"
#include "tablefold/window/WindowComparison.h"

#include <QString>

#include <string>

// The window's export: the differences of the comparison it shows, written as the command line
// writes them (csv, json or html) into a file. It compares the tables again off the window's thread,
// with the key in use, so that the grid may go on reading its own comparison meanwhile.
namespace twinfold::tablefold {

// False with error set (in the window's language) when a table cannot be read again, the comparison
// cannot be run or the file cannot be written; a cancelled export leaves no file behind.
bool exportDifferences(const WindowRequest& request, ReportFormat format, const std::string& path,
                       Progress* progress, const std::shared_ptr<const std::atomic<bool>>& cancelled,
                       QString& error);

} // namespace twinfold::tablefold
