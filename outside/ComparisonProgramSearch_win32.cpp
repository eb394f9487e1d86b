#include "outside/ComparisonProgramSearch.h"

#include "outside/WinMergeRegistry.h"
#include "platform/Codepage.h"
#include "platform/FileSystem.h"

namespace twinfold {

namespace {

using platform::RegistryAccess;
using platform::RegistryKey;
using platform::RegistryRoot;

constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* kWinMergeEntry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\WinMerge_is1";
constexpr const char* kAppPathValue = "Inno Setup: App Path";
constexpr const char* kProgramFile = "\\WinMergeU.exe";
// The name buffer of the enumeration, the terminating zero included: a longer name ends the scan.
constexpr std::size_t kNameChars = 128;

// Read and write rights first, in the 64-bit view where a 64-bit installer writes; a user without
// the right to write there still reads the process's own view. A key that opens neither way is
// reported and stays closed, which lists no subkeys and holds no values.
RegistryKey openForScan(RegistryRoot root, const std::string& path, MessageBoxes& boxes)
{
    RegistryKey key;
    if (key.open(root, path, RegistryAccess::ReadWrite64BitView) == 0)
        return key;
    const long code = key.open(root, path, RegistryAccess::Read);
    if (code != 0)
        boxes.stop("Stop", "Error opening TReg32 object (" + std::to_string(code) + ")");
    return key;
}

} // namespace

long REGENUMKEY(const RegistryKey& key, unsigned index, std::string& name)
{
    return key.subkeyName(index, kNameChars, name);
}

std::string GETINSTALLWINMERGE(MessageBoxes& boxes, RegistryRoot root)
{
    std::string noted;
    {
        const RegistryKey uninstall = openForScan(root, kUninstallKey, boxes);
        std::string name;
        for (unsigned index = 0; REGENUMKEY(uninstall, index, name) == 0; ++index) {
            const RegistryKey entry = openForScan(root, std::string(kUninstallKey) + "\\" + name, boxes);
            std::string icon;
            entry.stringValue("DisplayIcon", icon);
            if (!icon.empty() && platform::upperText(icon).find("WINMERGE") != std::string::npos)
                noted = icon;
        }
    }
    // The icon only tells that WinMerge is installed; its folder is what its own installer wrote.
    if (noted.empty())
        return "";
    RegistryKey installer;
    std::string folder;
    if (installer.open(RegistryRoot::LocalMachine, kWinMergeEntry, RegistryAccess::QueryValues) == 0)
        installer.stringValue(kAppPathValue, folder);
    return folder;
}

std::string GETINSTALLWINMERGE(MessageBoxes& boxes)
{
    return GETINSTALLWINMERGE(boxes, RegistryRoot::LocalMachine);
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
