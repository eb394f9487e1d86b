/*
 * Gives a test a scratch folder that lives as long as its owner, byte-exact writing and reading of
 * files, and message boxes that are kept in a list for the test to look at.
 */
#pragma once

#include "core/MessageBoxes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace twinfold::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TestFolder
{
public:
    TestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "twinfold-test-XXXXXX").string();
        // mkdtemp creates the folder and replaces the X's in the buffer it is given, hence the
        // writable copy in `pattern`.
        m_path = ::mkdtemp(pattern.data());
    }
    ~TestFolder()
    {
        std::error_code ignored;
        // The overload with an error code does not report a failed removal by throwing, which in a
        // destructor would end the program.
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time, while the other owner may still use it.
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The path of a name inside the folder, without a trailing "/".
    std::string path(const std::string& name = "") const
    {
        return name.empty() ? m_path : m_path + "/" + name;
    }
    std::string folder(const std::string& name)
    {
        std::filesystem::create_directories(path(name));
        return path(name);
    }
    std::string write(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        // The unnamed stream closes at the end of this statement, so the bytes are written out
        // before the path is returned.
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

private:
    std::string m_path;
};

inline std::string readBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records every box instead of showing it.
class RecordingBoxes : public MessageBoxes
{
public:
    struct Box
    {
        std::string kind, title, text;
    };
    void stop(const std::string& title, const std::string& text) override
    {
        boxes.push_back({"stop", title, text});
    }
    void information(const std::string& title, const std::string& text) override
    {
        boxes.push_back({"information", title, text});
    }
    std::vector<Box> boxes;
};

} // namespace twinfold::test
