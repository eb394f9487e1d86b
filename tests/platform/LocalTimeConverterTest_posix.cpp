#include "platform/LocalTime.h"
#include "platform/LocalTimeConverter.h"
#include "support/ScopedTimeZone.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// The converter a look-up thread owns must show every second exactly as the system's own conversion
// does, across the changes of daylight saving and of standard offset, before 1970 too. The zones are
// named as tzdata names them, which the Windows C library does not read.
using namespace twinfold::platform;
using twinfold::test::ScopedTimeZone;

namespace {

constexpr std::int64_t kHour = 3600;

std::string shown(const std::tm& t)
{
    std::ostringstream out;
    out << t.tm_year + 1900 << '-' << t.tm_mon + 1 << '-' << t.tm_mday << ' ' << t.tm_hour << ':' << t.tm_min
        << ':' << t.tm_sec << " wday " << t.tm_wday << " yday " << t.tm_yday << " dst " << t.tm_isdst
        << " off " << t.tm_gmtoff;
    return out.str();
}

// Whether the converter agrees with the system at this second; the first disagreement is reported.
::testing::AssertionResult agrees(LocalTimeConverter& converter, std::int64_t seconds)
{
    std::tm expected{}, got{};
    const bool expectedOk = localTimeOf(seconds, expected);
    const bool gotOk = converter.localTimeOf(seconds, got);
    if (expectedOk != gotOk)
        return ::testing::AssertionFailure()
               << "at " << seconds << ": system " << expectedOk << ", converter " << gotOk;
    if (expectedOk && shown(expected) != shown(got))
        return ::testing::AssertionFailure()
               << "at " << seconds << ": system " << shown(expected) << ", converter " << shown(got);
    return ::testing::AssertionSuccess();
}

std::int64_t offsetAt(std::int64_t seconds)
{
    std::tm local{};
    localTimeOf(seconds, local);
    return local.tm_gmtoff;
}

// The hours, between the two times, in which the zone's offset changes.
std::vector<std::int64_t> hoursWithAChange(std::int64_t from, std::int64_t to)
{
    std::vector<std::int64_t> hours;
    std::int64_t previous = offsetAt(from);
    for (std::int64_t hour = from; hour < to; hour += kHour) {
        const std::int64_t now = offsetAt(hour + kHour - 1);
        if (now != previous)
            hours.push_back(hour);
        previous = now;
    }
    return hours;
}

struct ZoneCase
{
    const char* zone;
    std::size_t fewestChanges; // so a zone that the system does not know is not passed in silence
};

} // namespace

TEST(LocalTimeConverter, EverySecondAroundEachChangeOfOffset)
{
    // 1901 to 2038: Moscow's many changes of standard offset (its 1919 double summer time among
    // them), New York's daylight saving since 1918, Lord Howe's half hour since 1981.
    const std::int64_t from = -2145916800, to = 2145916800;
    const std::vector<ZoneCase> zones = {
        {"Europe/Moscow", 30}, {"America/New_York", 200}, {"Australia/Lord_Howe", 80}, {"UTC", 0}};
    for (const ZoneCase& zoneCase : zones) {
        SCOPED_TRACE(zoneCase.zone);
        ScopedTimeZone zone(zoneCase.zone);
        const std::vector<std::int64_t> changes = hoursWithAChange(from, to);
        EXPECT_GE(changes.size(), zoneCase.fewestChanges);
        LocalTimeConverter converter;
        std::size_t failures = 0;
        for (const std::int64_t hour : changes)
            // The hour before, the hour of the change and the hour after, second by second: the
            // converter learns the hours on both sides, so both offsets are in its memory at the change.
            for (std::int64_t s = hour - kHour; s < hour + 2 * kHour && failures < 5; ++s) {
                const auto result = agrees(converter, s);
                EXPECT_TRUE(result);
                failures += result ? 0 : 1;
            }
    }
}

TEST(LocalTimeConverter, TimesSpreadOverCenturiesAndBefore1970)
{
    // One converter over random times: its few remembered hours are taken over by others again and again.
    for (const char* name : {"Europe/Moscow", "America/New_York", "Australia/Lord_Howe", "UTC"}) {
        SCOPED_TRACE(name);
        ScopedTimeZone zone(name);
        LocalTimeConverter converter;
        std::mt19937_64 random(20270104);
        std::uniform_int_distribution<std::int64_t> anyTime(-6000000000LL, 6000000000LL);
        std::size_t failures = 0;
        for (int i = 0; i < 200000 && failures < 5; ++i) {
            const auto result = agrees(converter, anyTime(random));
            EXPECT_TRUE(result);
            failures += result ? 0 : 1;
        }
        // Days and seconds that floor division gets wrong when it truncates toward zero.
        for (const std::int64_t s :
             {-1LL, 0LL, -86400LL, -86401LL, -3600LL, -3601LL, -2208988800LL, -62135596800LL,
              951782400LL /* 2000-02-29 */, 4107542400LL /* 2100-03-01 */})
            EXPECT_TRUE(agrees(converter, s));
    }
}

TEST(LocalTimeConverter, TimesAtTheEndsOfTheRange)
{
    ScopedTimeZone zone("America/New_York");
    LocalTimeConverter converter;
    constexpr std::int64_t kLimit = std::int64_t{1} << 40;
    for (const std::int64_t s :
         {kLimit - 1, kLimit, -kLimit, -kLimit + 1, std::numeric_limits<std::int64_t>::max(),
          std::numeric_limits<std::int64_t>::min(), std::int64_t{67767976233532799},
          std::int64_t{67767976233532800}})
        EXPECT_TRUE(agrees(converter, s));
}
