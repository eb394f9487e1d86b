#include "platform/InstanceLock.h"

#include "platform/StableHash.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace twinfold::platform {

namespace {

constexpr std::size_t kMaxFileNameBytes = 255;
constexpr const char* kLockSuffix = ".lock";

bool isUsableFolder(const std::string& folder)
{
    struct stat st
    {
    };
    return !folder.empty() && folder[0] == '/' && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The fallback folder in the shared /tmp: anyone could have made it first, so it is used only when it
// is a real folder (no symbolic link), ours, and closed to everyone else.
bool isPrivateFolder(const std::string& folder)
{
    struct stat st
    {
    };
    if (::lstat(folder.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0777) == 0700;
}

// The fallback folder may lie in the shared /tmp, where anyone could have made it first.
std::string privateFolderReady(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(folder) ? folder : std::string();
}

std::string lockFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && isUsableFolder(runtime))
        return runtime;
    return privateFolderReady("/tmp/twinfold-" + std::to_string(::getuid()));
}

} // namespace

std::string InstanceLock::lockFileName(const std::string& executablePath)
{
    std::string name = executablePath;
    std::replace(name.begin(), name.end(), '/', '_');
    name += kLockSuffix;
    if (name.size() <= kMaxFileNameBytes)
        return name;
    // A hash that every process of the executable makes alike.
    return "twinfold-" + hexDigits(fnv1a64(executablePath), 16) + kLockSuffix;
}

InstanceLock::InstanceLock(const std::string& executablePath)
{
    lockIn(lockFolder(), executablePath);
}

InstanceLock::InstanceLock(const std::string& executablePath, const std::string& privateFolder)
{
    lockIn(privateFolderReady(privateFolder), executablePath);
}

void InstanceLock::lockIn(const std::string& folder, const std::string& executablePath)
{
    // Without a safe place for the lock the program runs unguarded rather than not at all.
    if (folder.empty())
        return;
    const std::string path = folder + "/" + lockFileName(executablePath);
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return;
    // The lock belongs to the open file description, so it lives exactly as long as this process
    // (or this object) and vanishes with a crash, as a Windows mutex does.
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            m_existedAlready = true;
        ::close(m_fd);
        m_fd = -1;
        break;
    }
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace twinfold::platform
