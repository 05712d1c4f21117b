// The installed-fonts list.
#include "installer/product_fonts.h"

namespace {

// The next quoted text from i on (blanks before it skipped); false when
// there is none.
bool next_quoted(const String& text, int& i, String& out) {
  const char* p = text.c_str();
  int n = text.length;
  while (i < n && (p[i] == ' ' || p[i] == '\t')) i++;
  if (i >= n || p[i] != '"') return false;
  int start = ++i;
  while (i < n && p[i] != '"') i++;
  if (i >= n) return false;
  out.assign(p + start, i - start);
  i++;
  return true;
}

}  // namespace

void product_fonts_parse(const String& text, Array<ProductFont>& out) {
  int i = 0;
  for (;;) {
    ProductFont f;
    if (!next_quoted(text, i, f.title) || !next_quoted(text, i, f.file_name)) return;
    out.add(f);
  }
}
