#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PathText.h"

// Thin file-system layer: the services the program needs from the operating system, in the terms the
// rest of the code thinks in (plain files, folders, DOS-style error numbers, whole-second file times).
namespace twinfold::platform {

struct FileStatus
{
    bool exists = false;
    bool isFolder = false;
    // Hidden is a file whose own name starts with "." ("." and ".." never count).
    bool isHidden = false;
    // Read-only: the owner has no write bit. Decided from the mode bits, never from EACCES, since
    // root may write anywhere.
    bool isReadOnly = false;
    std::uint64_t size = 0;
    // Last-write time in whole seconds since the epoch (UTC).
    std::int64_t modifiedSeconds = 0;
    unsigned mode = 0;
};

// Follows symbolic links, as opening the path would.
FileStatus fileStatus(const std::string& path);
bool isFolder(const std::string& path);
// An existing, non-hidden file that is not a folder.
bool isPlainFile(const std::string& path);
// A folder this process may make files in (root: anywhere but on a read-only mount).
bool isWritableFolder(const std::string& path);
// A folder of the user's own: owned by the effective user, writable for its owner by its mode bits
// (which root's rights ignore) and writable by this process.
bool isOwnWritableFolder(const std::string& path);

// DOS numbering of an errno value: ENOENT 2 (3 when the folder part is missing), ENOTDIR 3, EACCES,
// EPERM, EROFS, EEXIST, EBUSY, ETXTBSY 5, ENOSPC 112, ENAMETOOLONG 206, anything else 31.
int dosErrorCode(int errnoValue, const std::string& path);

// One level; 0 on success, else the DOS error number.
int createFolder(const std::string& path);
// Deletes one file by its exact name (never a pattern). 0 or the DOS error number; a read-only file
// gives 5 and stays.
int removeFile(const std::string& path);
// Sets last-write and last-access time to whole seconds since the epoch.
bool setFileTimes(const std::string& path, std::int64_t seconds);

// The names in a folder ("." and ".." left out), sorted by bytes; empty when it cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);
// The same names in the order the folder gives them, for a caller that needs no order or only the
// first of a few.
std::vector<std::string> folderEntriesAsListed(const std::string& folder);

// Reads at most maxBytes; false when the file cannot be opened or read, is not a regular file (a
// folder, a named pipe, a device), or is larger than maxBytes.
bool readFile(const std::string& path, std::string& content, std::uint64_t maxBytes);
// Creates or replaces the file with exactly this content; false for anything but a regular file in
// its place (a named pipe is not waited on).
bool writeFile(const std::string& path, const std::string& content);
// Opens a regular file for reading and returns its descriptor, or -1 with errno set: a named pipe or
// a device in its place is refused at once instead of being waited on (or, like /dev/zero, read
// without end); the descriptor then blocks as usual. mode, when given, receives the permission bits.
int openRegularFileForReading(const std::string& path, unsigned* mode = nullptr);
// Writes all size bytes at the file's position, going on after interruptions and short writes;
// false with errno set when a write fails or writes nothing.
bool writeAll(int fd, const char* data, std::size_t size);
// Writes all size bytes at offset of an open file, going on after interruptions and short writes;
// false with errno set when a write fails.
bool writeAt(int fd, const char* data, std::size_t size, std::int64_t offset);

// The process's current folder, without a trailing "/" (except the root "/"); "." when it has no
// path any more (deleted while the process runs).
std::string currentFolder();
// A relative path put under the current folder; an absolute one as it stands. Nothing is resolved.
std::string absolutePath(const std::string& path);
// Full path of the running executable (/proc/self/exe).
std::string executablePath();
// The executable's file name with a final ".exe" removed, nothing else.
std::string executableBaseName(const std::string& executablePath);
} // namespace twinfold::platform
