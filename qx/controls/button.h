// ButtonControl: the push button. A caption with a backquote hotkey, a press
// route (hook, help, command by modifiers, the owners, the window, the post),
// toggle and latched states, auto-repeat on the window's ticks and the hot
// fade. Drawing and the label layout belong to the painting code.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/control.h"
#include "qx/controls/key_modifiers.h"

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
constexpr int command_copy_text = 11219;
constexpr uint32_t button_modifier_mask = 7;

// The window's side of a press, filled by the window hosting code.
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
  void default_set(bool on);

  // ---- pressing ----
  // The first step of a press; true ends it.
  virtual bool press_hook(int modifiers) { return false; }
  void press(int modifiers);
  void click(int modifiers);
  void pressed_set(bool down, int modifiers);
  bool is_pressed() const { return (button_state & button_down) != 0; }
  bool is_flat() const { return (flags & (control_transparent | control_inactive_look)) != 0; }
  bool mouse_left_down(int x, int y, int keys) override;
  bool mouse_left_up(int x, int y, int keys) override;
  void focus_changed(bool gained) override;
  void tick() override;

  // ---- hot fade ----
  void hot_set(int8_t value) override;
  double hot_factor();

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
};
