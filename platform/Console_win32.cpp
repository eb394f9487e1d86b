#include "platform/Console.h"

#include <cstdio>
#include <windows.h>

namespace twinfold::platform {

namespace {

bool leadsSomewhere(DWORD stream)
{
    const HANDLE handle = ::GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void useParentConsole()
{
    const bool out = leadsSomewhere(STD_OUTPUT_HANDLE), error = leadsSomewhere(STD_ERROR_HANDLE);
    if ((out && error) || !::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!out)
        std::freopen("CONOUT$", "w", stdout);
    if (!error)
        std::freopen("CONOUT$", "w", stderr);
}

} // namespace twinfold::platform
