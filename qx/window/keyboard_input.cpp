// Key translation, the current input flags, the pending-Alt flag and the
// shortcut list.
#include "qx/window/keyboard_input.h"

#include "qx/containers/list.h"
#include "qx/system/busy_state.h"
#include "qx/window/window_base.h"

namespace {

// One flag for the whole process, not one for each window.
bool pending_alt = false;

struct Shortcut {
  int32_t key = 0;
  uint32_t flags = 0;
  int command = 0;
};

List<Shortcut>& shortcut_list() {
  static auto* list = new List<Shortcut>;
  return *list;
}

}  // namespace

bool key_translate(uint32_t vk, bool key_down_mode, Keystroke* out) {
  uint32_t flags = 0;
  if (key_state_control()) flags |= input_ctrl;
  if (key_state_alt()) flags |= input_alt;
  // Taken before Shift is added to the flags, so Shift alone does not count.
  bool ctrl_or_alt = flags != 0;
  bool shift = key_state_shift();

  if (const KeyEntry* pad = keypad_table().value_find(vk)) {
    // Tested before anything is written: on every false return the output stays as it was.
    if (key_down_mode && !ctrl_or_alt && pad->is_character) return false;
    if (shift) flags |= input_shift;
    int32_t key;
    if (ctrl_or_alt) {
      key = pad->alternate;
    } else if (flags == 0 && num_lock_on()) {
      return false;
    } else {
      key = pad->plain;
    }
    *out = Keystroke{key, flags};
    return true;
  }

  const KeyEntry* entry = key_table().value_find(vk);
  if (!entry) return false;
  int32_t key;
  if (ctrl_or_alt) {
    if (shift) flags |= input_shift;
    // A letter is dispatched as its upper-case form whatever Shift says.
    key = (vk >= 'A' && vk <= 'Z') ? entry->shifted : entry->plain;
  } else {
    // Key-up mode skips this test, so releasing A without Ctrl or Alt yields a, or A with Shift.
    if (key_down_mode && entry->is_character) return false;
    if (shift) {
      key = entry->shifted;
      flags |= input_shift;
    } else {
      key = entry->plain;
    }
  }
  *out = Keystroke{key, flags};
  return true;
}

uint32_t input_flags_now() {
  uint32_t flags = 0;
  if (key_state_shift()) flags |= input_shift;
  if (key_state_control()) flags |= input_ctrl;
  if (key_state_alt()) flags |= input_alt;
  if (mouse_primary_button_down()) flags |= input_left_button;
  if (mouse_secondary_button_down()) flags |= input_right_button;
  return flags;
}

bool pending_alt_get() { return pending_alt; }
void pending_alt_set(bool pending) { pending_alt = pending; }

void shortcut_add(int32_t key, uint32_t flags, int command) {
  if (!command_id_is_valid(command)) return;
  // Only an exact repeat is dropped. The same keystroke with another command is added, but
  // shortcut_find returns the earlier one until the list is cleared.
  for (const Shortcut& s : shortcut_list())
    if (s.key == key && s.flags == flags && s.command == command) return;
  *shortcut_list().add_new_node() = Shortcut{key, flags, command};
}

int shortcut_find(int32_t key, uint32_t flags) {
  for (const Shortcut& s : shortcut_list())
    if (s.key == key && s.flags == flags) return s.command;
  // 0 cannot be a listed command, because shortcut_add accepts only valid ids.
  return 0;
}

bool shortcut_post(WindowBase* window, int32_t key, uint32_t flags) {
  int command = shortcut_find(key, flags);
  if (!command) return false;
  // With a null window nothing is posted, but the match still returns true. The command runs later
  // from the message queue, not inside this call.
  if (window) window->command_post(command);
  return true;
}

int shortcut_count() { return shortcut_list().count; }
void shortcuts_clear() { shortcut_list().clear(); }
