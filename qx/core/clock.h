// The clock behind every "now" of the date and time types.
//
// By default the local time is GetLocalTime and UTC is GetSystemTime. Tests
// install their own functions so that nothing depends on the real time.
#pragma once

#include <windows.h>

using ClockFunction = void (*)(SYSTEMTIME* out);

// Installs clock functions; null restores the system's for that side.
void clock_set(ClockFunction local, ClockFunction utc);
void clock_local_time(SYSTEMTIME* out);
void clock_utc_time(SYSTEMTIME* out);
