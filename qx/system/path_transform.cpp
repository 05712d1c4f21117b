// Path transformations: absolute paths, canonical, long and short forms,
// the file system's spelling, unique numbered names and display shortening.
#include "qx/system/path_transform.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <utility>

#include "qx/system/path_checks.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/path_units.h"

namespace {

using UW = PathUnits<wchar_t>;

String trimmed_w(const String& s, bool front_only) {
  String r = s;
  r.trim_left_whitespace_w();
  if (!front_only) r.trim_right_whitespace_w();
  return r;
}

// The steps of making a path absolute; `drive_from_base_only` is the rule of
// path text (a "\name" path against a base without a drive stays as it is).
bool make_absolute_w(String& path_io, const String& base_in, int flags) {
  // The work is done on trimmed copies, and path_io is assigned only at the end, so a failure
  // leaves the caller's text as it was, including its outer whitespace.
  String path = trimmed_w(path_io, false);
  if (path.length <= 0) return false;
  String base = trimmed_w(base_in, true);
  if (base.length <= 0) return false;
  // A base that starts with a backslash passes without the flag, but a "\name" path still needs a
  // drive letter in the base further down.
  if (!(flags & PATH_RELATIVE_BASE_OK) && !base.starts_with_w(L"\\") && !path_is_absolute_w(base)) return false;
  if (path.starts_with_w(L"\\\\")) return false;
  // Each "..\" removes three units from the path and one folder from the base. When the base
  // cannot climb further the loop stops, and the remaining "..\" is joined as ordinary text.
  while (path.starts_with_w(L"..\\")) {
    if (!path_parent_w(base)) break;
    path_keep_units<wchar_t>(path, 3, path.length_w() - 3);
  }
  const wchar_t* p = path.c_str_w();
  int n = path.length_w();
  String result;
  if (p[0] != '\\') {
    if (n >= 2 && p[1] == ':') {
      // "X:\..." is already absolute, and a character other than a letter before the colon is no
      // drive. Both fail.
      if ((n >= 3 && p[2] == '\\') || !is_alpha_ascii(p[0])) return false;
      const wchar_t* b = base.c_str_w();
      int bn = base.length_w();
      // The base's own drive is skipped because the path's drive replaces it: base "C:\work" with
      // "D:a.txt" gives "D:", then "\work", a backslash and "a.txt", so "D:\work\a.txt".
      int skip = bn >= 2 && b[1] == ':' ? 2 : 0;
      result = UW::make(p, 2);
      UW::append(result, b + skip, bn - skip);
      if (!result.ends_with_w(L"\\")) result.append_wchar(L'\\');
      UW::append(result, p + 2, n - 2);
    } else {
      result = base;
      if (!result.ends_with_w(L"\\")) result.append_wchar(L'\\');
      result.append(path);
    }
  } else {
    const wchar_t* b = base.c_str_w();
    // A "\name" path needs a drive from the base, so a network base fails here. With base
    // "C:\work" the result is "C:\name".
    if (!(base.length_w() >= 2 && is_alpha_ascii(b[0]) && b[1] == ':')) return false;
    result = UW::make(b, 2);
    result.append(path);
  }
  path_io = std::move(result);
  return true;
}

String current_folder_w() {
  // Called without a buffer, this returns the size including the terminator. The second call
  // returns the length without it.
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return String();
  wchar_t* buffer = new wchar_t[n + 1];
  DWORD got = GetCurrentDirectoryW(n + 1, buffer);
  String r;
  // A larger result means the current folder became longer between the two calls. The buffer then
  // holds no usable path, and the result stays empty.
  if (got > 0 && got <= n) r.assign_w(buffer, (int)got);
  delete[] buffer;
  return r;
}

String path_call_w(const String& path, DWORD(WINAPI* call)(LPCWSTR, LPWSTR, DWORD)) {
  if (path.length <= 0) return String();
  int n = path.length_w();
  // The first buffer has twice the input's length but at least 260 units, so one call is usually
  // enough.
  DWORD size = (DWORD)(n * 2 > 260 ? n * 2 : 260);
  for (int tries = 0; tries < 3; tries++) {
    wchar_t* buffer = new wchar_t[size];
    DWORD got = call(path.c_str_w(), buffer, size);
    // On success the result is the length without the terminator and so below size. If the buffer
    // was too small it is the size needed, which sets the next try; 0 is a failure and ends the
    // loop.
    if (got > 0 && got < size) {
      String r;
      r.assign_w(buffer, (int)got);
      delete[] buffer;
      return r;
    }
    delete[] buffer;
    if (got == 0) break;
    size = got + 1;
  }
  return path;
}

void lower_case_w(String& s) {
  int n = s.length_w();
  if (n <= 0) return;
  wchar_t* buffer = new wchar_t[n];
  for (int i = 0; i < n; i++) buffer[i] = s.c_str_w()[i];
  CharLowerBuffW(buffer, (DWORD)n);
  s.assign_w(buffer, n);
  delete[] buffer;
}

// The name of the first entry matching a pattern, as the file system spells
// it; empty when none.
String first_entry_name_w(const String& pattern) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str_w(), &data);
  if (find == INVALID_HANDLE_VALUE) return String();
  // The search handle can be closed at once, because data already holds the entry. cFileName is
  // the last component alone, without its folder.
  FindClose(find);
  String r;
  r.assign_w(data.cFileName);
  return r;
}

