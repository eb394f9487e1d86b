// The configuration's place on Linux: the user's configuration folder where the executable's
// folder cannot keep it (on Windows it always lies beside the executable).
#include "config/Configuration.h"

#include "support/ScopedVariable.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace twinfold {
namespace {

TEST(ConfigurationPosix, FileGoesToTheUserConfigFolderWhenTheExecutableFolderCannotBeWritten)
{
    test::TempFolder folder;
    // A folder that does not exist cannot be written, even by root.
    test::ScopedVariable configHome("XDG_CONFIG_HOME", folder.path("xdg"));
    EXPECT_EQ(configFilePath(folder.path("gone/twinfold")), folder.path("xdg/twinfold/twinfold.cnfg"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path("xdg/twinfold")));
}

} // namespace
} // namespace twinfold
