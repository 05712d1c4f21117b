// ColorPicker: construction, the controls and their layout, opening and
// running, the commands, the settings and the openers (color_picker.h).
// The colour model is in color_picker_model.cpp.
#include "qx/forms/color_picker.h"

#include <algorithm>

#include "qx/controls/arrange_rows.h"
#include "qx/forms/character_map.h"
#include "qx/system/settings_store.h"
#include "qx/system/sound.h"
#include "qx/window/canvas.h"
#include "qx/window/interface_commands.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_seams.h"

namespace {

// Runs a colour dialog: an opener creates a ColorPicker, setup opens its window, color_set loads
// the caller's colour, and picker_run loops until the window closes. The caller's colour is
// replaced only when Accept was used. User edits arrive in the change hooks, which tell by the
// control whether RGB, HSL, the HTML code, the list or the luminosity changed. The busy flag keeps
// the picker's own writes to the fields from being taken for such edits. The picker's map is also
// published through the shared color_map_binding, which must be cleared before the picker is gone.
struct FieldText {
  const char* label;
  const char* title;
  const char* balloon;
};

// The order is fixed by use: labels and fields take their texts by index, editbox_changed treats
// the indexes up to color_field_blue as RGB, and arrange starts a row at every third.
constexpr FieldText field_texts[6] = {
    {"Red:", "Red",
     "This is the red component of the color, represented as a number from 0-255.  It combines with the blue and "
     "green components to form the color."},
    {"Green:", "Green",
     "This is the green component of the color, represented as a number from 0-255.  It combines with the red and "
     "blue components to form the color."},
    {"Blue:", "Blue",
     "This is the blue component of the color, represented as a number from 0-255.  It combines with the red and "
     "green components to form the color."},
    {"Hue:", "Hue",
     "This is the hue of the color, represented as a number from 0-255.  It combines with the saturation and "
     "luminosity to form the color."},
    {"Saturation:", "Saturation",
     "This is the saturation of the color, represented as a number from 0-255.  It combines with the hue and "
     "luminosity to form the color."},
    {"Luminosity:", "Luminosity",
     "This is the luminosity of the color, represented as a number from 0-255.  It combines with the hue and "
     "saturation to form the color."},
};

}  // namespace

// ---- the preview and the HTML box ----

ColorPreviewControl::ColorPreviewControl() { name_set("Color Preview"); }

int ColorPreviewControl::height_preferred_get(int available_width) {
  // Two text lines high, so 32 for a font height of 16; the same 32 stands in while the control
  // has no window to ask.
  return window ? window->control_font_height() * 2 : 32;
}

void ColorPreviewControl::draw(Canvas& canvas) { canvas.rect_fill_with_border(rect, color, 0x808080, 1); }

bool ColorHexBox::menu_command(int command) {
  // Paste goes to the picker, which reads the clipboard as a colour, instead of to the edit box as
  // text. The command counts as handled even when that fails and only the error sound plays.
  if (command == color_picker_command_paste && picker) {
    if (!picker->paste_color()) sound_play_error();
    return true;
  }
  return EditboxControl::menu_command(command);
}

// ---- construction ----

ColorPicker::ColorPicker() : ToolWindow(color_picker_caption, color_picker_help_topic, color_picker_section) {
  icon_set(stock_picture_named(color_picker_picture_name));
  map.picker = this;
  hex_box.picker = this;
}

ColorPicker::~ColorPicker() {
  // Cleared only while it still names this map, since a picker opened later may have put its own
  // there.
  if (color_map_binding() == &map) color_map_binding() = nullptr;
  controls_detach();
}

bool ColorPicker::setup(WindowBase* parent, int flags_given) {
  // Kept before the window opens, because the style below and the Accept command both depend on
  // it.
  flags = flags_given;
  String text(color_picker_caption);
  // A subject of "Border" adds " - Border" to the caption; without one the plain caption stands.
  if (!subject.is_empty()) {
    text.append(" - ");
    text.append(subject);
  }
  caption_set(text.c_str());
  maximizable_set(false);
  uint32_t style = (flags & color_picker_flag_no_opener) ? color_picker_style_plain : color_picker_style_owned;
  if (!tool_open(parent, style)) return false;
  refresh();
  return true;
}

bool ColorPicker::picker_run() {
  if (!hwnd) return false;
  if (!IsWindowVisible(hwnd) || is_minimized()) bring_to_front();
  tool_run();
  // Told after the loop has ended, while the picker still exists, and for a cancelled run as well
  // as an accepted one.
  if (notification) notification->ended(*this);
  return accepted;
}

// ---- the controls and the layout ----

