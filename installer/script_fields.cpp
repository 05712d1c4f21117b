// The setup script's encodings.
#include "installer/script_fields.h"

#include <cstring>

// Decodes little-endian numbers, texts and length-prefixed blocks from one shared stream, whose
// cursor the reads move on, so fields must be asked for in stored order. The block readers differ
// only in the width of their length prefix and leave the checking to block_of.
uint8_t ScriptFields::u8() {
  uint8_t v = 0;
  stream.read_exact(&v, 1);
  return v;
}

uint16_t ScriptFields::u16() {
  uint8_t b[2] = {};
  stream.read_exact(b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t ScriptFields::u32() {
  uint8_t b[4] = {};
  stream.read_exact(b, 4);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint64_t ScriptFields::u64() {
  uint64_t low = u32();
  // Read in a second statement because the low half is stored first.
  uint64_t high = u32();
  return low | (high << 32);
}

double ScriptFields::f64() {
  uint64_t bits = u64();
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

bool ScriptFields::bytes(void* out, int n) { return stream.read_exact(out, n); }

void ScriptFields::skip(int n) {
  int k = n < left() ? n : left();
  if (k > 0) stream.cursor += k;
}

bool ScriptFields::counted(String& out) { return stream.read_counted_string(out); }

bool ScriptFields::text8(String& out) { return stream.read_cstring(out); }

bool ScriptFields::text16(String& out) { return stream.read_wcstring(out); }

bool ScriptFields::block_of(String& out, int64_t n) {
  out.clear();
  if (n == 0) return true;
  if (n < 0 || n > left()) {
    // Jumping to the end makes at_end true, so that nothing later is decoded from the wrong place.
    stream.cursor = stream.text.length;
    return false;
  }
  return stream.read_into(out, static_cast<int>(n));
}

bool ScriptFields::block8(String& out) {
  // No room for the prefix: -1 forces the failure, where a prefix read as zero would pass for an
  // empty block.
  if (left() < 1) return block_of(out, -1);
  return block_of(out, u8());
}

bool ScriptFields::block16(String& out) {
  if (left() < 2) return block_of(out, -1);
  return block_of(out, u16());
}

bool ScriptFields::block32(String& out) {
  if (left() < 4) return block_of(out, -1);
  return block_of(out, static_cast<int32_t>(u32()));
}
