#include "platform/PathText.h"

// The rules that hold on every system once its separator and its absolute paths are known; those two
// come from PathText_posix.cpp or PathText_win32.cpp.
namespace twinfold::platform {

std::string withTrailingSeparator(std::string folder)
{
    if (folder.empty() || !isFolderSeparator(folder.back()))
        folder += folderSeparator();
    return folder;
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string joined(folder);
    if (!joined.empty() && !isFolderSeparator(joined.back()))
        joined += folderSeparator();
    joined.append(name);
    return joined;
}

std::string withFolderSeparators(std::string entry)
{
    const char separator = folderSeparator();
    for (char& c : entry)
        if (c == '\\' || c == '/')
            c = separator;
    return entry;
}

bool hasNul(std::string_view path)
{
    return path.find('\0') != std::string_view::npos;
}

std::string folderOf(const std::string& path)
{
    const std::size_t last = lastSeparator(path);
    return last == std::string_view::npos ? std::string() : path.substr(0, last + 1);
}

std::string fileNameOf(const std::string& path)
{
    const std::size_t last = lastSeparator(path);
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::string nameWithoutExtension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace twinfold::platform
