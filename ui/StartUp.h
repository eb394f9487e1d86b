#pragma once

#include "core/CommandLine.h"

#include <functional>
#include <optional>
#include <string>

namespace twinfold {

// Where the program stands when it starts. The program itself takes its executable and current
// folder from the operating system; tests name them.
struct StartUpEnvironment
{
    std::string executablePath;
    std::function<std::string()> currentFolder;

    static StartUpEnvironment fromProcess();
};

// MAIN: single instance, paths, work table, launcher, configuration, table window, shutdown. Returns
// the exit code. Needs a QApplication; everything runs on its thread. runFolders: the folders and project
// of the command line, for this run.
int MAIN(const StartUpEnvironment& environment, const std::optional<RunFolders>& runFolders = std::nullopt);

// The single-instance message, in a stop box titled "Stop".
inline constexpr const char* kAlreadyRunningText = "Программа уже запущена";

} // namespace twinfold
