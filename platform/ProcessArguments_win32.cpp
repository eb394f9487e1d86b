#include "platform/ProcessArguments.h"

#include "platform/WideText.h"

#include <cstdio>
#include <windows.h>
#include <shellapi.h>

namespace twinfold::platform {

namespace {

// A handle that leads somewhere: a windowed program started without streams has none (0), and a
// console program's handle values that a windowed child was given without the handles themselves
// lead nowhere.
bool isUsable(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    ::SetLastError(NO_ERROR);
    return ::GetFileType(handle) != FILE_TYPE_UNKNOWN || ::GetLastError() == NO_ERROR;
}

bool attachedToParentConsole()
{
    static const bool attached = ::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
    return attached;
}

// The stream, or the parent's console when the stream leads nowhere; nullptr when there is neither
// (started from the desktop), and the text then goes nowhere, as a windowed program's output does.
HANDLE streamHandle(DWORD which)
{
    const HANDLE own = ::GetStdHandle(which);
    if (isUsable(own))
        return own;
    if (!attachedToParentConsole())
        return nullptr;
    static const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                nullptr, OPEN_EXISTING, 0, nullptr);
    return console == INVALID_HANDLE_VALUE ? nullptr : console;
}

void write(DWORD which, const std::string& text)
{
    const HANDLE handle = streamHandle(which);
    if (handle == nullptr)
        return;
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(handle, &mode)) {
        // A console shows wide text whatever its code page; the UTF-8 bytes would come out in its
        // OEM code page. Its lines end in CR LF.
        std::wstring wide;
        for (const wchar_t c : toWide(text)) {
            if (c == L'\n')
                wide += L'\r';
            wide += c;
        }
        ::WriteConsoleW(handle, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace

std::vector<std::string> processArguments(int argc, char** argv)
{
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(fromWide(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

void writeStandardOutput(const std::string& text)
{
    write(STD_OUTPUT_HANDLE, text);
}

void writeStandardError(const std::string& text)
{
    write(STD_ERROR_HANDLE, text);
}

void useParentConsole()
{
    const bool out = isUsable(::GetStdHandle(STD_OUTPUT_HANDLE));
    const bool error = isUsable(::GetStdHandle(STD_ERROR_HANDLE));
    if ((out && error) || !attachedToParentConsole())
        return;
    if (!out)
        std::freopen("CONOUT$", "w", stdout);
    if (!error)
        std::freopen("CONOUT$", "w", stderr);
}

} // namespace twinfold::platform
