// Raw buffer helpers: copying, filling, reversing and converting counted
// runs of bytes or UTF-16 units, and integer-to-text. A null pointer or a
// count <= 0 does nothing.
#pragma once

#include <cstdint>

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
