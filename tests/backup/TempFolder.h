#pragma once

#include <filesystem>
#include <string>

namespace twinfold::test {

// A fresh folder under /tmp, removed with everything in it when the test ends.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    // Writes a file below the folder (creating its folders) and returns its full path.
    std::string write(const std::string& relative, const std::string& content) const;

private:
    std::string m_path;
};

// Runs a command through the shell of the test (the arguments are the test's own) and returns its output.
std::string commandOutput(const std::string& command, int* exitCode = nullptr);

} // namespace twinfold::test
