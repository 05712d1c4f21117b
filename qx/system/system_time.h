// The framework's DateTime as the system's SYSTEMTIME record.
#pragma once

#include <windows.h>

class DateTime;

// Fills year, month, day, hour, minute and second from the DateTime,
// wMilliseconds with 0 and wDayOfWeek with the 0-based weekday (0 = Sunday).
// False, leaving out untouched, when the date or the time is null.
bool datetime_to_system_time(SYSTEMTIME& out, const DateTime& dt);
