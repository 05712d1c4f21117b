// DrawList: recorded drawing commands replayed on any canvas.
//
// A page is recorded once (state changes, text runs with their character
// widths, pictures, lines, rectangles, ellipses, fills and bullets) and
// painted by replaying the list, moved by an origin and culled by the
// canvas's clip box. The same list answers which text lies under a point
// (hit_test), which text lies between two such positions (range_text) and
// which text lies inside a rectangle (text_in_rect).
//
// Invariants: content_height is at least the bottom of every item rectangle
// recorded; a text item's width list, when present, holds one width per
// byte of its text. Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/list.h"
#include "qx/containers/throng.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"
#include "qx/window/font_spec.h"

class Canvas;

// Command codes.
enum DrawCode : int32_t {
  draw_font = 1,
  draw_back_color = 2,  // 0x1000000 or more: transparent background
  draw_text_color = 3,
  draw_pen = 4,
  draw_brush = 5,
  draw_state_on = 6,
  draw_state_off = 7,
  draw_marker_break = 8,  // a line break in copied text
  draw_marker_tab = 9,    // a tab in copied text
  draw_text = 100,
  draw_picture = 101,
  draw_line = 102,
  draw_frame = 103,
  draw_box = 104,
  draw_circle = 105,
  draw_disc = 106,
  draw_fill = 107,
  draw_bullet = 108,
  draw_text_justified = 109,
};

// DrawCommand::flags.
constexpr uint8_t draw_has_widths = 0x1;
// Background colours from this value on are transparent.
constexpr uint32_t draw_transparent_back = 0x1000000;
// hit_test directions: the nearest item after (right or below) or before.
constexpr int draw_hit_forward = 1;
constexpr int draw_hit_backward = 2;

struct DrawCommand {
  String text;  // text of a run; the face of a font command
  double size = 0.0;
  int32_t style = 0, charset = 0, orientation = 0, escapement = 0;
  int32_t code = 0;
  Rect rect = Rect(0, 0, -1, -1);
  int32_t text_flags = 0;
  int32_t value1 = 0, value2 = 0, value3 = 0;
  int32_t brush_kind = 0;
  uint32_t brush_colour = 0;
  String data;  // pattern bytes (code 5 kind 2) or a packed DIB (code 101)
  Throng<int32_t> widths;
  uint8_t flags = 0;

  bool is_text() const { return code == draw_text || code == draw_text_justified; }
  int text_length() const { return text.length; }
  // The sum of the first n character widths.
  int widths_sum(int n) const;
  // One width per byte of the text, or none for null.
  void widths_set(const int32_t* list);
  FontSpec font_spec() const;
};

// A place in the list's text: an item and a character index in it.
struct DrawPosition {
  DrawCommand* item = nullptr;
  int index = 0;
  int offset = 0;  // pixels from the item's left to the character
};

class DrawList {
 public:
  DrawList() = default;
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;

  Deque<DrawCommand> items;
  int32_t content_height = 0;
  // Replay defaults.
  Point origin = Point(0, 0);
  FontSpec default_font;
  int32_t default_pen_style = 0, default_pen_colour = 0, default_pen_width = 0;
  int32_t default_brush_kind = 1;
  uint32_t default_brush_colour = 0xFFFFFF;
  String default_brush_pattern;
  uint32_t default_text_colour = 0;
  uint32_t default_back_colour = draw_transparent_back;
  bool strict_culling = false;

  int count() const { return items.count; }
  DrawCommand* at(int i) { return items.at(i); }
  void clear();

  // ---- builders; each answers the new item ----
  // Null (nothing recorded) when the last font command has the same spec.
  DrawCommand* font_add(const FontSpec& spec);
  DrawCommand* back_color_add(uint32_t colour);
  DrawCommand* text_color_add(uint32_t colour);
  DrawCommand* pen_add(int32_t style, uint32_t colour, int32_t width);
  DrawCommand* brush_add(int32_t kind, uint32_t colour);
  DrawCommand* brush_add(const String& pattern);  // kind 2
  DrawCommand* state_add(bool on);
  DrawCommand* marker_add(int32_t code);  // draw_marker_break or draw_marker_tab
  // length INT_MAX measures the text; null (nothing recorded) for an empty
  // text. widths (or null) give one width per character.
  DrawCommand* text_add(const Rect& r, const char* text, int length, const int32_t* widths, int32_t flags);
  DrawCommand* picture_add(const Rect& r, const String& packed_dib);
  DrawCommand* line_add(const Rect& r);
  DrawCommand* frame_add(const Rect& r);
  DrawCommand* box_add(const Rect& r);
  DrawCommand* circle_add(const Rect& r);
  DrawCommand* circle_add(const Point& centre, int radius);
  DrawCommand* disc_add(const Rect& r);
  DrawCommand* disc_add(const Point& centre, int radius);
  DrawCommand* fill_add(const Rect& r, uint32_t colour);
  DrawCommand* bullet_add(const Rect& r, uint32_t colour);

  // The most recently recorded item with the code, or null.
  DrawCommand* command_find(int32_t code);

  // ---- replay and queries (draw_list_replay.cpp, draw_list_text.cpp) ----
  void replay(Canvas* canvas);
  bool hit_test(const Point& p, int direction, bool text_only, DrawPosition& out);
  void text_in_rect(const Rect& r, String& out);
  bool range_text(const DrawPosition& start, const DrawPosition& end, String& out);
  // The texts of the text items whose tops lie in first_y..last_y, one
  // String per line (pieces with the same top joined), appended to out.
  void clip_text_extract(List<String>& out, int first_y, int last_y);

  // ---- words and the clipboard (draw_list_words.cpp) ----
  // The word of the text item around the position: start and end in the
  // same item, end one past the word's last byte (both carry their pixel
  // offsets). Word bytes are letters, digits, '_', '\'' and bytes from 0x80
  // on; on a byte that is none, that byte alone. False without a text item.
  bool word_bounds(const DrawPosition& at, DrawPosition& start, DrawPosition& end);
  // The index of the item in `items`, or -1.
  int index_of(const DrawCommand* item);
  // Puts the text on the clipboard as text; false when that failed or the
  // text is empty.
  static bool text_to_clipboard(const String& text);

 private:
  DrawCommand* item_add(int32_t code);
  DrawCommand* rect_item_add(int32_t code, const Rect& r);
};

// Centre c and radius r as the rectangle (c.x - r, c.y - r, c.x + r, c.y + r).
Rect draw_circle_rect(const Point& centre, int radius);
