// The file picker's rules (file_picker.h): folder names the create prompt
// takes, the trimming of Accept's text and the status line's text.
#include "qx/core/number_text.h"
#include "qx/forms/file_picker.h"

bool folder_name_is_valid_w(const String& name_w) {
  const wchar_t* p = name_w.c_str_w();
  const int n = name_w.length_w();
  if (n == 0) return false;
  if (name_w.equals_w(L".") || name_w.equals_w(L"..")) return false;
  bool blank = true;
  for (int i = 0; i < n; ++i) {
    const wchar_t c = p[i];
    if (c < 0x20 || c == 0x7F) return false;
    if (wcschr(L"\\/:*?\"<>|", c)) return false;
    if (c != L' ' && c != L'\t') blank = false;
  }
  return !blank;
}

void trim_blanks_w(String& text_w) {
  text_w.trim_left_w(L" \t");
  text_w.trim_right_w(L" \t");
}

String file_count_status(int64_t count, int64_t total_bytes) {
  String text = String::from_int64(count);
  text.group_thousands(true);
  text.append(" files containing ");
  // The byte count is grouped whatever its length ("3,000 bytes").
  String size = format_size_long(total_bytes);
  size.group_thousands(true);
  text.append(size);
  return text;
}
