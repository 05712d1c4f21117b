#include "qx/core/clock.h"

namespace {

void system_local_time(SYSTEMTIME* out) { GetLocalTime(out); }
void system_utc_time(SYSTEMTIME* out) { GetSystemTime(out); }

ClockFunction g_local = system_local_time;
ClockFunction g_utc = system_utc_time;

}  // namespace

void clock_set(ClockFunction local, ClockFunction utc) {
  g_local = local ? local : system_local_time;
  g_utc = utc ? utc : system_utc_time;
}

void clock_local_time(SYSTEMTIME* out) { g_local(out); }

void clock_utc_time(SYSTEMTIME* out) { g_utc(out); }