void ColorPicker::controls_build() {
  map.window_set(this);
  map.height_set(color_map_side);
  // The colour comes from the opener, so the map, the gradient, the fields and the list are marked
  // to stay out of the control states that own_options_exchange saves and loads.
  map.no_save = true;
  map.balloon_help_set("Color Map", "Click on the Color Map to select a new color.", nullptr, nullptr);
  color_map_binding() = &map;
  gradient.window_set(this);
  gradient.fill_rect = true;
  gradient.no_save = true;
  gradient.height_set(color_map_side);
  // Follows the font, so the strip grows with the text: a font height of 16 gives a width of 10.
  gradient.width = control_font_height() / 2 + 2;
  luminosity_bar.window_set(this);
  luminosity_bar.vertical_set(true);
  // The bar covers the same 0 to 255 as the luminosity field.
  luminosity_bar.configure(0, 255, -1, 0);
  luminosity_bar.balloon_help_set("Luminosity", "This scrollbar controls the color's brightness.", nullptr, nullptr);
  for (int i = 0; i < 6; ++i) {
    labels[i].window_set(this);
    labels[i].label_set(field_texts[i].label);
    EditboxControl& f = fields[i];
    f.window_set(this);
    f.input_type_set(editbox_input_digits);
    f.flags2 |= control2_state_not_saved;
    f.balloon_help_set(field_texts[i].title, field_texts[i].balloon, nullptr, nullptr);
  }
  hex_label.window_set(this);
  hex_label.label_set("HTML code: ");
  hex_box.window_set(this);
  hex_box.flags2 |= control2_state_not_saved;
  hex_box.balloon_help_set("HTML Code", "This is the color's hexadecimal representation for HTML or CSS.", nullptr,
                           nullptr);
  hex_box.feature_button_copy_add(0);
  hex_box.feature_button_append("Paste", color_picker_command_paste, "Paste the clipboard into the editbox.", 0,
                                stock_picture_named("Paste"), nullptr);
  common.window_set(this);
  common.list_only_set();
  common.list_mode_set(combo_mode_number);
  common.add_named_colors();
  common.flags2 |= control2_state_not_saved;
  common.balloon_help_set("Common Colors", "Choose from a list of common colors.", nullptr, nullptr);
  preview.window_set(this);
  accept_button.window_set(this);
  accept_button.setup("Accept", nullptr, color_picker_command_accept, "Accept this color and close the window.");
  accept_button.default_set(true);
  cancel_button.window_set(this);
  cancel_button.setup("Cancel", nullptr, color_picker_command_cancel, "Discard this color and close the window.");
  undo_button.window_set(this);
  undo_button.setup("Undo", nullptr, color_picker_command_undo, "Undo the last change.");
  help_button.window_set(this);
  help_button.setup("Help", nullptr, color_picker_command_help, "Get help on this dialog.");
}

void ColorPicker::on_after_create() {
  FormWindow::on_after_create();
  controls_build();
  accelerator_add(key_f6, 0, color_picker_command_copy_build);
  accelerator_help_add();
  // Filling the fields raises editbox_changed; with busy set it returns early, so the first values
  // are not read back as user edits.
  busy = true;
  fields_write(true, true, true);
  busy = false;
  // Loaded once the controls exist, since their states are restored too, and before the layout
  // that uses them.
  settings_load_save(true);
  opened_at = window_tick_count();
  arrange();
  refresh();
}

int ColorPicker::arrange() {
  if (!hwnd) return 0;
  const uint32_t label = arrange_centre_vertical;
  ArrangeList list;
  list.add(&map, arrange_new_row | arrange_fixed);
  list.add(&gradient, arrange_fixed);
  list.add(&luminosity_bar, arrange_fills_height);
  list.add(&preview, 0);
  for (int i = 0; i < 6; ++i) {
    // Indexes 0 and 3 start a row, which puts red, green and blue on one line and hue, saturation
    // and luminosity on the next.
    list.add(&labels[i], (i % 3 == 0 ? static_cast<uint32_t>(arrange_new_row) : 0u) | label);
    list.add(&fields[i], arrange_fixed_preferred);
  }
  list.add(&hex_label, arrange_new_row | label);
  list.add(&hex_box, arrange_fixed_preferred);
  list.add(&common, 0);
  list.add(&accept_button, arrange_button_row | arrange_new_row | arrange_fixed);
  list.add(&cancel_button, arrange_fixed);
  list.add(&undo_button, arrange_fixed);
  list.add(&help_button, arrange_fixed);
  return controls_arrange_list(arrange_window_fit, list);
}

// The opener's placement decides where the window opens; its width is the
// saved one or 98.8 characters, its height the arrangement's.
void ColorPicker::position_restore() {
  if (placement.kind != WindowPlacement::kind_none) placement.apply(*this);
  // Applying a placement may end the window, so the object and its handle are checked before they
  // are used again.
  if (!is_alive(this) || !hwnd) return;
  int width = client_x > 0 ? client_x : length_scaled(color_picker_width_chars);
  RECT outer{}, inner{};
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &inner);
  // SetWindowPos takes the outer size while the saved width is the client's, so the frame is
  // measured and added: an outer width of 416 around a client width of 400 gives 16, and a saved
  // 500 becomes 516.
  int frame_x = (outer.right - outer.left) - (inner.right - inner.left);
  int frame_y = (outer.bottom - outer.top) - (inner.bottom - inner.top);
  // Only the size changes here, as SWP_NOMOVE makes the zero position count for nothing. The
  // height is kept for now and fitted by arrange just below.
  SetWindowPos(hwnd, nullptr, 0, 0, width + frame_x, std::max<int>(inner.bottom - inner.top, 1) + frame_y,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  arrange();
  // Placing needs the final size, so it follows arrange. Centring is for a window with neither a
  // placement nor an opener's rectangle. The desktop check comes last, to correct whichever place
  // was chosen.
  if (placement.kind == WindowPlacement::kind_none && opener_rect.is_empty()) centre();
  if (is_alive(this) && !opener_rect.is_empty()) opener_place();
  if (is_alive(this)) keep_inside_desktop();
}

