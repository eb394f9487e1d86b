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
    // Linux: a named pipe, a socket or a device, which is neither a folder nor a file: no command may
    // read, copy or archive it as one. Windows keeps none under a folder's names: always false there.
    bool isOther = false;
    // Linux: a file whose own name starts with "." ("." and ".." never count). Windows: the hidden
    // attribute, whatever the name.
    bool isHidden = false;
    // Windows: the system attribute. Linux has no such mark: always false there.
    bool isSystem = false;
    // Linux: the owner has no write bit, decided from the mode bits, never from EACCES, since root may
    // write anywhere. Windows: the read-only attribute of a file (a folder's does not count).
    bool isReadOnly = false;
    std::uint64_t size = 0;
    // Last-write time in whole seconds since the epoch (UTC).
    std::int64_t modifiedSeconds = 0;
    // Linux: st_mode. Windows, which has no such bits: a folder's or a regular file's type bits and
    // 0666, or 0444 when the file is read-only.
    unsigned mode = 0;

    // What find-first-file counts as a file: a file of data (through links), neither hidden nor
    // (Windows) a system file.
    bool isPlainFile() const { return exists && !isFolder && !isOther && !isHidden && !isSystem; }
};

// Follows symbolic links, as opening the path would.
FileStatus fileStatus(const std::string& path);
bool isFolder(const std::string& path);
// An existing file of data (FileStatus::isPlainFile).
bool isPlainFile(const std::string& path);
// A folder this process may make files in (Linux root: anywhere but on a read-only mount; Windows:
// as the folder's access list allows, found by making a file there and removing it).
bool isWritableFolder(const std::string& path);
// A folder of the user's own. Linux: owned by the effective user, writable for its owner by its mode
// bits (which root's rights ignore) and writable by this process. Windows, where the access list
// alone decides: a folder this process may make files in.
bool isOwnWritableFolder(const std::string& path);

// DOS numbering of an errno value: ENOENT 2 (3 when the folder part is missing), ENOTDIR 3, EACCES,
// EPERM, EROFS, EEXIST, EBUSY, ETXTBSY 5, ENOSPC 112, ENAMETOOLONG 206, anything else 31. Windows:
// when errno was last set on this thread from a Windows error (the functions here do so), the
// system's own number, which is the DOS number (an existing name, a file in use, a locked range, a
// missing privilege 5; a full disk 112).
int dosErrorCode(int errnoValue, const std::string& path);

// One level; 0 on success, else the DOS error number.
int createFolder(const std::string& path);
// Deletes one file by its exact name (never a pattern). 0 or the DOS error number; a read-only file
// (Linux: by its mode bits; Windows: by its attribute) gives 5 and stays. A symbolic link (Windows: a
// reparse point) goes as the name it is.
int removeFile(const std::string& path);
// Sets last-write and last-access time to whole seconds since the epoch.
bool setFileTimes(const std::string& path, std::int64_t seconds);

// The names in a folder ("." and ".." left out), sorted by bytes; empty when it cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);
// The same names in the order the folder gives them, for a caller that needs no order or only the
// first of a few.
std::vector<std::string> folderEntriesAsListed(const std::string& folder);

// Reads at most maxBytes; false when the file cannot be opened or read, is not a regular file (a
// folder, a named pipe, a device such as NUL or CON on Windows), or is larger than maxBytes.
bool readFile(const std::string& path, std::string& content, std::uint64_t maxBytes);
// Creates or replaces the file with exactly this content; false for anything but a regular file in
// its place (a named pipe is not waited on).
bool writeFile(const std::string& path, const std::string& content);
// Opens a regular file for reading and returns its descriptor, or -1 with errno set: a named pipe or
// a device in its place is refused at once instead of being waited on (or, like /dev/zero, read
// without end); the descriptor then blocks as usual. mode, when given, receives the permission bits
// (Windows: 0444 for a read-only file, else 0666). On Windows the descriptor is the C runtime's over
// the file's handle, opened in binary and not inherited by programs started meanwhile.
int openRegularFileForReading(const std::string& path, unsigned* mode = nullptr);
// Writes all size bytes at the file's position, going on after interruptions and short writes;
// false with errno set when a write fails or writes nothing.
bool writeAll(int fd, const char* data, std::size_t size);
// Writes all size bytes at offset of an open file, going on after interruptions and short writes;
// false with errno set when a write fails. Linux leaves the file's position; Windows moves it past
// the bytes written.
bool writeAt(int fd, const char* data, std::size_t size, std::int64_t offset);

// The process's current folder, without a trailing separator (except the root "/", on Windows a
// drive's root "C:\"); "." when it has no path any more (deleted while the process runs).
std::string currentFolder();
// A relative path put under the current folder; an absolute one as it stands. Nothing is resolved.
std::string absolutePath(const std::string& path);
// Full path of the running executable (/proc/self/exe; Windows: GetModuleFileNameW).
std::string executablePath();
// The executable's file name with a final ".exe" removed (on Windows in any letter case), nothing else.
std::string executableBaseName(const std::string& executablePath);
} // namespace twinfold::platform
