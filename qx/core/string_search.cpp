// String members that forward to the search engine.
#include "qx/core/string.h"
#include "qx/core/text_search.h"

namespace {
// A String without a block has null data; the wide searches then receive an empty literal in its
// place.
const wchar_t* units_of(const String& s) {
  return s.data ? reinterpret_cast<const wchar_t*>(s.data) : L"";
}
}  // namespace

int String::find(const char* pattern, int start, int flags, int pattern_len) const {
  return find_in_text(data, length, pattern, pattern_len, start, flags);
}

// length counts bytes, so the search gets length / 2 units; an odd last byte stays outside: 7
// bytes are searched as 3 units.
int String::find_w(const wchar_t* pattern, int start, int flags, int pattern_len) const {
  return find_in_text_w(units_of(*this), length / 2, pattern, pattern_len, start, flags);
}

int String::find_pattern(const char* pattern, int pattern_len, int start, int flags) const {
  return find_in_text(data, length, pattern, pattern_len, start, flags);
}

int String::find_pattern_w(const wchar_t* pattern, int pattern_len, int start, int flags) const {
  return find_in_text_w(units_of(*this), length / 2, pattern, pattern_len, start, flags);
}

// Index 0 is a match at the very start, so the test has to be >= 0.
bool String::contains(const char* text, bool exact) const {
  return find(text, 0, exact ? 0 : FIND_NOCASE) >= 0;
}

bool String::contains_w(const wchar_t* text, int count) const {
  return find_w(text, 0, 0, count) >= 0;
}
