#pragma once
// The tables of cases that start-up's paths are checked with on every system (StartupPathsTest_posix.cpp,
// StartupPathsTest_win32.cpp): each system writes its own paths into the same rows.
#include "core/StartupPaths.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace twinfold::test {

// The work table, its memo and its index that an executable started in a current folder works with.
struct TableNamesCase
{
    std::string executable, current;
    std::string table, memo, index;
};

inline void expectTableNames(const std::vector<TableNamesCase>& cases)
{
    for (const TableNamesCase& c : cases) {
        SCOPED_TRACE(c.executable);
        const StartupPaths paths = computeStartupPaths(c.executable, c.current);
        EXPECT_EQ(paths.tableFile(), c.table);
        EXPECT_EQ(paths.memoFile(), c.memo);
        EXPECT_EQ(paths.indexFile(), c.index);
    }
}

// The folder of the configuration file for an executable.
struct ConfigurationFolderCase
{
    std::string executable, folder;
};

inline void expectConfigurationFolders(const std::vector<ConfigurationFolderCase>& cases)
{
    for (const ConfigurationFolderCase& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(configurationFolder(c.executable), c.folder);
    }
}

} // namespace twinfold::test
