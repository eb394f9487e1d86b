#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Work on files already open, by their descriptor: reading, size, truncation, syncing, closing. The
// callers think in descriptors the platform's own open functions gave them; what a descriptor is
// underneath (a POSIX descriptor, a C runtime one over a Windows handle) stays here.
namespace twinfold::platform {

// Reads at most size bytes at the file's position: the count read, 0 at the end of the file, -1 with
// errno set when the read fails. An interrupted read is taken up again.
std::int64_t readSome(int fd, char* buffer, std::size_t size);
// Reads exactly size bytes at offset, without moving the file's position; false when the file ends
// first (errno 0) or a read fails (errno set).
bool readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);
// What shows that an open file's content changed: its size and last-write time, and on Linux the
// time its status last changed (which a write moves even when the last-write time is set back),
// each to the system's finest step.
struct OpenFileStamp
{
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    bool operator==(const OpenFileStamp&) const = default;
};
// The stamp of an open regular file; false for anything else or when it cannot be looked at.
bool openFileStamp(int fd, OpenFileStamp& stamp);
// The size of an open regular file; false for anything else or when it cannot be looked at.
inline bool fileSizeOf(int fd, std::uint64_t& size)
{
    OpenFileStamp stamp;
    if (!openFileStamp(fd, stamp))
        return false;
    size = stamp.size;
    return true;
}
// Cuts the file at size bytes (or lengthens it with zero bytes); false with errno set.
bool truncateFile(int fd, std::uint64_t size);
// The file's data and size on the disk before this returns; false with errno set.
bool syncFile(int fd);
// A new name in a folder (a rename into it, a new file) made durable; nothing is reported, as a
// system that cannot sync a folder has nothing better to offer.
void syncFolder(const std::string& folder);
// Closes the descriptor; false with errno set when closing reports a late write error.
bool closeFile(int fd);
// A second descriptor of the same open file, sharing its position; -1 with errno set.
int duplicateFile(int fd);
// A C stream over the descriptor, which it takes over: closed with the stream, or at once when no
// stream could be made (nullptr then).
std::FILE* streamOver(int fd, const char* mode);
// A binary stream over a new scratch file that is gone when the stream closes or the process ends;
// nullptr with errno set. The C library's tmpfile() would do on Linux, but on Windows it makes its
// file in the root of the current drive, which an ordinary user may not write: there the file goes
// into the user's temporary folder.
std::FILE* scratchFile();

} // namespace twinfold::platform
