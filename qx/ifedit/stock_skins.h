// The skins the framework ships in its shared folder: the default skin, the
// skin resembling the running Windows and skins of its own, each made from
// the built-in skin's colours with its own colours put over them and
// written with the skin writer (write_skin_to).
#pragma once

#include "qx/core/string.h"

struct StockSkinColor {
  const char* element;  // the element's key in "Colors"
  const char* surface;  // its surface in text form
};

struct StockSkin {
  const char* file_name;  // "Name.skin"
  const StockSkinColor* colors;
  int color_count;
};

extern const StockSkin stock_skins[];
extern const int stock_skin_count;

// Makes the skin's colours the current ones (the built-in skin's, then the
// skin's own) and writes them to the file, replacing it, with version 1;
// false when the built-in skin or an element of the table is missing or the
// file cannot be written.
bool stock_skin_write(const StockSkin& skin, const String& path);
