#pragma once

namespace twinfold::platform {

// Hands the heap's free pages back to the system. The allocator keeps what a large piece of work
// freed (on glibc in every thread's own arena) for later use, and the process goes on to hold it as
// if it were in use; after such work, this gives it back.
void giveBackFreedMemory();
// Blocks of a size that only large pieces of work ask for (a table's rows, a folder's listing) are
// taken from the system each on its own and given back whole when freed. glibc would otherwise
// raise that size after the first such block is freed and carve the next ones from its arenas, where
// a look-up thread's arena keeps what it once held for good.
void takeLargeBlocksApart();

} // namespace twinfold::platform