// Splits a path into stem and extension at the extension's dot.
template <typename C>
void split_extension(const String& path, int ext, String& stem, String& extension) {
  const C* p = PathUnits<C>::ptr(path);
  int n = PathUnits<C>::len(path);
  // A negative offset means there is no extension: the whole path becomes the stem.
  if (ext < 0) ext = n;
  stem = PathUnits<C>::make(p, ext);
  extension = PathUnits<C>::make(p + ext, n - ext);
}

template <typename C>
void append_ascii(String& s, const char* text) {
  for (; *text; text++) {
    // Going through unsigned char keeps a byte above 127 from being sign-extended when C is
    // wchar_t.
    C c = (C)(unsigned char)*text;
    PathUnits<C>::append(s, &c, 1);
  }
}

// Adds 1 to the decimal digits [a, b) of stem keeping their width; returns
// the new value.
template <typename C>
int increment_digits(String& stem, int a, int b) {
  const C* p = PathUnits<C>::ptr(stem);
  long long v = 0;
  for (int i = a; i < b; i++) v = v * 10 + (p[i] - '0');
  v++;
  if (v > 2147483647) v = 2147483647;
  char digits[32];
  // The old digit count is the minimum width, so "09" becomes "10" and "007" becomes "008", while
  // "99" grows to "100".
  snprintf(digits, sizeof digits, "%0*lld", b - a, v);
  String r = PathUnits<C>::make(p, a);
  append_ascii<C>(r, digits);
  PathUnits<C>::append(r, p + b, PathUnits<C>::len(stem) - b);
  // p points into stem, so the new text is built completely in r before stem is replaced.
  stem = std::move(r);
  return (int)v;
}

template <typename C>
int unique_step(String& path, int number, int flags, int ext) {
  String stem, extension;
  split_extension<C>(path, ext, stem, extension);
  const C* p = PathUnits<C>::ptr(stem);
  int n = PathUnits<C>::len(stem);
  int used = number;
  char text[32];
  if (flags & PATH_NUMBER_IN_PARENTHESES) {
    int b = n - 1;
    int a = b;
    while (a > 0 && p[a - 1] >= '0' && p[a - 1] <= '9') a--;
    // For "report(2)" b is 8, the index of ')', and a is 7, just after '(', so the digit range [7,
    // 8) is raised to 3. Empty parentheses have a == b, and a new "(number)" is appended after
    // them.
    if (n >= 3 && p[n - 1] == ')' && a < b && a >= 1 && p[a - 1] == '(') {
      used = increment_digits<C>(stem, a, b);
    } else {
      snprintf(text, sizeof text, "(%d)", number);
      append_ascii<C>(stem, text);
    }
  } else {
    int a = n;
    while (a > 0 && p[a - 1] >= '0' && p[a - 1] <= '9') a--;
    // Digits already at the end of the stem take precedence over `number`, which is used only when
    // there are none. The return value tells the caller which number went into the name.
    if (a < n) {
      used = increment_digits<C>(stem, a, n);
    } else {
      snprintf(text, sizeof text, "%d", number);
      append_ascii<C>(stem, text);
    }
  }
  stem.append(extension);
  path = std::move(stem);
  return used;
}

