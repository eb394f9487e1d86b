#include "platform/ProgramLauncher.h"

#include "platform/WideText.h"

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

namespace twinfold::platform {

namespace {

// The shell may hand the verb to an extension that wants a single-threaded COM apartment. The GUI
// thread has one already (the toolkit makes it), so this only counts up and down again there.
class ComApartment
{
public:
    ComApartment()
        : m_result(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))
    {
    }
    ~ComApartment()
    {
        if (SUCCEEDED(m_result))
            ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT m_result;
};

// The "open" verb with a normally shown window and no working folder of its own. The call returns
// once the shell has started what it starts (no asynchronous hand-over that a process ending right
// after could cut short), and never waits for the program itself.
bool shellOpen(const std::wstring& file, const std::wstring& parameters)
{
    ComApartment apartment;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&info) != FALSE;
}

std::wstring commandLineArgument(const std::wstring& argument)
{
    // The rules by which a program's start-up code splits its command line: backslashes are plain
    // except before a double quote, where each must be doubled: a folder's closing "\" would
    // otherwise make the closing quote a plain character, and "C:\B\" "x" arrive as C:\B" x.
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        quoted += c;
        backslashes = 0;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

} // namespace

bool startProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    // The program itself is started by the shell, never cmd.exe: no "&", "^" or "%" in a path means
    // anything. Each argument goes in double quotes, separated by one blank.
    std::wstring parameters;
    for (const auto& argument : arguments) {
        if (!parameters.empty())
            parameters += L' ';
        parameters += commandLineArgument(toWide(argument));
    }
    return shellOpen(toWide(program), parameters);
}

bool openWithAssociatedApplication(const std::string& path)
{
    return shellOpen(toWide(path), {});
}

std::string findOnPath(const std::string& programName)
{
    const std::wstring name = toWide(programName);
    std::wstring found(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::SearchPathW(nullptr, name.c_str(), L".exe", static_cast<DWORD>(found.size()),
                                           found.data(), nullptr);
        if (length == 0)
            return {};
        if (length < found.size()) {
            found.resize(length);
            return fromWide(found);
        }
        found.resize(length);
    }
}

std::string programFileName(const std::string& programName)
{
    return programName + ".exe";
}

} // namespace twinfold::platform
