// The plug points of the running program as the probe reports them: one
// line "plug <name> <state>" each, state "filler" (the program's own filler
// is installed), "set" (filled; no filler to compare with), "other" (some
// other function is installed) or "empty".
#pragma once

void plug_points_report(void (*say_line)(const char* line));
