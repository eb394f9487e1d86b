#pragma once

#include <string>

namespace twinfold::platform {

// The operating system's name and version as one line ("Linux 6.1.0-13-amd64 x86_64",
// "Windows 10.0.19045 x86_64").
std::string operatingSystemName();
// The processors this process may run on (Linux: its affinity mask, which taskset and containers
// narrow), at least 1.
unsigned usableProcessors();

} // namespace twinfold::platform
