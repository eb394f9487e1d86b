#include "platform/OwnFiles.h"

#include "platform/FileHandles.h"
#include "platform/FileSystem.h"
#include "platform/OwnFileParts.h"
#include "platform/StableHash.h"

#include <cerrno>
#include <mutex>
#include <set>
#include <string_view>

// The part of the program's own files that is the same on every system: the temporaries' names, the
// register of those this process holds, which names a sweep may take, and the whole write through a
// temporary. Opening, making, renaming and removing the files is each system's (OwnFiles_posix.cpp,
// OwnFiles_win32.cpp).
namespace twinfold::platform {

namespace {

constexpr const char* kTemporaryMark = ".twinfold-";
constexpr const char* kTemporaryEnd = ".tmp";
constexpr std::size_t kKeptNameBytes = 100; // of the final name, so the temporary's stays under 255

std::mutex g_heldMutex;
std::set<std::string>& heldNames()
{
    static std::set<std::string> names;
    return names;
}

bool isHeld(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    return heldNames().count(name) != 0;
}

// Eight hex digits of the computer's name: a network folder may be shared with other machines, whose
// process ids say nothing here.
const std::string& hostTag()
{
    static const std::string tag = hexDigits(fnv1a32(ownfiles::hostName()), 8);
    return tag;
}

// Digits only, no sign, no leading zero; false when empty or too large for a process id.
bool parseNumber(std::string_view text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 10 || text.front() == '0')
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value <= ownfiles::kLargestNameNumber;
}

// The process id a temporary's name carries, when the name has the temporaries' form and this host's
// tag: ".~" name ".twinfold-" pid "-" host "-" serial ".tmp".
bool temporaryOfThisHost(std::string_view name, std::uint64_t& pid)
{
    const std::string_view end = kTemporaryEnd;
    const std::string_view mark = kTemporaryMark;
    if (name.size() < 2 + end.size() || name.substr(0, 2) != ".~" ||
        name.substr(name.size() - end.size()) != end)
        return false;
    const std::size_t at = name.rfind(mark);
    if (at == std::string_view::npos || at < 2)
        return false;
    const std::string_view rest = name.substr(at + mark.size(), name.size() - end.size() - at - mark.size());
    const std::size_t dash1 = rest.find('-');
    if (dash1 == std::string_view::npos)
        return false;
    const std::size_t dash2 = rest.find('-', dash1 + 1);
    if (dash2 == std::string_view::npos)
        return false;
    std::uint64_t serial = 0;
    if (!parseNumber(rest.substr(0, dash1), pid) || rest.substr(dash1 + 1, dash2 - dash1 - 1) != hostTag())
        return false;
    const std::string_view serialText = rest.substr(dash2 + 1);
    return serialText == "0" || parseNumber(serialText, serial);
}

} // namespace

namespace ownfiles {

void holdTemporaryName(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    heldNames().insert(name);
}

void releaseTemporaryName(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    heldNames().erase(name);
}

std::string inFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return isFolderSeparator(folder.back()) ? folder + name : folder + "/" + name;
}

bool isLeftoverTemporary(const std::string& name)
{
    std::uint64_t pid = 0;
    if (!temporaryOfThisHost(name, pid))
        return false;
    if (pid == currentProcessId())
        return !isHeld(name);
    return processIsGone(pid);
}

} // namespace ownfiles

int openOwnFile(const std::string& path, bool* created)
{
    return ownfiles::openOwn(path, true, created);
}

int openOwnExistingFile(const std::string& path)
{
    return ownfiles::openOwn(path, false, nullptr);
}

bool writeOwnFileWhole(const std::string& path, const std::string& content, unsigned mode, bool durable)
{
    TemporaryFile temporary(path, mode);
    if (!temporary.valid())
        return false;
    if (!writeAll(temporary.fd(), content.data(), content.size()) || (durable && !temporary.sync())) {
        const int error = errno;
        temporary.discard();
        errno = error;
        return false;
    }
    return temporary.commit(true);
}

// Windows' process ids are DWORDs, which a 32-bit long may hold as a negative number.
std::string temporaryNameFor(const std::string& finalName, long pid, unsigned serial)
{
    return ".~" + finalName.substr(0, kKeptNameBytes) + kTemporaryMark +
           std::to_string(static_cast<unsigned long>(pid)) + "-" + hostTag() + "-" + std::to_string(serial) +
           kTemporaryEnd;
}

TemporaryFile::~TemporaryFile()
{
    discard();
}

void TemporaryFile::discard()
{
    if (m_fd >= 0) {
        closeFile(m_fd);
        m_fd = -1;
    }
    if (m_path.empty())
        return;
    ownfiles::removeTemporary(m_path);
    ownfiles::releaseTemporaryName(fileNameOf(m_path));
    m_path.clear();
}

} // namespace twinfold::platform
