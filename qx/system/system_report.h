// The system lines of the reports the program sends its maker (crash
// reports and feedback): the operating system, the browser's version,
// Office's when it is installed, the user's language, locale and ANSI code
// page, one line each, each ending in CR LF.
#pragma once

#include "qx/core/string.h"

// Appends, in this order: "OS: ", "IE: ", "Office: <number> (<release>)"
// only when Word's version class is registered, "Language: " and
// "Locale: 0x<LCID>  Codepage: <ACP>".
void system_report_lines(String& out);
