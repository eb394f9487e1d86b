#include "platform/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace twinfold::platform {

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    // Trims every arena, the free pages inside them too, not only the top of the main heap.
    ::malloc_trim(0);
#endif
}

} // namespace twinfold::platform
