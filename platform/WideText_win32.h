#pragma once

#include <string>
#include <string_view>

// The edge between the program's UTF-8 texts and the UTF-16 of the Windows API.
namespace twinfold::platform {

// UTF-8 to UTF-16. A byte that starts no valid sequence is taken as the Windows-1251 character of
// that byte, as the program's other text rules take it; an encoded lone surrogate (as wideToUtf8
// makes it) comes back as that surrogate, so every name a listing gives opens again.
std::wstring utf8ToWide(std::string_view utf8);
// UTF-16 to UTF-8. A lone surrogate, which Windows names may hold, is written as its own three bytes
// instead of being replaced, so the name survives the way back.
std::string wideToUtf8(std::wstring_view wide);

// A path for the wide file functions: "/" becomes "\", and a path too long for the plain API
// (MAX_PATH, less the 12 characters CreateDirectoryW keeps for an 8.3 name) is made absolute and
// given the "\\?\" prefix ("\\?\UNC\" for a network path). The prefixed form skips the system's own
// clean-up of the path, so that clean-up is done here first: "." and ".." are resolved, the last
// name's trailing blanks and dots dropped.
std::wstring widePath(const std::string& path);

} // namespace twinfold::platform
