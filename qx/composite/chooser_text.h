// Small UTF-16 text helpers shared by the file and folder choosers.
// Main thread only (no state).
#pragma once

#include "qx/core/string.h"

// The text without " \r\n\t" at either end.
String chooser_trimmed_w(const String& text_w);
// Ends a non-empty path with one backslash.
void chooser_backslash_end_w(String& path_w);
// A UTF-16 String of a literal.
String chooser_wide(const wchar_t* text);
// A format whose "%s" marks are replaced in order by the given UTF-16 texts.
String chooser_format_w(const wchar_t* format, const String& first, const String& second = String());
