#pragma once

#include <string>
#include <vector>

namespace twinfold::platform {

// Starts a program with an argument list, never through a command interpreter; does not wait. On
// Windows the shell's "open" verb starts it, each argument in double quotes on its command line.
bool startProgram(const std::string& program, const std::vector<std::string>& arguments);
// Opens a file or folder with its associated application: xdg-open through the desktop services on
// Linux, the shell's "open" verb on Windows.
bool openWithAssociatedApplication(const std::string& path);
// The first executable of that name on PATH, or "".
std::string findOnPath(const std::string& programName);
// The file name of a program of ours beside another: the name itself, on Windows with ".exe".
std::string programFileName(const std::string& programName);

} // namespace twinfold::platform
