#include "platform/SystemInfo.h"

#include <algorithm>
#include <sched.h>
#include <sys/utsname.h>
#include <thread>

namespace twinfold::platform {

std::string operatingSystemName()
{
    utsname name{};
    if (uname(&name) != 0)
        return "Linux";
    return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

unsigned usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

} // namespace twinfold::platform
