#pragma once

#include <cstdint>
#include <string>

// The files the program writes for itself: the work table with its memo and view index, the copy
// logs, the archives, the configuration file and the error log. The working folder may be shared or
// even world-writable, so whatever stands under one of these names may have been planted there:
// - they are never written through a symbolic link: opened with O_NOFOLLOW, new ones made with
//   O_EXCL (Windows: FILE_FLAG_OPEN_REPARSE_POINT and CREATE_NEW); a link (Windows: any reparse point,
//   a symbolic link or a junction) or anything else that is not a file of ours in their place is
//   removed as the name it is, never what it points to, and a new file made;
// - they never stand half-written under their final name: a temporary file in the same folder is
//   written and renamed over the final name once complete (Windows: MoveFileExW, replacing and
//   written through). Temporaries carry the process id and the host, so a later run can tell those of
//   a process that is no longer alive and remove them.
// Windows keeps no owner in the terms used below: there a file of ours is a regular file with one name
// and no reparse point, and what others may do with it is the folder's access list's business.
namespace twinfold::platform {

// The name itself is a symbolic link (Windows: a reparse point); what it points to, if anything, does
// not matter.
bool isSymbolicLink(const std::string& path);

// Opens the program's own file for reading and writing in place, making it when it is missing. Only a
// regular file with one name, owned by this user, is taken: a symbolic link, a second hard link to
// some other file, another user's file, a named pipe or a device in its place is removed (the name,
// never its target) and a new empty file made; but a regular file that another process holds with
// an exclusive flock stays (-1, EWOULDBLOCK). created tells which happened. -1 with errno set when
// neither can be done (a folder in its place, a folder that cannot be written).
int openOwnFile(const std::string& path, bool* created = nullptr);
// The same for a file that must already be there: -1 (errno ELOOP for a link or a file that is not
// ours, ENOENT when nothing is there) and nothing removed.
int openOwnExistingFile(const std::string& path);

// An exclusive flock on the open file, without waiting: false (errno EWOULDBLOCK) while another open
// of the file holds one. It goes when the descriptor is closed. Windows: LockFileEx on one byte far
// past any data, since its locks are mandatory; so it keeps a second holder away, as flock does, but
// no reader.
bool lockExclusively(int fd);

enum class OwnFileRead
{
    Read,
    Missing,    // nothing under the name
    NotOurs,    // a symbolic link or a second hard link: not read, to be replaced as a name
    Unreadable, // a folder, a named pipe or a device, a file over the limit, a read error
};
// Reads the program's own file whole without following a symbolic link.
OwnFileRead readOwnFile(const std::string& path, std::string& content, std::uint64_t maxBytes);

// Puts content under path as a whole, through a temporary file renamed over the name: path then names
// the old file or the new one, never a part of one, and a link in its place is replaced as a name.
// mode: permission bits of a new file (the umask applies; Windows has none and ignores it). durable:
// the data reach the disk before the rename, for files that outlive the run.
bool writeOwnFileWhole(const std::string& path, const std::string& content, unsigned mode = 0644,
                       bool durable = true);
// Appends to the program's own file, not through a link; false when no regular file of ours is there.
bool appendOwnFile(const std::string& path, const std::string& content);

// A temporary file beside a final name: hidden (so a comparison never counts it; Windows: by its
// attribute, which comes off before the rename), made with O_EXCL (CREATE_NEW) in the final name's
// folder, removed when the object goes unless it was renamed into place. While one is held,
// removeStaleTemporaries never takes it, even under this process's own id.
class TemporaryFile
{
public:
    explicit TemporaryFile(const std::string& finalPath, unsigned mode = 0600);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // False (errno set) when no temporary could be made.
    bool valid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    const std::string& finalPath() const { return m_finalPath; }

    // Exactly these permission bits, whatever the umask did to those given at creation. Windows: the
    // read-only attribute when the owner's write bit is missing, nothing else.
    bool setPermissions(unsigned mode);
    // The data on the disk before the rename, for files that outlive the run.
    bool sync();
    // Closes the file (a late write error fails it) and renames it to the final name, replacing what
    // stands there, or, without replace, only when nothing does (EEXIST otherwise). Nothing is left
    // behind when it fails; errno tells why.
    bool commit(bool replace = true);
    // Closes and removes the temporary.
    void discard();

private:
    std::string m_finalPath;
    std::string m_path;
    int m_fd = -1;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
};

// The name of a temporary file for this final name, for process pid (the host is this one's).
std::string temporaryNameFor(const std::string& finalName, long pid, unsigned serial);
// Removes from the folder the temporaries that processes no longer alive on this host left there:
// regular files of this user (any user's when run as root; Windows: any file that is no reparse
// point) whose name has the temporaries' form and a process id that no process has (Windows: none
// that OpenProcess finds still running), or this process's own id without this process holding it
// (an earlier run that had the same id). Returns how many were removed.
int removeStaleTemporaries(const std::string& folder);

} // namespace twinfold::platform
