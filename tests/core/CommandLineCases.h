#pragma once
// The table of command lines whose folders are checked on every system (CommandLineTest_posix.cpp,
// CommandLineTest_win32.cpp): each system writes its own paths into the same rows.
#include "core/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace twinfold::test {

// The folders and project file that a command line given in a current folder names.
struct FoldersCase
{
    const char* name;
    std::vector<std::string> arguments;
    const char* folder1;
    const char* folder2;
    const char* project = "";
};

inline void expectFoldersFollowTheArguments(const std::vector<FoldersCase>& cases, const std::string& current)
{
    for (const FoldersCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = parseCommandLine(c.arguments, current);
        EXPECT_EQ(line.action, CommandLine::Action::Run);
        ASSERT_TRUE(line.folders.has_value());
        EXPECT_EQ(line.folders->folder1, c.folder1);
        EXPECT_EQ(line.folders->folder2, c.folder2);
        EXPECT_EQ(line.folders->projectFile.value_or(""), c.project);
    }
}

} // namespace twinfold::test
