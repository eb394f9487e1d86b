#include "platform/LocalTime.h"

namespace twinfold::platform {

bool localTimeOf(std::int64_t secondsSinceEpoch, std::tm& local)
{
    // The reentrant form: the copy and the comparison may convert on two threads at once.
    const auto t = static_cast<std::time_t>(secondsSinceEpoch);
    return localtime_r(&t, &local) != nullptr;
}

void reloadTimeZone()
{
    ::tzset();
}

} // namespace twinfold::platform
