// The key paths of a window: key-down and key-up translation, the dispatch
// chain with the built-in window keys, and the window's accelerators.
#include "qx/window/input_hooks.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/window_base.h"
#include "qx/window/window_settings.h"

namespace {

// Scale of the window image that Ctrl+Alt+F5 copies.
constexpr double image_copy_scale = 1.0;
// Control font step of Ctrl+keypad + and -, in points.
constexpr double font_size_step = 0.5;
// Share of the window size that Shift+F6 and Shift+F7 add or take away.
constexpr double resize_fraction = 0.05;
// Reasons given to minimise and maximise by the keys.
constexpr int key_change_reason = 32;
// Both half-window reasons contain the 0x20 of key_change_reason plus a bit for the side.
constexpr int reason_left_half = 0x22;
constexpr int reason_right_half = 0x24;
// The high state bit of a window that Escape closes.
constexpr uint64_t state_high_escape_closes = 0x2ull << 32;
// The bytes that keep Ctrl+F6 and Shift+F6/F7 from the window.
constexpr int minimize_shortcut_byte = 0;
constexpr int resize_shortcut_byte = 1;

// The keypad codes from 0 to + are consecutive (0x17 to 0x21 above the base), so one range test
// covers them. Keypad minus, at 0x22, lies outside.
constexpr int32_t alt_code_first = key_keypad_0;     // keypad 0
constexpr int32_t alt_code_last = key_keypad_plus;   // keypad +
// Both bounds are exclusive: 33 to 255 can be mnemonics. Space is left for the window menu, and
// the codes of special keys are far above.
constexpr int32_t mnemonic_above = 32;
constexpr int32_t mnemonic_below = 256;

// The window keeps F4 (no Alt+F4 or Ctrl+F4 close): state 0x80, high state
// 0x4, or the close-disabled bit itself (an override of close_disabled does
// not count here).
bool keeps_f4_for_keys(const WindowBase* w) {
  return w->state_has(state_close_disabled_80 | state_high_close_static | state_close_disabled);
}

void font_size_add(double points) {
  // An installed hook replaces the settings store's own change; the two never both run.
  if (input_hooks().font_size_add)
    input_hooks().font_size_add(points);
  else
    window_settings_store().control_font_size_add(points);
}

// Drops the key messages still waiting for the thread.
void pending_keys_discard() {
  // A null window covers all windows of this thread. Without this, repeats queued while the font
  // changed would each step the size again.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
}

// handled ends key_dispatch with true and not_handled ends it with false, while unhandled_step
// goes on to key_unhandled.
enum class Builtin { handled, not_handled, unhandled_step };

Builtin builtin_keys(WindowBase* w, int32_t key, uint32_t flags) {
  const InputHooks& hooks = input_hooks();
  // Mouse-button bits are masked off, and the cases match exact modifier combinations, so
  // Ctrl+Shift+F4 is not treated as Ctrl+F4.
  switch (flags & input_modifier_mask) {
    case input_alt:
      // The menu bar is asked before the fixed Alt keys, and the key counts as handled only if the
      // hook accepts it. During an Alt code the hook is not called.
      if (key > mnemonic_above && key < mnemonic_below && w->menu_bar && !pending_alt_get() &&
          hooks.menu_bar_mnemonic && hooks.menu_bar_mnemonic(w, key))
        return Builtin::handled;
      if (key == key_f5) {
        w->refresh_all();
        return Builtin::handled;
      }
      if (key == key_space) {
        if (hooks.window_menu_show) hooks.window_menu_show(w);
        return Builtin::handled;
      }
      if (key == key_f4) {
        // A refused Alt+F4 skips key_unhandled, whereas a refused Ctrl+F4 below still reaches it.
        if (keeps_f4_for_keys(w)) return Builtin::not_handled;
        w->close(0);
        return Builtin::handled;
      }
      // Only the flag is set. The key is still reported as not handled, so key_dispatch returns
      // false for it.
      if (key >= alt_code_first && key <= alt_code_last) pending_alt_set(true);
      return Builtin::not_handled;
    case input_ctrl:
      switch (key) {
        case key_f4:
          if (keeps_f4_for_keys(w)) return Builtin::unhandled_step;
          w->close(0);
          return Builtin::handled;
        case key_f6:
          // A refused minimise still counts as handled, so the key does not travel further.
          if (!w->state_has(state_no_minimize) && !w->key_text_hidden[minimize_shortcut_byte])
            w->minimize_set(true, key_change_reason);
          return Builtin::handled;
        case key_f7:
          // Toggles: a window already maximised or docked is restored.
          if (!w->state_has(state_no_maximize))
            w->maximize_set_guarded(!w->is_maximized_or_docked(), key_change_reason);
          return Builtin::handled;
        case key_keypad_plus:
        case key_keypad_minus:
          font_size_add(key == key_keypad_plus ? font_size_step : -font_size_step);
          pending_keys_discard();
          return Builtin::handled;
        default:
          return Builtin::unhandled_step;
      }
    case input_shift:
      if (key == key_f6 || key == key_f7) {
        bool grow = key == key_f6;
        // Growing and shrinking are barred by separate state bits, while the hidden-shortcut byte
        // bars both.
        bool refused = w->state_has(grow ? state_no_maximize_800 : state_no_maximize_1000) ||
                       w->key_text_hidden[resize_shortcut_byte];
        if (!refused && hooks.resize_by_fraction)
          hooks.resize_by_fraction(w, grow ? resize_fraction : -resize_fraction);
        return Builtin::handled;
      }
      return Builtin::unhandled_step;
    case input_ctrl | input_alt:
      switch (key) {
        case key_f5:
          if (hooks.image_copy) hooks.image_copy(w, image_copy_scale);
          return Builtin::handled;
        case key_f6:
          w->maximize_set_guarded(true, reason_left_half);
          return Builtin::handled;
        case key_f7:
          w->maximize_set_guarded(true, reason_right_half);
          return Builtin::handled;
        default:
          return Builtin::unhandled_step;
      }
    case input_modifier_mask:
      if (key == key_f5) {
        w->settings_save_all();
        return Builtin::handled;
      }
      return Builtin::unhandled_step;
    case 0:
      if (key == key_escape) {
        // An open popup takes Escape first, so a window that Escape closes needs a second press
        // after its popup is gone.
        if (hooks.popup_innermost && hooks.popup_innermost() && hooks.popup_close_active) {
          hooks.popup_close_active();
          return Builtin::handled;
        }
        if (w->state_has(state_high_escape_closes)) {
          w->close(0);
          return Builtin::handled;
        }
        return Builtin::unhandled_step;
      }
      // The capture does not use up the key: it still goes on to key_unhandled.
      if (key == key_print_screen && hooks.image_capture) hooks.image_capture(w);
      return Builtin::unhandled_step;
    default:
      return Builtin::unhandled_step;
  }
}

}  // namespace

