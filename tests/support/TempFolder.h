#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace twinfold::test {

// A fresh folder under the system's temporary folder for one test's files, removed with everything
// in it when the test ends.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "twinfold-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed for " + pattern);
        m_path = pattern;
    }
    ~TempFolder()
    {
        // A test may have taken the owner's rights on the folder itself; give them back so it goes.
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, or a name inside it; without a trailing "/".
    std::string path(const std::string& relative = "") const
    {
        return relative.empty() ? m_path : m_path + "/" + relative;
    }
    std::string operator/(const std::string& relative) const { return path(relative); }
    // The folder with a trailing "/", as the program takes its folders.
    std::string asFolder() const { return m_path + "/"; }

    // Writes a file, making the folders on its way, and returns its full path.
    std::string write(const std::string& relative, const std::string& content = "x") const
    {
        const std::filesystem::path full = path(relative);
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full.string();
    }
    // Makes a folder with the folders on its way and returns its full path.
    std::string folder(const std::string& relative) const
    {
        std::filesystem::create_directories(path(relative));
        return path(relative);
    }

private:
    std::string m_path;
};

// A whole file's bytes; empty when it cannot be read.
inline std::string readBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces a file's bytes (or makes the file) without making folders.
inline void writeBytes(const std::string& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace twinfold::test
