#include "support/ShellCommand.h"

#include "support/ShellCommandParts.h"

// Reading the command's output is the same on every system; how the shell is started and how its
// exit code comes back is each system's (ShellCommand_posix.cpp, ShellCommand_win32.cpp).
namespace twinfold::platform {

std::string shellCommandOutput(const std::string& command, int* exitCode)
{
    std::string output;
    std::FILE* pipe = shell::openCommandPipe(command);
    if (!pipe) {
        if (exitCode)
            *exitCode = -1;
        return output;
    }
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int code = shell::closeCommandPipe(pipe);
    if (exitCode)
        *exitCode = code;
    return output;
}

} // namespace twinfold::platform
