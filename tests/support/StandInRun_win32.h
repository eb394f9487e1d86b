#pragma once

#include "platform/WideText.h"
#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace twinfold::test {

// The stand-in program built beside the test (tests/support/ArgumentsStandIn_win32.cpp), and what it
// was given when the shell started it. The stand-in learns where to write from the environment,
// which it inherits from the test.
class StandInRun
{
public:
    StandInRun() : m_out(m_folder.path("arguments"))
    {
        ::SetEnvironmentVariableW(L"TWINFOLD_STAND_IN_OUT", platform::toWide(m_out).c_str());
    }
    ~StandInRun() { ::SetEnvironmentVariableW(L"TWINFOLD_STAND_IN_OUT", nullptr); }

    static std::string program()
    {
        std::wstring self(32768, L'\0');
        self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
        return platform::fromWide(
            (std::filesystem::path(self).parent_path() / L"twinfold_arguments_stand_in.exe").wstring());
    }
    // The command an association of a file type names to open a file with the stand-in.
    static std::string openCommand()
    {
        std::string command = "\"";
        command += program();
        command += "\" \"%1\"";
        return command;
    }
    // A copy of the stand-in under the given path (made with its folders), as an installer puts a program.
    std::string install(const std::string& relative) const
    {
        const std::string target = m_folder.path(relative);
        std::filesystem::create_directories(nativePath(target).parent_path());
        std::filesystem::copy_file(nativePath(program()), nativePath(target),
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }
    const TempFolder& folder() const { return m_folder; }

    bool started(std::chrono::milliseconds wait = std::chrono::seconds(20)) const
    {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (!std::filesystem::exists(nativePath(m_out))) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // The arguments of the start, after waiting for it; empty when it never came.
    std::vector<std::string> arguments() const
    {
        std::vector<std::string> list;
        if (!started())
            return list;
        std::ifstream in(nativePath(m_out), std::ios::binary);
        std::string argument;
        while (std::getline(in, argument, '\0'))
            list.push_back(argument);
        return list;
    }
    void forget() const
    {
        std::error_code ignored;
        std::filesystem::remove(nativePath(m_out), ignored);
    }

private:
    TempFolder m_folder;
    std::string m_out;
};

} // namespace twinfold::test
