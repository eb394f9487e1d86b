/*
 * Gives tests a throwaway folder that lives as long as its object, and runs shell commands to
 * collect their standard output.
 */
#include "TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>

namespace twinfold::test {

TempFolder::TempFolder()
{
    // A writable array, because mkdtemp puts the real name over the X's.
    char pattern[] = "/tmp/twinfold-test-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // With an error code remove_all reports failure without throwing from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::write(const std::string& relative, const std::string& content) const
{
    const std::filesystem::path full = std::filesystem::path(m_path) / relative;
    std::filesystem::create_directories(full.parent_path());
    // The temporary stream closes here, so the content is written before the path is returned.
    std::ofstream(full, std::ios::binary) << content;
    return full.string();
}

std::string commandOutput(const std::string& command, int* exitCode)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int status = ::pclose(pipe);
    // A command ended by a signal has no exit code and gives -1.
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

} // namespace twinfold::test
