// String: case changes, case-insensitive equality, ordering and content
// tests.
#include <windows.h>

#include <cstdarg>
#include <cstring>

#include "qx/core/chars.h"
#include "qx/core/string.h"
#include "qx/core/string_detail.h"
#include "qx/core/wcstr.h"

using namespace string_detail;

namespace {

// Changes letter case in place, compares 8-bit and UTF-16 text, and tests content, working on a
// String's data and length. The wide methods view the same bytes as 16-bit units and count length
// / 2 of them, so an odd last byte is ignored. Exact orderings and 8-bit ones ignoring case share
// order_units or its loop, with a function that maps each unit to an int. Wide comparisons
// ignoring case go to CompareStringW or compare_w_nocase_counted instead.
int fold_byte(unsigned char c) { return to_lower_ascii_char(c); }

wchar_t* units_of(const String& s) { return reinterpret_cast<wchar_t*>(s.data); }

// Callers add in 64 bits and clamp here, so a start of 10 with a count of INT_MAX becomes INT_MAX
// instead of overflowing.
int clamp_count(long long n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

// Ordering of a String against a text of n units with the terminators taking
// part: unit i of the other text is 0 at i == n, so p[n] is never read. At
// most max units are compared.
template <class Unit, class Fold>
int order_units(const Unit* own, int own_len, const Unit* p, int n, int max, Fold fold) {
  // An empty other text is settled first, whatever max is: any content of our own sorts after it,
  // and two empty texts are equal.
  if (n <= 0) return own_len > 0 ? 1 : 0;
  if (!own) return -1;
  // One unit past the shorter text is compared so that a prefix sorts first. For "ab" against
  // "abc", k is 2 + 1 = 3, and at i = 2 our terminator 0 meets 'c', giving -1. This relies on own
  // having a zero unit at own_len.
  int k = (own_len < n ? own_len : n);
  k = k < max ? k + 1 : max;  // k + 1 cannot overflow: k < max <= INT_MAX
  // Reached when max is zero or negative: no unit is compared and the result is -1, not 0.
  if (k <= 0) return -1;
  for (int i = 0; i < k; ++i) {
    int a = fold(own[i]);
    int b = fold(i < n ? p[i] : Unit(0));
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

// Going through unsigned char makes bytes from 0x80 up sort after ASCII; 0xE9 counts as 233 rather
// than as a negative number.
int exact_byte(char c) { return static_cast<unsigned char>(c); }
int nocase_byte(char c) { return fold_byte(static_cast<unsigned char>(c)); }
int exact_unit(wchar_t c) { return static_cast<unsigned short>(c); }

// CompareStringW takes a negative count to mean zero-terminated text, so n <= 0 is answered before
// the call. A failed call returns 0, which differs from CSTR_EQUAL and so counts as unequal.
bool system_equal_w(const wchar_t* a, const wchar_t* b, int n) {
  return n <= 0 || CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE | SORT_STRINGSORT, a, n, b,
                                  n) == CSTR_EQUAL;
}

}  // namespace

// ---- case changes ----

int String::to_lower_ascii() { return lower_ascii_in_place(data, length); }
int String::to_upper_ascii() { return upper_ascii_in_place(data, length); }
int String::to_lower() { return lower_latin1_in_place(data, length); }
int String::to_upper() { return upper_latin1_in_place(data, length); }

// Only the units before the first zero unit are changed, while the sentence, title and toggle
// forms are handed all length / 2 units. The null check comes first because wcsnlen would read
// through data.
int String::to_lower_w() {
  if (!data) return 0;
  return lower_w_in_place(units_of(*this), static_cast<int>(wcsnlen(units_of(*this), length / 2)));
}

int String::to_upper_w() {
  if (!data) return 0;
  return upper_w_in_place(units_of(*this), static_cast<int>(wcsnlen(units_of(*this), length / 2)));
}

int String::to_sentence_case_ascii() { return sentence_case_ascii_in_place(data, length); }
int String::to_sentence_case() { return sentence_case_latin1_in_place(data, length); }
int String::to_sentence_case_w() { return sentence_case_w_in_place(units_of(*this), length / 2); }
int String::to_title_case() { return title_case_ascii_in_place(data, length); }
int String::to_title_case_latin1() { return title_case_latin1_in_place(data, length); }
int String::to_title_case_w() { return title_case_w_in_place(units_of(*this), length / 2); }
int String::toggle_case() { return toggle_case_in_place(data, length); }
int String::toggle_case_w() { return toggle_case_w_in_place(units_of(*this), length / 2); }

bool String::capitalize_first() {
  if (length <= 0 || !is_lower_ascii(static_cast<unsigned char>(data[0]))) return false;
  // In ASCII a capital lies 32 below its small letter: 'a' is 97 and 'A' is 65. The test above
  // lets through small ASCII letters only, so false also means that nothing changed.
  data[0] = static_cast<char>(data[0] - 32);
  return true;
}

// ---- equality ignoring case ----

bool String::equals_nocase_str(const String& other) const {
  return equals_nocase(other.data, other.length);
}

bool String::equals_nocase(const char* text) const { return equals_nocase(text, INT_MAX); }

bool String::equals_nocase(const char* p, int len) const {
  int n = source_length(p, len);
  // Lengths are compared first, so a mere prefix never matches, and the n == 0 test keeps a null
  // data or p away from _strnicmp.
  return length == n && (n == 0 || _strnicmp(data, p, static_cast<size_t>(n)) == 0);
}

// The argument list must end with a null const char*, which is what stops the loop. The loop step
// runs before found is tested, so one more argument is fetched after a match; the closing null
// guarantees there is one.
bool String::equals_any_nocase(const char* first, ...) const {
  va_list rest;
  va_start(rest, first);
  bool found = false;
  for (const char* p = first; p && !found; p = va_arg(rest, const char*)) found = equals_nocase(p);
  va_end(rest);
  return found;
}

bool String::equals_any_nocase_v(const char* const* list) const {
  if (list) {
    for (; *list; ++list) {
      if (equals_nocase(*list)) return true;
    }
  }
  return false;
}

bool String::equals_w_nocase(const String& other) const {
  return equals_w_nocase(units_of(other), other.length / 2);
}

bool String::equals_w_nocase(const wchar_t* text) const { return equals_w_nocase(text, INT_MAX); }

bool String::equals_w_nocase(const wchar_t* p, int count) const {
  int n = source_bytes_w(p, count) / 2;
  // Only texts with the same number of units can match, so one count serves both sides of the
  // system call.
  return length / 2 == n && system_equal_w(units_of(*this), p, n);
}

bool String::equals_any_w_nocase(const wchar_t* first, ...) const {
  va_list rest;
  va_start(rest, first);
  bool found = false;
  for (const wchar_t* p = first; p && !found; p = va_arg(rest, const wchar_t*)) {
    found = equals_w_nocase(p);
  }
  va_end(rest);
  return found;
}

bool String::equals_any_w_nocase_v(const wchar_t* const* list) const {
  if (list) {
    for (; *list; ++list) {
      if (equals_w_nocase(*list)) return true;
    }
  }
  return false;
}

// ---- ordering ----

int String::compare(const String& other) const {
  return order_units(data, length, other.data, other.length, INT_MAX, exact_byte);
}

int String::compare(const char* text) const {
  return order_units(data, length, text, measure(text), INT_MAX, exact_byte);
}

// At most max bytes take part, so "abcd" and "abxy" are equal with max 2.
int String::compare(const char* text, bool exact, int max) const {
  return order_units(data, length, text, measure(text), max, exact ? exact_byte : nocase_byte);
}

int String::compare(const String& other, bool exact, int max) const {
  return order_units(data, length, other.data, other.length, max,
                     exact ? exact_byte : nocase_byte);
}

int String::compare_nocase(const String& other) const {
  return order_units(data, length, other.data, other.length, INT_MAX, nocase_byte);
}

int String::compare_nocase(const char* text) const {
  return order_units(data, length, text, measure(text), INT_MAX, nocase_byte);
}

int String::compare_w_exact(const String& other) const {
  return order_units(units_of(*this), length / 2, units_of(other), other.length / 2, INT_MAX,
                     exact_unit);
}

int String::compare_w_exact(const wchar_t* p, int count) const {
  return order_units(units_of(*this), length / 2, p, source_bytes_w(p, count) / 2, INT_MAX,
                     exact_unit);
}

int String::compare_w_nocase(const String& other) const {
  return compare_w_nocase(units_of(other), other.length / 2);
}

int String::compare_w_nocase(const wchar_t* p, int count) const {
  int n = source_bytes_w(p, count) / 2;
  // Empty operands are decided here, as in order_units, so compare_w_nocase_counted gets a
  // non-empty text and a non-null buffer.
  if (n <= 0) return length / 2 > 0 ? 1 : 0;
  if (!data) return -1;
  return compare_w_nocase_counted(units_of(*this), length / 2, p, n);
}

int String::compare_w(const wchar_t* p, bool exact, int count) const {
  return exact ? compare_w_exact(p, count) : compare_w_nocase(p, count);
}

int String::compare_w(const String& other, bool exact) const {
  return exact ? compare_w_exact(other) : compare_w_nocase(other);
}

// Compares the n bytes at pos with the first n bytes of text; a longer text can still give 0.
// INT_MAX means that the range is empty or does not lie inside the String, so callers must test
// for it before using the sign.
int String::compare_at(int pos, int n, const char* text, bool exact) const {
  if (n <= 0 || pos < 0 || static_cast<long long>(pos) + n > length) return INT_MAX;
  if (!text) text = "";
  for (int i = 0; i < n; ++i) {
    int a = exact ? exact_byte(data[pos + i]) : nocase_byte(data[pos + i]);
    int b = exact ? exact_byte(text[i]) : nocase_byte(text[i]);
    if (a != b) return a < b ? -1 : 1;
    // Both sides are zero here, so the texts end together. If text alone ended, the line above has
    // already returned, so text is never read past its terminator.
    if (!b) break;
  }
  return 0;
}

int String::compare_w_at(int pos, int n, const wchar_t* text, bool exact) const {
  if (n <= 0 || pos < 0 || static_cast<long long>(pos) + n > length / 2) return INT_MAX;
  if (!text) text = L"";
  const wchar_t* own = units_of(*this) + pos;
  // The text's length is capped at n, so only its first n units take part, as in the exact loop
  // below.
  if (!exact) return compare_w_nocase_counted(own, n, text, wcstr_length_max(text, n));
  for (int i = 0; i < n; ++i) {
    int a = exact_unit(own[i]), b = exact_unit(text[i]);
    if (a != b) return a < b ? -1 : 1;
    if (!b) break;
  }
  return 0;
}

// ---- content tests ----

bool String::contains_char(char c) const {
  // The length test keeps memchr off a null buffer. The search covers the whole length, so a zero
  // byte inside the content can be found too.
  return length > 0 && std::memchr(data, c, static_cast<size_t>(length)) != nullptr;
}

bool String::contains_char_w(wchar_t unit) const {
  const wchar_t* p = units_of(*this);
  for (int i = 0, n = length / 2; i < n; ++i) {
    if (p[i] == unit) return true;
  }
  return false;
}

bool String::has_high_bytes(int start, int count) const {
  // An empty range has no high bytes: all_match returns true for it and this returns false.
  return !all_match([](int c) { return c < 128; }, start, count);
}

bool String::all_match(bool (*predicate)(int), int start, int count) const {
  if (start < 0) start = 0;
  // A negative count is taken as 0, giving an empty range. A negative start was moved to 0 without
  // shortening count.
  int end = clamp_count(static_cast<long long>(start) + (count < 0 ? 0 : count));
  if (end > length) end = length;
  for (int i = start; i < end; ++i) {
    if (!predicate(static_cast<unsigned char>(data[i]))) return false;
  }
  return true;
}

bool String::is_ascii_w() const {
  const wchar_t* p = units_of(*this);
  for (int i = 0, n = length / 2; i < n; ++i) {
    if (static_cast<unsigned short>(p[i]) > 127) return false;
  }
  return true;
}

bool String::is_latin1_w() const {
  const wchar_t* p = units_of(*this);
  for (int i = 0, n = length / 2; i < n; ++i) {
    if (static_cast<unsigned short>(p[i]) > 255) return false;
  }
  return true;
}

// Compares the last n bytes of text, not the first: with ".txt" and n = 3, the String must end in
// "txt". An n beyond the text's length means the whole text, and an empty text gives false.
bool String::ends_with(const char* text, int n) const {
  int len = measure(text);
  if (n > len) n = len;
  if (n <= 0 || length < n) return false;
  return std::memcmp(data + length - n, text + len - n, static_cast<size_t>(n)) == 0;
}

bool String::ends_with_w(const wchar_t* text, int n) const {
  int len = measure_w(text), units = length / 2;
  if (n > len) n = len;
  if (n <= 0 || units < n) return false;
  return std::memcmp(units_of(*this) + units - n, text + len - n, sizeof(wchar_t) * n) == 0;
}

bool String::ends_with_nocase_w(const wchar_t* text, int n) const {
  int len = measure_w(text), units = length / 2;
  if (n > len) n = len;
  if (n <= 0 || units < n) return false;
  return system_equal_w(units_of(*this) + units - n, text + len - n, n);
}

bool String::last_char_in_set(const char* set) const {
  // A zero last byte is refused because strchr would match it with the set's own terminator.
  if (length <= 0 || !set || !data[length - 1]) return false;
  return std::strchr(set, data[length - 1]) != nullptr;
}

bool String::last_char_in_set_w(const wchar_t* set) const {
  int units = length / 2;
  if (units <= 0 || !set) return false;
  wchar_t last = units_of(*this)[units - 1];
  return last && std::wcschr(set, last) != nullptr;
}
