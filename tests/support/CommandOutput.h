#pragma once

#include "support/ShellCommand.h"

#include <string>

namespace twinfold::test {

// Runs a command through the shell (the arguments are the test's own) and returns what it wrote on
// its standard output; its exit code, or -1 when it did not exit, goes to exitCode.
inline std::string commandOutput(const std::string& command, int* exitCode = nullptr)
{
    return platform::shellCommandOutput(command, exitCode);
}

} // namespace twinfold::test
