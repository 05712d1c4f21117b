// Null-safe C-string helpers.
#include "qx/core/cstr.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "qx/core/chars.h"

namespace {

// Wraps the C run-time's string functions so that null pointers and empty strings get a defined
// answer. Most functions either pass their arguments through safe, which turns null into "", or
// return early. The searches build on each other: the index and contains forms call a find
// function and turn its pointer into an offset or a bool. The writing functions at the end need
// room in the target for the terminator.
const char* safe(const char* p) { return p ? p : ""; }

// Reduces a difference to -1, 0 or 1: for -37 it is 0 - 1 = -1.
int sign(int v) { return (v > 0) - (v < 0); }

// The cast keeps bytes from 0x80 up from reaching the fold as negative numbers where char is
// signed.
int fold(char c) { return to_lower_ascii_char(static_cast<unsigned char>(c)); }

}  // namespace

int compare_bytes(const void* a, const void* b, int n) {
  if (!a || !b || n <= 0) return 0;
  // memcmp promises only the sign of its result, so it is normalised here.
  return sign(std::memcmp(a, b, static_cast<size_t>(n)));
}

int compare_bytes_nocase(const char* a, const char* b, int n) {
  if (!a || !b || n <= 0) return 0;
  // Passed on as the run-time gives it; test only its sign, not for -1 or 1.
  return _strnicmp(a, b, static_cast<size_t>(n));
}

int cstr_length(const char* p) { return p ? static_cast<int>(std::strlen(p)) : 0; }

int cstr_length_max(const char* p, int max) {
  if (!p || max <= 0) return 0;
  // strnlen reads no further than max bytes, so the buffer needs no terminator within them.
  return static_cast<int>(strnlen(p, static_cast<size_t>(max)));
}

bool cstr_is_empty(const char* p) { return !p || !*p; }

