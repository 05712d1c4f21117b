// String: exact equality, element access and substrings.
#include <cstring>

#include "qx/core/string.h"
#include "qx/core/string_detail.h"
#include "qx/system/fatal.h"

using namespace string_detail;

namespace {

// A count of zero or less compares as equal before memcmp is reached, so two empty texts match
// even when a data pointer is null.
bool same_bytes(const char* a, const char* b, int n) {
  return n <= 0 || std::memcmp(a, b, static_cast<size_t>(n)) == 0;
}

// The units [pos, pos + count) of s (units of kUnit bytes) into target,
// which may be s itself; target is emptied when the range is.
template <int kUnit>
void substr_units_into(const String& s, String& target, int count, int pos) {
  // A negative pos moves to 0 and count is not shortened for it: pos -2 with count 5 yields units
  // 0 to 4.
  if (pos < 0) pos = 0;
  // The division drops an odd last byte, so in the two-byte form it never becomes part of a
  // substring.
  int units = s.length / kUnit;
  if (pos >= units || count <= 0) {
    target.clear();
    return;
  }
  // Testing count against units - pos avoids the sum pos + count, which would overflow for a count
  // near INT_MAX. With 10 units, pos 7 and count 5, n is 3.
  int n = count < units - pos ? count : units - pos;
  if (&target == &s)
    target.keep_range(kUnit * pos, kUnit * n);
  else
    target.assign(s.data + kUnit * pos, kUnit * n);
}

}  // namespace

bool String::equals(const String& other) const {
  return length == other.length && same_bytes(data, other.data, length);
}

bool String::equals(const char* text) const { return equals(text, measure(text)); }

bool String::equals(const char* p, int len) const {
  int n = source_length(p, len);
  return length == n && same_bytes(data, p, n);
}

bool String::equals_any(const char* first, ...) const {
  va_list rest;
  va_start(rest, first);
  bool found = false;
  // The list must end with a null pointer. The loop step fetches one more argument even after a
  // match, and that closing null guarantees there is one to fetch. A null first argument gives
  // false.
  for (const char* p = first; p && !found; p = va_arg(rest, const char*)) found = equals(p);
  va_end(rest);
  return found;
}

bool String::equals_any_v(const char* const* list) const {
  if (list)
    for (; *list; ++list)
      if (equals(*list)) return true;
  return false;
}

bool String::equals_w(const String& other) const {
  // Both lengths are rounded down to whole units, so texts of 4 and 5 bytes are equal here when
  // their first 4 bytes agree.
  int units = length / 2;
  return units == other.length / 2 && same_bytes(data, other.data, units * 2);
}

bool String::equals_w(const wchar_t* text) const { return equals_w(text, INT_MAX); }

bool String::equals_w(const wchar_t* p, int count) const {
  int bytes = source_bytes_w(p, count);
  return length / 2 * 2 == bytes && same_bytes(data, reinterpret_cast<const char*>(p), bytes);
}

char& String::at(int i) {
  // An index equal to length is already out of range, so the position just behind the text cannot
  // be reached this way.
  if (i < 0 || i >= length) internal_fatal_error("qx_core", 20401);
  return data[i];
}

const char& String::at(int i) const {
  if (i < 0 || i >= length) internal_fatal_error("qx_core", 20401);
  return data[i];
}

// Zero is returned for an index out of range and also for a real zero byte in the text; a caller
// that must tell them apart has to compare i with length.
char String::byte_at(int i) const { return i >= 0 && i < length ? data[i] : 0; }

wchar_t String::wchar_at(int i) const {
  if (i < 0 || i >= length / 2) return 0;
  wchar_t unit;
  // memcpy reads the unit without needing data to be aligned for wchar_t.
  std::memcpy(&unit, data + 2 * i, 2);
  return unit;
}

bool String::byte_at_set(int i, char b) {
  if (i < 0 || i >= length) return false;
  data[i] = b;
  return true;
}

bool String::wchar_at_set(int i, wchar_t unit) {
  if (i < 0 || i >= length / 2) return false;
  std::memcpy(data + 2 * i, &unit, 2);
  return true;
}

// The pointer leads into the string's own block and can be written through, although the method is
// const. It must not be kept across calls that may move the block.
char* String::ptr_at(int i) const { return i >= 0 && i < length ? data + i : nullptr; }

wchar_t* String::wptr_at(int i) const {
  return i >= 0 && i < length / 2 ? reinterpret_cast<wchar_t*>(data + 2 * i) : nullptr;
}

bool String::owns_pointer(const void* p) const {
  const char* c = static_cast<const char*>(p);
  // The range is half open: a pointer to data + length is not owned, and an empty text owns
  // nothing.
  return data && c >= data && c < data + length;
}

void String::fill(char b) {
  if (length > 0) std::memset(data, static_cast<unsigned char>(b), static_cast<size_t>(length));
}

bool String::copy_to(void* buffer, int size) const {
  if (!buffer) return false;
  // A small buffer gets as many bytes as fit and the result is still true. No terminating zero is
  // added, so the caller needs the length as well.
  int n = size < length ? size : length;
  if (n <= 0) return false;
  std::memcpy(buffer, data, static_cast<size_t>(n));
  return true;
}

String String::substr(int pos, int count) const {
  String r;
  // The argument order changes here: substr takes pos before count, the _into forms take count
  // before pos.
  substr_into(r, count, pos);
  return r;
}

void String::substr_into(String& target, int count, int pos) const {
  substr_units_into<1>(*this, target, count, pos);
}

String String::substr_w(int pos, int count) const {
  String r;
  substr_into_w(r, count, pos);
  return r;
}

void String::substr_into_w(String& target, int count, int pos) const {
  substr_units_into<2>(*this, target, count, pos);
}
