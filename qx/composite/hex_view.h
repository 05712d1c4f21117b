// HexViewControl: a read-only hexadecimal dump with a vertical scroll bar.
// Each line shows bytes_per_line bytes as two upper-case hex digits and a
// blank each, then the same bytes as characters (blanks past the data's
// end). bytes_per_line is a quarter of the characters that fit across;
// a view too narrow for one byte draws nothing and hides its bar.
//
// Invariant: 0 <= top_line, and top_line <= line_count - lines_per_page
// whenever that is not negative.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/control.h"
#include "qx/controls/scrollbar.h"
#include "qx/core/string.h"

constexpr int hex_view_background_element = 54;
constexpr int hex_view_text_element = 55;
// Inner margins, in interface units.
constexpr double hex_view_margin_x_units = 0.35;
constexpr double hex_view_margin_y_units = 0.2;
// Characters a byte takes on its line: two digits, a blank, itself.
constexpr int hex_view_chars_per_byte = 4;

class HexViewControl : public Control {
 public:
  HexViewControl();
  ~HexViewControl() override;

  // Replace the data, go to line 0, update the bar and redraw.
  bool text_set(const char* text) override;
  void data_set(const String& bytes);
  String text_get() override { return data; }
  int text_length_get() override { return data.length; }

  // data length / bytes_per_line + 1; 0 without a byte per line.
  int line_count() const;
  // Clamped to 0 ... line_count - lines_per_page (0 when that is negative).
  void top_line_set(int n);
  // The text of a line: 4 x bytes_per_line characters.
  String line_text(int line) const;

  void client_rect_calc() override;
  void metrics_update(int options) override;
  void show_after(bool showing) override;
  void draw(Canvas& canvas) override;
  void window_set_after() override;
  void subcontrols_register() override;
  void scroll_notify(ControlArg bar, ControlArg value) override;
  bool wheel(int x, int y, double delta) override;

  String data;
  int32_t char_width = 0;
  int32_t bytes_per_line = 0;
  // (The line height is the control's own line_height.)
  int32_t lines_per_page = 0;
  int32_t top_line = 0;
  // Pixels: left, top, right, bottom.
  int32_t margins[4] = {0, 0, 0, 0};
  ScrollbarControl scrollbar;

 private:
  void scrollbar_update();
  Rect text_rect;
  bool bar_updating = false;
};
