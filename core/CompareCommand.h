#pragma once

#include "core/Comparison.h"
#include "core/FileTypePictures.h"
#include "core/MessageBoxes.h"
#include "core/SettingsRecord.h"
#include "core/WorkTable.h"

#include <string>
#include <vector>

namespace twinfold {

// What the Compare command asks of the windows while it reads and fills; a long fill also reports
// how far its look-ups are.
class CompareHooks : public CompareProgress
{
public:
    // Disable / enable "oBut_Comp", "oBut_1to2", "oBut_2to1", "oBut_Zip" and "oBut_Exit".
    virtual void disableCommands() = 0;
    virtual void enableCommands() = 0;
};

// The settings are the record that MYCONFIGLOAD read when the command started.
struct CompareContext
{
    SettingsRecord settings;
    WorkTable& table;
    FileTypePictures& pictures;
    MessageBoxes& boxes;
    CompareHooks& hooks;
    int nPubLang = 2;
};

// The settings checks in their order with messages M1 to M7; on success the project is read, sorted
// and compared into the work table. A project that names more entries than the table holds, a
// project that cannot be read and a table that cannot be written are refused with stop boxes of
// their own. False after a message, with nothing else changed.
bool CHECKPATHPROJECT(CompareContext& context);

// The message texts of the checks (CR LF line breaks), for the language number given.
std::string projectCheckMessage(int messageNumber, int nPubLang, const SettingsRecord& settings,
                                const std::string& loweredFileName = "");

// The stop box text for a project that names more entries than the table can hold.
std::string tooManyEntriesMessage(int nPubLang, std::size_t entryCount);

} // namespace twinfold
