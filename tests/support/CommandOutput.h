#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace twinfold::test {

// Runs a command through the shell (the arguments are the test's own) and returns what it wrote on
// its standard output; its exit code, or -1 when it did not exit, goes to exitCode.
inline std::string commandOutput(const std::string& command, int* exitCode = nullptr)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        if (exitCode)
            *exitCode = -1;
        return output;
    }
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int status = ::pclose(pipe);
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

} // namespace twinfold::test
