// The configuration file's name and the defaults taken from the executable's place, on Windows.
#include "config/Configuration.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace twinfold {
namespace {

TEST(ConfigurationWindows, TheFileIsNamedAfterTheExecutableBesideIt)
{
    EXPECT_EQ(configFilePath("D:\\Tools\\Twinfold.exe"), "D:\\Tools\\Twinfold.cnfg");
    EXPECT_EQ(configFilePath("D:\\Tools\\Other.exe"), "D:\\Tools\\Other.cnfg");
}

TEST(ConfigurationWindows, DefaultFoldersAreTheParentOfTheExecutablesFolder)
{
    test::TempFolder folder;
    struct Case
    {
        std::string executable, folders, project;
    };
    const Case cases[] = {
        {folder.path("Tools\\Twinfold\\Twinfold.exe"), folder.path("Tools") + "\\", folder.path("Tools\\Twinfold")},
        // In a drive's root the folder is "C:" alone, which holds no backslash.
        {"C:\\Twinfold.exe", "", "C:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        const SettingsRecord record = Configuration(c.executable).MYCONFIGLOAD();
        EXPECT_EQ(record.folder1, c.folders);
        EXPECT_EQ(record.folder2, c.folders);
        EXPECT_EQ(record.projectFile, c.project);
    }
}

} // namespace
} // namespace twinfold
