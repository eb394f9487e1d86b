#pragma once

#include "platform/WideText.h"

#include <string>
#include <vector>
#include <windows.h>

namespace twinfold::test {

// Keys a test writes into the registry of the system it runs on (under Wine, the registry of the
// prefix), removed again when the object goes: the keys it made, and a parent it had to make.
class RegistryEntries
{
public:
    struct Value
    {
        std::string name, text;
        DWORD type = REG_SZ;
        // A writer may leave the terminating zero out; readers must not lose the last character.
        bool terminated = true;
    };

    // view: 0, or KEY_WOW64_64KEY or KEY_WOW64_32KEY for the keys of one view of 64-bit Windows.
    explicit RegistryEntries(HKEY root, REGSAM view = 0) : m_root(root), m_view(view) {}
    ~RegistryEntries()
    {
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) {
            HKEY key = nullptr;
            if (::RegOpenKeyExW(m_root, platform::toWide(*it).c_str(), 0, KEY_ALL_ACCESS | m_view, &key) == ERROR_SUCCESS) {
                ::RegDeleteTreeW(key, nullptr);
                ::RegCloseKey(key);
            }
            ::RegDeleteKeyExW(m_root, platform::toWide(*it).c_str(), m_view, 0);
        }
    }
    RegistryEntries(const RegistryEntries&) = delete;
    RegistryEntries& operator=(const RegistryEntries&) = delete;

    static bool exists(HKEY root, const std::string& path, REGSAM view = 0)
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(root, platform::toWide(path).c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(key);
        return true;
    }

    // Makes the key with the folders of its path that are missing (each removed at the end), and
    // writes its values. False when the registry refused.
    bool add(const std::string& path, const std::vector<Value>& values = {})
    {
        std::size_t from = 0;
        for (;;) {
            const std::size_t end = path.find('\\', from);
            const std::string part = path.substr(0, end);
            if (!exists(m_root, part, m_view))
                m_made.push_back(part);
            if (end == std::string::npos)
                break;
            from = end + 1;
        }
        HKEY key = nullptr;
        if (::RegCreateKeyExW(m_root, platform::toWide(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | m_view,
                              nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        bool ok = true;
        for (const Value& value : values) {
            std::wstring text = platform::toWide(value.text);
            const std::size_t chars = text.size() + (value.terminated ? 1 : 0);
            ok = ok && ::RegSetValueExW(key, platform::toWide(value.name).c_str(), 0, value.type,
                                        reinterpret_cast<const BYTE*>(text.c_str()),
                                        static_cast<DWORD>(chars * sizeof(wchar_t))) == ERROR_SUCCESS;
        }
        ::RegCloseKey(key);
        return ok;
    }

private:
    HKEY m_root;
    REGSAM m_view;
    std::vector<std::string> m_made;
};

} // namespace twinfold::test
