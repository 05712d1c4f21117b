// ButtonControl: caption, press route, states, auto-repeat, hot fade
// (button.h).
#include "qx/controls/button.h"

#include <new>

#include "qx/controls/caption_markup.h"
#include "qx/controls/form_window.h"
#include "qx/system/busy_state.h"
#include "qx/system/clipboard.h"
#include "qx/system/process.h"
#include "qx/system/sound.h"
#include "qx/system/ticks.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/window_settings.h"

// Implements a push button from its caption to the command it sends. Mouse, key and hotkey
// handlers lead to press, which offers the event to a hook, the owners and the window before
// posting a command. The button_state bits hold what the button is and whether it is down, while
// the press_state bits say which timed work tick has to do: auto-repeat, the hot fade or the
// marching hover. A press can run code that deletes the button, so control_is_alive is checked
// before members are used afterwards.
ButtonWindowHooks button_window_hooks;

namespace {
constexpr int element_button_background = 23;
// How much a fully hot button is raised above the normal factor of 1.0, so hot_factor ends at
// 1.14.
constexpr double hot_lightness = 0.14;
}  // namespace

ButtonControl::ButtonControl() {
  kind = control_kind_button;
  flags2 |= control2_whole_rect_hits;
  hot_mode = 2;
  background_element = hot_background_element = element_button_background;
  text_element = hot_text_element = element_button_text;
  margins_set();
  label.justification_set(justification_centre);
  label.escape = '\\';
}

// ---- caption ----

bool ButtonControl::text_set(const char* text) {
  // A null text counts as empty. balloon_title is filled just while it is empty, so a later
  // caption does not replace a title already there.
  caption = String(text ? text : "");
  label_text = caption_markup(*this, caption);
  label_text_apply(text_box_8bit);
  if (balloon_title.is_empty()) balloon_title = caption_title(caption);
  if (is_visible()) {
    client_rect_calc();
    invalidate();
  }
  return true;
}

bool ButtonControl::text_set_w(const wchar_t* text) {
  if (!text) text = L"";
  // Cleared first because append_w adds to what is there. caption keeps a leading byte-order mark;
  // the label and the balloon title are made without it.
  caption = String();
  caption.append_w(text);
  // A leading byte-order mark says the text is UTF-16: it is not drawn
  // (fonts without a zero-width glyph for it show a box instead).
  const wchar_t* shown = text[0] == 0xFEFF ? text + 1 : text;
  label_text = caption_markup_w(*this, shown);
  label_text_apply(text_box_utf16);
  if (balloon_title.is_empty()) balloon_title = caption_title_w(shown);
  if (is_visible()) {
    client_rect_calc();
    invalidate();
  }
  return true;
}

// A hotkey of 0 means none. For a hidden or disabled button the key is reported as not handled.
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

void ButtonControl::setup(const char* text, Picture* image, int command, const char* balloon) {
  text_set(text);
  picture.assign_borrowed(image);
  command_plain = command;
  balloon_text = String(balloon ? balloon : "");
}

void ButtonControl::help_setup(const char* topic) {
  text_set("Help");
  // With this bit set, press opens help before it looks at any command, so none is set here.
  button_state |= button_help;
  help_topic = String(topic ? topic : "");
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
  // The modifiers must match exactly: Shift and Ctrl together fall to the default and give the
  // plain command.
  switch (modifiers & button_modifier_mask) {
    case modifier_shift: command = command_shift; break;
    case modifier_ctrl: command = command_control; break;
    case modifier_alt: command = command_alt; break;
    default: command = command_plain; break;
  }
  // Owners are asked from the nearest outwards, and the first to return true ends the route; the
  // window's hook and the command come after them.
  for (Control* o = owner(); o; o = o->owner())
    if (o->button_pressed(this)) return;
  if (window && button_window_hooks.button_pressed_hook && button_window_hooks.button_pressed_hook(window, this)) return;
  if (window && command != command_not_running) window->command_post(command);
}

void ButtonControl::click(int modifiers) {
  if (flags & control_disabled) {
    sound_play_error();
    return;
  }
  if (!window || is_pressed()) return;
  if (repeat_interval > 0) {
    // The difference is taken as signed, so a repeat_tick that lies ahead of the clock counts as
    // not yet due.
    if (static_cast<int32_t>(tick_now() - repeat_tick) < repeat_interval) return;
    repeat_tick = tick_now();
  }
  // The keyboard's press is shown down, then up, 100 ms each.
  if (!is_flat()) {
    pressed_set(true, 0);
    press_shown();
    // Showing the press can let other code run, so the button and its window are checked before
    // going on.
    if (!control_is_alive(this) || !window) return;
    // Toggle and latched buttons stay down after the click.
    if (!(button_state & (button_toggle | button_latched))) {
      pressed_set(false, 0);
      press_shown();
      if (!control_is_alive(this) || !window) return;
    }
  }
  press(modifiers);
}

