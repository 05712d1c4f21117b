// Conversions between path text and UTF-16, and the program's own paths.
#include "qx/system/path_text.h"

#include <windows.h>

#include <utility>

#include "qx/core/codepage.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_units.h"

namespace {

// Byte text of a code page to UTF-16 (empty on failure).
String bytes_to_wide(const char* p, int n, UINT code_page) {
  String out;
  if (n > 0) multibyte_to_wide(p, n, out, (int)code_page);
  return out;
}

// UTF-16 to bytes of a code page; `lossless` reports whether no character
// had to be replaced (always true for UTF-8).
String wide_to_bytes(const wchar_t* p, int n, UINT code_page, bool* lossless) {
  String out;
  bool lost = false;
  // A failed conversion counts as lost characters, so from_wide_units falls back to UTF-8 instead
  // of returning damaged text.
  if (n > 0 && !wide_to_multibyte(p, n, out, (int)code_page, "?", CODEPAGE_NO_BEST_FIT, &lost)) lost = true;
  if (lossless) *lossless = !lost;
  return out;
}

UINT real_code_page(int code_page) { return code_page == -1 ? CP_ACP : (UINT)code_page; }

// An embedded zero also answers false, which sends such text through the code page conversions
// instead of the plain narrowing.
bool is_ascii(const wchar_t* p, int n) {
  for (int i = 0; i < n; i++)
    if (p[i] >= 0x80 || p[i] == 0) return false;
  return true;
}

String from_wide_units(const wchar_t* p, int n, int code_page) {
  String out;
  if (n <= 0) return out;
  // This test comes before the code page is looked at, so ASCII text stays unmarked even for -1.
  // Callers that need the marker add it with path_text_to_marked.
  if (is_ascii(p, n)) {
    char* buffer = new char[n];
    for (int i = 0; i < n; i++) buffer[i] = (char)p[i];
    out.assign(buffer, n);
    delete[] buffer;
    return out;
  }
  if (code_page != -1) {
    bool lossless = false;
    String narrow = wide_to_bytes(p, n, real_code_page(code_page), &lossless);
    if (lossless) {
      // The lossless flag alone is not trusted: the bytes are converted back and must give the
      // same UTF-16 units, or the UTF-8 form is used.
      String back = bytes_to_wide(narrow.c_str(), narrow.length, real_code_page(code_page));
      if (back.equals_w(p, n)) return narrow;
    }
  }
  String utf8 = wide_to_bytes(p, n, CP_UTF8, nullptr);
  out.assign("|", 1);
  out.append(utf8);
  return out;
}

}  // namespace

String path_to_wide(const char* path, int code_page) {
  int n = 0;
  while (path && path[n]) n++;
  if (n == 0) return String();
  if (path[0] == '|') return bytes_to_wide(path + 1, n - 1, CP_UTF8);
  return bytes_to_wide(path, n, real_code_page(code_page));
}

String path_to_wide(const String& path, int code_page) {
  const char* p = path.c_str();
  // The length comes from the String here, while the pointer overload above stops at the first
  // zero and treats null as empty.
  int n = PathUnits<char>::len(path);
  if (n == 0) return String();
  if (p[0] == '|') return bytes_to_wide(p + 1, n - 1, CP_UTF8);
  return bytes_to_wide(p, n, real_code_page(code_page));
}

void path_to_wide_in_place(String& path, int code_page) {
  String w = path_to_wide(path, code_page);
  path = std::move(w);
}

String path_from_wide(const String& path_w, int code_page) {
  return from_wide_units(path_w.c_str_w(), PathUnits<wchar_t>::len(path_w), code_page);
}

String path_from_wide(const wchar_t* path_w, int code_page) {
  int n = 0;
  while (path_w && path_w[n]) n++;
  return from_wide_units(path_w, n, code_page);
}

void path_from_wide_in_place(String& path, int code_page) {
  String t = path_from_wide(path, code_page);
  path = std::move(t);
}

// Each line is converted on its own, so one list can mix plain lines and lines with their own '|'
// marker.
String path_lines_from_wide(const String& text_w, int code_page) {
  String out;
  const wchar_t* p = text_w.c_str_w();
  int n = PathUnits<wchar_t>::len(text_w);
  int i = 0;
  while (i < n) {
    int start = i;
    while (i < n && p[i] != '\r' && p[i] != '\n') i++;
    out.append(from_wide_units(p + start, i - start, code_page));
    int brk = i;
    if (i < n) {
      i++;
      // Two different break characters in a row, such as "\r\n", are taken as one break. Two equal
      // ones, such as "\n\n", are two breaks with an empty line between them.
      if (i < n && (p[i] == '\r' || p[i] == '\n') && p[i] != p[i - 1]) i++;
    }
    for (int k = brk; k < i; k++) {
      char c = (char)p[k];
      out.append(&c, 1);
    }
  }
  return out;
}

String path_text_to_marked(const String& path) {
  if (path.length > 0 && path.c_str()[0] == '|') return path;
  // Unmarked text is read as ANSI. An empty path passes through as empty and comes out as the
  // marker alone.
  String w = bytes_to_wide(path.c_str(), PathUnits<char>::len(path), CP_ACP);
  String out("|");
  out.append(wide_to_bytes(w.c_str_w(), w.length_w(), CP_UTF8, nullptr));
  return out;
}

static String program_file_path_w() {
  DWORD size = MAX_PATH;
  for (;;) {
    wchar_t* buffer = new wchar_t[size];
    DWORD n = GetModuleFileNameW(nullptr, buffer, size);
    if (n == 0) {
      delete[] buffer;
      return String();
    }
    // GetModuleFileNameW returns the full buffer size when it had to truncate, so only a smaller
    // result is a complete path. Otherwise the buffer doubles, 260 to 520 and so on, and the call
    // is repeated.
    if (n < size) {
      String r;
      r.assign_w(buffer, (int)n);
      delete[] buffer;
      return r;
    }
    delete[] buffer;
    size *= 2;
  }
}

String program_folder_w() { return path_folder_part_w(program_file_path_w()); }

String program_folder() { return path_from_wide(program_folder_w(), 0); }

String program_file_name_w() { return path_name_part_w(program_file_path_w()); }

char program_drive_letter() {
  String w = program_file_path_w();
  const wchar_t* p = w.c_str_w();
  // A network path has a backslash as its second character, fails this test and gives 0.
  if (w.length_w() >= 2 && p[1] == ':') {
    wchar_t c = p[0];
    if (c >= 'a' && c <= 'z') c = (wchar_t)(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return (char)c;
  }
  return 0;
}

String program_folder_file(const char* name) {
  String n;
  // A null name is passed to path_join as an empty String.
  if (name) n.assign(name);
  return path_join(program_folder(), n);
}
