// Header and summary lines of the framework's operation reports (UTF-16
// texts written by tool windows such as the file copy tool).
#pragma once

#include <cstdint>

class String;

// Header flags.
constexpr unsigned REPORT_NO_PRODUCT_NAME = 0x1;
constexpr unsigned REPORT_NO_VERSION = 0x2;
constexpr unsigned REPORT_KEEP_START_TICK = 0x4;  // the report start tick stays
constexpr unsigned REPORT_NO_LINE_BREAK = 0x8;
// Summary flag: the text is not trimmed and gets no blank lines.
constexpr unsigned REPORT_SUMMARY_AS_IS = 0x10;

// "<product> <version> \r\n<title>Performed on <local date and time>\r\n";
// "performed" in lower case after a title that does not end a line. Returns
// GetTickCount, remembered as the report start tick (unless flag 4).
uint32_t report_header_text(const wchar_t* title, String& out, unsigned flags);
// Appends "Operation completed: <now>\r\nElapsed time: <duration>".
void operation_summary_text(String& text, unsigned flags);
