#pragma once

#include "platform/LocalTimeConverter.h"

#include <cstdint>
#include <string>

// Dates and times as the program shows and stores them: local time, whole seconds.
namespace twinfold {

struct LocalDateTime
{
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

LocalDateTime toLocal(std::int64_t secondsSinceEpoch);
// The same through a thread's own converter, for a thread that converts many times.
LocalDateTime toLocal(std::int64_t secondsSinceEpoch, platform::LocalTimeConverter& converter);
std::int64_t fromLocal(const LocalDateTime& local);
LocalDateTime nowLocal();

// "dd.mm.yy"; kEmptyDateText for a date that is not set.
inline constexpr const char* kEmptyDateText = "  .  .  ";
std::string dateText(int year, int month, int day);
std::string dateText(const LocalDateTime& t);
// "HH:MM:SS"
std::string timeText(const LocalDateTime& t);
// "YYYYMMDD" and "HH-MM-SS" for file names that carry a stamp.
std::string stampDate(const LocalDateTime& t);
std::string stampTime(const LocalDateTime& t);

} // namespace twinfold
