#include "platform/Memory.h"

#include <windows.h>

namespace twinfold::platform {

void giveBackFreedMemory()
{
    // The process heap gives its free pages back on its own; compacting it merges the free blocks
    // so that it can.
    ::HeapCompact(::GetProcessHeap(), 0);
}

void takeLargeBlocksApart()
{
    // The Windows heap takes large blocks from the system on its own and gives them back when freed.
}

} // namespace twinfold::platform
