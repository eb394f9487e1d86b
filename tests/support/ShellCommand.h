#pragma once

#include <string>

// A command line run through the system's shell, for the tests and benchmarks, which read files back
// with outside tools (python3's dbfread and zipfile). The program itself never starts a shell.
namespace twinfold::platform {

// Runs the command and returns what it wrote on its standard output; its exit code, or -1 when it
// could not be started or did not exit, goes to exitCode.
std::string shellCommandOutput(const std::string& command, int* exitCode = nullptr);

} // namespace twinfold::platform
