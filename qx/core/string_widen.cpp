// Widening Latin-1 bytes to UTF-16 units and back, byte-order swaps and
// byte-order marks.
#include <cstring>
#include <cwchar>

#include "qx/core/byte_order.h"
#include "qx/core/memory.h"
#include "qx/core/string.h"

// The copy through a local lets p have any alignment, which a cast to uint16_t* would not allow.
void swap_bytes16(void* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  v = swap_bytes16_value(v);
  std::memcpy(p, &v, 2);
}

void swap_bytes32_in_place(void* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  v = swap_bytes32(v);
  std::memcpy(p, &v, 4);
}

void String::assign_widened(const char* p, int len) {
  // INT_MAX asks for the length to be measured up to the terminating zero; a null p then counts as
  // empty.
  if (len == INT_MAX) len = p ? static_cast<int>(std::strlen(p)) : 0;
  if (p == nullptr || len <= 0) {
    clear();
    return;
  }
  // The source may lie inside this string's own buffer, which the resize below could move or
  // overwrite, so the result is built in tmp and then taken over.
  if (owns_pointer(p)) {
    String tmp;
    tmp.assign_widened(p, len);  // tmp does not own p, so it reads it directly
    take(tmp);
    return;
  }
  char* d = length_exact_set_w(len);
  const unsigned char* s = reinterpret_cast<const unsigned char*>(p);
  // Each byte becomes a unit with the low byte first and a zero high byte: 0x41 is stored as 41
  // 00. Going through unsigned char is not a sign extension matter here, since the high byte is
  // written separately.
  for (int i = 0; i < len; i++) {
    d[2 * i] = static_cast<char>(s[i]);
    d[2 * i + 1] = 0;
  }
}

void String::widen_in_place() {
  int n = length;
  if (n < 1) return;
  if (n > (INT_MAX - 2) / 2) throw_out_of_memory(2 * static_cast<size_t>(n));
  char* d = length_set(2 * n);
  // Walks from the end because unit i lands on bytes 2i and 2i+1, at or after its source byte i.
  // For "AB", B moves to bytes 2 and 3 before A fills 0 and 1; a forward walk would overwrite B
  // with a zero before reading it.
  for (int i = n - 1; i >= 0; i--) {
    d[2 * i] = d[i];
    d[2 * i + 1] = 0;
  }
}

void String::assign_narrowed(const wchar_t* p, int count) {
  if (count == INT_MAX) count = p ? static_cast<int>(std::wcslen(p)) : 0;
  if (p == nullptr || count <= 0) {
    clear();
    return;
  }
  if (owns_pointer(p)) {
    String tmp;
    tmp.assign_narrowed(p, count);
    take(tmp);
    return;
  }
  char* d = length_exact_set(count);
  const unsigned char* s = reinterpret_cast<const unsigned char*>(p);
  // Keeps the low byte of each two-byte unit and drops the high one, so 0x0041 gives 0x41 but
  // 0x20AC gives 0xAC.
  for (int i = 0; i < count; i++) d[i] = static_cast<char>(s[2 * i]);
}

void String::assign_narrowed_str(const String& other) {
  assign_narrowed(reinterpret_cast<const wchar_t*>(other.data), other.length / 2);
}

void String::narrow_from_utf16_low() {
  // Rounds up so that an odd last byte survives: length 5 gives n = 3, read from bytes 0, 2 and 4.
  // Here a forward walk is right, as the source index never falls behind the target, and the
  // length is cut only after the copying.
  int n = (length + 1) / 2;
  if (n < 1) return;
  for (int i = 0; i < n; i++) data[i] = data[2 * i];
  length_exact_set(n);
}

bool String::assign_w_swapped(const wchar_t* p, int count) {
  if (count == INT_MAX) count = p ? static_cast<int>(std::wcslen(p)) : 0;
  if (p == nullptr || count <= 0) {
    clear();
    return true;
  }
  const char* bytes = reinterpret_cast<const char*>(p);
  // Text that already starts this buffer is cut to count units if longer, then swapped where it
  // lies, with no copy.
  if (bytes == data) {
    if (2 * count < length) keep_range(0, 2 * count);
    swap_byte_pairs();
    return true;
  }
  if (count > (INT_MAX - 2) / 2) throw_out_of_memory(2 * static_cast<size_t>(count));
  if (owns_pointer(bytes)) {
    keep_range(static_cast<int>(bytes - data), 2 * count);
    swap_byte_pairs();
    return true;
  }
  char* d = length_set(2 * count);
  std::memcpy(d, bytes, 2 * static_cast<size_t>(count));
  swap_byte_pairs();
  return true;
}

void String::swap_byte_pairs() {
  // An odd last byte belongs to no pair and stays as it is.
  int units = length / 2;
  for (int i = 0; i < units; i++) {
    char t = data[2 * i];
    data[2 * i] = data[2 * i + 1];
    data[2 * i + 1] = t;
  }
}

int String::detect_bom() const {
  const unsigned char* d = reinterpret_cast<const unsigned char*>(data);
  if (length >= 2 && d[0] == 0xFF && d[1] == 0xFE) return BOM_UTF16_LE;
  if (length >= 2 && d[0] == 0xFE && d[1] == 0xFF) return BOM_UTF16_BE;
  if (length >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) return BOM_UTF8;
  return BOM_NONE;
}

int String::strip_bom() {
  // The kind is taken before the mark is removed, because it decides how many bytes go and is
  // still returned afterwards.
  int kind = detect_bom();
  if (kind == BOM_UTF8) {
    replace(0, 3, nullptr, 0);
  } else if (kind != BOM_NONE) {
    replace(0, 2, nullptr, 0);
  }
  return kind;
}
