#pragma once

#include <cstdio>
#include <string>

// What each system's part of the shell command (ShellCommand_posix.cpp, ShellCommand_win32.cpp)
// gives the shared part (ShellCommand.cpp); not for other callers.
namespace twinfold::platform::shell {

// The command started through the system's shell, its standard output to be read from the stream;
// null when it could not be started.
std::FILE* openCommandPipe(const std::string& command);
// Closes the stream and waits for the command: its exit code, or -1 when it did not exit.
int closeCommandPipe(std::FILE* pipe);

} // namespace twinfold::platform::shell
