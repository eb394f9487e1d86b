#include "platform/WidePath.h"
#include "platform/WideText.h"

#include <algorithm>
#include <windows.h>

namespace twinfold::platform {

namespace {

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Trailing blanks and dots off the last name, as the system drops them from a path it is given (the
// names of the folders on the way keep theirs); a name of nothing but blanks and dots stays, since it
// would become nothing.
std::wstring withLastNameTrimmed(std::wstring path, std::size_t prefix)
{
    const std::size_t start = std::max(prefix, path.rfind(L'\\') + 1);
    const std::size_t last = path.find_last_not_of(L" .");
    if (last != std::wstring::npos && last >= start)
        path.erase(last + 1);
    return path;
}

} // namespace

std::wstring widePath(const std::string& path)
{
    std::wstring wide = toWide(path);
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    constexpr std::size_t kPlainLimit = MAX_PATH - 12;
    if (wide.size() < kPlainLimit || wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return wide;
    full.resize(length);
    if (full.size() >= 2 && isSeparator(full[0]) && isSeparator(full[1])) {
        // A network path \\server\share\...: its own prefix.
        return withLastNameTrimmed(L"\\\\?\\UNC\\" + full.substr(2), 8);
    }
    return withLastNameTrimmed(L"\\\\?\\" + full, 4);
}

} // namespace twinfold::platform
