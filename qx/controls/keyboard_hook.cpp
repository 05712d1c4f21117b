// The form windows' keyboard hook procedure.
#include "qx/controls/keyboard_hook.h"

#include "qx/controls/form_window.h"
#include "qx/system/busy_state.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_commands.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_system.h"

namespace {

constexpr WPARAM vk_down = 0x28;
constexpr WPARAM vk_delete = 0x2E;
constexpr WPARAM vk_f1 = 112;
constexpr WPARAM vk_f12 = 123;
constexpr LRESULT key_swallowed = 1;

// Tells "nothing posted yet" apart from a post at tick 0; without it, a first press at a tick
// count of 250 or less would be dropped.
bool last_post_known = false;
uint32_t last_post_tick = 0;

bool windows_key_held() { return async_key_down(VK_LWIN) || async_key_down(VK_RWIN); }

// Bit 31 of a keyboard hook's lParam is the transition state, set while the key is being released.
bool is_release(LPARAM key_data) { return (static_cast<uint32_t>(key_data) & 0x80000000u) != 0; }

// Windows+Down: the main window's minimise command (unmaximise when
// maximised or docked), at most once per keyboard_hook_repeat_ms; a release
// posts nothing.
void windows_down(LPARAM key_data) {
  if (is_release(key_data)) return;
  auto* main = dynamic_cast<FormWindow*>(window_from_hwnd(window_main_handle()));
  if (!main || !WindowBase::is_alive(main) || !main->is_interactive()) return;
  uint32_t now = window_tick_count();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
  // 32 ms. A held key repeats its presses, and those within the interval end here.
  if (last_post_known && now - last_post_tick <= keyboard_hook_repeat_ms) return;
  last_post_known = true;
  last_post_tick = now;
  main->command_post(main->is_maximized_or_docked() ? command_unmaximize : command_minimize);
}

// The first framework window from the focus up through the parents.
WindowBase* framework_window_of_focus() {
  // The focus may sit in a native child that has no framework window, so the walk climbs until a
  // handle is known. With no focus in this thread, GetFocus gives null and the result is null.
  for (HWND h = GetFocus(); h; h = GetParent(h))
    if (WindowBase* w = window_from_hwnd(h)) return w;
  return nullptr;
}

// F1 to F12 and Delete: true when the key went to the outermost window.
bool routed_key(WPARAM virtual_key, LPARAM key_data) {
  WindowBase* found = framework_window_of_focus();
  if (!found || !found->hook_keys_wanted()) return false;
  auto* form = dynamic_cast<FormWindow*>(found);
  if (!form || !form->is_interactive()) return false;
  Control* focus = form->focus_control;
  if (!focus || !control_is_alive(focus) || !focus->hooked_key_wanted(static_cast<ControlArg>(virtual_key)))
    return false;
  // GA_ROOT follows parents but not owners, so an owned popup counts as its own outermost window.
  HWND outer = GetAncestor(form->hwnd, GA_ROOT);
  if (!outer) outer = form->hwnd;
  WindowBase* outer_window = window_from_hwnd(outer);
  if (!outer_window || !WindowBase::is_alive(outer_window) || !IsWindowEnabled(outer)) return false;
  // GetLastActivePopup returns the window itself unless a popup it owns was active last. In that
  // case the key is not routed past the popup.
  if (GetLastActivePopup(outer) != outer) return false;
  UINT message = is_release(key_data) ? key_up_message() : key_down_message();
  if (!message) return false;
  // Posted rather than sent, so the hook returns without waiting for the receiver. key_data goes
  // along unchanged, with its repeat count and state bits.
  PostMessageW(outer, message, virtual_key, key_data);
  return true;
}

}  // namespace

LRESULT form_keyboard_hook(int code, WPARAM virtual_key, LPARAM key_data) {
  // Negative codes must be passed on, and HC_NOREMOVE reports a message that was only peeked at.
  // Acting on it would handle the same key twice.
  if (code != HC_ACTION || input_is_suspended()) return keyboard_hook_next(code, virtual_key, key_data);
  if (virtual_key == vk_down && windows_key_held()) {
    windows_down(key_data);
    // A non-zero result keeps the key from the target window. This also holds when windows_down
    // posted nothing, as for a release or a repeat that came too soon.
    return key_swallowed;
  }
  if (((virtual_key >= vk_f1 && virtual_key <= vk_f12) || virtual_key == vk_delete) &&
      routed_key(virtual_key, key_data))
    return key_swallowed;
  return keyboard_hook_next(code, virtual_key, key_data);
}

void form_keyboard_hook_install() { keyboard_hook_procedure_set(form_keyboard_hook); }

void form_keyboard_hook_reset() {
  last_post_known = false;
  last_post_tick = 0;
}