void ButtonControl::press_shown() {
  // Paints at once, since the sleep blocks the thread and the change would otherwise not be seen
  // in time.
  if (window && window->hwnd) UpdateWindow(window->hwnd);
  sleep_ms(button_click_show_ms);
}

void ButtonControl::pressed_set(bool down, int modifiers) {
  // Makes repeated calls harmless, so handlers may release the button without asking whether it is
  // down.
  if (down == is_pressed()) return;
  if (down) button_state |= button_down;
  else button_state &= ~button_down;
  if (!is_flat()) invalidate();
  if (repeat_interval <= 0) return;
  if (down) {
    // Set so that the first repeat waits for the full delay: with a delay of 400 and an interval
    // of 50, repeat_tick is 350 ahead and tick finds the repeat due after 400.
    repeat_tick = tick_now() + repeat_delay - repeat_interval;
    press(modifiers);
    // The press just made may have deleted the button.
    if (control_is_alive(this)) press_state_set(button_repeat_ticks);
  } else {
    press_state_clear(button_repeat_ticks);
  }
}

bool ButtonControl::key_down(int key, int modifiers) {
  if ((modifiers & button_modifier_mask) || (key != VK_RETURN && key != VK_SPACE)) return false;
  // An auto-repeat button is just put down here, which presses it once; tick repeats the press and
  // notices when the key is let go.
  if (repeat_interval > 0) pressed_set(true, 0);
  else click(0);
  return true;
}

// ---- mouse ----
// Mouse flags carry the modifiers in their low three bits (Shift 1, Ctrl 2,
// Alt 4) and the held left button as input_left_button.

bool ButtonControl::mouse_left_down(int x, int y, int keys) {
  if (flags & control_disabled) {
    sound_play_error();
    return false;
  }
  int modifiers = keys & static_cast<int>(button_modifier_mask);
  // A second click on a toggle that is down releases it. A latched button does not take this
  // branch and stays down.
  if ((button_state & (button_toggle | button_latched)) == button_toggle && is_pressed()) pressed_set(false, modifiers);
  else pressed_set(true, modifiers);
  if (!control_is_alive(this)) return true;
  if (Control* o = owner()) o->subcontrol_event(reinterpret_cast<ControlArg>(this));
  return true;
}

bool ButtonControl::mouse_left_up(int x, int y, int keys) {
  if (flags & control_disabled) return false;
  if (button_state & (button_toggle | button_latched)) return true;
  pressed_set(false, 0);
  return true;
}

bool ButtonControl::mouse_left_click(int x, int y, int keys) {
  if ((flags & control_disabled) || (static_cast<uint32_t>(keys) & click_modifier_mask)) return false;
  if (button_state & button_click_focuses) {
    focus_set(true);
    if (!control_is_alive(this)) return true;
  }
  // An auto-repeat button was already pressed when it went down, so a press here would count
  // twice.
  if (repeat_interval <= 0) press(keys & static_cast<int>(button_modifier_mask));
  return true;
}

bool ButtonControl::mouse_left_double(int x, int y, int keys) {
  if (command_double == command_not_running || (flags & control_disabled) ||
      (static_cast<uint32_t>(keys) & click_modifier_mask))
    return false;
  if (window) window->command_post(command_double);
  return true;
}

void ButtonControl::mouse_enter(int x, int y, int keys) {
  if (marching_hover) press_state_set(button_march_ticks);
}

void ButtonControl::mouse_leave() {
  if (press_state & button_march_ticks) {
    press_state_clear(button_march_ticks);
    invalidate();
  }
  // Leaving the button releases it, so that letting go of the mouse elsewhere does not leave it
  // down.
  if (!(button_state & (button_toggle | button_latched))) pressed_set(false, 0);
}

bool ButtonControl::mouse_move(int x, int y, int keys) {
  // The button is down but the mouse button is not held, so the release was missed; it is made up
  // for here.
  if (!(button_state & (button_toggle | button_latched)) && !(keys & input_left_button)) pressed_set(false, 0);
  return false;
}

