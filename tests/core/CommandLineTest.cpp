#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace twinfold {
namespace {

using Action = CommandLine::Action;

struct Case
{
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    // Expected folders when the line runs with them ("" for none).
    const char* folder1 = "";
    const char* folder2 = "";
    const char* project = "";
};

TEST(CommandLine, ActionsAndFoldersFollowTheArguments)
{
    const Case cases[] = {
        {"nothing", {}, Action::Run},
        {"help", {"--help"}, Action::Help},
        {"short help", {"-h"}, Action::Help},
        // --help wins over anything else on the line, as an error after it would hide the help.
        {"help after folders", {"a", "b", "--help"}, Action::Help},
        {"version", {"--version"}, Action::Version},
        {"two folders", {"one", "/abs/two"}, Action::Run, "/work/one/", "/abs/two/"},
        {"folders keep their own slash", {"one/", "/"}, Action::Run, "/work/one/", "/"},
        {"with project", {"a", "b", "p/x.hbp"}, Action::Run, "/work/a/", "/work/b/", "/work/p/x.hbp"},
        {"names after -- that look like options", {"--", "-a", "--help"}, Action::Run, "/work/-a/",
         "/work/--help/"},
        {"a lone dash is a name", {"-", "b"}, Action::Run, "/work/-/", "/work/b/"},
        {"blanks kept", {" a ", "b "}, Action::Run, "/work/ a /", "/work/b /"},
        {"one folder", {"a"}, Action::Error},
        {"four names", {"a", "b", "c", "d"}, Action::Error},
        {"unknown long option", {"--bogus"}, Action::Error},
        {"unknown short option", {"-x", "a", "b"}, Action::Error},
        {"empty name", {"", "b"}, Action::Error},
        {"toolkit option without its value", {"-platform"}, Action::Error},
        {"toolkit flag with a value is not that flag", {"-reverse=1"}, Action::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = parseCommandLine(c.arguments, "/work");
        EXPECT_EQ(line.action, c.action);
        if (c.action == Action::Error) {
            EXPECT_FALSE(line.error.empty());
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line";
        }
        if (std::string(c.folder1).empty()) {
            if (c.action == Action::Run) {
                EXPECT_FALSE(line.folders.has_value());
            }
            continue;
        }
        ASSERT_TRUE(line.folders.has_value());
        EXPECT_EQ(line.folders->folder1, c.folder1);
        EXPECT_EQ(line.folders->folder2, c.folder2);
        EXPECT_EQ(line.folders->projectFile.value_or(""), c.project);
    }
}

TEST(CommandLine, ToolkitOptionsArePassedOnInOrder)
{
    const CommandLine line =
        parseCommandLine({"-platform", "offscreen", "a", "--style=Fusion", "-reverse", "b"}, "/");
    ASSERT_EQ(line.action, Action::Run);
    EXPECT_EQ(line.toolkitArguments,
              (std::vector<std::string>{"-platform", "offscreen", "--style=Fusion", "-reverse"}));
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

TEST(CommandLine, HelpNamesTheKeysAndTheOptions)
{
    const std::string help = helpText("twinfold");
    for (const char* word : {"--help", "--version", "--data-folder", "FOLDER1 FOLDER2 [PROJECT]", "F2", "F3", "F4",
                             "Shift+F10", "Alt+C"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    EXPECT_EQ(versionText().rfind("twinfold ", 0), 0u);
    EXPECT_EQ(versionText().back(), '\n');
}

} // namespace
} // namespace twinfold
