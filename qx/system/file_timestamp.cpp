// FileTimestamp conversions and comparison.
#include "qx/system/file_timestamp.h"

#include <cstdio>

// Converts between broken-down stamps, SYSTEMTIME and FILETIME, and orders stamps. Conversions go
// through SYSTEMTIME in both directions, and a failed one towards a stamp gives a stamp with
// neither date nor time.
String FileTimestamp::to_text() const {
  char buffer[80];
  snprintf(buffer, sizeof buffer, "%d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return String(buffer);
}

int FileTimestamp::compare(const FileTimestamp& a, const FileTimestamp& b) {
  if (a.has_date() && !b.has_date()) return -1;
  if (b.has_date() && !a.has_date()) return 1;
  // Here both stamps have a date or neither has, so testing one is enough.
  if (a.has_date()) {
    if (a.year != b.year) return a.year < b.year ? -1 : 1;
    if (a.month != b.month) return a.month < b.month ? -1 : 1;
    if (a.day != b.day) return a.day < b.day ? -1 : 1;
  }
  if (!a.has_time()) return b.has_time() ? 1 : 0;
  if (!b.has_time()) return -1;
  // The difference is in seconds: 10:00:00 against 09:59:59 is (60 - 59) * 60 - 59 = 1 and counts
  // as equal, while 10:00:01 gives 2 and is returned as such.
  int d = ((a.hour - b.hour) * 60 + a.minute - b.minute) * 60 + a.second - b.second;
  if (d > -2 && d < 2) return 0;
  return d;
}

bool FileTimestamp::to_system_time(SYSTEMTIME& out) const {
  // Cleared first, so a false result leaves zeros and not old values.
  out = SYSTEMTIME{};
  if (!has_date() || !has_time()) return false;
  out.wYear = (WORD)year;
  out.wMonth = (WORD)month;
  out.wDay = (WORD)day;
  out.wHour = (WORD)hour;
  out.wMinute = (WORD)minute;
  out.wSecond = (WORD)second;
  return true;
}

bool FileTimestamp::to_file_time(FILETIME& out) const {
  out = FILETIME{};
  SYSTEMTIME st;
  if (!to_system_time(st)) return false;
  return SystemTimeToFileTime(&st, &out) != 0;
}

void FileTimestamp::from_system_time(const SYSTEMTIME& st) {
  year = st.wYear;
  month = st.wMonth;
  day = st.wDay;
  hour = st.wHour;
  minute = st.wMinute;
  second = st.wSecond;
}

FileTimestamp file_time_to_timestamp(const FILETIME& ft) {
  FileTimestamp stamp;
  SYSTEMTIME st;
  if (FileTimeToSystemTime(&ft, &st)) stamp.from_system_time(st);
  return stamp;
}

FileTimestamp file_time_to_local_timestamp(const FILETIME& ft) {
  FILETIME local;
  if (!file_time_utc_to_local(ft, local)) return FileTimestamp();
  return file_time_to_timestamp(local);
}

bool file_time_local_to_utc(const FILETIME& local, FILETIME& utc) {
  SYSTEMTIME l, u;
  if (!FileTimeToSystemTime(&local, &l)) return false;
  // Null selects the current time zone. Going through SYSTEMTIME applies the daylight rule of the
  // date converted, not today's offset.
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &l, &u)) return false;
  return SystemTimeToFileTime(&u, &utc) != 0;
}

bool file_time_utc_to_local(const FILETIME& utc, FILETIME& local) {
  SYSTEMTIME u, l;
  if (!FileTimeToSystemTime(&utc, &u)) return false;
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &u, &l)) return false;
  return SystemTimeToFileTime(&l, &local) != 0;
}
