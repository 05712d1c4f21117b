// The recording side of DrawList: commands and their builders.
#include "qx/window/draw_list.h"

#include <cstring>

// Appends drawing commands to the list: each builder goes through item_add, and those with a
// rectangle go through rect_item_add, which also keeps content_height up to date. A command fills
// just the fields its code uses, with colours and pen data in the shared value slots. Order of
// calls matters, because a state command affects the drawing commands recorded after it. FontSpec
// values are stored field by field and rebuilt by font_spec, which lets font_add compare them.
int DrawCommand::widths_sum(int n) const {
  if (n > widths.count) n = widths.count;
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += *const_cast<Throng<int32_t>&>(widths).at(i);
  return sum;
}

// The text must be set first, since text.length decides how many entries are read from list. The
// flag is cleared up front so that a null list leaves the command without widths.
void DrawCommand::widths_set(const int32_t* list) {
  widths.clear();
  flags = static_cast<uint8_t>(flags & ~draw_has_widths);
  if (!list) return;
  for (int i = 0; i < text.length; ++i) widths.add(list[i]);
  flags |= draw_has_widths;
}

FontSpec DrawCommand::font_spec() const {
  FontSpec spec;
  spec.face = text;
  spec.size = size;
  spec.style = static_cast<uint32_t>(style);
  spec.charset = charset;
  spec.orientation = orientation;
  spec.escapement = escapement;
  return spec;
}

Rect draw_circle_rect(const Point& c, int radius) {
  return Rect(c.x - radius, c.y - radius, c.x + radius, c.y + radius);
}

// The origin and the replay defaults survive. The last font command is gone too, so the next
// font_add records its font again.
void DrawList::clear() {
  items.clear();
  content_height = 0;
}

DrawCommand* DrawList::item_add(int32_t code) {
  DrawCommand* item = items.add_new();
  item->code = code;
  return item;
}

DrawCommand* DrawList::rect_item_add(int32_t code, const Rect& r) {
  DrawCommand* item = item_add(code);
  item->rect = r;
  // The height only grows: bottoms of 40, 25 and 60 leave it at 40, 40 and 60.
  if (r.bottom > content_height) content_height = r.bottom;
  return item;
}

DrawCommand* DrawList::font_add(const FontSpec& spec) {
  // Just the latest font command counts, so fonts A, B, A give three commands. default_font is not
  // consulted, so the first font is recorded even when it equals the default.
  DrawCommand* last = command_find(draw_font);
  if (last && last->font_spec() == spec) return nullptr;
  DrawCommand* item = item_add(draw_font);
  item->text = spec.face;
  item->size = spec.size;
  item->style = static_cast<int32_t>(spec.style);
  item->charset = spec.charset;
  item->orientation = spec.orientation;
  item->escapement = spec.escapement;
  return item;
}

DrawCommand* DrawList::back_color_add(uint32_t colour) {
  DrawCommand* item = item_add(draw_back_color);
  item->value2 = static_cast<int32_t>(colour);
  return item;
}

DrawCommand* DrawList::text_color_add(uint32_t colour) {
  DrawCommand* item = item_add(draw_text_color);
  item->value2 = static_cast<int32_t>(colour);
  return item;
}

DrawCommand* DrawList::pen_add(int32_t style, uint32_t colour, int32_t width) {
  DrawCommand* item = item_add(draw_pen);
  item->value1 = style;
  item->value2 = static_cast<int32_t>(colour);
  item->value3 = width;
  return item;
}

DrawCommand* DrawList::brush_add(int32_t kind, uint32_t colour) {
  DrawCommand* item = item_add(draw_brush);
  item->brush_kind = kind;
  item->brush_colour = colour;
  return item;
}

DrawCommand* DrawList::brush_add(const String& pattern) {
  DrawCommand* item = item_add(draw_brush);
  item->brush_kind = 2;
  item->data = pattern;
  return item;
}

DrawCommand* DrawList::state_add(bool on) { return item_add(on ? draw_state_on : draw_state_off); }

DrawCommand* DrawList::marker_add(int32_t code) { return item_add(code); }

DrawCommand* DrawList::text_add(const Rect& r, const char* text, int length, const int32_t* widths, int32_t flags) {
  // The checks come before rect_item_add, so rejected text leaves no item behind and does not
  // raise content_height.
  if (!text) return nullptr;
  if (length == INT_MAX) length = static_cast<int>(strlen(text));
  if (length <= 0) return nullptr;
  DrawCommand* item = rect_item_add(draw_text, r);
  item->text.assign(text, length);
  item->text_flags = flags;
  // Must follow the assignment of the text, whose length widths_set reads.
  item->widths_set(widths);
  return item;
}

DrawCommand* DrawList::picture_add(const Rect& r, const String& packed_dib) {
  DrawCommand* item = rect_item_add(draw_picture, r);
  item->data = packed_dib;
  return item;
}

DrawCommand* DrawList::line_add(const Rect& r) { return rect_item_add(draw_line, r); }
DrawCommand* DrawList::frame_add(const Rect& r) { return rect_item_add(draw_frame, r); }
DrawCommand* DrawList::box_add(const Rect& r) { return rect_item_add(draw_box, r); }
DrawCommand* DrawList::circle_add(const Rect& r) { return rect_item_add(draw_circle, r); }
DrawCommand* DrawList::circle_add(const Point& c, int radius) { return circle_add(draw_circle_rect(c, radius)); }
DrawCommand* DrawList::disc_add(const Rect& r) { return rect_item_add(draw_disc, r); }
DrawCommand* DrawList::disc_add(const Point& c, int radius) { return disc_add(draw_circle_rect(c, radius)); }

DrawCommand* DrawList::fill_add(const Rect& r, uint32_t colour) {
  DrawCommand* item = rect_item_add(draw_fill, r);
  item->value2 = static_cast<int32_t>(colour);
  return item;
}

DrawCommand* DrawList::bullet_add(const Rect& r, uint32_t colour) {
  DrawCommand* item = rect_item_add(draw_bullet, r);
  item->value2 = static_cast<int32_t>(colour);
  return item;
}

// Searches from the end, so a recent command is found quickly, while a code that was not recorded
// costs a walk over the whole list.
DrawCommand* DrawList::command_find(int32_t code) {
  for (int i = items.count - 1; i >= 0; --i)
    if (items.at(i)->code == code) return items.at(i);
  return nullptr;
}
