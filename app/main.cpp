// The program entry wires the layers together; the start-up sequence lives in the ui layer.
#include "core/CommandLine.h"
#include "core/StartupPaths.h"
#include "platform/FileSystem.h"
#include "platform/ProcessArguments.h"
#include "platform/WorkingFolder.h"
#include "ui/StartUp.h"
#include "ui/base/GuardedApplication.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The menu entry's start: BACKUP with the work table, logs and backups under the user's data folder.
bool enterDataFolder()
{
    const std::string folder = twinfold::userDataFolder();
    if (twinfold::platform::enterFolderMadeIfMissing(folder))
        return true;
    twinfold::platform::writeStandardError("twinfold: cannot work in the data folder " + folder + ": " +
                                           std::strerror(errno) + "\n");
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    using twinfold::CommandLine;
    using twinfold::GuardedApplication;
    const std::vector<std::string> arguments = twinfold::platform::processArguments(argc, argv);
    const CommandLine line = twinfold::parseCommandLine(arguments, twinfold::platform::currentFolder());
    switch (line.action) {
    case CommandLine::Action::Help:
        twinfold::platform::writeStandardOutput(twinfold::helpText("twinfold"));
        return 0;
    case CommandLine::Action::Version:
        twinfold::platform::writeStandardOutput(twinfold::versionText());
        return 0;
    case CommandLine::Action::Error:
        twinfold::platform::writeStandardError("twinfold: " + line.error + "\n");
        return twinfold::kUsageExitCode;
    case CommandLine::Action::Run:
        break;
    }
    if (line.inDataFolder && !enterDataFolder())
        return 1;

    // The platform is chosen when the application object is made, so the preference comes first.
    GuardedApplication::preferXcbUnderWayland();
    const bool platformGiven = std::any_of(line.toolkitArguments.begin(), line.toolkitArguments.end(),
                                           [](const std::string& a) { return a.find("platform") != std::string::npos; });
    if (!platformGiven && !GuardedApplication::displayLooksUsable())
        return GuardedApplication::kNoDisplayExitCode;
    std::vector<char*> toolkitArgv{argc > 0 ? argv[0] : const_cast<char*>("twinfold")};
    std::vector<std::string> toolkitArguments = line.toolkitArguments;
    for (std::string& argument : toolkitArguments)
        toolkitArgv.push_back(argument.data());
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkitArgv.size()) - 1;

    GuardedApplication::explainDisplayFailures(true);
    GuardedApplication application(toolkitArgc, toolkitArgv.data());
    GuardedApplication::explainDisplayFailures(false);
    GuardedApplication::forgetOwnPlatformChoice();
    // Wayland compositors match the window to the menu entry by this name, the entry's file name
    // without ".desktop" (X11 by WM_CLASS).
    GuardedApplication::setDesktopFileName(QStringLiteral(TWINFOLD_DESKTOP_ID));

    return twinfold::MAIN(twinfold::StartUpEnvironment::fromProcess(), line.folders);
}
