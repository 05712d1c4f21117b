// TextBox: multi-line text layout with a pixel advance for every character.
//
// A box holds a text (8-bit in the current code page, or UTF-16), a base
// font request and the wrapping rules, and lays the text out lazily on the
// canvas it is attached to: queries lay out only as far as they need, and
// after an edit of a text of 400 characters or more only the lines around
// the edit are laid out again. With an escape character set, the escape and
// a code character switch bold (B/b), italic (I/i), underline (U/u), a
// smaller (F) or larger (f) size, or the justification of the following
// lines (L/C/R); two escapes stand for one.
//
// Invariants: records 0..last_line of `lines` and the widths of their
// characters are valid; records after last_line are spare storage. Every
// query answers its neutral value (-1, 0, false) when the layout fails (no
// canvas, no device context, no font, no positive wrap extent).
// Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/containers/list.h"
#include "qx/containers/throng.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"
#include "qx/window/color.h"
#include "qx/window/font_spec.h"
#include "qx/window/margins.h"

class Canvas;
class FontData;

struct TextBoxLine {
  int32_t start = 0;
  int32_t count = 0;   // visible characters (no terminator, no break spaces)
  int32_t length = 0;  // characters consumed, terminator and skipped spaces included
  int32_t width = 0;
  int32_t left_offset = 0;
  uint32_t flags = 0;      // style at the line's start, with the justification bits
  uint32_t end_flags = 0;  // style at its end
};

// Encodings of a text box.
constexpr int32_t text_box_8bit = 1;
constexpr int32_t text_box_utf16 = 2;
// Tab units.
constexpr int32_t tab_unit_pixels = 0;
constexpr int32_t tab_unit_scaled = 1;
constexpr int32_t tab_unit_dpi = 2;
constexpr int32_t tab_unit_mean_char = 3;
// "No selection" and "derive the line from the position".
constexpr int32_t text_box_unset = INT32_MIN;
// Texts this long or longer are laid out again only around an edit.
constexpr int32_t text_box_incremental_min = 400;

class TextBox {
 public:
  TextBox();
  virtual ~TextBox() = default;
  // Characters: bytes of 8-bit text, units of UTF-16 text.
  virtual int text_length() const;

  // ---- fields ----
  Margins margins;
  String text;
  bool layout_running = false;
  bool fill_background = false;
  bool vertical_centering = false;
  int32_t encoding = text_box_8bit;
  Canvas* canvas = nullptr;
  List<String> list;
  FontSpec font;
  int32_t justification = 96;
  bool flag_cleared = false;
  int32_t max_lines = INT_MAX;
  int32_t max_height = INT_MAX;
  int32_t wrap_width = INT_MAX;
  bool password = false;
  int32_t horizontal_scroll = 0;
  bool single_line = false;
  double line_spacing = 1.0;
  char escape = 0;
  double tab_value = 100.0;
  int32_t tab_unit = tab_unit_pixels;
  int32_t first_visible_line = 0;
  bool wrap = true;
  bool scrollable = false;
  uint32_t background_color = 0xFFFFFFFF;
  uint32_t selection_text_color = 0x00D2D2;
  uint32_t selection_background_color = 0x0000FF;
  int32_t selection_end_pos = text_box_unset, selection_end_line = text_box_unset;
  int32_t selection_start_pos = text_box_unset, selection_start_line = text_box_unset;
  Rect selection_rects[3];
  int32_t highlight_start = text_box_unset, highlight_start_line = text_box_unset;
  int32_t highlight_end = text_box_unset, highlight_end_line = text_box_unset;
  Rect highlight_rect;
  int32_t last_line = -1;
  int32_t cached_font_height = -1;
  int32_t cached_line_height = -1;
  int32_t top_leading = 0;
  Throng<int16_t> widths;
  Deque<TextBoxLine> lines;
  int32_t wrap_extent = 0;
  // Lines laid out by the line breaker so far (for tests and benchmarks).
  int64_t breaker_runs = 0;

  void reset();

  // ---- setters ----
  void canvas_set(Canvas* c);
  void font_set(const FontSpec& spec);
  void font_face_set(const char* face);
  void font_size_set(double points);
  void font_style_set(uint32_t style);
  void justification_set(int32_t code);
  void wrap_width_set(int32_t width);
  void line_spacing_set(double factor);
  void tab_set(double value, int32_t unit);
  void scroll_enable(bool on);
  void first_line_set(int32_t line);
  void selection_set(int32_t start_pos, int32_t start_line, int32_t end_pos, int32_t end_line);
  void highlight_set(int32_t start_pos, int32_t end_pos);
  void selection_clear();
  bool selection_contains(const Point& p) const;
  void layout_drop() { last_line = -1; }
  void layout_clear();

  // ---- text ----
  const char* text_ptr() const { return text.length > 0 ? text.data : ""; }
  int char_at(int pos) const;
  void text_set(const String& s);
  void text_set(const char* s);
  void text_set_w(const wchar_t* s);
  void text_append(const char* s);
  void text_append_w(const wchar_t* s);
  bool text_insert(const char* s, int pos);
  bool text_insert_w(const wchar_t* s, int pos);
  bool char_insert(int ch, int pos);
  bool text_replace(const String& source, int pos, int count, int max_length = INT_MAX);
  bool text_replace_w(const String& source, int pos, int count, int max_length = INT_MAX);
  bool char_overwrite(int ch, int pos);
  bool text_delete(int pos, int count);
  // Whether an editor may delete the character at pos: inside the text and
  // neither a format escape nor the code character after one.
  bool position_deletable(int pos) const;
  void trim_right();

  // ---- layout and lines ----
  bool layout_ensure(int line, int position);
  int line_count();
  int line_count_nonempty();
  bool line_valid(int line);
  int line_start(int line);
  int line_first_char(int line) { return line_start(line); }
  int line_last_char(int line);
  int line_char_count(int line);
  String line_text(int line);
  int last_position();
  int line_of_char(int pos);
  int column_of_char(int pos);

  // ---- geometry ----
  int font_height();
  int line_height();
  int line_y(int line);
  int lines_height(int n);
  int line_x_offset(int line);
  int char_offset_in_line(int pos, int line);
  int char_x(int pos, int line);
  int char_width(int pos);
  int char_at_x(int line, int x);
  int fit_line_count();
  int visible_line_count();
  int lines_below();
  bool line_visible(int line);
  bool lines_visible(int first, int last);
  int visible_height();
  int max_visible_height();
  int text_height();
  int extent();
  int text_height_with_margins();
  int extent_with_margins();
  int max_line_width();
  int max_line_width(int first, int last);
  int max_visible_line_width();

  // ---- word steps (8-bit or UTF-16 scanner by the encoding) ----
  int word_next(int pos, int flags);
  int word_prev(int pos, int flags);

  // ---- layout internals (text_box_layout.cpp) ----
  int wrap_extent_compute() const;
  int tab_width(FontData* f) const;
  void edit_relayout(int p, int end, int delta);
  void measure_lines(int first, int last);
  void justify_lines(int first, int last);

 private:
  bool text_insert_source(const String& source, bool wide, int pos);
  void edited(int p, int end, int delta);
  bool replace_units(const String& source, bool source_wide, int pos, int count, int max_length);
};

// Applies a format code to spec (the sizes relative to base); just gets the
// justification codes unless it is null. Answers whether the font changes.
bool text_box_code_apply(FontSpec& spec, const FontSpec& base, int code, int* just);
