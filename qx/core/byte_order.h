// Byte order: swapping 16- and 32-bit values, and the codes that tell which
// byte-order mark a text or stream starts with (String::detect_bom,
// String::strip_bom, ByteStream::read_bom).
#pragma once

#include <cstdint>

enum BomKind {
  BOM_NONE = 1,
  BOM_UTF16_LE = 2,  // FF FE
  BOM_UTF16_BE = 3,  // FE FF
  BOM_UTF8 = 4,      // EF BB BF
};

// Swap the value at the pointer in place (any alignment).
void swap_bytes16(void* p);
void swap_bytes32_in_place(void* p);

inline uint16_t swap_bytes16_value(uint16_t v) {
  return static_cast<uint16_t>((v >> 8) | (v << 8));
}
inline uint32_t swap_bytes32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
