// A stand-in for the programs the shell starts on Windows: writes the arguments it was given, each
// in UTF-8 and ended by a zero byte, into the file that TWINFOLD_STAND_IN_OUT names. It writes a
// temporary beside that file and renames it into place, so a reader never sees half of it.
#include <string>
#include <windows.h>

namespace {

std::string utf8(const wchar_t* text)
{
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (length > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring target(32768, L'\0');
    const DWORD length =
        ::GetEnvironmentVariableW(L"TWINFOLD_STAND_IN_OUT", target.data(), static_cast<DWORD>(target.size()));
    if (length == 0 || length >= target.size())
        return 2;
    target.resize(length);
    std::string bytes;
    for (int i = 1; i < argc; ++i) {
        bytes += utf8(argv[i]);
        bytes += '\0';
    }
    const std::wstring temporary = target + L".tmp";
    const HANDLE file =
        ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    ::CloseHandle(file);
    if (!ok || !::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        return 4;
    return 0;
}
