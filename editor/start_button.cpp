// The start page's buttons (start_button.h).
#include "editor/start_button.h"

#include "qx/controls/control_flags.h"
#include "qx/controls/form_window.h"
#include "qx/forms/skins.h"
#include "qx/window/keyboard_input.h"

Color start_focus_color() {
  // The start value of -1 and the test for negative values both lead to the yellow fallback, so a
  // negative number never becomes a colour.
  int value = -1;
  if (!skin_color(value, start_focus_color_element) || value < 0) return Color(start_caption_focused_rgb);
  return Color(static_cast<uint32_t>(value));
}

void StartButtonControl::text_color_get(Color& out) {
  if (focus_colors) {
    if (focus_colors_use()) out = start_focus_color();
    else ButtonControl::text_color_get(out);
    return;
  }
  out = Color((flags & control_has_focus) ? start_caption_focused_rgb : start_caption_plain_rgb);
}

bool StartButtonControl::key_down(int key, int modifiers) {
  // With a modifier held, or while the control has no window, the arrows go to ButtonControl like
  // other keys. The comparison passed to focus_cycle is true for Down and false for Up.
  if (!(modifiers & input_modifier_mask) && (key == key_arrow_up || key == key_arrow_down) && window) {
    window->focus_cycle(key == key_arrow_down);
    return true;
  }
  return ButtonControl::key_down(key, modifiers);
}
