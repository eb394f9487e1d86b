// WinMerge's registry search against uninstall entries that the test writes into the registry it
// runs with (a Wine prefix of the test run's own).
#include "outside/WinMergeRegistry.h"

#include "outside/ComparisonProgramSearch.h"
#include "support/RecordingBoxes.h"
#include "support/RegistryEntries_win32.h"

#include <gtest/gtest.h>

namespace twinfold {
namespace {

using platform::RegistryRoot;
using test::RecordingBoxes;
using test::RegistryEntries;
using Value = RegistryEntries::Value;

const std::string kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kInstallerEntry = "WinMerge_is1";
const std::string kIcon = "C:\\Program Files\\WinMerge\\WinMergeU.exe";
const std::string kFolder = "C:\\Program Files\\WinMerge";

struct Entry
{
    std::string name;
    std::vector<Value> values;
};

Value icon(const std::string& text)
{
    return {"DisplayIcon", text};
}

Value appPath(const std::string& text)
{
    return {"Inno Setup: App Path", text};
}

class WinMergeRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A real installation would answer in place of the entries written here, and the test must
        // never remove it.
        if (RegistryEntries::exists(HKEY_LOCAL_MACHINE, kUninstall + "\\" + kInstallerEntry))
            GTEST_SKIP() << "WinMerge is installed in this registry; the test needs one of its own";
    }

    static void write(RegistryEntries& entries, const std::vector<Entry>& list)
    {
        ASSERT_TRUE(entries.add(kUninstall));
        for (const Entry& entry : list)
            ASSERT_TRUE(entries.add(kUninstall + "\\" + entry.name, entry.values)) << entry.name;
    }
};

TEST_F(WinMergeRegistry, TheFolderComesFromTheInstallersEntryOnceAnIconNamesWinMerge)
{
    struct Case
    {
        std::string what;
        std::vector<Entry> entries;
        std::string expected;
    };
    const std::string fits(127, 'A');   // with its terminating zero, the 128 characters of the buffer
    const std::string tooLong(128, 'A'); // sorts before WinMerge_is1, and the scan ends at it
    const std::vector<Case> cases{
        {"the standard installer's entry among others",
         {{"7-Zip", {icon("C:\\Program Files\\7-Zip\\7zFM.exe")}},
          {kInstallerEntry, {icon(kIcon), appPath(kFolder)}},
          {"Zeal", {icon("C:\\Program Files\\Zeal\\zeal.exe")}}},
         kFolder},
        {"an icon in small letters in another entry",
         {{"winmerge-portable", {icon("d:\\tools\\winmerge\\winmergeu.exe")}},
          {kInstallerEntry, {appPath(kFolder)}}},
         kFolder},
        {"an expandable icon text, not expanded",
         {{kInstallerEntry, {{"DisplayIcon", "%ProgramFiles%\\WinMerge\\WinMergeU.exe", REG_EXPAND_SZ},
                             appPath(kFolder)}}},
         kFolder},
        {"a folder with Cyrillic letters", {{kInstallerEntry, {icon(kIcon), appPath("C:\\Программы\\WinMerge")}}},
         "C:\\Программы\\WinMerge"},
        {"a folder stored without its terminating zero",
         {{kInstallerEntry, {icon(kIcon), {"Inno Setup: App Path", kFolder, REG_SZ, false}}}}, kFolder},
        {"a matching icon without the installer's entry", {{"WinMerge 2.16", {icon(kIcon)}}}, ""},
        {"the installer's entry without a matching icon",
         {{kInstallerEntry, {icon("C:\\Other\\tool.exe"), appPath(kFolder)}}}, ""},
        {"the installer's entry without its folder", {{kInstallerEntry, {icon(kIcon)}}}, ""},
        {"no entry at all", {}, ""},
        {"a name that fills the buffer", {{fits, {icon("C:\\x.exe")}}, {kInstallerEntry, {icon(kIcon), appPath(kFolder)}}},
         kFolder},
        {"a name too long for the buffer",
         {{tooLong, {icon("C:\\x.exe")}}, {kInstallerEntry, {icon(kIcon), appPath(kFolder)}}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegistryEntries entries(HKEY_LOCAL_MACHINE);
        write(entries, c.entries);
        RecordingBoxes boxes;
        EXPECT_EQ(GETINSTALLWINMERGE(boxes), c.expected);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(findComparisonProgram(boxes), c.expected.empty() ? "" : c.expected + "\\WinMergeU.exe");
    }
}

TEST_F(WinMergeRegistry, AnUninstallKeyThatCannotBeOpenedIsReportedAndListsNothing)
{
    if (RegistryEntries::exists(HKEY_CURRENT_USER, kUninstall))
        GTEST_SKIP() << "this registry has uninstall entries of the user's own";
    RegistryEntries machine(HKEY_LOCAL_MACHINE);
    write(machine, {{kInstallerEntry, {icon(kIcon), appPath(kFolder)}}});
    RecordingBoxes boxes;
    EXPECT_EQ(GETINSTALLWINMERGE(boxes, RegistryRoot::CurrentUser), "");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, "stop");
    EXPECT_EQ(boxes.boxes[0].title, "Stop");
    EXPECT_EQ(boxes.boxes[0].text, "Error opening TReg32 object (2)");
}

TEST_F(WinMergeRegistry, AnotherRootsIconLeadsToTheMachinesInstallerEntry)
{
    RegistryEntries machine(HKEY_LOCAL_MACHINE);
    write(machine, {{kInstallerEntry, {appPath(kFolder)}}});
    RegistryEntries user(HKEY_CURRENT_USER);
    ASSERT_TRUE(user.add(kUninstall + "\\WinMerge (user)", {icon(kIcon)}));
    RecordingBoxes boxes;
    EXPECT_EQ(GETINSTALLWINMERGE(boxes, RegistryRoot::CurrentUser), kFolder);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(WinMergeRegistry, EnumerationStepsThroughTheSubkeysAndEndsWithACode)
{
    RegistryEntries entries(HKEY_LOCAL_MACHINE);
    const std::string parent = kUninstall + "\\twinfold-enumeration-test";
    ASSERT_TRUE(entries.add(parent + "\\one"));
    ASSERT_TRUE(entries.add(parent + "\\Два"));
    platform::RegistryKey key;
    ASSERT_EQ(key.open(RegistryRoot::LocalMachine, parent, platform::RegistryAccess::Read), 0);
    std::vector<std::string> names;
    std::string name;
    unsigned index = 0;
    long code = 0;
    while ((code = REGENUMKEY(key, index, name)) == 0) {
        names.push_back(name);
        ++index;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"one", "Два"}));
    EXPECT_EQ(code, ERROR_NO_MORE_ITEMS);
}

} // namespace
} // namespace twinfold
