// The program entry wires the layers together; the start-up sequence lives in the ui layer.
#include "core/CommandLine.h"
#include "core/StartupPaths.h"
#include "platform/FileSystem.h"
#include "platform/WorkingFolder.h"
#include "ui/StartUp.h"
#include "ui/base/GuardedApplication.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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
    std::fprintf(stderr, "twinfold: cannot work in the data folder %s: %s\n", folder.c_str(), std::strerror(errno));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    using twinfold::CommandLine;
    using twinfold::GuardedApplication;
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine line = twinfold::parseCommandLine(arguments, twinfold::platform::currentFolder());
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(twinfold::helpText("twinfold").c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(twinfold::versionText().c_str(), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "twinfold: %s\n", line.error.c_str());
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
    // Wayland compositors match the window to the menu entry by this name (X11 by WM_CLASS).
    GuardedApplication::setDesktopFileName(QStringLiteral("twinfold"));

    return twinfold::MAIN(twinfold::StartUpEnvironment::fromProcess(), line.folders);
}
