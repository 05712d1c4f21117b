// The CSV reader: records from a byte stream, fields from a record.
//
// csv_read_record reads the raw text of one record (quotes, escapes and
// separators still in it, its line break left out); csv_split_record cuts
// that text into fields and cleans each one. csv_read_fields and
// csv_read_fields_detect do both. The two stages follow the same rules, so a
// field cut by the splitter never spans a record boundary the reader chose,
// and whatever csv_write_record wrote reads back as the same fields:
//   - a blank run before a quote mark opens a quoted field (with or without
//     trimming; without it the blanks stay in the field);
//   - in backslash mode a backslash takes the next unit literally inside and
//     outside quotes, also at the start of a field and after a closing quote;
//   - in 8-bit text a zero byte outside quotes separates fields (and ends the
//     record where a field would begin); in UTF-16 it is an ordinary unit.
//
// Separators are a NUL-terminated set of 8-bit characters; a null or empty
// set makes csv_read_record track quotes only (the first record of a file
// whose separator is to be detected) and means a comma to csv_split_record.
// Fields are added to a Collection<String> the caller owns: 8-bit Strings for
// TEXT_ANSI, UTF-16 Strings for the other formats. Malformed quoting is no
// error: an unbalanced quote mark makes the rest of the input one field.
#pragma once

#include <cstdint>

#include "qx/core/csv_text.h"

class ByteStream;
class String;
template <class T>
class Collection;

// The next record's raw text into `out` (its content replaced). Comment
// lines met first (CSV_COMMENTS) are appended to *comments when it is given,
// as UTF-16 for the UTF formats. False when the input ends before any record
// character.
bool csv_read_record(ByteStream& stream, String& out, int format, uint32_t flags,
                     const char* separators, String* comments);

// Appends the fields of one record's raw text (no field for an empty text).
void csv_split_record(const String& text, Collection<String>& fields, const char* separators,
                      int format, uint32_t flags);

// One field of a record's raw text as csv_split_record cuts it: units
// [start, start + length) of that text. A plain field (no quote mark, and in
// backslash mode no backslash, inside its enclosing quote marks if any) is
// given as csv_unquote_field would leave it, trimmed and without those
// marks, so its units are the field's text as they lie in the record; any
// other field is given as cut, for csv_unquote_field(_w) to clean.
struct CSV_FieldSpan {
  int start;
  int length;
  bool plain;
};

// The fields of one record's raw text as spans, without copying: `units`
// are bytes for the 8-bit formats and native 16-bit units for the UTF-16
// ones, `count` of them. Returns the number of fields (none for an empty
// text); only the first max_spans are written, so a caller with too small
// an array calls again with a larger one.
int csv_split_record_spans(const void* units, int count, const char* separators, int format,
                           uint32_t flags, CSV_FieldSpan* spans, int max_spans);

// Clears the fields unless CSV_KEEP_FIELDS, then reads and splits one record.
// False at the end of input.
bool csv_read_fields(ByteStream& stream, Collection<String>& fields, int format, uint32_t flags,
                     const char* separators, String* comments);

// Reads one record tracking quotes only, detects its separator (stored in
// *separator_out when given), clears the fields and splits the record with
// it, always trimming. True only when some field is not empty.
bool csv_read_fields_detect(ByteStream& stream, Collection<String>& fields, int format,
                            uint32_t flags, char* separator_out, String* comments);

// Comma, TAB, semicolon or pipe: the one found most often outside quotes,
// ties going to the earlier of that order; comma when there is none.
char csv_detect_separator(const String& text, int format);

// Cleans one cut-out field in place: trims " \r\n\t" unless CSV_NO_TRIM,
// removes enclosing quote marks, turns doubled quote marks into one and, in
// backslash mode, resolves escapes (\n LF, \r CR, \x x). Always true. The _w
// form works on UTF-16 units.
bool csv_unquote_field(String& field, uint32_t flags);
bool csv_unquote_field_w(String& field, uint32_t flags);
