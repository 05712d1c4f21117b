// String: hexadecimal reading and byte XOR.
#include "qx/core/parse_number.h"
#include "qx/core/string.h"

int String::read_hex(int& pos) const {
  if (pos < 0 || pos >= length) return 0;
  const char* p = data + pos;
  int v = parse_hex_at(&p, 0);
  pos = static_cast<int>(p - data);
  return v;
}

int String::read_hex_w(int& pos) const {
  if (pos < 0 || pos >= length / 2) return 0;
  const wchar_t* base = reinterpret_cast<const wchar_t*>(data);
  const wchar_t* p = base + pos;
  int v = parse_hex_w_at(&p, 0);
  pos = static_cast<int>(p - base);
  return v;
}

void String::xor_bytes(unsigned char b) {
  for (int i = 0; i < length; ++i) data[i] = static_cast<char>(data[i] ^ b);
}
