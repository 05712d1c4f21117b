// PlainControl and BlankLineControl (plain_control.h).
#include "qx/controls/plain_control.h"

#include "qx/controls/form_window.h"
#include "qx/window/interface_metrics.h"

namespace {
// Provides two controls that never take the focus: one runs its command on a left click if it has
// one, the other only takes up the height of an empty text line.
constexpr double blank_line_margin_units = 0.09;
}  // namespace

PlainControl::PlainControl() {
  kind = control_kind_plain;
  hot_mode = 0;
  flags |= control_unfocusable;
}

bool PlainControl::mouse_left_click(int x, int y, int keys) {
  if (click_command == INT_MIN) return false;
  command_run(click_command, command_source_click, this);
  return true;
}

BlankLineControl::BlankLineControl() {
  transparent_set(true);
  flags |= control_unfocusable;
  no_image_menu = true;
}

int BlankLineControl::height_preferred_get(int available_width) {
  // A collapsed line gives up its margins and padding too.
  if (collapsed) return 0;
  return line_height + 2 * units_to_pixels_int(blank_line_margin_units, window) + 2 * padding;
}
