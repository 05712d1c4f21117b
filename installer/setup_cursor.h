// SetupCursor: bounded reads from memory for the payload header, the script
// bytes and the file-entry records.
//
// A cursor covers [position, end). Every read checks that it stays inside;
// one that would leave the range reads nothing and sets `outside`, which
// the caller turns into the corrupt-installer error for reads outside the
// section or record.
#pragma once

#include <cstdint>

#include "qx/system/file_timestamp.h"

class SetupCursor {
 public:
  SetupCursor() = default;
  SetupCursor(const uint8_t* data, int64_t size) : position(data), end(data + size) {}

  // The n bytes at the position (null for n outside 0 .. bytes left).
  const uint8_t* read_bytes(int64_t n);
  bool read_u32(uint32_t& out);
  bool read_i32(int32_t& out);
  // The text at the position, in place; steps over its NUL. Null when no
  // NUL lies inside the range.
  const char* read_cstring();
  bool read_file_time(FileTimestamp& out);

  int64_t left() const { return end - position; }
  const uint8_t* here() const { return position; }
  bool outside = false;

 private:
  const uint8_t* position = nullptr;
  const uint8_t* end = nullptr;
};

uint32_t load_u32_le(const uint8_t* p);
uint16_t load_u16_le(const uint8_t* p);
void store_u32_le(uint8_t* p, uint32_t v);
void store_u16_le(uint8_t* p, uint16_t v);
