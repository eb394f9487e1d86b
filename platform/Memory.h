#pragma once

namespace twinfold::platform {

// Hands the heap's free pages back to the system. The allocator keeps what a large piece of work
// freed (on glibc in every thread's own arena) for later use, and the process goes on to hold it as
// if it were in use; after such work, this gives it back.
void giveBackFreedMemory();

} // namespace twinfold::platform
