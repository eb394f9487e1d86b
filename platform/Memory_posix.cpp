#include "platform/Memory.h"

#include <cstdlib> // brings __GLIBC__ where the C library is glibc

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

void takeLargeBlocksApart()
{
#if defined(__GLIBC__)
    // glibc's own starting values, kept from now on.
    constexpr int kLargeBlock = 128 * 1024;
    ::mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    ::mallopt(M_TRIM_THRESHOLD, kLargeBlock);
#endif
}

} // namespace twinfold::platform
