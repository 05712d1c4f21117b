// The plug points of the running program as the probe reports them: one
// line "plug <name> <state>" each, state "filler" (the installed entry is
// the module's own filler, compared by address), "other" (some other
// function is installed) or "empty". An entry whose feature is not built
// yet has no filler: "empty" is what it must report.
#pragma once

void plug_points_report(void (*say_line)(const char* line));
