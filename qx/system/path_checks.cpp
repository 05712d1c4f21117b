// Tests and comparisons of paths and file names.
#include "qx/system/path_checks.h"

#include <windows.h>

#include <cstdarg>
#include <cwchar>
#include <cwctype>

#include "qx/core/wcstr.h"
#include "qx/system/path_text.h"
#include "qx/system/path_units.h"

namespace {

// Decides whether text can serve as a path, a file name or an extension, and compares such texts
// ignoring case. The comparing and validating work is done on counted UTF-16 units; the functions
// that take path text mostly convert it with path_to_wide and hand it to their _w twin. The
// character sets below are indexed by the two wildcard bits of the flags, so their order must
// match those bits. The functions keep no state, so they can be called in whatever order is
// convenient.
const char* const kFileNameInvalid[4] = {
    "\\/\"<>|*?:;\r\n", "\\/\"<>|?:;\r\n", "\\/\"<>|*:;\r\n", "\\/\"<>|:;\r\n"};
// Unlike the file-name sets, these leave out the backslash, which separates folders, as well as CR
// and LF.
const char* const kPathInvalid[4] = {"/\"<>|*?;", "/\"<>|?:;", "/\"<>|*:;", "/\"<>|:;"};

// The scan ends at the set's terminator, so a zero unit in the text never counts as a member.
bool in_set(wchar_t c, const char* set) {
  for (; *set; set++)
    if ((unsigned char)*set == c) return true;
  return false;
}

template <typename C>
int skip_blanks(const C* p, int n) {
  int i = 0;
  while (i < n && is_whitespace(p[i])) i++;
  return i;
}

// Only backslashes count here: "C:\a" and "\\server" are absolute, while "C:a", "\a" and "C:/a"
// are not.
template <typename C>
bool is_absolute_at(const C* p, int n, int i) {
  if (n - i >= 2 && p[i] == '\\' && p[i + 1] == '\\') return true;
  return n - i >= 3 && is_alpha_ascii(p[i]) && p[i + 1] == ':' && p[i + 2] == '\\';
}

// Empty text counts as blank, and callers rely on that.
template <typename C>
bool blank(const C* p, int n) {
  for (int i = 0; i < n; i++)
    if (!is_whitespace(p[i])) return false;
  return true;
}

bool name_part_valid(const wchar_t* p, int n) {
  // This also rejects the empty part, because blank returns true for zero units.
  if (blank(p, n)) return false;
  for (int i = 0; i < n; i++)
    if (in_set(p[i], "\\/\"<>|*?:;.")) return false;
  return true;
}

// The extension part of an extension text: without its leading '.'.
const wchar_t* skip_dot(const wchar_t* e) { return e && *e == '.' ? e + 1 : e; }

// One leading dot is skipped on either side, so "txt" equals ".TXT", and null, "" and "." all
// stand for the empty extension.
bool extension_units_equal(const wchar_t* a, const wchar_t* b) {
  a = skip_dot(a);
  b = skip_dot(b);
  int an = a ? (int)wcslen(a) : 0, bn = b ? (int)wcslen(b) : 0;
  // An ordinal comparison matches unit by unit, so texts of different length cannot be equal.
  if (an != bn) return false;
  return an == 0 || path_compare_nocase_w(a, an, b, bn) == 0;
}

}  // namespace

// Ordinal comparison does not depend on the user's locale, so file names compare alike on each
// machine. The result is reduced to -1, 0 or 1.
int path_compare_nocase_w(const wchar_t* a, int an, const wchar_t* b, int bn) {
  int r = CompareStringOrdinal(a, an, b, bn, TRUE);
  return r == CSTR_LESS_THAN ? -1 : r == CSTR_GREATER_THAN ? 1 : 0;
}

// The mask keeps the index within 0 to 3 whatever other flags are set.
const char* file_name_invalid_chars(int flags) { return kFileNameInvalid[flags & PATH_WILDCARDS_MASK]; }
const char* path_invalid_chars(int flags) { return kPathInvalid[flags & PATH_WILDCARDS_MASK]; }

