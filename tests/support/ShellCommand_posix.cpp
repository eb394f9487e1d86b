#include "support/ShellCommandParts.h"

#include <sys/wait.h>

namespace twinfold::platform::shell {

std::FILE* openCommandPipe(const std::string& command)
{
    return ::popen(command.c_str(), "r");
}

int closeCommandPipe(std::FILE* pipe)
{
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace twinfold::platform::shell
