#include "platform/Registry.h"

#include "platform/WideText.h"

#include <cstring>
#include <utility>
#include <vector>
#include <windows.h>

namespace twinfold::platform {

namespace {

HKEY rootKey(RegistryRoot root)
{
    return root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

REGSAM rights(RegistryAccess access)
{
    switch (access) {
    case RegistryAccess::ReadWrite:
        return KEY_READ | KEY_WRITE;
    case RegistryAccess::Read:
        return KEY_READ;
    case RegistryAccess::QueryValues:
        return KEY_QUERY_VALUE;
    }
    return KEY_READ;
}

REGSAM viewFlag(RegistryView view)
{
    switch (view) {
    case RegistryView::Process:
        return 0;
    case RegistryView::Bits64:
        return KEY_WOW64_64KEY;
    case RegistryView::Bits32:
        return KEY_WOW64_32KEY;
    }
    return 0;
}

HKEY handleOf(void* handle)
{
    return static_cast<HKEY>(handle);
}

} // namespace

RegistryKey::~RegistryKey()
{
    close();
}

RegistryKey::RegistryKey(RegistryKey&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept
{
    if (this != &other) {
        close();
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

long RegistryKey::open(RegistryRoot root, const std::string& path, RegistryAccess access, RegistryView view)
{
    close();
    HKEY key = nullptr;
    const LONG result = ::RegOpenKeyExW(rootKey(root), toWide(path).c_str(), 0, rights(access) | viewFlag(view), &key);
    if (result == ERROR_SUCCESS)
        m_handle = key;
    return result;
}

void RegistryKey::close()
{
    if (m_handle != nullptr)
        ::RegCloseKey(handleOf(m_handle));
    m_handle = nullptr;
}

long RegistryKey::subkeyName(unsigned index, std::size_t nameChars, std::string& name) const
{
    name.clear();
    if (m_handle == nullptr)
        return ERROR_INVALID_HANDLE;
    std::wstring buffer(nameChars, L'\0');
    // Going in, the length counts the terminating zero; on success it comes back without it, so
    // "abc" needs a buffer of 4 and the resize below cuts it to 3.
    DWORD length = static_cast<DWORD>(buffer.size());
    const LONG result =
        ::RegEnumKeyExW(handleOf(m_handle), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    buffer.resize(length);
    name = fromWide(buffer);
    return ERROR_SUCCESS;
}

long RegistryKey::stringValue(const std::string& valueName, std::string& value) const
{
    value.clear();
    if (m_handle == nullptr)
        return ERROR_INVALID_HANDLE;
    const std::wstring wideName = toWide(valueName);
    std::vector<BYTE> data(256);
    for (;;) {
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(data.size());
        const LONG result = ::RegQueryValueExW(handleOf(m_handle), wideName.c_str(), nullptr, &type, data.data(), &size);
        // With this result size holds the bytes needed: a 600-byte value makes the buffer 602.
        if (result == ERROR_MORE_DATA) {
            // The value may grow between two calls: ask again with what it needs now.
            data.resize(size + sizeof(wchar_t));
            continue;
        }
        if (result != ERROR_SUCCESS)
            return result;
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            return ERROR_INVALID_DATA;
        // size counts bytes: "abc" stored with its zero gives 8, so 4 characters here and 3 once
        // the zero is dropped. The division leaves out an odd last byte.
        std::wstring text(size / sizeof(wchar_t), L'\0');
        std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
        // The stored text normally ends in a zero, but nothing makes a writer put one there.
        if (!text.empty() && text.back() == L'\0')
            text.pop_back();
        value = fromWide(text);
        return ERROR_SUCCESS;
    }
}

} // namespace twinfold::platform
