// Raw buffer helpers: copying, filling, reversing and converting counted
// runs of bytes or UTF-16 units, comparing them, and integer-to-text. A null pointer or a
// count <= 0 does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

void bytes_copy(void* dst, const void* src, int n);
void bytes_move(void* dst, const void* src, int n);
void copy_wchars(wchar_t* dst, const wchar_t* src, int n);
void move_wchars(wchar_t* dst, const wchar_t* src, int n);
// Copies n units swapping the two bytes of each (UTF-16 byte order change).
void copy_swapped_wchars(wchar_t* dst, const wchar_t* src, int n);
void bytes_fill(void* dst, int value, int n);
void fill_wchars(wchar_t* dst, wchar_t value, int n);
void reverse_bytes(void* p, int n);
// count copies of a len-byte pattern, one after the other.
void repeat_bytes(void* dst, const void* pattern, int len, int count);
// Two upper-case hexadecimal digits per byte, the separator (sep_len bytes)
// between bytes but not after the last. Writes no terminator; returns the
// number of characters written.
int bytes_to_hex(const void* src, int n, char* dst, const char* separator, int sep_len);
// Bytes to UTF-16 units (zero-extended); units to bytes (low byte kept).
void widen_latin1(wchar_t* dst, const char* src, int n);
void narrow_utf16_low(char* dst, const wchar_t* src, int n);
// Decimal text with a minus sign and a terminator ("-2147483648" for
// INT_MIN); the buffer holds at least 12 bytes. Returns the length.
int int_to_text(char* buffer, int v);
inline uint8_t xor_byte(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a ^ b); }
// memcmp's order of n bytes (negative, 0, positive), eight at a time: the
// run time's memcmp goes byte by byte under Wine, and sorts and row
// comparisons of a million texts spent most of their time there.
inline int bytes_compare(const char* a, const char* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) {
      x = __builtin_bswap64(x);
      y = __builtin_bswap64(y);
      return x < y ? -1 : 1;
    }
  }
  for (; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}
// How many of the first n bytes a and b share, eight at a time.
inline size_t bytes_shared_prefix(const char* a, const char* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}
