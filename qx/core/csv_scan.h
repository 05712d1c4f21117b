// The CSV record scanner: a loader's one pass over a text held in memory.
//
// Each call finds the next record of a StringStream's text and its fields
// where they lie, in one pass over the units: no copy of the record, each
// field given as a span over the text with its plain state (as
// csv_split_record_spans gives it) and, for a plain field, its longest
// line. The records, fields and the stream's cursor after each record are
// those csv_read_record and csv_split_record_spans give for the same text,
// flags and separators (the comment lines passed over are appended to the
// caller's String the same way).
//
// 8-bit and UTF-16LE text is scanned where it lies. For UTF-16BE text and
// for separator sets the record rules cannot meet in one pass (a quote
// mark, a line break or, in backslash mode, a backslash as separator) the
// scanner reads each record into its own buffer through csv_read_record and
// gives the fields over that copy; units_in_text() then answers false.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/core/csv_reader.h"
#include "qx/core/string.h"

class StringStream;
// The scanner's table of unit classes (csv_scan.cpp).
struct CSV_ScanClasses;

// One field: units [start, start + length) of units(); `plain` as in
// CSV_FieldSpan (a plain field's units are its text, any other is to be
// cleaned by csv_unquote_field(_w)); `longest` is a plain field's longest
// line in units (CR and LF end lines), 0 for the others.
struct CSV_ScannedField {
  int start;
  int length;
  bool plain;
  int longest;
};

class CSV_RecordScanner {
 public:
  // `separators` as csv_read_record takes them; a null or empty set reads
  // with a comma.
  CSV_RecordScanner(int format, uint32_t flags, const char* separators);
  ~CSV_RecordScanner();
  CSV_RecordScanner(const CSV_RecordScanner&) = delete;
  CSV_RecordScanner& operator=(const CSV_RecordScanner&) = delete;

  // The next record from the stream's cursor, the cursor left after it;
  // false when the text ends before any record unit.
  bool next(StringStream& stream, String* comments);

  int count() const { return count_; }
  const CSV_ScannedField& field(int k) const { return fields_[static_cast<size_t>(k)]; }
  // Where the fields' units lie: the stream's text, or the scanner's copy
  // of the record (valid until the next call).
  const char* units() const { return units_; }
  bool units_in_text() const { return direct_; }

 private:
  template <int Format>
  bool scan(StringStream& stream, String* comments);
  template <class Unit>
  int field_scan(const Unit* p, int n, int r, int i, int& cursor);
  bool read_copy(StringStream& stream, String* comments);
  template <class Unit>
  void field_emit(const Unit* p, int s, int f, int specials, bool quoted, int quoted_longest);
  void field_add(int start, int length, bool plain, int longest);

  int format_;
  uint32_t flags_;
  String separators_;
  bool direct_ = true;
  CSV_ScanClasses* classes_ = nullptr;
  const char* units_ = nullptr;
  String record_;
  std::vector<CSV_FieldSpan> spans_;
  std::vector<CSV_ScannedField> fields_;
  int count_ = 0;
};
