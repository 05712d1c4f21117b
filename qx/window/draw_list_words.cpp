// The word around a position of a DrawList's text and a text given to the
// clipboard, for views that select words and copy what is selected.
#include "qx/system/clipboard.h"
#include "qx/window/draw_list.h"

namespace {

// Bytes from 0x80 up count as word bytes whatever the code page, so accented letters do not break
// a word; the apostrophe keeps "it's" whole.
bool word_byte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '\'' ||
         c >= 0x80;
}

}  // namespace

// The bounds are half open: in "it's ok" index 2 gives 0 to 4, while the space at index 4 gives
// just itself, 4 to 5.
bool DrawList::word_bounds(const DrawPosition& at, DrawPosition& start, DrawPosition& end) {
  start = end = DrawPosition();
  DrawCommand* item = at.item;
  if (!item || !item->is_text() || index_of(item) < 0) return false;
  const int n = item->text_length();
  if (n <= 0) return false;
  int i = at.index;
  // An index at or past the end, as after the last character, takes the last byte.
  if (i >= n) i = n - 1;
  if (i < 0) i = 0;
  const unsigned char* text = reinterpret_cast<const unsigned char*>(item->text.data);
  int first = i, last = i + 1;
  if (word_byte(text[i])) {
    while (first > 0 && word_byte(text[first - 1])) --first;
    while (last < n && word_byte(text[last])) ++last;
  }
  // Offsets need one width per byte; with any other count they stay 0.
  const bool measured = item->widths.count == n;
  start.item = end.item = item;
  start.index = first;
  end.index = last;
  start.offset = measured ? item->widths_sum(first) : 0;
  end.offset = measured ? item->widths_sum(last) : 0;
  return true;
}

int DrawList::index_of(const DrawCommand* item) {
  if (!item) return -1;
  for (int i = 0; i < items.count; ++i)
    if (items.at(i) == item) return i;
  return -1;
}

bool DrawList::text_to_clipboard(const String& text) {
  if (text.is_empty()) return false;
  return clipboard_set_text(text, 0);
}
