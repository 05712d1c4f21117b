// Helpers of the CSV tests: texts are written in UTF-8 and turned into the
// bytes of a stream, or the in-memory form of a field, for each text format.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/core/csv_reader.h"
#include "qx/core/csv_text.h"
#include "qx/core/csv_writer.h"
#include "qx/containers/deque.h"
#include "qx/core/codepage.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

// A literal with its zero bytes.
#define S(lit) std::string(lit, sizeof(lit) - 1)

using Row = std::vector<std::string>;
using Records = std::vector<Row>;

inline String bytes_of(const std::string& s) {
  String r;
  r.assign(s.data(), static_cast<int>(s.size()));
  return r;
}

inline std::string std_of(const String& s) {
  return s.length > 0 ? std::string(s.data, static_cast<size_t>(s.length)) : std::string();
}

inline String utf16_of(const std::string& utf8) {
  String r;
  multibyte_to_wide(utf8.data(), static_cast<int>(utf8.size()), r, CODEPAGE_UTF8);
  return r;
}

inline const char* format_name(int format) {
  static const char* names[] = {"ANSI", "UTF8", "UTF16LE", "UTF16BE"};
  return names[format];
}

// The bytes of the text in a stream of the format.
inline String encode(int format, const std::string& utf8) {
  if (!is_utf16_format(format)) return bytes_of(utf8);
  String r = utf16_of(utf8);
  if (format == TEXT_UTF16BE) r.swap_byte_pairs();
  return r;
}

// A field as the reader gives it: 8-bit for TEXT_ANSI, UTF-16 otherwise.
inline std::string in_memory(int format, const std::string& utf8) {
  return format == TEXT_ANSI ? utf8 : std_of(utf16_of(utf8));
}

// A field as the writer takes it: 8-bit for TEXT_ANSI and TEXT_UTF8.
inline String for_writer(int format, const std::string& utf8) {
  return is_utf16_format(format) ? utf16_of(utf8) : bytes_of(utf8);
}

inline Records in_memory(int format, const Records& records) {
  Records r;
  for (const Row& row : records) {
    Row out;
    for (const std::string& f : row) out.push_back(in_memory(format, f));
    r.push_back(out);
  }
  return r;
}

inline Row row_of(Deque<String>& fields) {
  Row row;
  for (const String& f : fields) row.push_back(std_of(f));
  return row;
}

// Every record of the text, read with csv_read_fields.
inline Records read_records(int format, const String& bytes, uint32_t flags, const char* seps,
                            String* comments = nullptr) {
  StringStream s;
  s.text = bytes;
  Deque<String> fields;
  Records out;
  while (csv_read_fields(s, fields, format, flags, seps, comments)) {
    out.push_back(row_of(fields));
    if (out.size() > 1000) break;
  }
  return out;
}

class CsvFormats : public ::testing::TestWithParam<int> {
 protected:
  int format() const { return GetParam(); }
};
