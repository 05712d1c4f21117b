// Numbers as text outside String: hexadecimal digits into a caller's buffer,
// byte sizes ("1.50 MB", "1,536 bytes (1.50 KB)") and yes/no words.
// The String members for numbers are in qx/core/string.h (conversions).
#pragma once

#include <cstdint>

#include "qx/core/string.h"

// Writes the n lowest hexadecimal digits of *value (uppercase, most
// significant first) into buffer[0 .. n-1], shifting *value right by 4 bits
// per digit. No terminator is written.
void format_hex_digits(uint32_t* value, char* buffer, int n);

// The decimal text of v with thousands commas as String::from_int64_grouped
// makes it (a four-digit number stays ungrouped), into buffer without an
// allocation; returns its length (no terminator is written).
constexpr int INT64_GROUPED_BUFFER = 32;
int int64_grouped_text(char* buffer, int64_t v);

// The short size text: "<n> bytes" up to 1023 (and for negative sizes, with
// the low 32 bits), then "%.2f KB", "MB", "GB" or "TB" in binary multiples.
// Writes at most buffer_size bytes including the terminator; returns buffer.
constexpr int FORMAT_SIZE_SHORT_BUFFER = 32;
char* format_size_short(int64_t size, char* buffer, int buffer_size = FORMAT_SIZE_SHORT_BUFFER);
String format_size_short_string(int64_t size);
String format_size_short_w(int64_t size);
// "<grouped size> bytes", plus " (<short text>)" from 1025 bytes on.
String format_size_long(int64_t size);
String format_size_long_w(int64_t size);

// False for an empty or blank text and for "0", "n", "no", "f", "false"
// (ASCII case ignored, surrounding whitespace trimmed); true otherwise.
bool parse_bool(const String& text);
