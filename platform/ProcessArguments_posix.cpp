#include "platform/ProcessArguments.h"

#include <cstdio>

namespace twinfold::platform {

std::vector<std::string> processArguments(int argc, char** argv)
{
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

void writeStandardOutput(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void writeStandardError(const std::string& text)
{
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

void useParentConsole() {}

} // namespace twinfold::platform
