// Prefix tests of String.
#include <cstdarg>

#include "qx/core/string.h"
#include "qx/core/string_scan_detail.h"

using namespace text_search_detail;

namespace {

// The number of units to compare: n clamped to the prefix's length; 0 when
// the prefix is empty or longer than the text.
int prefix_count(int text_units, int prefix_units, int n) {
  // With the prefix "abc", n = 10 compares 3 units and n = 2 compares "ab" alone.
  int count = n < prefix_units ? n : prefix_units;
  // The clamped count is what must fit: text "ab" against "abc" with n = 2 passes this test and
  // can match.
  if (count <= 0 || count > text_units) return 0;
  return count;
}

}  // namespace

bool String::starts_with_str(const String& other, int n) const {
  int count = prefix_count(length, other.length, n);
  // The count test comes first, so an empty prefix answers false instead of matching every text.
  return count > 0 && compare_bytes(data, other.data, count) == 0;
}

bool String::starts_with(const char* text, int n) const {
  int count = prefix_count(length, cstr_length(text), n);
  return count > 0 && compare_bytes(data, text, count) == 0;
}

bool String::starts_with_w(const wchar_t* text, int n) const {
  // Units counts whole 16-bit units, which leaves an odd last byte out of the comparison.
  Units t(*this);
  int count = prefix_count(t.n, wcstr_length(text), n);
  return count > 0 && ::compare_w(t.p, text, count) == 0;
}

bool String::starts_with_nocase(const char* text, int n) const {
  int count = prefix_count(length, cstr_length(text), n);
  return count > 0 && compare_bytes_nocase(data, text, count) == 0;
}

bool String::starts_with_nocase_w(const wchar_t* text, int n) const {
  Units t(*this);
  int count = prefix_count(t.n, wcstr_length(text), n);
  return count > 0 && ::compare_w_nocase(t.p, text, count) == 0;
}

// The arguments must end with a null const char*, since the loop has no other sign of the end. A
// null first argument gives false.
bool String::starts_with_any(const char* first, ...) const {
  va_list args;
  va_start(args, first);
  bool found = false;
  for (const char* p = first; p && !found; p = va_arg(args, const char*)) found = starts_with(p);
  va_end(args);
  return found;
}

bool String::starts_with_any_nocase(const char* first, ...) const {
  va_list args;
  va_start(args, first);
  bool found = false;
  for (const char* p = first; p && !found; p = va_arg(args, const char*)) found = starts_with_nocase(p);
  va_end(args);
  return found;
}

// The closing null must be a wchar_t pointer, because va_arg reads the arguments with that type.
bool String::starts_with_any_w(const wchar_t* first, ...) const {
  va_list args;
  va_start(args, first);
  bool found = false;
  for (const wchar_t* p = first; p && !found; p = va_arg(args, const wchar_t*)) found = starts_with_w(p);
  va_end(args);
  return found;
}
