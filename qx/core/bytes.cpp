// Raw buffer helpers.
#include "qx/core/bytes.h"

#include <cstring>

#include "qx/core/parse_number.h"

// Copies, fills, reverses and converts counted runs of bytes or UTF-16 units in buffers the caller
// owns. The functions are independent and share no state. Each checks its pointers and count but
// cannot see a buffer's size, so the caller must provide enough room. The plain copies need ranges
// that do not overlap, while the move forms accept overlap.
void bytes_copy(void* dst, const void* src, int n) {
  if (dst && src && n > 0) std::memcpy(dst, src, static_cast<size_t>(n));
}

void bytes_move(void* dst, const void* src, int n) {
  if (dst && src && n > 0) std::memmove(dst, src, static_cast<size_t>(n));
}

void copy_wchars(wchar_t* dst, const wchar_t* src, int n) {
  if (dst && src && n > 0) std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(wchar_t));
}

void move_wchars(wchar_t* dst, const wchar_t* src, int n) {
  if (dst && src && n > 0) std::memmove(dst, src, static_cast<size_t>(n) * sizeof(wchar_t));
}

void copy_swapped_wchars(wchar_t* dst, const wchar_t* src, int n) {
  if (!dst || !src) return;
  for (int i = 0; i < n; ++i) {
    // Going through unsigned short keeps the shifted value free of sign bits: 0x1234 becomes
    // 0x3412.
    unsigned u = static_cast<unsigned short>(src[i]);
    dst[i] = static_cast<wchar_t>(((u & 0xFF) << 8) | (u >> 8));
  }
}

void bytes_fill(void* dst, int value, int n) {
  if (dst && n > 0) std::memset(dst, value, static_cast<size_t>(n));
}

void fill_wchars(wchar_t* dst, wchar_t value, int n) {
  if (!dst) return;
  for (int i = 0; i < n; ++i) dst[i] = value;
}

void reverse_bytes(void* p, int n) {
  if (!p || n <= 1) return;
  unsigned char* a = static_cast<unsigned char*>(p);
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    unsigned char t = a[i];
    a[i] = a[j];
    a[j] = t;
  }
}

void repeat_bytes(void* dst, const void* pattern, int len, int count) {
  if (!dst || !pattern || len <= 0) return;
  char* out = static_cast<char*>(dst);
  for (int i = 0; i < count; ++i, out += len) std::memcpy(out, pattern, static_cast<size_t>(len));
}

// The output takes 2n + (n - 1) x sep_len characters: 3 bytes with a one-character separator fill
// 8.
int bytes_to_hex(const void* src, int n, char* dst, const char* separator, int sep_len) {
  if (!src || !dst || n <= 0) return 0;
  if (!separator || sep_len < 0) sep_len = 0;
  const unsigned char* in = static_cast<const unsigned char*>(src);
  char* out = dst;
  for (int i = 0; i < n; ++i) {
    if (i && sep_len) {
      std::memcpy(out, separator, static_cast<size_t>(sep_len));
      out += sep_len;
    }
    *out++ = hex_digit_char(in[i] >> 4);
    *out++ = hex_digit_char(in[i]);
  }
  return static_cast<int>(out - dst);
}

void widen_latin1(wchar_t* dst, const char* src, int n) {
  if (!dst || !src) return;
  for (int i = 0; i < n; ++i) dst[i] = static_cast<unsigned char>(src[i]);
}

void narrow_utf16_low(char* dst, const wchar_t* src, int n) {
  if (!dst || !src) return;
  for (int i = 0; i < n; ++i) dst[i] = static_cast<char>(src[i] & 0xFF);
}

int int_to_text(char* buffer, int v) {
  if (!buffer) return 0;
  char digits[12];
  int k = 0;
  // Negating in unsigned arithmetic is defined even for INT_MIN, whose magnitude 2147483648 does
  // not fit an int.
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  // Digits come out lowest first, so -120 collects 0, 2, 1 and is copied back in reverse after the
  // sign. Testing at the end lets zero still produce one digit.
  do {
    digits[k++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  int n = 0;
  if (v < 0) buffer[n++] = '-';
  while (k) buffer[n++] = digits[--k];
  buffer[n] = 0;
  return n;
}
