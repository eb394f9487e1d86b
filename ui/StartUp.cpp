#include "ui/StartUp.h"

#include "config/Configuration.h"
#include "core/StartupPaths.h"
#include "core/WorkTable.h"
#include "platform/FileSystem.h"
#include "platform/InstanceLock.h"
#include "ui/base/ErrorReport.h"
#include "ui/base/QtMessageBoxes.h"
#include "ui/base/QtText.h"
#include "ui/window/LauncherWindow.h"
#include "ui/window/TableWindow.h"

#include <QApplication>
#include <memory>

namespace twinfold {

namespace {

// Launcher init handler: hide, configuration file, the table window until it closes, then close the
// launcher, which runs the shutdown.
void ONINITFORMA(LauncherWindow& launcher, TableEnvironment& environment)
{
    launcher.hide();
    environment.configuration.INIFILEYES(MSGABOUT(false));
    TABLE1(environment);
    launcher.close();
}

int runProgram(const StartUpEnvironment& environment, const std::optional<RunFolders>& runFolders)
{
    platform::InstanceLock lock(environment.executablePath);
    std::string current = environment.currentFolder ? environment.currentFolder() : platform::currentFolder();
    StartupPaths paths = computeStartupPaths(environment.executablePath, current);

    QtMessageBoxes boxes;
    if (lock.existedAlready()) {
        boxes.stop("Stop", kAlreadyRunningText);
        return 0;
    }

    WorkTable table;
    if (!MYOPENDBF(table, paths.workingFolder, paths.tableFileName, boxes))
        return 1;

    Configuration configuration(environment.executablePath);
    configuration.setRunFolders(runFolders);
    std::function<std::string()> currentFolder = environment.currentFolder;
    if (!currentFolder)
        currentFolder = [] { return platform::currentFolder(); };

    LauncherWindow* launcherWindow = nullptr;
    std::unique_ptr<TableEnvironment> tableEnvironment;
    LauncherWindow launcher([&] { ONINITFORMA(*launcherWindow, *tableEnvironment); },
                            [&] { ONCLOSEFORMA(table, paths); });
    launcherWindow = &launcher;
    tableEnvironment = std::make_unique<TableEnvironment>(
        TableEnvironment{table, configuration, boxes, launcher, currentFolder});
    launcher.showAndRunInit();
    return 0;
}

} // namespace

StartUpEnvironment StartUpEnvironment::fromProcess()
{
    return {platform::executablePath(), [] { return platform::currentFolder(); }};
}

int MAIN(const StartUpEnvironment& environment, const std::optional<RunFolders>& runFolders)
{
    ErrorReport::setExecutablePath(environment.executablePath);
    // The launcher is hidden while the table window is up, so closing that window would count as
    // closing the last one and make Qt quit with launcher.close() still to run.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);
    return ErrorReport::runGuarded([&] { return runProgram(environment, runFolders); });
}

} // namespace twinfold
