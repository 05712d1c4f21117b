// BoxTextControl: the boxes' read-only text and its measures.
#include "qx/stdcontrols/box_text_control.h"

#include <algorithm>
#include <cmath>

#include "qx/controls/form_window.h"

// Turns on wrapping for a read-only text and measures that text by laying it out at a trial width.
// Height and line count go through measured_at, which borrows the layout's wrap width, runs the
// measure and restores the width. The natural width instead switches wrapping off for one layout.
// Both paths need a window, and both drop the layout after each change so that no stale lines are
// measured or shown.
BoxTextControl::BoxTextControl() { word_wrap_set(true); }

namespace {

// Runs the measure with the layout wrapped at the width, then puts the
// wrap width back.
template <typename Measure>
int measured_at(BoxTextControl& c, int available_width, Measure measure) {
  if (!c.window) return 0;
  c.layout_attach();
  // A width of 200 with 4 pixels of margins and a padding of 3 leaves 200 - 4 - 6 = 190 for the
  // text.
  int inner = available_width - c.layout.margins.horizontal_pixels(c.window) - 2 * c.padding;
  int old = c.layout.wrap_width;
  // At least 1, as margins and padding can exceed a narrow width.
  c.layout.wrap_width_set(std::max(1, inner));
  c.layout.layout_drop();
  int value = measure();
  c.layout.wrap_width_set(old);
  c.layout.layout_drop();
  return value;
}

}  // namespace

int BoxTextControl::line_count_at(int available_width) {
  return measured_at(*this, available_width, [&] { return layout.line_count(); });
}

int BoxTextControl::text_height_at(int available_width) {
  return measured_at(*this, available_width, [&] { return layout.text_height(); });
}

int BoxTextControl::height_preferred_get(int available_width) {
  if (!window) return TextControl::height_preferred_get(available_width);
  int lines = std::max(1, line_count_at(available_width));
  // An area_height of 2.5 asks for 3 lines.
  lines = std::max(lines, static_cast<int>(std::ceil(area_height)));
  return height_for_lines(lines);
}

int BoxTextControl::width_preferred_get() {
  if (!window) return TextControl::width_preferred_get();
  layout_attach();
  bool wrapped = layout.wrap;
  int old = layout.wrap_width;
  layout.wrap = false;
  layout.wrap_width_set(INT_MAX);
  layout.layout_drop();
  int widest = layout.max_line_width();
  layout.wrap = wrapped;
  layout.wrap_width_set(old);
  layout.layout_drop();
  widest = std::max(widest, static_cast<int>(std::lround(area_width * window->control_char_width())));
  return widest + layout.margins.horizontal_pixels(window) + 2 * padding + 1;
}

void BoxTextControl::text_put(const String& text, bool wide) {
  if (wide) {
    text_mode_set(editbox_mode_utf16);
    text_wcstr_set(text.length > 0 ? text.c_str_w() : L"");
  } else {
    text_mode_set(editbox_mode_8bit);
    text_cstr_set(text.length > 0 ? text.c_str() : "");
  }
}
