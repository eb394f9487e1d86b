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
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another live process of the same executable holds the lock.
    bool existedAlready() const { return m_existedAlready; }
    static std::string lockFileName(const std::string& executablePath);

private:
    int m_fd = -1;
    bool m_existedAlready = false;
};

} // namespace twinfold::platform
