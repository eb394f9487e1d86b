// WinMerge's registry search against uninstall entries that the test writes into the registry it
// runs with (a Wine prefix of the test run's own).
#include "outside/WinMergeRegistry.h"

#include "outside/ComparisonProgramSearch.h"
#include "support/RecordingBoxes.h"
#include "support/RegistryEntries_win32.h"

#include <gtest/gtest.h>
#include <memory>
#include <aclapi.h>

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
        for (const Place& place : kPlaces) {
            if (RegistryEntries::exists(place.root, kUninstall + "\\" + kInstallerEntry, place.view))
                GTEST_SKIP() << "WinMerge is installed in this registry (" << place.name
                             << "); the test needs one of its own";
        }
    }

    // Where WinMerge's installers write, in the order of the search.
    struct Place
    {
        const char* name;
        HKEY root;
        REGSAM view;
    };
    static inline const Place kPlaces[] = {
        {"64-bit view", HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY},
        {"32-bit view", HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY},
        {"current user", HKEY_CURRENT_USER, 0},
    };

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

// WinMerge's installers register it in the 64-bit view (its 64-bit installer), in the 32-bit view
// (Wow6432Node: its 32-bit installer, whose process sees that view as its own) or, installed for
// one user, under HKEY_CURRENT_USER; the search takes them in that order.
TEST_F(WinMergeRegistry, EveryPlaceAnInstallerWritesIsSearchedInOrder)
{
    struct Written
    {
        std::size_t place; // index into kPlaces
        std::vector<Value> values;
    };
    struct Case
    {
        std::string what;
        std::vector<Written> entries;
        std::string expected;
    };
    const std::string folder64 = "C:\\Program Files\\WinMerge";
    const std::string folder32 = "C:\\Program Files (x86)\\WinMerge";
    const std::string folderUser = "C:\\Users\\Иван\\AppData\\Local\\Programs\\WinMerge";
    const std::vector<Case> cases{
        {"the 32-bit installer alone", {{1, {icon(folder32 + "\\WinMergeU.exe"), appPath(folder32)}}}, folder32},
        {"installed for this user alone", {{2, {icon(folderUser + "\\WinMergeU.exe"), appPath(folderUser)}}},
         folderUser},
        {"the 64-bit and the 32-bit installer",
         {{1, {icon(folder32 + "\\WinMergeU.exe"), appPath(folder32)}}, {0, {icon(kIcon), appPath(folder64)}}},
         folder64},
        {"the 32-bit installer and this user's",
         {{2, {icon(folderUser + "\\WinMergeU.exe"), appPath(folderUser)}},
          {1, {icon(folder32 + "\\WinMergeU.exe"), appPath(folder32)}}},
         folder32},
        {"the icon in this user's entry, the folder in the machine's", {{2, {icon(kIcon)}}, {0, {appPath(folder64)}}},
         folder64},
        {"a folder in the 32-bit view without an icon anywhere", {{1, {appPath(folder32)}}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<RegistryEntries>> written;
        for (const Written& entry : c.entries) {
            const Place& place = kPlaces[entry.place];
            written.push_back(std::make_unique<RegistryEntries>(place.root, place.view));
            ASSERT_TRUE(written.back()->add(kUninstall + "\\" + kInstallerEntry, entry.values)) << place.name;
        }
        RecordingBoxes boxes;
        EXPECT_EQ(GETINSTALLWINMERGE(boxes), c.expected);
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

// Many users have no uninstall entries of their own, and 32-bit Windows has no 32-bit view: a place
// without the uninstall key is no fault and says nothing.
TEST_F(WinMergeRegistry, APlaceWithoutTheUninstallKeyIsPassedOverWithoutABox)
{
    if (RegistryEntries::exists(HKEY_CURRENT_USER, kUninstall))
        GTEST_SKIP() << "this registry has uninstall entries of the user's own";
    RegistryEntries machine(HKEY_LOCAL_MACHINE);
    write(machine, {{kInstallerEntry, {icon(kIcon), appPath(kFolder)}}});
    RecordingBoxes boxes;
    EXPECT_EQ(GETINSTALLWINMERGE(boxes), kFolder);
    EXPECT_TRUE(boxes.boxes.empty());
}

// An uninstall entry that is there but may not be read is reported with the system's code, and the
// scan goes on with the next entry.
TEST_F(WinMergeRegistry, AnEntryThatCannotBeOpenedIsReportedAndTheScanGoesOn)
{
    RegistryEntries machine(HKEY_LOCAL_MACHINE);
    write(machine, {{"Aaa locked", {icon("C:\\x.exe")}}, {kInstallerEntry, {icon(kIcon), appPath(kFolder)}}});
    HKEY locked = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, platform::toWide(kUninstall + "\\Aaa locked").c_str(), 0,
                              WRITE_DAC, &locked),
              ERROR_SUCCESS);
    // An empty access list grants no one anything; its owner may still give the rights back.
    ACL empty;
    ASSERT_TRUE(::InitializeAcl(&empty, sizeof empty, ACL_REVISION));
    ASSERT_EQ(::SetSecurityInfo(locked, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &empty, nullptr),
              ERROR_SUCCESS);
    const auto unlock = [&] {
        ::SetSecurityInfo(locked, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr);
        ::RegCloseKey(locked);
    };
    HKEY probe = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, platform::toWide(kUninstall + "\\Aaa locked").c_str(), 0, KEY_READ,
                        &probe) == ERROR_SUCCESS) {
        ::RegCloseKey(probe);
        unlock();
        GTEST_SKIP() << "this registry grants a key without an access list to everyone";
    }
    RecordingBoxes boxes;
    const std::string found = GETINSTALLWINMERGE(boxes);
    unlock();
    EXPECT_EQ(found, kFolder);
    ASSERT_GE(boxes.boxes.size(), 1u);
    for (const auto& box : boxes.boxes) {
        EXPECT_EQ(box.kind, "stop");
        EXPECT_EQ(box.title, "Stop");
        EXPECT_EQ(box.text, "Error opening TReg32 object (5)");
    }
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
