// EditboxControl: recording and playing keystroke macros: the key table's
// first step (the hotkeys, and every other key while recording), the
// status texts, the replay through the window's keystroke command as one
// undo step, and the macro manager (editbox.h, editbox_macros.h).
#include <cctype>
#include <cstdio>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_macros.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/message_pump.h"
#include "qx/window/window_commands.h"

namespace {

bool macro_status_bar(EditboxControl* box) {
  return editbox_tool_hooks.status_bar_present && editbox_tool_hooks.status_bar_present(box);
}

void macro_status_set(EditboxControl* box, const String& text) {
  if (editbox_tool_hooks.status_text_set) editbox_tool_hooks.status_text_set(box, text.c_str());
}

// The slot of a digit key: 1 to 9, 0 for slot 10; -1 for another key.
int macro_digit_slot(int key) {
  if (key < '0' || key > '9') return -1;
  return key == '0' ? editbox_macro_hotkey_slot_max : key - '0';
}

// A framework command of the window still waiting in its queue.
bool macro_command_waiting(HWND hwnd) {
  MSG msg;
  return hwnd && PeekMessageW(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_NOREMOVE | PM_NOYIELD);
}

}  // namespace

// The key table's first step: the macro hotkeys; while recording, every
// other key is recorded and then handled as usual.
int EditboxControl::keys_macro(int key, uint32_t mods) {
  if (layout.password) return key_continue;
  int letter = key < 0x80 ? std::toupper(key) : key;
  if (mods == (input_ctrl | input_shift) && letter == 'R') {
    macro_record_toggle(editbox_macro_last_slot);
    return key_handled;
  }
  if (mods == (input_ctrl | input_shift) && letter == 'P') {
    macro_play(editbox_macro_last_slot);
    return key_handled;
  }
  int slot = macro_digit_slot(key);
  if (slot > 0 && mods == input_alt) {
    macro_play(slot);
    return key_handled;
  }
  if (slot > 0 && mods == (input_alt | input_shift)) {
    macro_record_toggle(slot);
    return key_handled;
  }
  if (editbox_macro_recording()) editbox_macro_keystroke_add(key, mods);
  return key_continue;
}

void EditboxControl::macro_record_toggle(int n) {
  if (n < 0 || !window) return;
  if (macro_status_bar(this)) {
    String text;
    if (editbox_macro_recording()) {
      int slot = n == editbox_macro_last_slot ? editbox_macro_recording_slot() : n;
      text.assign("Macro recorded.");
      String hotkey = editbox_macro_play_hotkey(slot);
      if (hotkey.length > 0) {
        text += "  Press ";
        text += hotkey;
        text += " to play the macro.";
      }
    } else {
      text.assign("Macro recording started.  Press Ctrl+Shift+R to stop recording.");
    }
    macro_status_set(this, text);
  }
  editbox_macro_recording_toggle(n);
}

void EditboxControl::macro_play(int n) {
  // A running recording is stored first; then nothing says "played".
  bool stopped = editbox_macro_recording();
  if (stopped) editbox_macro_recording_stop(n);
  EditboxMacroKeys keys;
  if (!editbox_macro_load(n, keys)) return;
  int32_t own_serial = serial;
  macro_keys_play(keys);
  bool alive = control_is_alive(this) && serial == own_serial;
  if (!alive || stopped || keys.empty() || !macro_status_bar(this)) return;
  char text[48];
  if (n == editbox_macro_last_slot)
    std::snprintf(text, sizeof text, "Macro played.");
  else
    std::snprintf(text, sizeof text, "Macro %d played.", n);
  macro_status_set(this, String(text));
}

void EditboxControl::macro_keys_play(const std::vector<Keystroke>& keys) {
  if (keys.empty() || !window) return;
  int32_t own_serial = serial;
  FormWindow* own_window = window;
  undo_push();
  undo_recording_pause();
  for (const Keystroke& k : keys) {
    uintptr_t key = static_cast<uintptr_t>(k.key) & static_cast<uintptr_t>(keystroke_key_mask);
    uintptr_t modifiers = static_cast<uintptr_t>(k.flags & input_modifier_mask) << keystroke_modifier_shift;
    LPARAM parameter = static_cast<LPARAM>(modifiers | key);
    own_window->command_post(command_keystroke, parameter);
  }
  // Every posted keystroke runs before undo recording resumes, so that the
  // macro stays one undo step; input waiting meanwhile is not mixed in.
  HWND hwnd = own_window->hwnd;
  size_t passes_left = keys.size() + 2;
  while (passes_left-- > 0 && WindowBase::is_alive(own_window) && macro_command_waiting(hwnd))
    pump_messages_no_input();
  if (control_is_alive(this) && serial == own_serial && undo_suspend > 0) undo_recording_resume();
}

void EditboxControl::macro_manager_open() {
  if (!is_visible_enabled() || is_read_only()) return;
  editbox_macro_recording_stop(editbox_macro_last_slot);
  if (!editbox_tool_hooks.macro_manager_run) return;
  int32_t own_serial = serial;
  int r = editbox_tool_hooks.macro_manager_run(this);
  if (!control_is_alive(this) || serial != own_serial) return;
  if (r > 0) {
    macro_play(r - 1);
  } else if (r < 0) {
    editbox_macro_recording_toggle(-1 - r);
    if (!macro_status_bar(this))
      message_box("Record Macro", "You are now recording a keystroke macro.  Press Ctrl+Shift+R to stop recording.",
                  0, window, nullptr);
  }
}
