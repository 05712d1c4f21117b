// Small UTF-16 text helpers of the choosers (chooser_text.h).
#include "qx/composite/chooser_text.h"

namespace {

// Only these four units count; other Unicode blanks, such as the no-break space, stay in the text.
bool trimmed_unit(wchar_t c) { return c == L' ' || c == L'\r' || c == L'\n' || c == L'\t'; }

}  // namespace

String chooser_trimmed_w(const String& text_w) {
  int n = text_w.length_w();
  const wchar_t* p = text_w.c_str_w();
  int first = 0;
  while (first < n && trimmed_unit(p[first])) ++first;
  // Stopping at first keeps an all-blank text in bounds: two spaces give first = last = 2 and so
  // an empty result.
  int last = n;
  while (last > first && trimmed_unit(p[last - 1])) --last;
  if (first == 0 && last == n) return text_w;
  return text_w.substr_w(first, last - first);
}

void chooser_backslash_end_w(String& path_w) {
  int n = path_w.length_w();
  // An empty path stays empty, as a lone backslash would mean the root of the drive.
  if (n > 0 && path_w.c_str_w()[n - 1] != L'\\') path_w.append_w(L"\\");
}

String chooser_wide(const wchar_t* text) {
  String out;
  out.assign_w(text ? text : L"");
  return out;
}

String chooser_format_w(const wchar_t* format, const String& first, const String& second) {
  String out;
  const String* pieces[] = {&first, &second};
  int used = 0;
  for (const wchar_t* p = format; *p; ++p) {
    // Inserted texts are not scanned again, so a path containing "%s" stays as it is. A third "%s"
    // is copied literally.
    if (p[0] == L'%' && p[1] == L's' && used < 2) {
      out.append(*pieces[used++]);
      // Steps over the "%"; the loop's own step then passes the "s".
      ++p;
      continue;
    }
    out.append_wchar(*p);
  }
  return out;
}
