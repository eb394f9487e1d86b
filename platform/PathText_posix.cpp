#include "platform/PathText.h"

// Linux: "/" is the only separator; "\" is an ordinary character of a name.
namespace twinfold::platform {

char folderSeparator()
{
    return '/';
}

bool isFolderSeparator(char c)
{
    return c == '/';
}

bool isAbsolutePath(std::string_view path)
{
    return !path.empty() && path.front() == '/';
}

std::string rootOf(std::string_view path)
{
    return isAbsolutePath(path) ? "/" : "";
}

std::size_t lastSeparator(std::string_view path)
{
    return path.rfind('/');
}

} // namespace twinfold::platform