bool path_is_absolute(const String& path) {
  const char* p = path.c_str();
  int n = PathUnits<char>::len(path);
  int i = skip_blanks(p, n);
  // The marker is skipped after the blanks and no blanks are skipped after it: " |C:\a" is
  // absolute, "| C:\a" is not.
  if (i < n && p[i] == '|') i++;
  return is_absolute_at(p, n, i);
}

bool path_is_absolute_w(const String& path) {
  const wchar_t* p = path.c_str_w();
  int n = PathUnits<wchar_t>::len(path);
  return is_absolute_at(p, n, skip_blanks(p, n));
}

// Leading blanks are not skipped here, unlike in path_is_absolute_w.
bool path_starts_with_drive_root_w(const String& path) {
  const wchar_t* p = path.c_str_w();
  int n = PathUnits<wchar_t>::len(path);
  return n >= 3 && is_alpha_ascii(p[0]) && p[1] == ':' && p[2] == '\\';
}

// Works by narrowing the range p, n: first the outer blanks, then one pair of quotes, then the
// drive prefix through `from`. The String itself is not changed, so a caller that passes
// PATH_TRIM_BLANKS still holds the blanks afterwards.
bool path_is_valid_w(const String& path, int flags) {
  const wchar_t* p = path.c_str_w();
  int n = PathUnits<wchar_t>::len(path);
  if (flags & PATH_TRIM_BLANKS) {
    while (n > 0 && is_whitespace(p[0])) p++, n--;
    while (n > 0 && is_whitespace(p[n - 1])) n--;
  } else if (n > 0 && (is_whitespace(p[0]) || is_whitespace(p[n - 1]))) {
    return false;
  }
  if (n == 0) return false;
  if (p[n - 1] == '\\' && !(flags & PATH_TRAILING_BACKSLASH_OK)) return false;
  // One enclosing pair of quotes is accepted; a quote left inside fails the set test below. The
  // text "" made of just two quotes becomes empty, hence the second length test.
  if (n >= 2 && p[0] == '"' && p[n - 1] == '"') p++, n -= 2;
  if (n == 0) return false;
  if ((flags & PATH_MUST_BE_ABSOLUTE) && !is_absolute_at(p, n, 0)) return false;
  int from = 0;
  // The drive colon is the one colon allowed, so the character scan starts behind it. "C:a" passes
  // unless PATH_MUST_BE_ABSOLUTE is set.
  if (n >= 2 && p[1] == ':') {
    if (!is_alpha_ascii(p[0])) return false;
    from = 2;
  }
  const char* set = path_invalid_chars(flags);
  for (int i = from; i < n; i++)
    if (p[i] == ':' || in_set(p[i], set)) return false;
  // Starting at 1 lets a network path keep its two leading backslashes, while "C:\\a" fails at
  // index 2.
  for (int i = 1; i + 1 < n; i++)
    if (p[i] == '\\' && p[i + 1] == '\\') return false;
  return true;
}

bool path_is_valid_folder_w(const String& path, int flags) { return path_is_valid_w(path, flags | PATH_TRAILING_BACKSLASH_OK);
}

bool file_name_is_valid_w(const String& name, int flags) {
  const wchar_t* p = name.c_str_w();
  int n = PathUnits<wchar_t>::len(name);
  if (n == 0) return false;
  // PATH_TRIM_BLANKS only turns this test off; no blanks are removed from the name.
  if (!(flags & PATH_TRIM_BLANKS) && (iswspace(p[0]) || iswspace(p[n - 1]))) return false;
  const char* set = file_name_invalid_chars(flags);
  for (int i = 0; i < n; i++)
    if (in_set(p[i], set)) return false;
  return true;
}

bool name_part_is_valid(const String& name) {
  String w = path_to_wide(name, 0);
  return name_part_valid(w.c_str_w(), w.length_w());
}

bool name_part_is_valid_w(const String& name) {
  return name_part_valid(name.c_str_w(), PathUnits<wchar_t>::len(name));
}

