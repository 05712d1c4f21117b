// ButtonControl: the push button. A caption with a backquote hotkey, a press
// route (hook, help, command by modifiers, the owners, the window, the post),
// toggle and latched states, auto-repeat on the window's ticks and the hot
// fade. Drawing and the label layout belong to the painting code.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/owned_ptr.h"
#include "qx/controls/control.h"
#include "qx/controls/key_modifiers.h"
#include "qx/window/picture.h"  // the button owns its picture: destroyed where a button is
#include "qx/window/text_box.h"


enum ButtonState : uint32_t {
  button_copy_menu = 0x1,
  button_default = 0x2,
  button_down = 0x4,
  button_click_focuses = 0x8,
  button_toggle = 0x10,
  button_help = 0x20,
  button_picture_always = 0x40,
  button_picture_unreported = 0x80,
  button_glyph_unreported = 0x100,
  button_latched = 0x200,
  button_flat_hot_face = 0x400,
  button_highlight_face = 0x800,
  button_no_hot_fade = 0x1000,
};

// Bits of Control::press_state a button uses.
constexpr uint32_t button_repeat_ticks = 0x1;
constexpr uint32_t button_fade_ticks = 0x2;
constexpr uint32_t button_march_ticks = 0x4;

constexpr int command_button_ok = 11021;
constexpr int command_button_cancel = 11022;
// Stock glyphs of the answer buttons: OK and Yes, Cancel and No.
constexpr int button_glyph_ok = 7;
constexpr int button_glyph_cancel = 1;
constexpr int command_copy_text = 11219;
constexpr uint32_t button_modifier_mask = 7;
// The setting that hides the pictures of captioned buttons.
constexpr int setting_no_button_icons = 86;
// Elements a button draws with.
constexpr int element_button_text = 24;
constexpr int element_fixed_black = 58;
constexpr int element_default_button_border = 78;
constexpr int element_meter_fg = 80;
// Where the icon stands beside the label (icon_position).
enum ButtonIconPosition : int32_t {
  button_icon_left = 0,
  button_icon_above = 1,
  button_icon_right = 2,
  button_icon_below = 3,
};
// How long the keyboard's click shows the button down, and then up.
constexpr uint32_t button_click_show_ms = 100;

// The window's side of a press. A plug point the program fills: the form
// window's handlers (controls_window_hooks_install, run by
// form_window_handlers_install) put FormWindow::button_pressed_hook in.
struct ButtonWindowHooks {
  bool (*button_pressed_hook)(FormWindow* window, Control* button) = nullptr;
};
extern ButtonWindowHooks button_window_hooks;

class ButtonControl : public Control {
 public:
  ButtonControl();

  // ---- caption ----
  bool text_set(const char* text) override;
  bool text_set_w(const wchar_t* text) override;
  String text_get() override { return caption; }
  void hotkey_set(int character) override { hotkey = character; }
  bool hotkey_handle(int key) override;

  // ---- set-ups ----
  void ok_setup();
  void cancel_setup();
  // Caption, a borrowed picture, the plain command and the balloon text.
  void setup(const char* text, Picture* image, int command, const char* balloon);
  // "Help": a press opens the help at the topic.
  void help_setup(const char* topic);
  void default_set(bool on);

  // ---- pressing ----
  // The first step of a press; true ends it.
  virtual bool press_hook(int modifiers) { return false; }
  void press(int modifiers);
  void click(int modifiers);
  void pressed_set(bool down, int modifiers);
  bool is_pressed() const { return (button_state & button_down) != 0; }
  bool is_flat() const { return (flags & (control_transparent | control_inactive_look)) != 0; }
  // Enter or Space without modifiers: clicks, or holds an auto-repeating
  // button down while the key is held.
  bool key_down(int key, int modifiers) override;
  bool mouse_left_down(int x, int y, int keys) override;
  bool mouse_left_up(int x, int y, int keys) override;
  bool mouse_left_click(int x, int y, int keys) override;
  bool mouse_left_double(int x, int y, int keys) override;
  void mouse_enter(int x, int y, int keys) override;
  void mouse_leave() override;
  bool mouse_move(int x, int y, int keys) override;
  void focus_changed(bool gained) override;
  void enable_changed(bool enabled) override;
  void tick() override;

  // ---- copying the caption (command_copy_text) ----
  // With button_copy_menu: "Copy text to clipboard".
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  bool menu_command(int command) override;
  bool text_copy();

  // ---- look and size (button_look.cpp) ----
  void margins_set();
  void fixed_wide_set();
  // The glyph-button look: a large icon above a small caption, no face.
  void glyph_style_set();
  void glyph_set(int n);
  bool icon_shown();
  bool picture_shown();
  int icon_width_get();
  int glyph_size_get();
  int half_gap_get();
  void client_rect_calc() override;
  void metrics_update(int options) override;
  void window_set_after() override;
  void text_style_refresh() override;
  int inner_height_get() override;
  int height_preferred_get(int available_width) override;
  int width_preferred_get() override;
  bool value_is_default() override { return true; }

  // ---- drawing (button_draw.cpp) ----
  bool drawn_pressed() const;
  void draw(Canvas& canvas) override;

  // ---- hot fade ----
  void hot_set(int8_t value) override;
  double hot_factor();
  // Back to cold at once.
  void hot_reset();

  // ---- fields ----
  String caption;
  String label_text;
  float text_factor = 1.0f;
  uint32_t button_state = 0;
  int32_t line_count = 1;
  int32_t command_plain = command_not_running;
  int32_t command_shift = command_not_running;
  int32_t command_control = command_not_running;
  int32_t command_alt = command_not_running;
  int32_t command_double = command_not_running;
  uint32_t click_modifier_mask = button_modifier_mask;
  int32_t hotkey = 0;
  double fill_fraction = 0.0;
  int32_t repeat_delay = 400;
  int32_t repeat_interval = 0;
  bool marching_hover = false;
  int32_t label_mode = 1;
  uint32_t repeat_tick = 0;
  int32_t pressed_look = 1;
  uint32_t hot_tick = 0;
  int32_t hot_state = 0;
  TextBox label;
  float icon_inset = 0.04f;
  int32_t icon_position = button_icon_left;
  float icon_height_scale = 1.0f;
  float icon_width_scale = 1.0f;
  OwnedPtr<Picture> picture;
  int32_t glyph = 0;
  Rect icon_rect{0, 0, -1, -1};
  Rect label_rect{0, 0, -1, -1};
  int32_t label_width = 0;

 private:
  void label_text_apply(int encoding);
  void label_layout(const Rect& r);
  void icon_place(Rect& r);
  // Drawing steps: false from face_draw when the face could not be filled.
  bool face_draw(Canvas& canvas, bool pressed, double f, Color& label_color);
  void icon_draw(Canvas& canvas, bool pressed, double f, Color color);
  void caption_draw(Canvas& canvas, bool pressed, Color color, const Rect& filled);
  // Repaints the window at once and holds the look for a moment.
  void press_shown();
};

// A run of buttons built together.
struct ButtonArray {
  ButtonArray() = default;
  ButtonArray(const ButtonArray&) = delete;
  ButtonArray& operator=(const ButtonArray&) = delete;
  ~ButtonArray() { delete[] buttons; }
  // Destroys the old buttons and builds n new ones (none for n < 1; count 0
  // when they cannot be made).
  void resize(int n);
  int32_t count = 0;
  ButtonControl* buttons = nullptr;
};
