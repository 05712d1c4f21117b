// ButtonControl: caption, press route, states, auto-repeat, hot fade
// (button.h).
#include "qx/controls/button.h"

#include "qx/controls/caption_markup.h"
#include "qx/controls/form_window.h"
#include "qx/system/busy_state.h"
#include "qx/system/sound.h"
#include "qx/system/ticks.h"

ButtonWindowHooks button_window_hooks;

namespace {
constexpr int element_button_background = 23;
constexpr int element_button_text = 24;
constexpr double hot_lightness = 0.14;
}  // namespace

ButtonControl::ButtonControl() {
  kind = control_kind_button;
  flags2 |= control2_whole_rect_hits;
  hot_mode = 2;
  background_element = hot_background_element = element_button_background;
  text_element = hot_text_element = element_button_text;
}

// ---- caption ----

bool ButtonControl::text_set(const char* text) {
  caption = String(text ? text : "");
  label_text = caption_markup(*this, caption);
  if (balloon_title.is_empty()) balloon_title = caption_title(caption);
  if (is_visible()) {
    client_rect_calc();
    invalidate();
  }
  return true;
}

bool ButtonControl::text_set_w(const wchar_t* text) {
  if (!text) text = L"";
  caption = String();
  caption.append_w(text);
  label_text = caption_markup_w(*this, text);
  if (balloon_title.is_empty()) balloon_title = caption_title_w(text);
  if (is_visible()) {
    client_rect_calc();
    invalidate();
  }
  return true;
}

bool ButtonControl::hotkey_handle(int key) {
  if (key != hotkey || hotkey == 0 || !is_visible_enabled()) return false;
  click(0);
  return true;
}

// ---- set-ups ----

void ButtonControl::ok_setup() {
  text_set("OK");
  command_plain = command_button_ok;
}

void ButtonControl::cancel_setup() {
  text_set("Cancel");
  command_plain = command_button_cancel;
}

void ButtonControl::default_set(bool on) {
  if (on) button_state |= button_default;
  else button_state &= ~button_default;
}

// ---- pressing ----

void ButtonControl::press(int modifiers) {
  if (press_hook(modifiers)) return;
  if (button_state & button_help) {
    help_open_default();
    return;
  }
  int command;
  switch (modifiers & button_modifier_mask) {
    case modifier_shift: command = command_shift; break;
    case modifier_ctrl: command = command_control; break;
    case modifier_alt: command = command_alt; break;
    default: command = command_plain; break;
  }
  for (Control* o = owner(); o; o = o->owner())
    if (o->button_pressed(this)) return;
  if (window && button_window_hooks.button_pressed_hook && button_window_hooks.button_pressed_hook(window, this)) return;
  if (window && command != command_not_running) window->command_post(command);
}

void ButtonControl::click(int modifiers) {
  // The keyboard's press: shown down and up around the press by the
  // painting code (100 ms each way unless flat).
  if (flags & control_disabled) {
    sound_play_error();
    return;
  }
  press(modifiers);
}

void ButtonControl::pressed_set(bool down, int modifiers) {
  if (down == is_pressed()) return;
  if (down) button_state |= button_down;
  else button_state &= ~button_down;
  if (!is_flat()) invalidate();
  if (repeat_interval <= 0) return;
  if (down) {
    repeat_tick = tick_now() + repeat_delay - repeat_interval;
    press(modifiers);
    press_state |= button_repeat_ticks;
  } else {
    press_state &= ~button_repeat_ticks;
  }
}

bool ButtonControl::mouse_left_down(int x, int y, int keys) {
  if (flags & control_disabled) {
    sound_play_error();
    return true;
  }
  int modifiers = ((keys & MK_SHIFT) ? modifier_shift : 0) | ((keys & MK_CONTROL) ? modifier_ctrl : 0);
  if (static_cast<uint32_t>(modifiers) & click_modifier_mask) return true;  // refused
  if (button_state & button_click_focuses) focus_set(true);
  if (button_state & button_toggle) {
    bool down = !is_pressed();
    pressed_set(down, modifiers);
    press(modifiers);
    return true;
  }
  if (button_state & button_latched) {
    button_state &= ~button_down;
    pressed_set(true, modifiers);
    if (repeat_interval <= 0) press(modifiers);
    return true;
  }
  pressed_set(true, modifiers);
  return true;
}

bool ButtonControl::mouse_left_up(int x, int y, int keys) {
  if (button_state & (button_toggle | button_latched)) return true;
  if (!is_pressed()) return false;
  bool repeating = repeat_interval > 0;
  pressed_set(false, 0);
  if (!repeating && x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom) {
    int modifiers = ((keys & MK_SHIFT) ? modifier_shift : 0) | ((keys & MK_CONTROL) ? modifier_ctrl : 0);
    press(modifiers);
  }
  return true;
}

void ButtonControl::focus_changed(bool gained) {
  if (!gained && is_pressed() && !(button_state & (button_toggle | button_latched))) pressed_set(false, 0);
}

void ButtonControl::tick() {
  if (press_state & button_fade_ticks) {
    if (hot_state == 2 || hot_state == 3) hot_factor();
    else press_state &= ~button_fade_ticks;
    invalidate();
  }
  if (!(press_state & button_repeat_ticks)) return;
  bool held = mouse_primary_button_down() || async_key_down(VK_SPACE) || async_key_down(VK_RETURN);
  if (repeat_interval > 0 && is_pressed() && held && !(flags & control_disabled)) {
    if (static_cast<int32_t>(tick_now() - repeat_tick) >= repeat_interval) {
      repeat_tick = tick_now();
      press(async_key_down(VK_SHIFT) ? modifier_shift : 0);
    }
  } else {
    press_state &= ~button_repeat_ticks;
    pressed_set(false, 0);
  }
}

// ---- hot fade ----

void ButtonControl::hot_set(int8_t value) {
  Control::hot_set(value);
  if (hot_mode != 2) return;
  if (value) {
    if ((flags & control_disabled) || hot_state == 1 || hot_state == 2) return;
    if (button_state & button_no_hot_fade) {
      hot_state = 1;
    } else {
      hot_state = 2;
      hot_tick = tick_now();
      press_state |= button_fade_ticks;
    }
  } else {
    if (hot_state != 1 && hot_state != 2) return;
    if (button_state & button_no_hot_fade) {
      hot_state = 0;
    } else {
      hot_state = 3;
      hot_tick = tick_now();
      press_state |= button_fade_ticks;
    }
  }
  invalidate();
}

double ButtonControl::hot_factor() {
  if (hot_state == 1) return 1.0 + hot_lightness;
  if (hot_state != 2 && hot_state != 3) return 1.0;
  double elapsed = ticks_since(hot_tick);
  double x = elapsed * (hot_state == 2 ? 0.004 : 0.002);
  if (x > 1) {
    hot_state = hot_state == 2 ? 1 : 0;
    press_state &= ~button_fade_ticks;
    return hot_state == 1 ? 1.0 + hot_lightness : 1.0;
  }
  return hot_state == 2 ? 1.0 + hot_lightness * x : 1.0 + hot_lightness * (1 - x);
}