void ButtonControl::focus_changed(bool gained) {
  // The comparison holds only for a plain button that is down; toggle and latched ones keep their
  // state when the focus goes.
  if (!gained && (button_state & (button_down | button_toggle | button_latched)) == button_down) pressed_set(false, 0);
}

void ButtonControl::enable_changed(bool enabled) {
  if (!enabled) {
    hot_reset();
    press_state_clear(button_repeat_ticks | button_march_ticks);
  }
  Control::enable_changed(enabled);
}

// ---- copying the caption ----

bool ButtonControl::context_menu_entries_add(Control* requester, int x, int y) {
  if (button_state & button_copy_menu) menu.item_add("Copy text to clipboard", command_copy_text);
  return false;
}

bool ButtonControl::menu_command(int command) {
  if (command != command_copy_text) return Control::menu_command(command);
  text_copy();
  return true;
}

bool ButtonControl::text_copy() { return clipboard_set_text(text_get(), 0); }

// ---- ticks ----

void ButtonControl::tick() {
  if (press_state & button_march_ticks) invalidate();
  if (press_state & button_fade_ticks) {
    // Called for its side effect: it moves hot_state on and stops the ticks when the fade has run
    // its time.
    if (hot_state == 2 || hot_state == 3) hot_factor();
    else press_state_clear(button_fade_ticks);
    invalidate();
  }
  if (!(press_state & button_repeat_ticks)) return;
  // The keys and the mouse are polled, so a release that sent no event to this button still ends
  // the repeat.
  bool held = mouse_primary_button_down() || async_key_down(VK_SPACE) || async_key_down(VK_RETURN);
  if (repeat_interval > 0 && is_pressed() && held && !(flags & control_disabled)) {
    if (static_cast<int32_t>(tick_now() - repeat_tick) >= repeat_interval) {
      repeat_tick = tick_now();
      // Nothing may touch the button after this call, as the press can delete it.
      press(async_key_down(VK_SHIFT) ? modifier_shift : 0);
    }
  } else {
    press_state_clear(button_repeat_ticks);
    pressed_set(false, 0);
  }
}

// ---- hot fade ----

void ButtonControl::hot_set(int8_t value) {
  // hot_state is 0 when normal, 1 when hot, 2 while fading in and 3 while fading out. Becoming hot
  // during a fade-out starts a new fade-in from its beginning.
  Control::hot_set(value);
  bool tracked = hot_mode == 2 || (hot_mode == 1 && window_setting_bool(setting_separate_hot));
  if (!tracked) return;
  if (value) {
    if ((flags & control_disabled) || hot_state == 1 || hot_state == 2) return;
    if (button_state & button_no_hot_fade) {
      hot_state = 1;
    } else {
      hot_state = 2;
      hot_tick = tick_now();
      press_state_set(button_fade_ticks);
    }
  } else {
    if (hot_state != 1 && hot_state != 2) return;
    if (button_state & button_no_hot_fade) {
      hot_state = 0;
    } else {
      hot_state = 3;
      hot_tick = tick_now();
      press_state_set(button_fade_ticks);
    }
  }
  invalidate();
}

double ButtonControl::hot_factor() {
  if (hot_state == 1) return 1.0 + hot_lightness;
  if (hot_state != 2 && hot_state != 3) return 1.0;
  double elapsed = ticks_since(hot_tick);
  // Fading in takes 250 ticks and fading out 500. After 125 ticks the factor is 1 + 0.14 * 0.5 =
  // 1.07 on the way in and 1 + 0.14 * 0.75 = 1.105 on the way out.
  double x = elapsed * (hot_state == 2 ? 0.004 : 0.002);
  if (x > 1) {
    hot_state = hot_state == 2 ? 1 : 0;
    press_state_clear(button_fade_ticks);
    return hot_state == 1 ? 1.0 + hot_lightness : 1.0;
  }
  return hot_state == 2 ? 1.0 + hot_lightness * x : 1.0 + hot_lightness * (1 - x);
}

// Drops the hot look at once, without a fade.
void ButtonControl::hot_reset() {
  if (hot_state == 0) return;
  hot_state = 0;
  press_state_clear(button_fade_ticks);
  invalidate();
}

// ---- ButtonArray ----

void ButtonArray::resize(int n) {
  // The old buttons are deleted first and nothing is carried over. If the memory cannot be had,
  // the array is left empty with a count of 0, so callers must check count.
  delete[] buttons;
  buttons = nullptr;
  count = 0;
  if (n < 1) return;
  buttons = new (std::nothrow) ButtonControl[n];
  if (buttons) count = n;
}
