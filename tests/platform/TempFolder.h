/*
 * Gives a test its own directory from mkdtemp and turns relative names into full paths below it.
 * The writers create missing parents first, so a test can name nested files directly.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace twinfold::test {

// A folder tree in a fresh temporary folder, removed again at the end of the test.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp overwrites the six X characters in place, so the pattern needs a writable
        // buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "twinfold-test-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // Without its owner's rights the root could not be listed or emptied, so they are added
        // back first; folders below it keep theirs.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

    // Writes a file, making the folders on its way.
    std::string file(const std::string& relative, const std::string& content = "x") const
    {
        const std::filesystem::path full = m_path + "/" + relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full.string();
    }
    std::string folder(const std::string& relative) const
    {
        std::filesystem::create_directories(m_path + "/" + relative);
        return m_path + "/" + relative;
    }

private:
    std::string m_path;
};

} // namespace twinfold::test
