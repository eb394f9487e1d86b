#pragma once

#include <cstddef>
#include <string>

// Reading the Windows registry: keys opened in a chosen view with chosen rights, their subkeys by
// index, their text values. Names and values are UTF-8 here. Results are the system's own codes
// (0 for success), since messages quote them as they are.
namespace twinfold::platform {

enum class RegistryRoot
{
    LocalMachine,
    CurrentUser,
};

enum class RegistryAccess
{
    // Read and write rights.
    ReadWrite,
    // Read rights.
    Read,
    // The right to read values only.
    QueryValues,
};

// Which of the two registries of 64-bit Windows a key is looked up in: a 32-bit program's keys under
// HKEY_LOCAL_MACHINE\Software lie in the 32-bit view (Wow6432Node), where its installer wrote them.
enum class RegistryView
{
    // The view of the process's own kind.
    Process,
    Bits64,
    Bits32,
};

// An open key, closed when the object goes.
class RegistryKey
{
public:
    RegistryKey() = default;
    ~RegistryKey();
    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // path is below root, its parts separated by "\". 0, or the system's code with the key closed.
    long open(RegistryRoot root, const std::string& path, RegistryAccess access,
              RegistryView view = RegistryView::Process);
    bool isOpen() const { return m_handle != nullptr; }
    void close();

    // The name of the subkey at index (from 0) into name: 0, or the system's code when there is no
    // subkey at index or its name with the terminating zero needs more than nameChars characters.
    long subkeyName(unsigned index, std::size_t nameChars, std::string& name) const;
    // A text value (plain or expandable, not expanded) without its terminating zero: 0, or the system's
    // code when the value is missing or holds no text.
    long stringValue(const std::string& valueName, std::string& value) const;

private:
    void* m_handle = nullptr;
};

} // namespace twinfold::platform
