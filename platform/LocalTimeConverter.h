#pragma once

#include <array>
#include <cstdint>
#include <ctime>

namespace twinfold::platform {

// localTimeOf for one thread that converts many times: the C library's conversion takes a lock the
// whole process shares (glibc's zone state), so a Compare's look-up threads would queue on it for
// every file. This remembers the zone's offset from UTC for the hours it has seen and turns the
// seconds into a calendar date by arithmetic. An hour is taken as one offset only when its first and
// its last second both convert to what that offset gives; an hour with a change of daylight saving
// (or a leap second) in it, and a time outside the system's range, go to localTimeOf every time. The
// result is localTimeOf's, field for field, for the zone in force when the converter was made.
// Not for sharing between threads: each owns its own.
class LocalTimeConverter
{
public:
    bool localTimeOf(std::int64_t secondsSinceEpoch, std::tm& local);

private:
    struct Hour
    {
        std::int64_t hour = 0;
        std::tm start{}; // the system's conversion of the hour's first second
        bool known = false;
        bool oneOffset = false;
    };
    const Hour& hourOf(std::int64_t hour);
    // Files of a project were mostly written within a few days: this many hours cover them.
    std::array<Hour, 64> m_hours{};
};

} // namespace twinfold::platform
