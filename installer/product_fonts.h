// The uninstall entry's list of installed fonts ("ProductFonts"): pairs of
// double-quoted texts, the font's title (UTF-8) and its file name, blanks
// between them skipped.
#pragma once

#include "qx/containers/array.h"
#include "qx/core/string.h"

struct ProductFont {
  String title;      // UTF-8, as written
  String file_name;
};

// The pairs in order; the list ends at the first text that is not quoted
// or at a title without its file name.
void product_fonts_parse(const String& text, Array<ProductFont>& out);
