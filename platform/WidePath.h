#pragma once

#include <string>

// Paths for the wide file functions of Windows.
namespace twinfold::platform {

// A path for the wide file functions: "/" becomes "\", and a path too long for the plain API
// (MAX_PATH, less the 12 characters CreateDirectoryW keeps for an 8.3 name) is made absolute and
// given the "\\?\" prefix ("\\?\UNC\" for a network path). The prefixed form skips the system's own
// clean-up of the path, so that clean-up is done here first: "." and ".." are resolved, the last
// name's trailing blanks and dots dropped.
std::wstring widePath(const std::string& path);

} // namespace twinfold::platform
