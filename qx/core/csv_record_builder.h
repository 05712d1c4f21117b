// A CSV record put together field by field from texts where they lie (no
// String per field), into the caller's buffer: begin, a field call per
// field, end. The buffer then holds exactly what csv_write_record
// (csv_writer.h) writes for the same fields, with the same format, flags,
// separator and newline (nothing for a record without fields). A field is
// `size` bytes: 8-bit text, or UTF-16 units in native order for the UTF-16
// formats.
#pragma once

#include <cstdint>

class String;

class CSV_RecordBuilder {
 public:
  CSV_RecordBuilder(String& buffer, int format, uint32_t flags, char separator, const String* newline);
  void begin();
  void field(const char* bytes, int size);
  void end();
  int fields() const { return fields_; }

 private:
  String& buffer_;
  int format_;
  uint32_t flags_;
  uint32_t separator_;
  const String* newline_;
  int fields_ = 0;
  uint8_t classes_[256];  // what the writer does with each unit below 256
};
