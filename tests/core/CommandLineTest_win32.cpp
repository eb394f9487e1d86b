// The command line with Windows paths: names relative to the current folder made absolute, drives
// and shares kept, the folders given a trailing "\", and the help naming the places as Windows users
// look for them, and no Linux folder.
#include "CommandLineCases.h"
#include "core/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace twinfold {
namespace {

TEST(CommandLine, FoldersFollowTheArguments)
{
    test::expectFoldersFollowTheArguments(
        {
            {"relative and on another drive", {"one", "D:\\abs\\two"}, "C:\\work\\one\\", "D:\\abs\\two\\"},
            {"folders keep their own separator", {"one\\", "C:\\"}, "C:\\work\\one\\", "C:\\"},
            {"a share", {"\\\\server\\share", "b"}, "\\\\server\\share\\", "C:\\work\\b\\"},
            {"with project", {"a", "b", "p\\x.hbp"}, "C:\\work\\a\\", "C:\\work\\b\\", "C:\\work\\p\\x.hbp"},
        },
        "C:\\work");
}

TEST(CommandLine, HelpNamesTheWindowsFolders)
{
    const std::string help = helpText("twinfold");
    for (const char* words : {"--data-folder            work in %LOCALAPPDATA%\\twinfold\n",
                              "The configuration lies beside the executable.\n", "go to BACKUP\\ under"})
        EXPECT_NE(help.find(words), std::string::npos) << words;
    for (const char* linuxWords : {"XDG", "~/", "BACKUP/"})
        EXPECT_EQ(help.find(linuxWords), std::string::npos) << linuxWords;
}

} // namespace
} // namespace twinfold
