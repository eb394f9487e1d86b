#pragma once

#include "platform/LocalTime.h"
#include "support/ScopedVariable.h"

#include <optional>
#include <string>

namespace twinfold::test {

// The local time zone for the life of the object; the C library reads TZ again on each change, and
// the zone that was in force before comes back at the end.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const std::string& zone) : m_variable(std::in_place, "TZ", zone)
    {
        platform::reloadTimeZone();
    }
    ~ScopedTimeZone()
    {
        // The variable goes back first, so tzset reads the old zone.
        m_variable.reset();
        platform::reloadTimeZone();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<ScopedVariable> m_variable;
};

} // namespace twinfold::test
