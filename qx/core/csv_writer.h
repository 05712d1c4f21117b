// The CSV writer: one field, or one whole record with its terminator.
//
// A field is quoted when CSV_DELIMIT_ALL is set, or when its text holds a
// comma, quote mark, TAB, CR, LF, semicolon or pipe (all four usual
// separators, whatever the file's), or the record's own separator, or (8-bit
// text only) a zero byte, or when it begins with a space, an apostrophe or
// '#' or ends with a space. Quote marks are doubled, and backslashes too in
// backslash mode. With a newline text each line break inside a field (CR LF,
// LF CR, a lone CR or LF) is written as that newline, unless CSV_KEEP_BREAKS
// is set: saving a file keeps every cell's own line breaks. Everything the writer
// writes reads back through csv_read_fields with the same format, flags and
// separator as the same fields (line breaks inside fields as the newline).
//
// TEXT_ANSI and TEXT_UTF8 take 8-bit fields (the caller converts to the code
// page or to UTF-8 first); the UTF-16 formats take UTF-16 fields in native
// order and TEXT_UTF16BE swaps them on output. The newline is the bytes of
// one line break in the target encoding (for TEXT_UTF16BE already swapped);
// null or empty: line breaks in fields stay as they are and no record
// terminator is written.
#pragma once

#include <cstdint>

#include "qx/core/csv_text.h"

class ByteSink;
class String;
template <class T>
class Collection;

// Writes one field; the result is the sink's. `separator` (0 for none) is
// the file's separator, quoted like the usual four.
bool csv_write_field(ByteSink& sink, const String& text, int format, uint32_t flags,
                     const String* newline, char separator = 0);

// Writes the fields joined by the separator, then the newline, in one write
// to the sink, and returns its result. No fields: nothing is written (true).
// A single empty field is written as two quote marks so that the record
// does not read back as a blank line.
bool csv_write_record(ByteSink& sink, int format, uint32_t flags, Collection<String>& fields,
                      char separator, const String* newline);

// The record as csv_write_record writes it, appended to `out`.
void csv_append_record(String& out, int format, uint32_t flags, Collection<String>& fields,
                       char separator, const String* newline);
