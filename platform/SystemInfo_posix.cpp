/*
 * Joins uname's system, release and machine names with blanks, or gives "Linux" alone when uname
 * fails.
 */
#include "platform/SystemInfo.h"

#include <sys/utsname.h>

namespace twinfold::platform {

std::string operatingSystemName()
{
    utsname name{};
    if (uname(&name) != 0)
        return "Linux";
    return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

} // namespace twinfold::platform
