// Local time zone: offsets from UTC now and at a given moment.
//
// Offsets are minutes east of UTC (UTC+1 is 60). The zone rules come from a
// TimeZoneSource: by default GetTimeZoneInformation and, for the rules of a
// given year, GetTimeZoneInformationForYear (looked up at run time; may be
// missing). Tests install a source of their own.
//
// A daylight rule switches on the whole transition day: the time of day is
// not compared. Rules whose daylight period spans the turn of the year
// (southern hemisphere) are in daylight time from the daylight transition to
// the end of the year and from the start of the year up to the standard
// transition.
#pragma once

#include <windows.h>

#include "qx/core/string.h"

struct TimeZoneSource {
  // Like GetTimeZoneInformation: TIME_ZONE_ID_* or TIME_ZONE_ID_INVALID.
  DWORD (*current)(TIME_ZONE_INFORMATION* out);
  // Like GetTimeZoneInformationForYear for the current zone; null when the
  // system has no such call (then the current offset is used).
  BOOL (*for_year)(USHORT year, TIME_ZONE_INFORMATION* out);
};

// Installs a zone source (copied); null restores the system's.
void time_zone_source_set(const TimeZoneSource* source);

// The offset in force now; 0 when the zone cannot be read.
int local_utc_offset();
// The offset in force at a local moment by the rules of its year.
int tz_offset_at(const SYSTEMTIME& moment);
// The offset at a local moment by the given rules.
int tz_offset_from_info(const SYSTEMTIME& moment, const TIME_ZONE_INFORMATION& info);
// Compares a moment's date with a transition rule's day in the moment's
// year: -1, 0 or 1; -2 when a system time conversion fails.
int compare_tz_transition(const SYSTEMTIME& moment, const SYSTEMTIME& rule);

// "+hhmm" or "-hhmm".
String format_utc_offset(int minutes);
// format_utc_offset(minutes + local_utc_offset()).
String format_local_utc_offset(int minutes);
// The local now for mail headers: "5 Mar 2024 14:03:09 +0100".
String format_mail_date_now();