// ---- commands and changes ----

bool ColorPicker::key_first(int key, int key_flags) {
  // Escape cancels only when pressed alone and while no control holds the capture; otherwise the
  // base class gets the key.
  if (key == key_escape && !(key_flags & input_modifier_mask) && !captured_control) {
    on_command(color_picker_command_cancel, 0);
    return true;
  }
  return ToolWindow::key_first(key, key_flags);
}

bool ColorPicker::on_command(int id, LPARAM source) {
  switch (id) {
    case color_picker_command_accept:
      // Without an opener nobody waits for the colour, so Accept leaves the window open and
      // accepted unset, yet the command still counts as handled.
      if (!(flags & color_picker_flag_no_opener)) {
        accepted = true;
        close(close_no_ask);
      }
      return true;
    case color_picker_command_cancel: close(close_no_ask); return true;
    case color_picker_command_undo: undo(); return true;
    case color_picker_command_paste:
      if (!paste_color()) sound_play_error();
      return true;
    case color_picker_command_copy_build: build_text_copy(); return true;
    default: break;
  }
  return ToolWindow::on_command(id, source);
}

void ColorPicker::editbox_changed(Control* editbox) {
  ToolWindow::editbox_changed(editbox);
  if (busy) return;
  for (int i = 0; i < 6; ++i)
    if (editbox == &fields[i]) {
      // The field edited decides which triple is the source, and the other one has to follow from
      // it.
      if (i <= color_field_blue)
        rgb_changed();
      else
        hsl_changed();
      return;
    }
  if (editbox == &hex_box) hex_changed();
}

void ColorPicker::edit_changed_hook(Control* control, int code) {
  ToolWindow::edit_changed_hook(control, code);
  // A code of 0 is not taken as a choice from the list.
  if (control == &common && code != 0) common_chosen();
}

void ColorPicker::control_scrolled(Control* control, int amount) {
  ToolWindow::control_scrolled(control, amount);
  // The bar's present value is passed on, not the amount scrolled, so the luminosity cannot drift
  // from what the bar shows.
  if (control == &luminosity_bar) luminosity_scrolled(luminosity_bar.value);
}

// ---- settings ----

void ColorPicker::own_options_exchange(SettingsStore& store) {
  if (store.writing)
    control_states_save(store);
  else
    control_states_load(store, state_mask_all);
  // A window that never showed its controls has no width worth keeping.
  if (store.writing && !controls_shown()) return;
  // The client width is stored, without the frame, which matches position_restore adding the frame
  // of the day.
  int value = store.writing ? client_width() : client_x;
  store.exchange_int(color_picker_client_x_key, &value);
  if (store.writing) return;
  // A hand-edited file: at most the work area's width.
  Rect area = work_area_get();
  int widest = std::max(area.right - area.left, 1);
  // Zero or less means no saved width, and position_restore then uses its default. With a work
  // area 1920 wide, a stored 5000 becomes 1920.
  client_x = value <= 0 ? 0 : std::min(value, widest);
}

void ColorPicker::closing_hook() {
  ToolWindow::closing_hook();
  // Done at closing as well as in the destructor, because the picker object outlives its window
  // until the opener returns.
  if (color_map_binding() == &map) color_map_binding() = nullptr;
}

// ---- the openers ----

bool choose_color(WindowBase* parent, uint32_t& colour, int flags) {
  ColorPicker picker;
  if (!picker.setup(parent, flags)) return false;
  // The colour is set once setup has made the controls that show it, and with the no-history flag,
  // so the starting colour is not a change to undo.
  picker.color_set(colour, color_picker_no_history);
  if (!picker.picker_run()) return false;
  colour = picker.color;
  return true;
}

void color_picker_interface_run(WindowBase* parent, int flags) {
  // Starts from black and drops the result, since a menu command has no caller to give the colour
  // to.
  uint32_t colour = 0;
  choose_color(parent, colour, flags);
}

bool color_picker_chooser_run(WindowBase* parent, const Rect& placement, uint32_t& colour) {
  ColorPicker picker;
  // The rectangle must be known before setup opens the window, because position_restore reads it
  // to choose the place.
  picker.opener_rect_set(placement);
  if (!picker.setup(parent, 0)) return false;
  picker.color_set(colour, color_picker_no_history);
  if (!picker.picker_run()) return false;
  colour = picker.color;
  return true;
}

void color_picker_install() {
  // The table is set as a whole, so the entries returned here are changed in one field and given
  // back; starting from a blank table would lose the entries of other windows.
  InterfaceCommandEntries entries = interface_command_entries_set(nullptr);
  entries.choose_color = color_picker_interface_run;
  interface_command_entries_set(&entries);
  character_map_install();
}
