#pragma once

#include <string>

// What the shared part of the file-system layer (FileSystem.cpp) gives each system's part
// (FileSystem_posix.cpp, FileSystem_win32.cpp); not for other callers.
namespace twinfold::platform::files {

// The DOS numbers of the errno values that both systems number alike: ENOENT 2 (3 when the folder
// part is missing), ENOTDIR 3, EACCES, EPERM, EROFS, EEXIST, EBUSY 5, ENOSPC 112, ENAMETOOLONG 206,
// anything else 31. dosErrorCode of each system asks its own cases first.
int commonDosErrorCode(int errnoValue, const std::string& path);

} // namespace twinfold::platform::files
