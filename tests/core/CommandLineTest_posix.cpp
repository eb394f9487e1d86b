// The command line with Linux paths: names relative to the current folder made absolute, the
// folders given a trailing slash, and the help naming the places as Linux users look for them.
#include "CommandLineCases.h"
#include "core/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace twinfold {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, FoldersFollowTheArguments)
{
    test::expectFoldersFollowTheArguments(
        {
            {"two folders", {"one", "/abs/two"}, "/work/one/", "/abs/two/"},
            {"folders keep their own slash", {"one/", "/"}, "/work/one/", "/"},
            {"with project", {"a", "b", "p/x.hbp"}, "/work/a/", "/work/b/", "/work/p/x.hbp"},
            {"names after -- that look like options", {"--", "-a", "--help"}, "/work/-a/", "/work/--help/"},
            {"a lone dash is a name", {"-", "b"}, "/work/-/", "/work/b/"},
            {"blanks kept", {" a ", "b "}, "/work/ a /", "/work/b /"},
        },
        "/work");
}

TEST(CommandLine, FoldersAmongToolkitOptions)
{
    const CommandLine line =
        parseCommandLine({"-platform", "offscreen", "a", "--style=Fusion", "-reverse", "b"}, "/");
    ASSERT_EQ(line.action, Action::Run);
    ASSERT_TRUE(line.folders.has_value());
    // At the root the folder gets no second slash.
    EXPECT_EQ(line.folders->folder1, "/a/");
    EXPECT_EQ(line.folders->folder2, "/b/");
}

TEST(CommandLine, DataFolderOptionIsNotedAndTakesNoName)
{
    const CommandLine line = parseCommandLine({"--data-folder", "x", "y"}, "/w");
    EXPECT_EQ(line.action, Action::Run);
    EXPECT_TRUE(line.inDataFolder);
    ASSERT_TRUE(line.folders.has_value());
    EXPECT_EQ(line.folders->folder1, "/w/x/");
}

TEST(CommandLine, HelpNamesTheXdgFolders)
{
    const std::string help = helpText("twinfold");
    for (const char* words :
         {"--data-folder            work in $XDG_DATA_HOME/twinfold (default ~/.local/share/twinfold)",
          "$XDG_CONFIG_HOME/twinfold (default ~/.config/twinfold).", "go to BACKUP/ under"})
        EXPECT_NE(help.find(words), std::string::npos) << words;
}

} // namespace
} // namespace twinfold
