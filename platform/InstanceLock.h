#pragma once

#include <string>

namespace twinfold::platform {

// One process per executable path, held until the object dies.
// Linux: an flock-held lock file named from the executable's full path ("/" becomes "_"; a hash when
// the name would pass 255 bytes) in $XDG_RUNTIME_DIR, else in /tmp/twinfold-UID made with mode 0700.
// Windows: a named mutex in the session's namespace, named from the executable's full path in lower
// case (C:\Tools\Twinfold.exe and c:/tools/TWINFOLD.EXE are one program there) with "\" and "/"
// made "_", since a mutex name may not hold "\"; a hash when the name would pass MAX_PATH characters.
class InstanceLock
{
public:
    explicit InstanceLock(const std::string& executablePath);
    // The lock in a private folder of the caller's choosing, made with mode 0700 when missing and
    // used only when it is a real folder (no symbolic link) owned by this user with mode 0700.
    // Windows keeps named objects in no folder: there the folder is not used.
    InstanceLock(const std::string& executablePath, const std::string& privateFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another live process of the same executable holds the lock.
    bool existedAlready() const { return m_existedAlready; }
    // The name of the lock file (Windows: of the mutex).
    static std::string lockFileName(const std::string& executablePath);

private:
    void lockIn(const std::string& folder, const std::string& executablePath);

    // Each system's file uses one of the two.
    [[maybe_unused]] int m_fd = -1;             // Linux: the lock file's descriptor
    [[maybe_unused]] void* m_mutex = nullptr;   // Windows: the mutex's handle
    bool m_existedAlready = false;
};

} // namespace twinfold::platform
