#pragma once

#include <string>

namespace twinfold::platform {

// Makes the folder, with the levels above it that are missing, and makes it the process's current
// folder; false with errno set when it cannot be entered.
bool enterFolderMadeIfMissing(const std::string& folder);

} // namespace twinfold::platform
