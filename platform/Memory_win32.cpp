#include "platform/Memory.h"

#include <windows.h>

namespace twinfold::platform {

void giveBackFreedMemory()
{
    // The process heap gives its free pages back on its own; compacting it merges the free blocks
    // so that it can.
    ::HeapCompact(::GetProcessHeap(), 0);
}

} // namespace twinfold::platform
