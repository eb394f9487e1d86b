#pragma once

#include <string>

// The process's environment variables, as the C library's getenv and the programs started later see
// them.
namespace twinfold::platform {

void setEnvironmentVariable(const std::string& name, const std::string& value);
void removeEnvironmentVariable(const std::string& name);

} // namespace twinfold::platform
