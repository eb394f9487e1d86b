#pragma once

#include <cstdint>
#include <ctime>

namespace twinfold::platform {

// The local time (with the zone and daylight saving of the process) at seconds since the epoch;
// false when the system cannot tell it (a time outside its range).
bool localTimeOf(std::int64_t secondsSinceEpoch, std::tm& local);
// Reads the zone again from TZ (or the system's setting), after TZ was changed.
void reloadTimeZone();

} // namespace twinfold::platform
