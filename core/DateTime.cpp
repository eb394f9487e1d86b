#include "core/DateTime.h"

#include "platform/LocalTime.h"

#include <cstdio>
#include <ctime>

namespace twinfold {

namespace {

std::string formatted(const char* format, int a, int b, int c)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

LocalDateTime fromTm(const std::tm& tm)
{
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

} // namespace

LocalDateTime toLocal(std::int64_t secondsSinceEpoch)
{
    std::tm tm{};
    if (!platform::localTimeOf(secondsSinceEpoch, tm))
        return {};
    return fromTm(tm);
}

LocalDateTime toLocal(std::int64_t secondsSinceEpoch, platform::LocalTimeConverter& converter)
{
    std::tm tm{};
    if (!converter.localTimeOf(secondsSinceEpoch, tm))
        return {};
    return fromTm(tm);
}

std::int64_t fromLocal(const LocalDateTime& local)
{
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // Let the C library decide whether daylight saving was in force at that moment.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

LocalDateTime nowLocal()
{
    return toLocal(static_cast<std::int64_t>(std::time(nullptr)));
}

std::string dateText(int year, int month, int day)
{
    if (year == 0 && month == 0 && day == 0)
        return kEmptyDateText;
    // The century is dropped: every date the program shows has the two-digit year.
    const int yy = ((year % 100) + 100) % 100;
    return formatted("%02d.%02d.%02d", day, month, yy);
}

std::string dateText(const LocalDateTime& t)
{
    return dateText(t.year, t.month, t.day);
}

std::string timeText(const LocalDateTime& t)
{
    // Made for both sides of every row of a Compare, so without a formatted print where it can.
    const auto inRange = [](int value) { return value >= 0 && value <= 99; };
    if (!inRange(t.hour) || !inRange(t.minute) || !inRange(t.second))
        return formatted("%02d:%02d:%02d", t.hour, t.minute, t.second);
    std::string text = "00:00:00";
    for (const auto& [value, at] : {std::pair{t.hour, 0}, std::pair{t.minute, 3}, std::pair{t.second, 6}}) {
        text[at] = static_cast<char>('0' + value / 10);
        text[at + 1] = static_cast<char>('0' + value % 10);
    }
    return text;
}

std::string stampDate(const LocalDateTime& t)
{
    return formatted("%04d%02d%02d", t.year, t.month, t.day);
}

std::string stampTime(const LocalDateTime& t)
{
    return formatted("%02d-%02d-%02d", t.hour, t.minute, t.second);
}

} // namespace twinfold
