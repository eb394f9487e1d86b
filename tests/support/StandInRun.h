#pragma once

#include "platform/WideText.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace twinfold::test {

// A fresh folder of the test's own under the temporary folder, removed with what it holds.
class WindowsTempFolder
{
public:
    WindowsTempFolder()
    {
        const auto base = std::filesystem::temp_directory_path();
        for (unsigned serial = 0;; ++serial) {
            m_path = base / (L"twinfold-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                             std::to_wstring(serial));
            if (std::filesystem::create_directory(m_path))
                break;
        }
    }
    ~WindowsTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    WindowsTempFolder(const WindowsTempFolder&) = delete;
    WindowsTempFolder& operator=(const WindowsTempFolder&) = delete;

    // The folder itself, or a path inside it (UTF-8, "\" between the parts) with its folders made.
    std::string path(const std::string& relative = "") const
    {
        const std::filesystem::path full = relative.empty() ? m_path : m_path / platform::toWide(relative);
        if (!relative.empty())
            std::filesystem::create_directories(full.parent_path());
        return platform::fromWide(full.wstring());
    }
    std::string write(const std::string& relative, const std::string& content = "x") const
    {
        const std::string full = path(relative);
        std::ofstream(std::filesystem::path(platform::toWide(full)), std::ios::binary) << content;
        return full;
    }

private:
    std::filesystem::path m_path;
};

// The stand-in program built beside the test (tests/support/ArgumentsStandIn.cpp), and what it was
// given when the shell started it. The stand-in learns where to write from the environment, which
// it inherits from the test.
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
        std::filesystem::copy_file(std::filesystem::path(platform::toWide(program())),
                                   std::filesystem::path(platform::toWide(target)),
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }
    const WindowsTempFolder& folder() const { return m_folder; }

    bool started(std::chrono::milliseconds wait = std::chrono::seconds(20)) const
    {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (!std::filesystem::exists(std::filesystem::path(platform::toWide(m_out)))) {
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
        std::ifstream in(std::filesystem::path(platform::toWide(m_out)), std::ios::binary);
        std::string argument;
        while (std::getline(in, argument, '\0'))
            list.push_back(argument);
        return list;
    }
    void forget() const
    {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(platform::toWide(m_out)), ignored);
    }

private:
    WindowsTempFolder m_folder;
    std::string m_out;
};

} // namespace twinfold::test
