/*
 * Checks what parseCommandLine makes of a list of arguments, apart from the form of the paths: the
 * action, whether folders were named, the error text and the options left for the toolkit. The
 * help and version texts are searched for the words a user needs.
 */
#include "core/CommandLine.h"


#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace twinfold {
namespace {

using Action = CommandLine::Action;

// What the line asks for, whatever the system's paths look like (CommandLineTest_posix.cpp and
// _win32.cpp check the folders the names become).
TEST(CommandLine, ActionsFollowTheArguments)
{
    const struct
    {
        const char* name;
        std::vector<std::string> arguments;
        Action action;
    } cases[] = {
        {"nothing", {}, Action::Run},
        {"help", {"--help"}, Action::Help},
        {"short help", {"-h"}, Action::Help},
        // --help wins over anything else on the line, as an error after it would hide the help.
        {"help after folders", {"a", "b", "--help"}, Action::Help},
        {"version", {"--version"}, Action::Version},
        {"two folders", {"one", "two"}, Action::Run},
        {"one folder", {"a"}, Action::Error},
        {"four names", {"a", "b", "c", "d"}, Action::Error},
        {"unknown long option", {"--bogus"}, Action::Error},
        {"unknown short option", {"-x", "a", "b"}, Action::Error},
        {"empty name", {"", "b"}, Action::Error},
        {"toolkit option without its value", {"-platform"}, Action::Error},
        {"toolkit flag with a value is not that flag", {"-reverse=1"}, Action::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = parseCommandLine(c.arguments, "/work");
        EXPECT_EQ(line.action, c.action);
        // Folders are present just when the program is to run and names were given: no arguments
        // at all give Run without folders, "one" "two" give Run with them.
        EXPECT_EQ(line.folders.has_value(), c.action == Action::Run && !c.arguments.empty());
        if (c.action == Action::Error) {
            EXPECT_FALSE(line.error.empty());
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line";
        }
    }
}

TEST(CommandLine, ToolkitOptionsArePassedOnInOrder)
{
    // "-platform" takes the argument after it, so "offscreen" is not a folder name;
    // "--style=Fusion" carries its own value and "-reverse" has none. That leaves "a" and "b", the
    // two names a run needs.
    const CommandLine line = parseCommandLine({"-platform", "offscreen", "a", "--style=Fusion", "-reverse", "b"},
                                              "/work");
    ASSERT_EQ(line.action, Action::Run);
    EXPECT_EQ(line.toolkitArguments,
              (std::vector<std::string>{"-platform", "offscreen", "--style=Fusion", "-reverse"}));
    EXPECT_TRUE(line.folders.has_value());
}

TEST(CommandLine, HelpNamesTheKeysAndTheOptions)
{
    const std::string help = helpText("twinfold");
    // Single words are looked for, so the help can be reworded freely as long as these keys and
    // options stay in it.
    for (const char* word : {"--help", "--version", "--data-folder", "FOLDER1 FOLDER2 [PROJECT]", "F2", "F3", "F4",
                             "Shift+F10", "Alt+C"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the program's name and a blank.
    EXPECT_EQ(versionText().rfind("twinfold ", 0), 0u);
    EXPECT_EQ(versionText().back(), '\n');
}

} // namespace
} // namespace twinfold
