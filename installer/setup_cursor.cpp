// SetupCursor and the little-endian helpers of the payload format.
#include "installer/setup_cursor.h"

#include <cstring>

#include "installer/setup_format.h"

// Reads and writes little-endian values byte by byte, so neither alignment nor the machine's byte
// order matters. The cursor's fixed-size reads all pass through read_bytes, which checks the
// range, while read_cstring searches for its own end. The position moves only on success, and
// returned pointers lead into the caller's buffer, which must stay alive.
uint32_t load_u32_le(const uint8_t* p) {
  // The top byte is widened to unsigned first, as 0xA4 shifted by 24 does not fit a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t load_u16_le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void store_u32_le(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void store_u16_le(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void setup_key_words(const uint8_t key[SETUP_KEY_BYTES], uint32_t words[2]) {
  for (int w = 0; w < 2; w++) {
    const uint8_t* k = key + 4 * w;
    words[w] = (static_cast<uint32_t>(k[0]) << 24) | (k[1] << 16) | (k[2] << 8) | k[3];
  }
}

const uint8_t* SetupCursor::read_bytes(int64_t n) {
  // Comparing n with the bytes left avoids forming a pointer beyond the range.
  if (n < 0 || n > left()) {
    outside = true;
    return nullptr;
  }
  const uint8_t* p = position;
  position += n;
  return p;
}

bool SetupCursor::read_u32(uint32_t& out) {
  const uint8_t* p = read_bytes(4);
  if (p == nullptr) return false;
  out = load_u32_le(p);
  return true;
}

bool SetupCursor::read_i32(int32_t& out) {
  uint32_t v;
  if (!read_u32(v)) return false;
  out = static_cast<int32_t>(v);
  return true;
}

const char* SetupCursor::read_cstring() {
  int64_t n = left();
  // An empty range is not searched, so a default cursor's null pointer never reaches memchr.
  const void* nul = n > 0 ? std::memchr(position, 0, static_cast<size_t>(n)) : nullptr;
  if (nul == nullptr) {
    outside = true;
    return nullptr;
  }
  const char* text = reinterpret_cast<const char*>(position);
  position = static_cast<const uint8_t*>(nul) + 1;
  return text;
}

bool SetupCursor::read_file_time(FileTimestamp& out) {
  const uint8_t* p = read_bytes(SETUP_FILE_TIME_BYTES);
  if (p == nullptr) return false;
  int32_t v[6];
  for (int i = 0; i < 6; i++) v[i] = static_cast<int32_t>(load_u32_le(p + 4 * i));
  out.year = v[0];
  out.month = v[1];
  out.day = v[2];
  out.hour = v[3];
  out.minute = v[4];
  out.second = v[5];
  return true;
}
