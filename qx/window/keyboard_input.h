// Keyboard input: framework keystrokes, key translation, the current input
// flags, the pending-Alt flag, accelerators and the process-wide shortcut
// list.
//
// A keystroke is a framework key code (a character, or key_code_base + n
// for other keys, see key_tables.h) with modifier flags: input_shift,
// input_ctrl, input_alt. `key_translate` turns a virtual-key code into a
// keystroke with the key tables; the WindowBase operations key_down, key_up
// and key_dispatch (declared in window_base.h, built in key_dispatch.cpp)
// run it down the dispatch chain: an open popup menu, key_first, the
// window's accelerators, the shortcut list, the built-in window keys and
// last key_unhandled.
//
// Invariants: a window's accelerator table and the shortcut list only hold
// command ids for which `command_id_is_valid` holds; the accelerator table
// has at most one command per keystroke. Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/window/key_tables.h"

class WindowBase;

// Modifier and mouse-button flags of input events.
enum InputFlag : uint32_t {
  input_shift = 0x1,
  input_ctrl = 0x2,
  input_alt = 0x4,
  input_left_button = 0x8,
  input_right_button = 0x10,
  input_release = 0x20,
  input_click = 0x40,
  input_double_click = 0x80,
  input_middle_button = 0x100,
  input_double_press = 0x400,
};
constexpr uint32_t input_modifier_mask = input_shift | input_ctrl | input_alt;
// Flags of a held mouse button (a move without them is a free move).
constexpr uint32_t input_button_mask = input_left_button | input_right_button | input_middle_button;

struct Keystroke {
  int32_t key = 0;
  uint32_t flags = 0;
};

// Framework key codes the built-in keys and the controls use.
constexpr int32_t key_insert = key_code_base + 0x1;
constexpr int32_t key_delete = key_code_base + 0x2;
constexpr int32_t key_home = key_code_base + 0x3;
constexpr int32_t key_end = key_code_base + 0x4;
constexpr int32_t key_page_up = key_code_base + 0x5;
constexpr int32_t key_page_down = key_code_base + 0x6;
constexpr int32_t key_arrow_up = key_code_base + 0x7;
constexpr int32_t key_arrow_down = key_code_base + 0x8;
constexpr int32_t key_arrow_left = key_code_base + 0x9;
constexpr int32_t key_arrow_right = key_code_base + 0xA;
constexpr int32_t key_f1 = key_code_base + 0xB;
constexpr int32_t key_f3 = key_code_base + 0xD;
constexpr int32_t key_f4 = key_code_base + 0xE;
constexpr int32_t key_f5 = key_code_base + 0xF;
constexpr int32_t key_f6 = key_code_base + 0x10;
constexpr int32_t key_f7 = key_code_base + 0x11;
constexpr int32_t key_keypad_0 = key_code_base + 0x17;
constexpr int32_t key_keypad_plus = key_code_base + 0x21;
constexpr int32_t key_keypad_minus = key_code_base + 0x22;
constexpr int32_t key_print_screen = key_code_base + 0x27;
constexpr int32_t key_backspace = 8;
constexpr int32_t key_escape = 27;
constexpr int32_t key_space = ' ';

// Command numbers of the framework.
constexpr int command_id_first = 1;
constexpr int command_id_last = 18025;
constexpr int command_help = 11377;
inline bool command_id_is_valid(int id) { return id >= command_id_first && id <= command_id_last; }

// The keystroke of a virtual-key code in key-down mode (a key that makes a
// character is left to WM_CHAR) or key-up mode; false: no translation.
bool key_translate(uint32_t virtual_key, bool key_down_mode, Keystroke* out);

// Shift, Ctrl and Alt from the key state, the primary and secondary mouse
// buttons from the asynchronous state (swapped buttons honoured).
uint32_t input_flags_now();

// Set while Alt is held with a keypad digit or + (a character typed by its
// code): Alt+characters are not menu-bar mnemonics meanwhile.
bool pending_alt_get();
void pending_alt_set(bool pending);

// The process-wide shortcut list, searched in insertion order. Adding a
// keystroke that is already listed with the same command changes nothing;
// ids outside 1 to 18025 are ignored.
void shortcut_add(int32_t key, uint32_t flags, int command);
// The command of the first listed (key, flags), or 0.
int shortcut_find(int32_t key, uint32_t flags);
// Posts WM_COMMAND with the listed command to the window; true when one
// matched.
bool shortcut_post(WindowBase* window, int32_t key, uint32_t flags);
int shortcut_count();
void shortcuts_clear();

// The accelerator key of a keystroke: key code high, flags low.
inline uint64_t accelerator_key(int32_t key, uint32_t flags) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(key)) << 32) | flags;
}
// Buckets of a window's accelerator table.
constexpr int accelerator_buckets = 32;
