#include "support/ShellCommandParts.h"

#include "platform/WideText.h"

namespace twinfold::platform::shell {

// cmd.exe takes the command in UTF-16; the output comes back as the bytes the command wrote.
std::FILE* openCommandPipe(const std::string& command)
{
    return ::_wpopen(toWide(command).c_str(), L"rb");
}

// _pclose gives the command's exit code itself.
int closeCommandPipe(std::FILE* pipe)
{
    return ::_pclose(pipe);
}

} // namespace twinfold::platform::shell
