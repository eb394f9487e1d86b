#pragma once
// A real file system of a few pages, mounted on a folder for one test: a tmpfs with size=..., which
// a filler file then takes to its last byte, so the program meets a full disk as it would on a
// user's machine. Mounting needs root (CAP_SYS_ADMIN); where it is not allowed the test skips with
// the reason.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace twinfold::test {

class SmallFileSystem
{
public:
    // Mounts a tmpfs of the given size on folder (made when missing).
    SmallFileSystem(const std::string& folder, std::size_t bytes) : m_folder(folder)
    {
        ::mkdir(folder.c_str(), 0755);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            m_mounted = true;
        else
            m_whyNot = "cannot mount a small file system on " + folder + ": " + std::strerror(errno);
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& whyNotMounted() const { return m_whyNot; }

    // Writes a filler file until the file system refuses another byte; true once it is full.
    bool fill()
    {
        const int fd = ::open(fillerPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return errno == ENOSPC;
        const std::vector<char> block(4096, 'f');
        bool full = false;
        for (std::size_t size = block.size(); !full;) {
            const ssize_t written = ::write(fd, block.data(), size);
            if (written >= 0)
                continue;
            if (errno != ENOSPC)
                break;
            // The last pages may take less than a block.
            if (size == 1)
                full = true;
            else
                size = 1;
        }
        ::close(fd);
        return full;
    }
    // Gives the filler's room back.
    void free() { ::unlink(fillerPath().c_str()); }
    std::string fillerPath() const { return m_folder + "/filler"; }

private:
    std::string m_folder;
    bool m_mounted = false;
    std::string m_whyNot;
};

} // namespace twinfold::test
