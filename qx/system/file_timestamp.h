// FileTimestamp: a file time broken down to the second, and its conversions.
//
// month 0 means the stamp has no date; hour -1 (any negative hour) means it
// has no time. A new stamp has neither. Stamps compare equal within two
// seconds. Local times are converted with the time-zone rules in force at
// the moment converted.
#pragma once

#include <windows.h>

#include "qx/core/string.h"

struct FileTimestamp {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = -1;
  int minute = 0;
  int second = 0;

  bool has_date() const { return month != 0; }
  bool has_time() const { return hour >= 0; }

  // "%d/%02d/%02d %02d:%02d:%02d".
  String to_text() const;
  // Negative, 0 or positive; stamps without a date sort after those with
  // one; times within two seconds are equal.
  static int compare(const FileTimestamp& a, const FileTimestamp& b);
  // False when the stamp has no date or no time.
  bool to_system_time(SYSTEMTIME& out) const;
  bool to_file_time(FILETIME& out) const;
  void from_system_time(const SYSTEMTIME& st);
};

// A UTC FILETIME as a stamp in UTC / in local time.
FileTimestamp file_time_to_timestamp(const FILETIME& ft);
FileTimestamp file_time_to_local_timestamp(const FILETIME& ft);
// Local <-> UTC FILETIME through the time-zone rules; false on failure.
bool file_time_local_to_utc(const FILETIME& local, FILETIME& utc);
bool file_time_utc_to_local(const FILETIME& utc, FILETIME& local);