// The dot is looked for only behind the last backslash, so "C:\a.b\c" has no extension. A path
// without a dot never matches, even when the wanted extension is empty; "a." does match the empty
// one.
bool path_has_extension_w(const String& path, const wchar_t* extension) {
  const wchar_t* p = path.c_str_w();
  int n = PathUnits<wchar_t>::len(path);
  int lb = -1;
  for (int i = n - 1; i >= 0; i--)
    if (p[i] == '\\') {
      lb = i;
      break;
    }
  int e = -1;
  for (int i = n - 1; i > lb; i--)
    if (p[i] == '.') {
      e = i;
      break;
    }
  const wchar_t* want = skip_dot(extension);
  if (e < 0) return false;
  int wn = want ? (int)wcslen(want) : 0;
  int en = n - e - 1;
  return en == wn && (wn == 0 || path_compare_nocase_w(p + e + 1, en, want, wn) == 0);
}

bool path_has_extension(const String& path, const char* extension) {
  String e;
  if (extension) e.assign(extension);
  // Both converted temporaries live until the call returns, so the pointer stays valid throughout.
  return path_has_extension_w(path_to_wide(path, 0), path_to_wide(e, 0).c_str_w());
}

bool extension_equals(const char* a, const char* b) {
  String wa = path_to_wide(a, 0), wb = path_to_wide(b, 0);
  return extension_units_equal(wa.c_str_w(), wb.c_str_w());
}

// The list must end with a null of type const char*, since va_arg reads each entry as one. Leaving
// the loop by break still reaches va_end.
bool extension_is_any_of(const char* extension, ...) {
  va_list args;
  va_start(args, extension);
  bool found = false;
  while (const char* e = va_arg(args, const char*)) {
    if (extension_equals(extension, e)) {
      found = true;
      break;
    }
  }
  va_end(args);
  return found;
}

// All trailing backslashes are ignored, so "C:\a\\" equals "c:\A" and "C:\" equals "C:".
bool same_path_w(const String& a, const String& b) {
  const wchar_t* p = a.c_str_w();
  const wchar_t* q = b.c_str_w();
  int an = PathUnits<wchar_t>::len(a), bn = PathUnits<wchar_t>::len(b);
  while (an > 0 && p[an - 1] == '\\') an--;
  while (bn > 0 && q[bn - 1] == '\\') bn--;
  if (an != bn) return false;
  return an == 0 || path_compare_nocase_w(p, an, q, bn) == 0;
}

// Trailing backslashes count here, so two paths that same_path_w calls equal can still be ordered
// apart.
int compare_paths_w(const String& a, const String& b) {
  return path_compare_nocase_w(a.c_str_w(), PathUnits<wchar_t>::len(a), b.c_str_w(), PathUnits<wchar_t>::len(b));
}

int compare_paths(const String& a, const String& b) {
  return compare_paths_w(path_to_wide(a, 0), path_to_wide(b, 0));
}

bool path_equals_w(const String& a, const String& b) {
  return compare_w_nocase_counted(a.c_str_w(), PathUnits<wchar_t>::len(a), b.c_str_w(),
                                  PathUnits<wchar_t>::len(b)) == 0;
}

bool path_equals(const String& a, const String& b) { return path_equals_w(path_to_wide(a, 0), path_to_wide(b, 0)); }

bool path_equals_any(const String& name, const char* first, ...) {
  // The name is converted once, ahead of the loop; each candidate is converted as it is reached.
  String w = path_to_wide(name, 0);
  va_list args;
  va_start(args, first);
  bool found = false;
  // `first` is tested before va_arg is used, so a null first argument is an empty list and gives
  // false.
  for (const char* e = first; e; e = va_arg(args, const char*)) {
    if (path_equals_w(w, path_to_wide(e, 0))) {
      found = true;
      break;
    }
  }
  va_end(args);
  return found;
}

bool path_equals_any_w(const String& name, const wchar_t* first, ...) {
  va_list args;
  va_start(args, first);
  bool found = false;
  for (const wchar_t* e = first; e; e = va_arg(args, const wchar_t*)) {
    String w;
    w.assign_w(e);
    if (path_equals_w(name, w)) {
      found = true;
      break;
    }
  }
  va_end(args);
  return found;
}

bool text_is_blank(const String& text) { return blank(text.c_str(), PathUnits<char>::len(text)); }
bool text_is_blank_w(const String& text) { return blank(text.c_str_w(), PathUnits<wchar_t>::len(text)); }
