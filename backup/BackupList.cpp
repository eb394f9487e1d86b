#include "backup/BackupList.h"

#include "core/DateTime.h"
#include "core/SidePath.h"
#include "core/Text.h"
#include "platform/PathLookup.h"
#include "platform/PathText.h"

namespace twinfold {

namespace {

bool marksNewerSide(const std::string& status)
{
    // Either word, whatever the language now: the table may have been compared in the other one.
    return contains(status, "новый") || contains(status, "new");
}

} // namespace

std::vector<std::string> backupFileList(const WorkTable& table)
{
    std::vector<std::string> files;
    platform::PathLookup lookup;
    const int count = table.count();
    for (int k = 1; k <= count; ++k) {
        const WorkRow& row = table.row(k);
        for (int sideNumber : {1, 2}) {
            const RowSide& side = row.side(sideNumber);
            const std::string path = sidePath(side);
            if (path.empty() || !marksNewerSide(side.status()))
                continue;
            // The file the comparison found, and no other: a look-up of a vanished name could land
            // on a neighbour (a trailing blank dropped, another letter case).
            if (side.exact) {
                const platform::FileStatus status = platform::fileStatus(path);
                if (status.exists && !status.isFolder)
                    files.push_back(path);
                continue;
            }
            const auto found = lookup.resolve(path);
            if (found && !found->status.isFolder)
                files.push_back(path);
        }
    }
    return files;
}

std::string backupArchiveName(const std::string& workingFolder, const LocalDateTime& moment)
{
    return platform::joinPath(workingFolder, "TwinfoldZip" + stampDate(moment) + "-" + stampTime(moment) + ".zip");
}

} // namespace twinfold
