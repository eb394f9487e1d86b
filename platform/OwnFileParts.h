#pragma once

#include <cstdint>
#include <string>

// What the shared part of the program's own files (OwnFiles.cpp) and each system's part
// (OwnFiles_posix.cpp, OwnFiles_win32.cpp) give each other; not for other callers.
namespace twinfold::platform::ownfiles {

// Enough for a run of leftovers of earlier processes that had this process's id.
inline constexpr int kCreateAttempts = 1000;
// A name removed and made again while someone keeps planting things there gives up after this.
inline constexpr int kReplaceAttempts = 8;

// The temporaries this process holds. A name goes in before its file is made, so that a sweep
// running meanwhile never takes it for a leftover, and comes out once the file is renamed or removed.
void holdTemporaryName(const std::string& name);
void releaseTemporaryName(const std::string& name);

// The name in the folder, with a "/" between them unless the folder ends at a separator.
std::string inFolder(const std::string& folder, const std::string& name);

// A name a sweep may remove, as far as the name tells: the temporaries' form with this host's tag,
// and a process id that no live process has, or this process's own while this process does not hold
// the name (an earlier run that had the same id). Whether a file of ours stands under it is the
// caller's to check.
bool isLeftoverTemporary(const std::string& name);

// Each system's part.

// The largest process id or serial a temporary's name may carry (Linux: any ten digits; Windows: what
// a DWORD holds).
extern const std::uint64_t kLargestNameNumber;
// The name of this computer, hashed into the temporaries' names.
std::string hostName();
std::uint64_t currentProcessId();
// No process of this host has the id; one that lives under another user is not gone.
bool processIsGone(std::uint64_t pid);
// openOwnFile (createWhenMissing) and openOwnExistingFile.
int openOwn(const std::string& path, bool createWhenMissing, bool* created);
// Removes a temporary by its name, whatever was done to it meanwhile (Windows: made read-only).
void removeTemporary(const std::string& path);

} // namespace twinfold::platform::ownfiles
