// TextureControl (stock_textures.h): the value, the look, the keys and the
// browse, and its registration as the form element "texture".
#include <windows.h>

#include "qx/controls/control_flags.h"
#include "qx/controls/form_window.h"
#include "qx/controls/key_modifiers.h"
#include "qx/core/var.h"
#include "qx/forms/form_classes.h"
#include "qx/ifedit/stock_textures.h"
#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/pen.h"
#include "qx/window/picture.h"

// Chooses light text on dark textures and the reverse. An average of 0x7F7F7F sums to 381, below
// the limit, and gets lightness 245; 0x808080 sums to 384 and gets 50.
uint32_t texture_text_color(uint32_t average) {
  Color c(average & color_max_drawable);
  c.lightness_set(c.component_sum() < texture_text_sum_limit ? texture_text_light : texture_text_dark);
  return c.value & color_max_drawable;
}

TextureControl::TextureControl() {
  kind = control_kind_texture;
  default_value.int_set(0);
  surface.itype = surface_image_tiled;
  button.glyph_set(texture_button_glyph);
  // Keeps the keyboard focus on the texture control, whose key_down handles the Space key.
  button.focusable_set(false);
  button.icon_width_scale = texture_button_ratio;
  button.icon_height_scale = texture_button_ratio;
  subcontrol_add(&button);
}

// The button is a member and is destroyed after this body, so it is unlinked from owner and window
// first.
TextureControl::~TextureControl() {
  button.owner_detach();
  button.detach_window();
}

void TextureControl::subcontrols_register() { subcontrol_add(&button); }

void TextureControl::window_set_children() { button.window_set(window); }

bool TextureControl::button_pressed(Control* pressed) {
  if (pressed != &button) return false;
  browse();
  return true;
}

// ---- value ----

void TextureControl::value_get(Var& out) { out.int_set(value); }

bool TextureControl::value_is_default() { return default_value.to_int() == value; }

// Stores the value even while hidden, when refresh returns at once; show_after catches up with the
// look later.
bool TextureControl::value_set(const Var& v) {
  value = v.to_int();
  refresh();
  return true;
}

void TextureControl::refresh() {
  if (!is_shown()) return;
  surface.stock = value;
  // Set on each refresh because an earlier failed load may have left the type at none.
  surface.itype = surface_image_tiled;
  // A texture the module cannot deliver shows the plain colour, not the
  // missing-image colour.
  if (!surface.picture_load()) {
    surface.picture_delete();
    surface.itype = surface_image_none;
  }
  uint32_t average = surface.picture ? surface.picture_average_color() : surface.color1;
  // An absent colour counts as black, which leads to light text.
  text_color = texture_text_color(average == color_none ? 0 : average);
  invalidate();
}

void TextureControl::show_after(bool showing) {
  Control::show_after(showing);
  if (showing) refresh();
}

// ---- layout and look ----

int TextureControl::height_fixed_get() {
  int preferred = Control::height_preferred_get(0);
  if (!window) return preferred;
  return preferred + static_cast<int>(window->dpi_x_scaled() * texture_extra_inches);
}

int TextureControl::height_preferred_get(int) { return height_fixed_get(); }

void TextureControl::client_rect_calc() {
  Control::client_rect_calc();
  int side = rect.bottom - rect.top;
  // The button is a square at the right end: a rect 200 wide and 40 high puts it from 160 to 200.
  // In a control narrower than it is high, it shrinks to the width.
  int left = rect.right - side;
  if (left < rect.left) left = rect.left;
  button.rect_set(Rect(left, rect.top, rect.right, rect.bottom));
  if (is_shown()) button.shown_set(true);
}

void TextureControl::draw(Canvas& canvas) {
  double brightness = (flags & control_disabled) ? texture_disabled_brightness : 1.0;
  canvas.surface_fill_bordered(rect, surface, padding, 0, brightness);
  if (!has_focus()) return;
  Rect frame = rect;
  // The focus frame lies just inside the border and is drawn in the text colour, so it stands out
  // on dark and light textures alike.
  frame.inset(padding + 1);
  Pen pen;
  pen.border_create(Color(text_color), padding > 0 ? padding : 1);
  canvas.rect_frame_pen_inside(frame, pen);
}

// ---- input ----

bool TextureControl::context_menu_entries_add(Control* requester, int x, int y) {
  if (flags & control_disabled) return false;
  menu_separator_add();
  menu_option_add("Browse\tSpacebar", texture_command_browse);
  return false;
}

bool TextureControl::menu_command(int command) {
  if (command == texture_command_browse) {
    browse();
    return true;
  }
  return Control::menu_command(command);
}

bool TextureControl::key_down(int key, int modifiers) {
  if ((key == key_space || key == texture_key_special) && !(modifiers & (modifier_ctrl | modifier_alt))) {
    browse();
    return true;
  }
  return false;
}

bool TextureControl::mouse_left_click(int x, int y, int keys) {
  browse();
  return true;
}

bool TextureControl::browse() {
  if (!is_visible() || (flags & control_disabled)) return false;
  // Changing the focus and running the browser both let other code run, which may destroy this
  // control. The serial is copied beforehand, so that a new control at the same address is not
  // taken for this one; after each such call members are touched only if both tests pass.
  int32_t own_serial = serial;
  focus_set(true);
  if (!control_is_alive(this) || serial != own_serial) return false;
  int32_t chosen = stock_browser_run(window, value);
  if (!control_is_alive(this) || serial != own_serial) return false;
  // Both negative answers, cancelled and OK without a check, leave the value as it was.
  bool taken = chosen >= 0;
  if (taken) {
    value = chosen;
    refresh();
    // Called after the value and the look are updated, so the window's handler reads the new
    // texture.
    if (window) window->change_hook(this, 1);
  }
  focus_set(true);
  return taken;
}

// ---- registration ----

Control* texture_control_make() { return new TextureControl(); }

void stock_textures_install() { form_class_register(form_class_texture, texture_control_make, nullptr); }
