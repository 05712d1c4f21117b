// printf-style formatting into a caller's buffer that never writes past it.
//
// Every build uses the C99 conversions of the mingw-w64 formatter, so the
// same format gives the same text on x86_64 and i686: %lld and %I64d for
// 64-bit values, %zu for sizes, %ls for UTF-16 text in 8-bit formats and %s
// for 8-bit text in UTF-16 formats (C99 rules, not the MSVC ones).
#pragma once

#include <cstdarg>

// Size of the work buffers of the String and stream formatters (bytes for
// 8-bit text, units for UTF-16 text), terminator included.
constexpr int FORMAT_BUFFER_SIZE = 65536;

// Formats into buffer[0 .. size-1]; text that does not fit is cut to
// size - 1 characters. Returns the length written (terminator excluded), or
// -1 when formatting fails (buffer then holds an empty text).
int format_bounded_va(char* buffer, int size, const char* format, va_list args);
int format_bounded_w_va(wchar_t* buffer, int size, const wchar_t* format, va_list args);
