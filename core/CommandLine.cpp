#include "core/CommandLine.h"

#include "platform/PathText.h"
#include "platform/UserFolders.h"

#include <algorithm>
#include <array>
#include <string_view>

#ifndef TWINFOLD_VERSION
// Must be a string literal, since versionText joins it to a std::string.
#define TWINFOLD_VERSION "0"
#endif

namespace twinfold {

namespace {

// The options QGuiApplication and QApplication read themselves; those in the first list take a value
// in the next argument (or after "=").
constexpr std::array<std::string_view, 14> kToolkitOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowtitle",
    "qwindowicon", "display", "geometry", "style", "stylesheet", "session", "name", "title"};
// Names stand here without dashes, because the parser strips them before it compares. The array
// size must equal the number of names: a spare element would be an empty view and would match the
// empty name left by "--=x".
constexpr std::array<std::string_view, 5> kToolkitFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The length is deduced, so both lists can use it although they differ in size. The match is
// exact, case included.
template <std::size_t N> bool contains(const std::array<std::string_view, N>& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::string underFolder(const std::string& path, const std::string& currentFolder)
{
    return platform::isAbsolutePath(path) ? path : platform::joinPath(currentFolder, path);
}

std::string asFolder(std::string path)
{
    return platform::withTrailingSeparator(std::move(path));
}

// Starts from a fresh CommandLine, so options and names gathered before the mistake do not travel
// with the error.
CommandLine failed(std::string error)
{
    CommandLine line;
    line.action = CommandLine::Action::Error;
    line.error = std::move(error);
    return line;
}

} // namespace

int toolkitOptionLength(const std::vector<std::string>& arguments, std::size_t i)
{
    const std::string& argument = arguments[i];
    if (argument.size() < 2 || argument.front() != '-' || argument == "--")
        return 0;
    // Qt accepts its options with one dash or two, and a value after "=" or as the next argument.
    std::string_view name(argument);
    name.remove_prefix(name.starts_with("--") ? 2 : 1);
    const std::size_t equals = name.find('=');
    const std::string_view bare = name.substr(0, equals);
    if (contains(kToolkitFlags, bare) && equals == std::string_view::npos)
        return 1;
    if (!contains(kToolkitOptionsWithValue, bare))
        return 0;
    if (equals != std::string_view::npos)
        return 1;
    return i + 1 < arguments.size() ? 2 : -1;
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments, const std::string& currentFolder)
{
    CommandLine line;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            // A lone "-" is a name like any other.
            positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (argument == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (argument == "--data-folder") {
            line.inDataFolder = true;
        } else {
            const int length = toolkitOptionLength(arguments, i);
            if (length < 0)
                return failed("option " + argument + " needs a value");
            if (length == 0)
                return failed("unknown option " + argument + " (see --help)");
            line.toolkitArguments.insert(line.toolkitArguments.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                                         arguments.begin() + static_cast<std::ptrdiff_t>(i) + length);
            i += static_cast<std::size_t>(length) - 1;
        }
    }
    if (positional.size() == 1)
        return failed("FOLDER2 is missing: give both folders (see --help)");
    if (positional.size() > 3)
        return failed("too many arguments: FOLDER1 FOLDER2 [PROJECT] (see --help)");
    if (positional.size() >= 2) {
        for (const std::string& name : positional)
            if (name.empty())
                return failed("an empty name cannot be a folder or a project (see --help)");
        RunFolders folders;
        folders.folder1 = asFolder(underFolder(positional[0], currentFolder));
        folders.folder2 = asFolder(underFolder(positional[1], currentFolder));
        if (positional.size() == 3)
            folders.projectFile = underFolder(positional[2], currentFolder);
        line.folders = std::move(folders);
    }
    return line;
}

std::string helpText(const std::string& programName)
{
    // Nothing ties this text to the parser: an option added to parseCommandLine needs its line
    // here too. The leading std::string operand is what lets the literals be joined with "+".
    return "Usage: " + programName + " [OPTION]... [FOLDER1 FOLDER2 [PROJECT]]\n"
           "Compares two copies of a Harbour project, file by file as the project file (.hbp, .lst)\n"
           "names them, and copies the newer files over the older ones with a log, or packs them\n"
           "into a dated ZIP backup.\n"
           "\n"
           "FOLDER1 FOLDER2 [PROJECT]  compare these folders (and this project file) in this run;\n"
           "                           the settings dialog (F2) can save them\n"
           "  --data-folder            work in " + platform::userDataFolderDescription() + "\n"
           "                           instead of the current folder; the menu entry starts it so\n"
           "  -h, --help               show this help and end\n"
           "      --version            show the version and end\n"
           "Qt's own options (-platform NAME, -style NAME, ...) are passed on to Qt.\n"
           "\n"
           "The work table, the copy logs and the backups go to BACKUP" +
           std::string(1, platform::folderSeparator()) + " under the current folder (or\n"
           "the data folder). The configuration lies " + platform::ownFilesFolderDescription() + ".\n"
           "\n"
           "Keys in the table window:\n"
           "  Tab, Shift+Tab   move between the grid and the buttons; Space or Enter presses a button\n"
           "  Alt+C, Alt+B, Alt+X   Compare, Backup, Exit; Alt+1, Alt+2   Filter 1->2, Filter 2->1\n"
           "  Ctrl+1, Ctrl+2   Copy 1->2, Copy 2->1; Esc   Cancel a filter\n"
           "  F1               About box\n"
           "  F2               settings dialog (folders, project file, file types)\n"
           "  F3               mark menu (mark all, clear all)\n"
           "  F4               language list\n"
           "  Space            clear or set the copy mark of the current row (check-box column)\n"
           "  Enter            open the row's files in the comparison program (Run column)\n"
           "  Menu, Shift+F10  the row's context menu (open a file, information)\n"
           "Settings dialog: Tab between the fields, Ctrl+1, Ctrl+2, Ctrl+P the pickers, F1 help,\n"
           "  Ctrl+S save, Esc cancel. Backup dialog: Enter or Ctrl+S writes the archive, Esc closes.\n";
}

std::string versionText()
{
    return std::string("twinfold ") + TWINFOLD_VERSION + "\n";
}

} // namespace twinfold
