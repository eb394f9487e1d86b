#include "platform/LocalTimeConverter.h"

#include "platform/LocalTime.h"

namespace twinfold::platform {

namespace {

constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerDay = 86400;
// Beyond this many seconds from the epoch (some 30,000 years) the arithmetic below is not trusted to
// stay inside its types, and no file time lies there: the system converts.
constexpr std::int64_t kArithmeticRange = std::int64_t{1} << 40;

std::int64_t floorDivide(std::int64_t value, std::int64_t by)
{
    const std::int64_t quotient = value / by;
    return quotient * by > value ? quotient - 1 : quotient;
}

bool isLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days since 1970-01-01 to the proleptic Gregorian calendar the C library uses, by whole eras of
// 400 years counted from 1 March, so February's leap day falls at an era year's end.
void civilFromDays(std::int64_t days, std::tm& out)
{
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = floorDivide(shifted, 146097);
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    out.tm_year = static_cast<int>(year - 1900);
    out.tm_mon = static_cast<int>(month - 1);
    out.tm_mday = static_cast<int>(day);
    out.tm_yday =
        kDaysBeforeMonth[month - 1] + static_cast<int>(day) - 1 + (month > 2 && isLeapYear(year) ? 1 : 0);
    // 1970-01-01 was a Thursday.
    out.tm_wday = static_cast<int>(days + 4 - floorDivide(days + 4, 7) * 7);
}

// The local seconds since the epoch that a conversion shows, as if the clock had no zone.
std::int64_t shownSeconds(const std::tm& local)
{
    const std::int64_t year = std::int64_t{local.tm_year} + 1900;
    const std::int64_t y = year - 1; // whole years before this one
    const std::int64_t daysBeforeYear = 365 * (year - 1970) +
                                        (floorDivide(y, 4) - floorDivide(y, 100) + floorDivide(y, 400)) -
                                        (1969 / 4 - 1969 / 100 + 1969 / 400);
    return (daysBeforeYear + local.tm_yday) * kSecondsPerDay + local.tm_hour * kSecondsPerHour +
           local.tm_min * 60 + local.tm_sec;
}

// The conversion at seconds with the offset (local less UTC) taken from like, which carries the
// zone's other fields (daylight saving, its name and offset).
void convertWithOffset(std::int64_t seconds, std::int64_t offset, const std::tm& like, std::tm& out)
{
    out = like;
    const std::int64_t local = seconds + offset;
    const std::int64_t days = floorDivide(local, kSecondsPerDay);
    const std::int64_t ofDay = local - days * kSecondsPerDay;
    civilFromDays(days, out);
    out.tm_hour = static_cast<int>(ofDay / kSecondsPerHour);
    out.tm_min = static_cast<int>(ofDay / 60 % 60);
    out.tm_sec = static_cast<int>(ofDay % 60);
}

bool sameFields(const std::tm& a, const std::tm& b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
           a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec && a.tm_wday == b.tm_wday &&
           a.tm_yday == b.tm_yday && a.tm_isdst == b.tm_isdst;
}

} // namespace

const LocalTimeConverter::Hour& LocalTimeConverter::hourOf(std::int64_t hour)
{
    Hour& slot = m_hours[static_cast<std::size_t>(hour) % m_hours.size()];
    if (slot.known && slot.hour == hour)
        return slot;
    slot.hour = hour;
    slot.known = true;
    slot.oneOffset = false;
    const std::int64_t first = hour * kSecondsPerHour;
    std::tm last{};
    if (!platform::localTimeOf(first, slot.start) ||
        !platform::localTimeOf(first + kSecondsPerHour - 1, last))
        return slot;
    // Both ends must show what the first one's offset gives, every field: a change inside the hour
    // (daylight saving, a new standard offset, a leap second's 60) shows at its last second.
    std::tm expected{};
    convertWithOffset(first + kSecondsPerHour - 1, shownSeconds(slot.start) - first, slot.start, expected);
    slot.oneOffset = sameFields(expected, last);
    return slot;
}

bool LocalTimeConverter::localTimeOf(std::int64_t secondsSinceEpoch, std::tm& local)
{
    if (secondsSinceEpoch <= -kArithmeticRange || secondsSinceEpoch >= kArithmeticRange)
        return platform::localTimeOf(secondsSinceEpoch, local);
    const std::int64_t hour = floorDivide(secondsSinceEpoch, kSecondsPerHour);
    const Hour& known = hourOf(hour);
    if (!known.oneOffset)
        return platform::localTimeOf(secondsSinceEpoch, local);
    const std::int64_t first = hour * kSecondsPerHour;
    convertWithOffset(secondsSinceEpoch, shownSeconds(known.start) - first, known.start, local);
    return true;
}

} // namespace twinfold::platform
