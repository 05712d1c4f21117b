// Little- and big-endian binary values at byte offsets of a String.
#include <cstring>

#include "qx/core/string.h"

namespace {

// Reads and writes 16- and 32-bit integers byte by byte inside a String, so offsets need no
// alignment and the result does not depend on the machine's byte order. Each accessor first asks
// inside whether the whole value fits within length. If it does not, getters return a value with
// all bits set, and setters write nothing and return false.
bool inside(const String& s, int offset, int n) {
  // The sum is made in 64 bits, so an offset near INT_MAX cannot overflow. With length 10 and n 4,
  // offset 6 passes and 7 fails.
  return offset >= 0 && static_cast<long long>(offset) + n <= s.length;
}

}  // namespace

// Four stored 0xFF bytes also decode to -1, so that result alone does not prove a bad offset.
int32_t String::int32_at_get(int offset) const {
  if (!inside(*this, offset, 4)) return -1;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(data + offset);
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

bool String::int32_at_set(int offset, int32_t v) {
  if (!inside(*this, offset, 4)) return false;
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; i++) data[offset + i] = static_cast<char>(u >> (8 * i));
  return true;
}

int32_t String::be32_at_get(int offset) const {
  if (!inside(*this, offset, 4)) return -1;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(data + offset);
  return static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                              (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]));
}

uint16_t String::uint16_at_get(int offset) const {
  if (!inside(*this, offset, 2)) return 0xFFFF;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(data + offset);
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint16_t String::be16_at_get(int offset) const {
  if (!inside(*this, offset, 2)) return 0xFFFF;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(data + offset);
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

bool String::uint16_at_set(int offset, uint16_t v) {
  if (!inside(*this, offset, 2)) return false;
  data[offset] = static_cast<char>(v & 0xFF);
  data[offset + 1] = static_cast<char>(v >> 8);
  return true;
}
