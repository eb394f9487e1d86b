#include "platform/ShellCommand.h"

#include "platform/WideText.h"

#include <cstdio>

namespace twinfold::platform {

std::string shellCommandOutput(const std::string& command, int* exitCode)
{
    std::string output;
    // cmd.exe takes the command in UTF-16; the output comes back as the bytes the command wrote.
    FILE* pipe = ::_wpopen(toWide(command).c_str(), L"rb");
    if (!pipe) {
        if (exitCode)
            *exitCode = -1;
        return output;
    }
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    // _pclose gives the command's exit code itself.
    const int status = ::_pclose(pipe);
    if (exitCode)
        *exitCode = status;
    return output;
}

} // namespace twinfold::platform
