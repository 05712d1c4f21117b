// The framework's DateTime as the system's SYSTEMTIME record.
#include "qx/system/system_time.h"

#include "qx/core/date.h"

bool datetime_to_system_time(SYSTEMTIME& out, const DateTime& dt) {
  // Tested before the first write, so a failure leaves out as it was.
  if (dt.date.is_null() || dt.time.is_null()) return false;
  out.wYear = (WORD)dt.date.year;
  out.wMonth = (WORD)dt.date.month;
  out.wDay = (WORD)dt.date.day;
  out.wHour = (WORD)dt.time.hour;
  out.wMinute = (WORD)dt.time.minute;
  out.wSecond = (WORD)dt.time.second;
  out.wMilliseconds = 0;
  // The framework counts weekdays from 1: Sunday 1 becomes 0, Saturday 7 becomes 6.
  out.wDayOfWeek = (WORD)(dt.date.weekday - 1);
  return true;
}
