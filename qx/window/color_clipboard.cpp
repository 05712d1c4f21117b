// A colour on the clipboard.
#include "qx/window/color_clipboard.h"

#include "qx/core/string.h"
#include "qx/system/clipboard.h"
#include "qx/window/color.h"

// Passes colours through the clipboard as text. Reading trims and parses, giving color_none on
// failure; writing refuses values above color_max_drawable and emits six digits that parse reads
// back.
uint32_t color_from_clipboard() {
  String text;
  if (!clipboard_get_text(text)) return color_none;
  text.trim_left(" \t\r\n");
  text.trim_right(" \t\r\n");
  Color c;
  if (!c.parse(text.c_str())) return color_none;
  return c.value;
}

bool color_to_clipboard(uint32_t color) {
  if (color > color_max_drawable) return false;
  return clipboard_set_text(Color(color).hex_text_get(), 0);
}
