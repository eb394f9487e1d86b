#pragma once

#include <cstdint>
#include <string>

// The copy engine's dealings with the system about the file a copy replaces: where it really is,
// what stands there, and what the new copy takes over before it is renamed into place.
namespace twinfold::platform {

struct CopyTarget
{
    // The file the target path stands for: a symbolic link is followed, so the link itself stays and
    // the file it points to is replaced, or made when the link points at a name not there yet.
    std::string path;
    bool exists = false;
    // Nothing is under the name: a new file may be made there. Anything else that keeps the look from
    // finding a file (a loop of links, a name too long) must not be replaced blindly.
    bool missing = false;
    // Why no file was found, as a DOS error number (2, 3 for a missing folder, 5 ...).
    int dosError = 0;
    bool isFolder = false;
    // A named pipe, a socket or a device (Linux only): no file to replace.
    bool isOther = false;
    // The owner has no write permission (Windows: the read-only attribute).
    bool isReadOnly = false;
    // The replaced file's owner, in the system's own terms; kept by a copy made as root.
    std::uint32_t ownerUser = 0;
    std::uint32_t ownerGroup = 0;
};

CopyTarget copyTargetOf(const std::string& target);

// Gives the new copy, open as fd and not yet in place, what the copy takes over: the source's
// permission bits (sourceMode as openRegularFileForReading gave them), the recorded time as its
// last-write and last-access time, and, when the copy runs as root and replaces a file, that file's
// owner and group. False with errno set when one of them cannot be given.
bool giveCopyItsAttributes(int fd, unsigned sourceMode, std::int64_t stampSeconds, const CopyTarget& replaced);

} // namespace twinfold::platform
