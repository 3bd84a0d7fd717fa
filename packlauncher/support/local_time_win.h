// The system's local time, read in one place for the agent log, the folder
// macros and the update cycle.
#pragma once

#include <cstdint>

namespace pd {

struct LocalTime {
    int32_t year = 0;
    int32_t month = 0;  // 1..12
    int32_t day = 0;    // 1..31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
};

LocalTime LocalTimeNow();

}  // namespace pd
