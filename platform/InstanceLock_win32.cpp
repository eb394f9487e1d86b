#include "platform/InstanceLock.h"
#include "platform/StableHash.h"
#include "platform/WideText.h"

#include <algorithm>
#include <windows.h>

namespace twinfold::platform {

namespace {

// Named objects' names are at most MAX_PATH characters.
constexpr std::size_t kMaxNameCharacters = MAX_PATH;

std::wstring lowered(const std::wstring& text)
{
    if (text.empty())
        return text;
    const int size = static_cast<int>(text.size());
    const int needed = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, text.c_str(), size, nullptr, 0,
                                       nullptr, nullptr, 0);
    if (needed <= 0)
        return text;
    std::wstring out(static_cast<std::size_t>(needed), L'\0');
    ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, text.c_str(), size, out.data(), needed, nullptr,
                    nullptr, 0);
    return out;
}

} // namespace

std::string InstanceLock::lockFileName(const std::string& executablePath)
{
    std::wstring name = lowered(toWide(executablePath));
    std::replace(name.begin(), name.end(), L'\\', L'_');
    std::replace(name.begin(), name.end(), L'/', L'_');
    const std::string text = fromWide(name);
    if (name.size() <= kMaxNameCharacters)
        return text;
    // A hash that every process of the executable makes alike.
    return "twinfold-" + hexDigits(fnv1a64(text), 16);
}

InstanceLock::InstanceLock(const std::string& executablePath)
{
    // Made without taking ownership: whether it existed before is all that counts, and it lives as
    // long as some process of the executable keeps its handle open.
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, toWide(lockFileName(executablePath)).c_str());
    const DWORD error = ::GetLastError();
    if (mutex) {
        m_mutex = mutex;
        m_existedAlready = error == ERROR_ALREADY_EXISTS;
    } else {
        // One made under rights this process may not open still belongs to a running program; any
        // other failure lets the program run unguarded rather than not at all.
        m_existedAlready = error == ERROR_ACCESS_DENIED;
    }
}

InstanceLock::InstanceLock(const std::string& executablePath, const std::string& /*privateFolder*/)
    : InstanceLock(executablePath)
{
}

InstanceLock::~InstanceLock()
{
    if (m_mutex)
        ::CloseHandle(static_cast<HANDLE>(m_mutex));
}

} // namespace twinfold::platform
