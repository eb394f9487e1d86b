#include "platform/PathText.h"

// Windows: "\" is written, "\" and "/" are both read, as the file system itself takes both.
namespace twinfold::platform {

namespace {

bool isDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

char folderSeparator()
{
    return '\\';
}

bool isFolderSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool isAbsolutePath(std::string_view path)
{
    if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == ':' && isFolderSeparator(path[2]))
        return true;
    // "\\server\share" and the "\\?\" and "\\.\" forms of the Win32 API.
    return path.size() >= 2 && isFolderSeparator(path[0]) && isFolderSeparator(path[1]);
}

std::size_t lastSeparator(std::string_view path)
{
    return path.find_last_of("\\/");
}

} // namespace twinfold::platform
