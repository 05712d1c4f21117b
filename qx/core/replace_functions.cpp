// The small replace functions: records filled for the engine, and
// character-level replacements.
#include <cstring>
#include <cwchar>

#include "qx/core/chars.h"
#include "qx/core/replace_options.h"
#include "qx/core/text_search.h"

int String::replace_all(const char* find, int find_len, const char* replacement, int replacement_len,
                        int flags, int start, int max_count, int skip) {
  ReplaceOptions o;
  o.flags = static_cast<unsigned>(flags);
  o.start = start;
  o.max_count = max_count;
  o.skip = skip;
  // A null pointer is paired with length 0, because INT_MAX would ask assign to measure text that
  // is not there. An empty find_text then makes search_replace return with nothing changed, while
  // an empty replacement deletes the occurrences it handles.
  o.find_text.assign(find, find ? find_len : 0);
  o.replacement.assign(replacement, replacement ? replacement_len : 0);
  return search_replace(o);
}

int String::replace_all(const char* find, const char* replacement, int flags, int start, int max_count,
                        int skip) {
  return replace_all(find, INT_MAX, replacement, INT_MAX, flags, start, max_count, skip);
}

int String::replace_all(const char* find, const String& replacement, int flags, int start, int max_count,
                        int skip) {
  // The stored length is passed instead of INT_MAX, so zero bytes inside the replacement are kept.
  return replace_all(find, INT_MAX, replacement.data, replacement.length, flags, start, max_count, skip);
}

int String::replace_all_w(const wchar_t* find, const wchar_t* replacement, int flags, int start,
                          int max_count, int skip) {
  ReplaceOptions o;
  o.flags = static_cast<unsigned>(flags);
  o.start = start;
  o.max_count = max_count;
  o.skip = skip;
  o.find_text.assign_w(find);
  o.replacement.assign_w(replacement);
  return search_replace_w(o);
}

int String::replace_all_with_char(const char* find, char c, int flags, int start) {
  // c has no terminating zero behind it, so its length of 1 has to be given.
  return replace_all(find, INT_MAX, &c, 1, flags, start, INT_MAX, 0);
}

bool String::replace_first(const char* find, const char* replacement) {
  if (!find || !*find) return false;
  int at = this->find(find, 0, 0, INT_MAX);
  if (at < 0) return false;
  replace_cstr(at, static_cast<int>(std::strlen(find)), replacement);
  return true;
}

bool String::replace_first_w(const wchar_t* find, const wchar_t* replacement) {
  if (!find || !*find) return false;
  int at = find_w(find, 0, 0, INT_MAX);
  if (at < 0) return false;
  replace_w(at, static_cast<int>(std::wcslen(find)), replacement ? replacement : L"");
  return true;
}

// Works in place, since one byte takes the place of one byte. The new byte is written as given
// even when case is ignored: from 'a' to 'x' turns "Aa" into "xx".
int String::replace_char(char from, char to, bool exact) {
  int n = 0;
  // The cast keeps bytes from 0x80 up non-negative where char is signed; the loop folds its bytes
  // the same way, so both sides of the comparison agree.
  int key = to_upper_ascii_char(static_cast<unsigned char>(from));
  for (int i = 0; i < length; ++i) {
    char c = data[i];
    bool same = exact ? c == from : to_upper_ascii_char(static_cast<unsigned char>(c)) == key;
    if (same) {
      data[i] = to;
      ++n;
    }
  }
  return n;
}

int String::replace_char_w(wchar_t from, wchar_t to, bool exact) {
  int n = 0;
  wchar_t* p = reinterpret_cast<wchar_t*>(data);
  int key = to_upper_char(static_cast<unsigned short>(from));
  // Whole units only: an odd last byte shares its unit with the terminator.
  for (int i = 0; i < length / 2; ++i) {
    bool same = exact ? p[i] == from : to_upper_char(static_cast<unsigned short>(p[i])) == key;
    if (same) {
      p[i] = to;
      ++n;
    }
  }
  return n;
}

int String::replace_char_with_text(char c, const char* text, int flags) {
  int len = text ? static_cast<int>(std::strlen(text)) : 0;
  int n = 0;
  for (int pos = 0;;) {
    int at = find_char(c, pos, flags);
    if (at < 0) break;
    replace(at, 1, text, len);
    // The inserted text may contain c itself and must not be found again: with c 'a' and text
    // "aa", "a" becomes "aa", pos moves to 2 and the loop ends with n at 1.
    pos = at + len;
    ++n;
  }
  return n;
}

int String::replace_char_with_text_w(wchar_t c, const wchar_t* text, int flags) {
  int len = text ? static_cast<int>(std::wcslen(text)) : 0;
  int n = 0;
  for (int pos = 0;;) {
    int at = find_char_w(c, pos, flags);
    if (at < 0) break;
    replace_w(at, 1, text ? text : L"", len);
    pos = at + len;
    ++n;
  }
  return n;
}

int String::replace_text_with_char_w(const wchar_t* text, wchar_t c, int flags) {
  if (!text || !*text) return 0;
  int len = static_cast<int>(std::wcslen(text));
  int n = 0;
  for (int pos = 0;;) {
    int at = find_w(text, pos, flags, len);
    if (at < 0) break;
    replace_w(at, len, c);
    // One unit now stands where len units were, so the search resumes right behind it. Replacing
    // "--" by '-' turns "----" into "---" and then "--", with n at 2; a unit just written is not
    // paired with what follows.
    pos = at + 1;
    ++n;
  }
  return n;
}