bool exists_w(const String& path) { return GetFileAttributesW(path.c_str_w()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

bool path_make_absolute_w(String& path, const String& base, int flags) { return make_absolute_w(path, base, flags); }

bool path_make_absolute(String& path, const String& base, int flags) {
  // The markers are noted before the conversion, because the UTF-16 form no longer shows them.
  bool pm = path.length > 0 && path.c_str()[0] == '|';
  bool bm = base.length > 0 && base.c_str()[0] == '|';
  String w = path_to_wide(path, 0);
  String bw = path_to_wide(base, 0);
  if (!make_absolute_w(w, bw, flags)) return false;
  if (pm || bm) {
    String r = path_from_wide(w, -1);
    // One marked input is enough to make the result marked. path_from_wide leaves pure ASCII
    // unmarked even with -1, so the marker is added here in that case.
    path = r.length > 0 && r.c_str()[0] != '|' ? path_text_to_marked(r) : std::move(r);
  } else {
    path = path_from_wide(w, 0);
  }
  return true;
}

bool path_make_absolute_in_program_folder_w(String& path) { return make_absolute_w(path, program_folder_w(), 0); }
bool path_make_absolute_in_program_folder(String& path) { return path_make_absolute(path, program_folder(), 0); }
bool path_make_absolute_in_current_folder_w(String& path) { return make_absolute_w(path, current_folder_w(), 0); }
bool path_make_absolute_in_current_folder(String& path) {
  return path_make_absolute(path, path_from_wide(current_folder_w(), 0), 0);
}

bool path_canonicalize_w(String& path) {
  if (path.length <= 0) return false;
  const int size = 32000;
  wchar_t* buffer = new wchar_t[size];
  buffer[0] = 0;
  bool changed = false;
  // When the system refuses the path, it stays unchanged and the result is false, the same answer
  // as for a path that was already canonical.
  if (PathCanonicalizeW(buffer, path.c_str_w())) {
    if (!path.equals_w(buffer)) {
      path.assign_w(buffer);
      changed = true;
    }
  }
  delete[] buffer;
  return changed;
}

bool path_canonicalize(String& path) {
  bool marked = path.length > 0 && path.c_str()[0] == '|';
  String w = path_to_wide(path, 0);
  // Returning here leaves the caller's bytes alone when nothing changed, so the text is not
  // needlessly re-encoded.
  if (!path_canonicalize_w(w)) return false;
  String r = path_from_wide(w, marked ? -1 : 0);
  path = marked && r.length > 0 && r.c_str()[0] != '|' ? path_text_to_marked(r) : std::move(r);
  return true;
}

String long_path_name_w(const String& path) { return path_call_w(path, GetLongPathNameW); }
String short_path_name_w(const String& path) { return path_call_w(path, GetShortPathNameW); }

bool path_disk_case_w(String& path, int flags) {
  int n = path.length_w();
  // Up to three characters, such as "C:\", hold no component that could be looked up, so
  // lower-casing is the one change possible.
  if (n <= 3) {
    if (!(flags & PATH_LOWER_WHEN_UNKNOWN)) return false;
    String low = path;
    lower_case_w(low);
    if (low.equals_w(path)) return false;
    path = std::move(low);
    return true;
  }
  String work = path;
  // FindFirstFileW finds nothing for a path that ends in a backslash, so the last one is cut
  // before the components are looked up.
  if (work.ends_with_w(L"\\")) path_keep_units<wchar_t>(work, 0, work.length_w() - 1);
  path_canonicalize_w(work);
  auto lower_when_asked = [&]() {
    if (!(flags & PATH_LOWER_WHEN_UNKNOWN)) return false;
    String low = path;
    lower_case_w(low);
    if (low.equals_w(path)) return false;
    path = std::move(low);
    return true;
  };
  if (!path_starts_with_drive_root_w(work)) return lower_when_asked();
  String rebuilt = UW::make(work.c_str_w(), 3);
  // The drive root is not looked up on disk; its letter is always written in lower case, as in
  // "c:\".
  lower_case_w(rebuilt);
  const wchar_t* p = work.c_str_w();
  int wn = work.length_w();
  int i = 3;
  while (i < wn) {
    int start = i;
    while (i < wn && p[i] != '\\') i++;
    if (i > start) {
      // A search returns the spelling of the last component only, so every longer prefix is
      // searched in turn: for "C:\temp\a.txt" first "C:\temp", then the whole path. Doubled
      // backslashes give empty components, which are skipped.
      String probe = UW::make(p, i);
      String name = first_entry_name_w(probe);
      if (name.length <= 0) return false;
      if (!rebuilt.ends_with_w(L"\\")) rebuilt.append_wchar(L'\\');
      rebuilt.append(name);
    }
    i++;
  }
  // The rebuilt text is used only if path_equals_w accepts it as the same path. An exact match
  // then means the spelling was already right and nothing changed.
  if (path_equals_w(rebuilt, path)) {
    if (rebuilt.equals_w(path)) return false;
    path = std::move(rebuilt);
    return true;
  }
  return lower_when_asked();
}

int path_unique_step(String& path, int number, int flags) {
  return unique_step<char>(path, number, flags, path_extension_offset(path));
}

int path_unique_step_w(String& path, int number, int flags) {
  return unique_step<wchar_t>(path, number, flags, path_extension_offset_w(path));
}

bool path_make_unique_w(String& path, int flags) {
  if (path.length <= 0) return false;
  bool changed = false;
  int number = 2;
  // If "a.txt" exists the next name is "a2.txt", then "a3.txt", because the second step finds the
  // digits the first one added. The guard limits the loop to 100000 steps.
  for (int guard = 0; guard < 100000 && exists_w(path); guard++) {
    number = path_unique_step_w(path, number, flags) + 1;
    changed = true;
  }
  return changed;
}

bool path_shorten_w(const String& path, String& out, int maximum) {
  const wchar_t* p = path.c_str_w();
  int n = UW::len(path);
  // A negative maximum means no limit.
  if (n <= maximum || maximum < 0) {
    out = path;
    return false;
  }
  // Parts as [start, end) ranges: optional drive part, folders with their
  // backslash, the name last.
  int drive = 0;
  // The drive part is three characters for "C:\" and two for "C:name".
  if (n >= 2 && is_alpha_ascii(p[0]) && p[1] == ':') drive = n >= 3 && p[2] == '\\' ? 3 : 2;
  int first = drive;  // start of the first kept part after the drive
  auto rest_length = [&]() { return n - first; };
  auto next_part_end = [&](int from) {
    int i = from;
    while (i < n && p[i] != '\\') i++;
    return i < n ? i + 1 : n;
  };
  // Three characters are set aside for the "...".
  int budget = maximum - 3;
  while (drive + rest_length() > budget && next_part_end(first) < n) first = next_part_end(first);
  bool keep_drive = drive > 0;
  // The drive is given up before the name is cut: with a maximum of 12 the same path becomes
  // "...name.txt".
  if (drive + rest_length() > budget && keep_drive) keep_drive = false;
  int cut_from = first;
  // With a maximum of 8 the budget is 5, so the last five characters stay and give "...e.txt". A
  // budget of zero or less leaves just the dots.
  if (rest_length() > budget) cut_from = n - (budget > 0 ? budget : 0);
  String r;
  if (keep_drive) UW::append(r, p, drive);
  r.append_w(L"...");
  UW::append(r, p + cut_from, n - cut_from);
  out = std::move(r);
  return true;
}
