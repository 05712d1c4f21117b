// The stored encodings of the setup script, read from a StringStream.
//
// Numbers read as zero when the stream runs out. Texts and blocks fail,
// leaving the String empty, when their length does not fit the bytes left;
// the length is checked before anything is allocated.
#pragma once

#include <cstdint>

#include "qx/core/string.h"
#include "qx/core/string_stream.h"

class ScriptFields {
 public:
  explicit ScriptFields(StringStream& s) : stream(s) {}

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  uint64_t u64();
  double f64();
  bool bytes(void* out, int n);
  // Skips n bytes (as many as there are).
  void skip(int n);
  bool counted(String& out);
  bool text8(String& out);
  bool text16(String& out);
  bool block8(String& out);
  bool block16(String& out);
  bool block32(String& out);
  // n bytes into out (n checked against the bytes left first).
  bool block_of(String& out, int64_t n);

  int left() const { return stream.text.length - stream.cursor; }
  bool at_end() const { return left() <= 0; }

 private:
  StringStream& stream;
};
