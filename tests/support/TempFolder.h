#pragma once

#include "platform/PathText.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace twinfold::test {

// The program's paths are UTF-8 texts; std::filesystem takes them as such only as char8_t (a plain
// char string would be read in the ANSI code page on Windows). On Linux both are the same bytes.
inline std::filesystem::path nativePath(const std::string& path)
{
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
}

inline std::string pathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// A fresh folder under the system's temporary folder for one test's files, removed with everything
// in it when the test ends.
class TempFolder
{
public:
    TempFolder()
    {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device seed;
        std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = "twinfold-test-";
            for (int i = 0; i < 6; ++i)
                name += kLetters[random() % (sizeof kLetters - 1)];
            const std::filesystem::path candidate = base / name;
            std::error_code error;
            // Made by this call alone, so no other process or test shares it.
            if (!std::filesystem::create_directory(candidate, error))
                continue;
            // Only its owner may enter, as a folder of mkdtemp.
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
            m_path = pathText(candidate);
            return;
        }
        throw std::runtime_error("cannot make a temporary folder under " + pathText(base));
    }
    ~TempFolder()
    {
        // A test may have taken the owner's rights on the folder itself; give them back so it goes.
        std::error_code ignored;
        std::filesystem::permissions(nativePath(m_path), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(nativePath(m_path), ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, or a name inside it; without a trailing separator.
    std::string path(const std::string& relative = "") const
    {
        return relative.empty() ? m_path : platform::joinPath(m_path, relative);
    }
    std::string operator/(const std::string& relative) const { return path(relative); }
    // The folder with a trailing separator, as the program takes its folders.
    std::string asFolder() const { return platform::withTrailingSeparator(m_path); }

    // Writes a file, making the folders on its way, and returns its full path.
    std::string write(const std::string& relative, const std::string& content = "x") const
    {
        const std::filesystem::path full = nativePath(path(relative));
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return path(relative);
    }
    // Makes a folder with the folders on its way and returns its full path.
    std::string folder(const std::string& relative) const
    {
        std::filesystem::create_directories(nativePath(path(relative)));
        return path(relative);
    }

private:
    std::string m_path;
};

// A whole file's bytes; empty when it cannot be read.
inline std::string readBytes(const std::string& file)
{
    std::ifstream in(nativePath(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces a file's bytes (or makes the file) without making folders.
inline void writeBytes(const std::string& file, const std::string& bytes)
{
    std::ofstream(nativePath(file), std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace twinfold::test
