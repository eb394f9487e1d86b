#pragma once

#include <optional>
#include <string>
#include <vector>

namespace twinfold {

// The folders and project named on the command line, for this run only.
struct RunFolders
{
    std::string folder1; // with a trailing "/"
    std::string folder2; // with a trailing "/"
    std::optional<std::string> projectFile;
};

// What the command line asks for. It is read before the application object exists, so --help and
// --version work without a display and leave no lock, work table or BACKUP folder behind.
struct CommandLine
{
    enum class Action
    {
        Run,
        Help,
        Version,
        Error,
    };
    Action action = Action::Run;
    std::string error; // one line, for Action::Error
    // Work in the user's data folder ($XDG_DATA_HOME/twinfold) instead of the current folder.
    bool inDataFolder = false;
    std::optional<RunFolders> folders;
    // Qt's own options (-platform, -style, ...), handed on to the application object unchanged.
    std::vector<std::string> toolkitArguments;
};

// The number of arguments from arguments[i] on that make one of Qt's own options (-platform NAME,
// -style=NAME, -reverse ...; with one dash or two): 0 for none, 1 for a flag or a value after "=",
// 2 with the value in the next argument, -1 when that value is missing.
int toolkitOptionLength(const std::vector<std::string>& arguments, std::size_t i);

// The arguments after the program name; relative folders are taken from currentFolder.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, const std::string& currentFolder);

std::string helpText(const std::string& programName);
std::string versionText();
// Exit code of a command line that cannot be used, as the usual tools give it.
inline constexpr int kUsageExitCode = 2;

} // namespace twinfold