bool cstr_is_blank(const char* p) {
  for (p = safe(p); *p; ++p) {
    if (!is_whitespace(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}

char last_char(const char* p) {
  int n = cstr_length(p);
  // The test for 0 keeps an empty string from reading p[-1].
  return n ? p[n - 1] : 0;
}

int compare_cstr_exact(const char* a, const char* b) { return sign(std::strcmp(safe(a), safe(b))); }

int compare_cstr(const char* a, const char* b, bool exact) {
  return exact ? compare_cstr_exact(a, b) : compare_cstr_nocase(a, b);
}

int compare_cstr_nocase(const char* a, const char* b) { return _stricmp(safe(a), safe(b)); }

bool cstr_equals(const char* a, const char* b) { return std::strcmp(safe(a), safe(b)) == 0; }

bool cstr_equals_nocase(const char* a, const char* b) { return _stricmp(safe(a), safe(b)) == 0; }

bool cstr_equals_any_nocase(const char* s, ...) {
  va_list args;
  va_start(args, s);
  bool found = false;
  // A null candidate ends the list, so callers must close it with a null pointer; without one
  // va_arg would read past the arguments.
  while (const char* candidate = va_arg(args, const char*)) {
    if (cstr_equals_nocase(s, candidate)) {
      found = true;
      // Leaves the loop instead of returning, so that va_end is reached.
      break;
    }
  }
  va_end(args);
  return found;
}

int common_prefix_length_nocase(const char* a, const char* b) {
  a = safe(a);
  b = safe(b);
  // Only the end of a needs a test of its own: where b ends first, its terminator differs from the
  // character of a and stops the loop.
  int n = 0;
  while (a[n] && fold(a[n]) == fold(b[n])) ++n;
  return n;
}

const char* cstr_find(const char* text, const char* sub, bool exact) {
  // An empty sub is turned away here because strstr would report it as found at the start.
  if (!text || cstr_is_empty(sub)) return nullptr;
  if (exact) return std::strstr(text, sub);
  size_t sub_len = std::strlen(sub);
  int first = fold(*sub);
  for (const char* p = text; *p; ++p) {
    // Comparing the folded first character saves a call at most positions. _strnicmp stops at a
    // terminator, so a sub longer than the rest of text is not read past the end.
    if (fold(*p) == first && _strnicmp(p, sub, sub_len) == 0) return p;
  }
  return nullptr;
}

int cstr_index_of(const char* text, const char* sub, bool exact) {
  const char* p = cstr_find(text, sub, exact);
  return p ? static_cast<int>(p - text) : -1;
}

bool cstr_contains(const char* text, const char* sub) { return cstr_find(text, sub, true); }

bool cstr_contains_nocase(const char* text, const char* sub) {
  return cstr_find(text, sub, false);
}

const char* cstr_find_char(const char* text, int c) {
  // For c = 0 strchr finds the terminator, so cstr_index_of_char then answers the length of the
  // text.
  return text ? std::strchr(text, c) : nullptr;
}

const char* cstr_find_char_nocase(const char* text, int c) {
  if (!text) return nullptr;
  int want = to_upper_ascii_char(c & 0xFF);
  for (const char* p = text;; ++p) {
    // Tested before the end check, so a search for 0 finds the terminator, as strchr does.
    if (to_upper_ascii_char(static_cast<unsigned char>(*p)) == want) return p;
    if (!*p) return nullptr;
  }
}

bool cstr_contains_char(const char* text, int c) {
  // 0 is excluded because the search would find the terminator in any text that is not null.
  return c != 0 && cstr_find_char(text, c) != nullptr;
}

bool cstr_contains_any_of(const char* text, const char* set) {
  if (!text || cstr_is_empty(set)) return false;
  // strcspn gives the index of the first character from set, or the length when there is none,
  // where the terminator makes the answer false.
  return text[std::strcspn(text, set)] != 0;
}

int cstr_index_of_char(const char* text, int c) {
  const char* p = cstr_find_char(text, c);
  return p ? static_cast<int>(p - text) : -1;
}

const char* cstr_rfind_char(const char* text, int c) {
  return text ? std::strrchr(text, c) : nullptr;
}

int cstr_last_index_of_char(const char* text, int c) {
  const char* p = cstr_rfind_char(text, c);
  return p ? static_cast<int>(p - text) : -1;
}

bool cstr_starts_with(const char* text, const char* prefix) {
  if (cstr_is_empty(prefix)) return false;
  return std::strncmp(safe(text), prefix, std::strlen(prefix)) == 0;
}

bool cstr_starts_with_nocase(const char* text, const char* prefix) {
  if (cstr_is_empty(prefix)) return false;
  return _strnicmp(safe(text), prefix, std::strlen(prefix)) == 0;
}

bool cstr_ends_with(const char* text, const char* suffix) {
  size_t n = cstr_length(text), k = cstr_length(suffix);
  // k > n must be ruled out before n - k is formed, since the unsigned difference would wrap. For
  // "a.txt" and ".txt" the comparison starts at 5 - 4 = 1.
  if (!n || !k || k > n) return false;
  return std::memcmp(text + n - k, suffix, k) == 0;
}

bool cstr_ends_with_line_break(const char* text) {
  char c = last_char(text);
  return c == 0 || c == '\r' || c == '\n';
}

bool is_url(const char* text) {
  static const char* const prefixes[] = {"http://", "https://", "ftp://", "mailto:", "file:///"};
  for (const char* prefix : prefixes) {
    if (cstr_starts_with_nocase(text, prefix)) return true;
  }
  return false;
}

const char* next_line(const char* p) {
  if (!p) return nullptr;
  while (*p && *p != '\r' && *p != '\n') ++p;
  if (!*p) return p;
  char first = *p++;
  // A second break character is taken only if it differs from the first: CR LF is one break, while
  // LF LF is two and leaves the second for the next call.
  if ((*p == '\r' || *p == '\n') && *p != first) ++p;
  return p;
}

int skip_blanks(const char** cursor) {
  if (!cursor || !*cursor) return 0;
  const char* p = *cursor;
  while (is_whitespace(static_cast<unsigned char>(*p))) ++p;
  *cursor = p;
  return static_cast<unsigned char>(*p);
}

bool skip_past_quote(const char** cursor) {
  if (!cursor || !*cursor) return false;
  const char* p = *cursor;
  while (*p && *p != '"') ++p;
  // The cursor moves to the terminator even on failure, so a further call returns false again.
  if (!*p) {
    *cursor = p;
    return false;
  }
  *cursor = p + 1;
  return true;
}

void strncpy_terminated(char* dst, const char* src, int n) {
  if (!dst) return;
  if (n <= 0 || !src) {
    dst[0] = 0;
    return;
  }
  std::strncpy(dst, src, static_cast<size_t>(n));
  // strncpy writes no terminator when src has n or more characters. dst therefore needs n + 1
  // bytes.
  dst[n] = 0;
}

void fill_question_marks(char* dst, const char* tmpl, const char* marks, const char* source,
                         int n) {
  if (!dst) return;
  tmpl = safe(tmpl);
  marks = safe(marks);
  // The old text of dst is read while dst is written: work on a copy.
  std::string old_dst;
  if (!source || source == dst || tmpl == dst || marks == dst) old_dst = dst;
  // From here on the three inputs point away from dst, so the loop may overwrite it.
  if (!source || source == dst) source = old_dst.c_str();
  if (tmpl == dst) tmpl = old_dst.c_str();
  if (marks == dst) marks = old_dst.c_str();
  size_t source_len = std::strlen(source);
  const char* mark = marks;
  int i = 0;
  for (; i < n && tmpl[i]; ++i) {
    char c = tmpl[i];
    if (c == '?') {
      mark = mark ? std::strchr(mark, '?') : nullptr;
      if (mark) {
        size_t at = static_cast<size_t>(mark - marks);
        if (at < source_len) c = source[at];
        ++mark;
      }
    }
    dst[i] = c;
  }
  // i is at most n, so dst needs n + 1 bytes; for n <= 0 the result is "".
  dst[i] = 0;
}

int format_to_buffer(char* buf, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = format_to_buffer_va(buf, size, format, args);
  va_end(args);
  return n;
}

int format_to_buffer_va(char* buf, int size, const char* format, va_list args) {
  if (size < 0 || (size > 0 && !buf)) return -1;
  if (!format) {
    if (size > 0) buf[0] = 0;
    return -1;
  }
  // With size 0 nothing is written and only the length comes back, which lets a caller measure
  // first. The call uses up args, so a second pass needs its own va_copy.
  int n = __mingw_vsnprintf(size > 0 ? buf : nullptr, static_cast<size_t>(size), format, args);
  // A failed call may leave partial text behind, so the buffer is emptied.
  if (n < 0 && size > 0) buf[0] = 0;
  return n < 0 ? -1 : n;
}
