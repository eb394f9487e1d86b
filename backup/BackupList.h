#pragma once

#include "core/WorkTable.h"

#include <string>
#include <vector>

namespace twinfold {

// The files a backup takes: for each row of the current view, first to last, side 1 then side 2,
// the side's path when a file exists there and its status holds "новый" or "new".
std::vector<std::string> backupFileList(const WorkTable& table);
// BACKUP folder + "TwinfoldZip" + YYYYMMDD + "-" + HH-MM-SS + ".zip", for the given moment.
std::string backupArchiveName(const std::string& workingFolder, const struct LocalDateTime& moment);

} // namespace twinfold
