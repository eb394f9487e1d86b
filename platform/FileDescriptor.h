#pragma once

#include "platform/FileHandles.h"

namespace twinfold::platform {

// An open file descriptor, closed when it goes out of scope unless closed or handed over before. On
// Windows it is the C runtime's descriptor over a file handle, and closing it closes the handle.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closing can report a late write error (NFS, a full disk), which a writer must see; nothing
    // open is nothing to report.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || closeFile(fd);
    }
    void reset()
    {
        if (m_fd >= 0)
            closeFile(m_fd);
        m_fd = -1;
    }
    // Hands the descriptor over to the caller, who closes it.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

} // namespace twinfold::platform
