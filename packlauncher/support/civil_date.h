// Dates of the proleptic Gregorian calendar as day counts since 1 January
// 1970, for any year (negative counts before 1970).
#pragma once

#include <cstdint>

namespace pd {

struct CivilDate {
    int64_t year;
    int32_t month;  // 1..12
    int32_t day;    // 1..31
};

int64_t DaysFromCivil(const CivilDate& date);
CivilDate CivilFromDays(int64_t days);

}  // namespace pd
