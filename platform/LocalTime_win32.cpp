#include "platform/LocalTime.h"

namespace twinfold::platform {

bool localTimeOf(std::int64_t secondsSinceEpoch, std::tm& local)
{
    // The C runtime's zone rules (TZ when set, else the system's), as mktime uses them on the way back.
    const auto t = static_cast<std::time_t>(secondsSinceEpoch);
    return localtime_s(&local, &t) == 0;
}

void reloadTimeZone()
{
    ::_tzset();
}

} // namespace twinfold::platform
