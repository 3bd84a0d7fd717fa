/*
 * Copies the fields of the Windows local time into LocalTime, widening each to int32_t so callers
 * need no Windows types.
 */
#include "packlauncher/support/local_time_win.h"

#include <windows.h>

namespace pd {

LocalTime LocalTimeNow() {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    LocalTime time;
    time.year = now.wYear;
    time.month = now.wMonth;
    time.day = now.wDay;
    time.hour = now.wHour;
    time.minute = now.wMinute;
    time.second = now.wSecond;
    time.millisecond = now.wMilliseconds;
    return time;
}

}  // namespace pd
