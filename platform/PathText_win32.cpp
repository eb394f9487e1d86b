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

std::string rootOf(std::string_view path)
{
    if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':')
        return std::string(path.substr(0, path.size() >= 3 && isFolderSeparator(path[2]) ? 3 : 2));
    if (path.size() >= 2 && isFolderSeparator(path[0]) && isFolderSeparator(path[1]))
        return std::string(path.substr(0, 2));
    if (!path.empty() && isFolderSeparator(path[0]))
        return std::string(path.substr(0, 1));
    return {};
}

std::size_t lastSeparator(std::string_view path)
{
    return path.find_last_of("\\/");
}

} // namespace twinfold::platform