// A closing window swallows keys by returning true, and the balloon hook comes before translation.
// False from key_translate includes character keys without Ctrl or Alt, which arrive as WM_CHAR
// instead.
bool WindowBase::key_down(uint32_t virtual_key) {
  if (state_has(state_closing)) return true;
  if (input_hooks().balloon_key && input_hooks().balloon_key(this)) return true;
  Keystroke k;
  if (!key_translate(virtual_key, true, &k)) return false;
  return key_dispatch(k.key, k.flags);
}

bool WindowBase::key_up(uint32_t virtual_key) {
  if (state_has(state_closing)) return true;
  Keystroke k;
  if (!key_translate(virtual_key, false, &k)) return false;
  // Windows sends no key-down message for Print Screen, so its release runs the full dispatch
  // chain. Other releases go only to key_hook.
  if (virtual_key == VK_SNAPSHOT) return key_dispatch(k.key, k.flags);
  return key_hook(k.key, static_cast<int>(k.flags));
}

bool WindowBase::key_dispatch(int32_t key, uint32_t flags) {
  WindowBase* target = this;
  for (;;) {
    // Checked again after each redirection. With a popup open the first pass moves to it, and the
    // second finds the same popup and leaves the loop.
    if (!is_alive(target) || target->state_has(state_closing)) return false;
    WindowBase* popup = input_hooks().popup_innermost ? input_hooks().popup_innermost() : nullptr;
    if (popup && popup != target && is_alive(popup)) {
      target = popup;
      continue;
    }
    break;
  }
  int f = static_cast<int>(flags);
  if (target->key_first(key, f)) return true;
  // The handler may have destroyed the window. The key then counts as used, and nothing may touch
  // the target any more.
  if (!is_alive(target)) return true;
  // 0 can mean no match because valid command ids start at 1. An accelerator runs its command at
  // once, while a shortcut posts it.
  if (int command = target->accelerator_find(key, flags)) {
    target->on_command(command, 0);
    return true;
  }
  if (shortcut_post(target, key, flags)) return true;
  switch (builtin_keys(target, key, flags)) {
    case Builtin::handled: return true;
    case Builtin::not_handled: return false;
    case Builtin::unhandled_step: break;
  }
  // A built-in key may run hooks that destroy the window, so it is checked once more before the
  // last call.
  if (!is_alive(target)) return true;
  return target->key_unhandled(key, f);
}

void WindowBase::accelerator_add(int32_t key, uint32_t flags, int command) {
  if (!command_id_is_valid(command)) return;
  // The buckets are set up on the first valid accelerator, so windows without any need none.
  if (accelerators.bucket_count() == 0) accelerators.clear(accelerator_buckets);
  accelerators.set(accelerator_key(key, flags), command);
}

void WindowBase::accelerator_help_add() { accelerator_add(key_f1, 0, command_help); }

int WindowBase::accelerator_find(int32_t key, uint32_t flags) {
  // The flags must match exactly: Ctrl+F5 is looked up as 0x1000000F00000002.
  int32_t* command = accelerators.value_find(accelerator_key(key, flags));
  return command ? *command : 0;
}
