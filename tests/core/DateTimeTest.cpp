#include "core/DateTime.h"

#include "support/ScopedTimeZone.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace twinfold;

namespace {

using TimeZone = test::ScopedTimeZone;

} // namespace

TEST(DateTexts, Formats)
{
    const LocalDateTime t{2016, 4, 1, 9, 5, 7};
    EXPECT_EQ(dateText(t), "01.04.16");
    EXPECT_EQ(timeText(t), "09:05:07");
    EXPECT_EQ(stampDate(t), "20160401");
    EXPECT_EQ(stampTime(t), "09-05-07");
    EXPECT_EQ(dateText(1999, 12, 31), "31.12.99");
    EXPECT_EQ(dateText(2000, 1, 2), "02.01.00");
    EXPECT_EQ(dateText(LocalDateTime{}), "  .  .  ");
    EXPECT_EQ(std::string(kEmptyDateText).size(), 8u);
}

TEST(LocalTime, FixedZone)
{
    TimeZone zone("UTC-3"); // three hours east of UTC, no daylight saving
    // 2016-04-01 00:00:00 UTC
    const LocalDateTime t = toLocal(1459468800);
    EXPECT_EQ(dateText(t), "01.04.16");
    EXPECT_EQ(timeText(t), "03:00:00");
    EXPECT_EQ(fromLocal(t), 1459468800);
}

TEST(LocalTime, ZoneWithDaylightSaving)
{
    TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case
    {
        std::int64_t utc;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {1453291200, "20.01.16", "13:00:00"}, // 2016-01-20 12:00 UTC, winter: +1
        {1468929600, "19.07.16", "14:00:00"}, // 2016-07-19 12:00 UTC, summer: +2
        {1459040399, "27.03.16", "01:59:59"}, // just before the clocks go forward
        {1459040400, "27.03.16", "03:00:00"}, // just after
    };
    for (const auto& c : cases) {
        const LocalDateTime t = toLocal(c.utc);
        EXPECT_EQ(dateText(t), c.date) << c.utc;
        EXPECT_EQ(timeText(t), c.time) << c.utc;
        EXPECT_EQ(fromLocal(t), c.utc) << c.utc;
    }
    // In the hour the clock is set back the text names two moments; either is a faithful reading.
    const std::int64_t back = fromLocal(LocalDateTime{2016, 10, 30, 2, 30, 0});
    EXPECT_TRUE(back == 1477787400 || back == 1477791000) << back;
}

TEST(LocalTime, NowIsCurrent)
{
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t now = fromLocal(nowLocal());
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 2);
}
