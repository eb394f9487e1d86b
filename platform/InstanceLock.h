#pragma once

#include <string>

namespace twinfold::platform {

// One process per executable path: an flock-held lock file named from the executable's full path
// ("/" becomes "_"; a hash when the name would pass 255 bytes) in $XDG_RUNTIME_DIR, else in
// /tmp/twinfold-UID made with mode 0700. Held until the object dies.
class InstanceLock
{
public:
    explicit InstanceLock(const std::string& executablePath);
    // The lock in a private folder of the caller's choosing, made with mode 0700 when missing and
    // used only when it is a real folder (no symbolic link) owned by this user with mode 0700.
    InstanceLock(const std::string& executablePath, const std::string& privateFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another live process of the same executable holds the lock.
    bool existedAlready() const { return m_existedAlready; }
    static std::string lockFileName(const std::string& executablePath);

private:
    void lockIn(const std::string& folder, const std::string& executablePath);

    int m_fd = -1;
    bool m_existedAlready = false;
};

} // namespace twinfold::platform
