// ColorChooserControl: construction, layout, drawing, the menu, keys and
// the picker (color_chooser.h). The value, the history and the clipboard
// are in color_chooser_values.cpp.
#include "qx/composite/color_chooser.h"

#include <windows.h>

#include "qx/composite/chooser_hooks.h"
#include "qx/controls/form_window.h"
#include "qx/controls/key_modifiers.h"
#include "qx/system/sound.h"
#include "qx/window/canvas.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/pen.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_system.h"

namespace {

// Exactly Ctrl of the three modifiers.
bool ctrl_only(int modifiers) {
  // The mask drops any other bits first, so Ctrl+Shift+C is refused while unrelated flags do no
  // harm.
  return (modifiers & (modifier_shift | modifier_ctrl | modifier_alt)) == modifier_ctrl;
}

// The focus frame's colour: each component of the colour minus 128,
// modulo 256.
uint32_t focus_frame_color(uint32_t c) {
  // Half the range away, so the frame stands out on any colour, even mid grey, where inverting
  // would hardly show: 128 becomes 0, 200 becomes 328 - 256 = 72.
  uint32_t r = ((c & 0xFF) + 128) & 0xFF;
  uint32_t g = (((c >> 8) & 0xFF) + 128) & 0xFF;
  uint32_t b = (((c >> 16) & 0xFF) + 128) & 0xFF;
  return r | (g << 8) | (b << 16);
}

}  // namespace

ColorChooserControl::ColorChooserControl() {
  kind = control_kind_color_chooser;
  default_value.int_set(0);
  HCURSOR hand = stock_cursor(cursor_hand);
  // Falls back to the system's hand when there is no stock cursor.
  cursor = hand ? hand : window_cursor_load(reinterpret_cast<const char*>(IDC_HAND));
  button.glyph_set(color_button_glyph);
  // Keyboard focus stays with the chooser itself, whose key_down and focus frame depend on it.
  button.focusable_set(false);
  button.icon_width_scale = color_button_glyph_scale;
  button.icon_height_scale = color_button_glyph_scale;
  subcontrol_add(&button);
}

ColorChooserControl::~ColorChooserControl() {
  // The button is a member and is destroyed only after this body, so it is unlinked from owner and
  // window while both objects are still whole.
  button.owner_detach();
  button.detach_window();
}

void ColorChooserControl::subcontrols_register() { subcontrol_add(&button); }

void ColorChooserControl::window_set_children() { button.window_set(window); }

bool ColorChooserControl::button_pressed(Control* pressed) {
  if (pressed != &button) return false;
  choose();
  return true;
}

// ---- geometry ----

int ColorChooserControl::width_fixed_get() {
  if (!window) return 0;
  // The product is cut to whole pixels: at 96 dpi the button's share is 28.8, so 28.
  return height_preferred_get(0) + static_cast<int>(window->dpi_x_scaled() * color_button_inches);
}

// The button at the right end over the full height (never left of the
// control), the swatch up to one pixel left of it.
void ColorChooserControl::client_rect_calc() {
  Control::client_rect_calc();
  // Without a window the button gets no width and the swatch takes the room.
  int width = window ? button.width_preferred_get() : 0;
  int left = rect.right - width;
  if (left < rect.left) left = rect.left;
  button.rect_set(Rect(left, rect.top, rect.right, rect.bottom));
  if (is_shown()) button.shown_set(true);
  // With a control from 0 to 100 and a button 20 wide, left is 80: the swatch ends at 79 and the
  // button starts at 80. If the button takes the full width, the swatch is left empty.
  swatch_rect = Rect(rect.left, rect.top, left - 1, rect.bottom);
}

// ---- drawing ----

void ColorChooserControl::draw(Canvas& canvas) {
  Color fill(color);
  // The negative amount darkens. Only this local copy changes, so the stored colour and the focus
  // frame's colour keep their value.
  if (flags & control_disabled) fill.lighten(color_disabled_darken);
  canvas.rect_fill_bordered(swatch_rect, fill.value, bevel_black_outline, padding);
  if (!has_focus()) return;
  Rect frame = swatch_rect;
  // One pixel further in than the swatch's outline, so the two do not touch.
  frame.inset(padding + 1);
  Pen pen;
  pen.border_create(Color(focus_frame_color(color)), padding > 0 ? padding : 1);
  canvas.rect_frame_pen(frame, pen);
}

// ---- menu and keys ----

bool ColorChooserControl::context_menu_entries_add(Control* requester, int x, int y) {
  // The answer is false with or without added entries, so it does not tell whether the menu grew.
  if (flags & control_disabled) return false;
  menu_separator_add();
  menu_option_add("Choose color\tSpacebar", color_command_choose);
  menu_option_add("Copy color\tCtrl+C", color_command_copy);
  menu_option_add("Paste color\tCtrl+V", color_command_paste);
  if (history.count > 0) menu_option_add("Undo\tCtrl+Z", color_command_undo);
  return false;
}

bool ColorChooserControl::menu_command(int command) {
  switch (command) {
    case color_command_paste: paste(); return true;
    case color_command_undo: undo(); return true;
    case color_command_choose: choose(); return true;
    case color_command_copy: copy(); return true;
    default: return Control::menu_command(command);
  }
}

bool ColorChooserControl::key_down(int key, int modifiers) {
  // Shift is let through here, while Ctrl or Alt leaves the key to the checks below.
  if ((key == key_space || key == key_arrow_down) && !(modifiers & (modifier_ctrl | modifier_alt))) {
    choose();
    return true;
  }
  if (!ctrl_only(modifiers)) return false;
  switch (key) {
    case 'C': copy(); return true;
    case 'V': paste(); return true;
    case 'Z': undo(); return true;
    default: return false;
  }
}

bool ColorChooserControl::mouse_left_click(int x, int y, int keys) {
  choose();
  return true;
}

// ---- the picker ----

bool ColorChooserControl::refresh() {
  // color_set stores the colour before it calls this, so the window's hook already finds the new
  // value.
  if (command > 0 && window) window->command_post(command, 0);
  if (window) window->change_hook(this, 1);
  invalidate();
  return true;
}

bool ColorChooserControl::choose() {
  // picker_open refuses a second picker while the first one is still running.
  if (picker_open || !is_visible() || (flags & control_disabled)) return false;
  // Taken before any call that can run other code. If this control is deleted meanwhile and
  // another is created at the same address, it counts as alive but its serial differs.
  int32_t own_serial = serial;
  focus_set(true);
  // The life check must come first, since reading serial touches the object.
  if (!control_is_alive(this) || serial != own_serial) return false;
  if (!chooser_hooks.color_picker_run) {
    sound_play_error();
    return false;
  }
  // Already on the screen: the picker opens over the control.
  Rect placement;
  window_rect_outer_get(placement);
  // Starts as the current colour and is passed to the picker, which works on this copy and not on
  // the member.
  uint32_t chosen = color;
  picker_open = true;
  bool taken = chooser_hooks.color_picker_run(window, placement, chosen);
  // Checked before picker_open is cleared, because that write would otherwise go into a deleted
  // control.
  if (!control_is_alive(this) || serial != own_serial) return false;
  picker_open = false;
  if (!taken) return false;
  // Flags of 0 put the old colour in the history and refresh. The refresh calls out to the window,
  // hence another life check before the focus is set.
  color_set(chosen, 0);
  if (control_is_alive(this) && serial == own_serial) focus_set(true);
  return true;
}
