#include "outside/ComparisonProgramSearch.h"

#include "outside/WinMergeRegistry.h"
#include "platform/Codepage.h"
#include "platform/FileSystem.h"

#include <windows.h>

namespace twinfold {

namespace {

using platform::RegistryAccess;
using platform::RegistryKey;
using platform::RegistryRoot;
using platform::RegistryView;

struct RegistryPlace
{
    RegistryRoot root;
    RegistryView view;
};

constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* kWinMergeEntry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\WinMerge_is1";
constexpr const char* kAppPathValue = "Inno Setup: App Path";
constexpr const char* kProgramFile = "\\WinMergeU.exe";
// The name buffer of the enumeration, the terminating zero included: a longer name ends the scan.
constexpr std::size_t kNameChars = 128;

// Where WinMerge's installers write their uninstall entries, in the order they are searched: the
// 64-bit installer for all users, the 32-bit one for all users (on 64-bit Windows its keys lie in the
// 32-bit view, Wow6432Node), and either for the current user alone. HKEY_CURRENT_USER\Software is
// one key for both views.
constexpr RegistryPlace kPlaces[] = {
    {RegistryRoot::LocalMachine, RegistryView::Bits64},
    {RegistryRoot::LocalMachine, RegistryView::Bits32},
    {RegistryRoot::CurrentUser, RegistryView::Process},
};

// Read and write rights first; a user without the right to write there still reads. A key that opens
// neither way is reported and stays closed, which lists no subkeys and holds no values; a key that
// is not there at all is no fault (no user-wide programs, no 32-bit view on 32-bit Windows) and is
// passed over without a word.
RegistryKey openForScan(const RegistryPlace& place, const std::string& path, MessageBoxes& boxes)
{
    RegistryKey key;
    if (key.open(place.root, path, RegistryAccess::ReadWrite, place.view) == 0)
        return key;
    const long code = key.open(place.root, path, RegistryAccess::Read, place.view);
    if (code != 0 && code != ERROR_FILE_NOT_FOUND)
        boxes.stop("Stop", "Error opening TReg32 object (" + std::to_string(code) + ")");
    return key;
}

// Whether an uninstall entry of the place has an icon that names WinMerge in any letter case.
bool namesWinMerge(const RegistryPlace& place, MessageBoxes& boxes)
{
    bool noted = false;
    const RegistryKey uninstall = openForScan(place, kUninstallKey, boxes);
    std::string name;
    for (unsigned index = 0; REGENUMKEY(uninstall, index, name) == 0; ++index) {
        const RegistryKey entry = openForScan(place, std::string(kUninstallKey) + "\\" + name, boxes);
        std::string icon;
        entry.stringValue("DisplayIcon", icon);
        if (!icon.empty() && platform::upperText(icon).find("WINMERGE") != std::string::npos)
            noted = true;
    }
    return noted;
}

} // namespace

long REGENUMKEY(const RegistryKey& key, unsigned index, std::string& name)
{
    return key.subkeyName(index, kNameChars, name);
}

std::string GETINSTALLWINMERGE(MessageBoxes& boxes)
{
    bool noted = false;
    for (const RegistryPlace& place : kPlaces)
        noted = namesWinMerge(place, boxes) || noted;
    // The icon only tells that WinMerge is installed; its folder is what its own installer wrote.
    if (!noted)
        return "";
    for (const RegistryPlace& place : kPlaces) {
        RegistryKey installer;
        std::string folder;
        if (installer.open(place.root, kWinMergeEntry, RegistryAccess::QueryValues, place.view) == 0)
            installer.stringValue(kAppPathValue, folder);
        if (!folder.empty())
            return folder;
    }
    return "";
}

std::string findComparisonProgram(MessageBoxes& boxes)
{
    const std::string folder = GETINSTALLWINMERGE(boxes);
    return folder.empty() ? "" : folder + kProgramFile;
}

bool isStartableProgram(const std::string& program)
{
    const platform::FileStatus status = platform::fileStatus(program);
    return status.exists && !status.isFolder;
}

std::string notInstalledHint(int)
{
    return "";
}

} // namespace twinfold
