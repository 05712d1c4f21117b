// EditboxControl::key_down: the editbox's key table, in steps: the macro
// hotkeys and recording (editbox_macro_play.cpp), Alt keys,
// the Enter command, the vertical moves of multi-line boxes, the command
// keys, the editing keys (not in read-only boxes) and typing (editbox.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_commands.h"
#include "qx/system/sound.h"
#include "qx/window/keyboard_input.h"

namespace {

constexpr uint32_t mod_shift = input_shift;
constexpr uint32_t mod_ctrl = input_ctrl;
constexpr uint32_t mod_alt = input_alt;
constexpr uint32_t mod_ctrl_shift = input_ctrl | input_shift;

// A key that cannot act is still handled: it sounds the error sound.
bool handled_or_sound(bool acted) {
  if (!acted) sound_play_error();
  return true;
}

}  // namespace

// Alt keys: Alt+Shift+S speaks; Alt+Backspace undoes; Alt with the keypad's
// + and - steps the number at the caret; every other Alt key is the
// window's.
int EditboxControl::keys_alt(int key, uint32_t mods) {
  if (!(mods & mod_alt)) return key_continue;
  if (mods == (mod_alt | mod_shift) && key == 'S') {
    if (options2 & editbox2_no_speech_key) return key_refused;
    speak();
    return key_handled;
  }
  if (mods != mod_alt) return key_refused;
  if (key == key_backspace) return handled_or_sound(undo()) ? key_handled : key_refused;
  if (key == key_keypad_plus || key == key_keypad_minus) {
    if (options2 & editbox2_no_keypad_numbers) return key_refused;
    return handled_or_sound(integer_step(key == key_keypad_plus ? 1 : -1)) ? key_handled : key_refused;
  }
  return key_refused;
}

// Searching and jumping: Ctrl+F, Ctrl+F3 and Alt+F3 open the search window
// on the selected text, Ctrl+R the replace window; F3 and Shift+F3 go on
// with the last search; Ctrl+J and Ctrl+Shift+J jump to a line or an
// offset (a box that cannot jump leaves the key to the window).
int EditboxControl::keys_search(int key, uint32_t mods) {
  if (options2 & editbox2_no_search) return key_continue;
  bool f3 = key == key_f3;
  if ((mods == mod_ctrl && (key == 'F' || f3)) || (mods == mod_alt && f3)) {
    find_selected_text(false);
    return key_handled;
  }
  if (mods == mod_ctrl && key == 'R') {
    find_selected_text(true);
    return key_handled;
  }
  if (f3 && (mods == 0 || mods == mod_shift)) {
    find_next(mods == mod_shift);
    return key_handled;
  }
  if (key == 'J' && mods == mod_ctrl) return jump_to_line_dialog() ? key_handled : key_continue;
  if (key == 'J' && mods == mod_ctrl_shift) return jump_to_offset_dialog() ? key_handled : key_continue;
  return key_continue;
}

// Up, Down, Page Up and Page Down of a multi-line box.
int EditboxControl::keys_vertical(int key, uint32_t mods) {
  if (!is_multi_line() || (options & editbox_display_only)) return key_continue;
  uint32_t move_flags = mods & (input_shift | input_ctrl);
  bool cell = is_cell_editor();
  switch (key) {
    case key_arrow_up:
      if (cell && caret_line_get() == 0) return key_refused;
      return handled_or_sound(key_up(move_flags)) ? key_handled : key_refused;
    case key_arrow_down:
      if (cell && caret_line_get() == last_line()) return key_refused;
      return handled_or_sound(key_down_line(move_flags)) ? key_handled : key_refused;
    case ::key_page_up:
      return handled_or_sound(key_page_up(move_flags)) ? key_handled : key_refused;
    case ::key_page_down:
      return handled_or_sound(key_page_down(move_flags)) ? key_handled : key_refused;
    default:
      return key_continue;
  }
}

// Ctrl and Ctrl+Shift letter commands.
int EditboxControl::keys_command_letters(int key, uint32_t mods) {
  if (mods == mod_ctrl) {
    switch (key) {
      case 'A':
        select_all(false);
        return key_handled;
      case 'B':
        return bookmark_return() ? key_handled : key_continue;
      case 'C':
        clipboard_copy(0);
        return key_handled;
      case 'D':
        calendar_open();
        return key_handled;
      case 'E':
        if (options2 & editbox2_no_spell_check) return key_continue;
        spell_check(0);
        return key_handled;
      case 'H':
        menu_command(editbox_command_visit_hyperlink);
        return key_handled;
      case 'L':
        if (options2 & editbox2_no_calculator) return key_continue;
        calculator_open();
        return key_handled;
      case 'M':
        if (options & editbox_no_character_map) return key_continue;
        character_map_open();
        return key_handled;
      case 'Q':
        if (!is_multi_line()) return key_continue;
        delete_line(editbox_caret_line_arg, 0);
        return key_handled;
      case 'S':
        // The box's statistics come before the window's own Ctrl+S unless
        // the box gives the key up.
        if (options2 & editbox2_no_statistics_key) return key_continue;
        menu_command(editbox_command_statistics);
        return key_handled;
      case 'Y':
        return handled_or_sound(redo()) ? key_handled : key_refused;
      case 'Z':
        return handled_or_sound(undo()) ? key_handled : key_refused;
      default:
        return key_continue;
    }
  }
  if (mods == mod_ctrl_shift) {
    switch (key) {
      case 'B':
        bookmark_set();
        return key_handled;
      case 'D':
        date_time_insert();
        return key_handled;
      case 'M':
        if (options2 & editbox2_no_macros) return key_continue;
        macro_manager_open();
        return key_handled;
      default:
        return key_continue;
    }
  }
  return key_continue;
}

// Insert, Home, End, Left and Right.
int EditboxControl::keys_command_moves(int key, uint32_t mods) {
  bool display_only = (options & editbox_display_only) != 0;
  switch (key) {
    case key_insert:
      if (mods == mod_ctrl) {
        clipboard_copy(0);
        return key_handled;
      }
      if (mods == mod_shift) return !is_read_only() && paste() ? key_handled : key_refused;
      if (mods == 0) return handled_or_sound(insert_mode_toggle()) ? key_handled : key_refused;
      return key_refused;
    case ::key_home:
      if (display_only) return key_refused;
      key_home(mods);
      return key_handled;
    case ::key_end:
      if (display_only) return key_refused;
      key_end(mods);
      return key_handled;
    case key_arrow_left:
    case key_arrow_right: {
      if (display_only) return key_refused;
      bool left = key == key_arrow_left;
      if (is_cell_editor() && !has_selection() && (left ? caret == 0 : caret_at_end())) return key_refused;
      bool moved;
      if (mods & mod_ctrl)
        moved = left ? word_left(mods & input_shift) : word_right(mods & input_shift);
      else
        moved = left ? key_left(mods) : key_right(mods);
      return handled_or_sound(moved) ? key_handled : key_refused;
    }
    default:
      return key_continue;
  }
}

// The editing keys of a writable box.
int EditboxControl::keys_editing(int key, uint32_t mods) {
  switch (key) {
    case key_backspace:
      if (mods == mod_ctrl) return handled_or_sound(delete_word_left()) ? key_handled : key_refused;
      if (mods != 0) return key_refused;
      return handled_or_sound(delete_char(true)) ? key_handled : key_refused;
    case key_tab:
      if (!(options & editbox_tab_types)) return key_refused;
      if (mods == mod_ctrl) {
        if (window) window->focus_cycle(true);
        return key_handled;
      }
      if (mods != 0) return key_refused;
      return key_continue;
    case key_enter:
      if (mods & mod_ctrl) return key_refused;
      return line_break_insert() ? key_handled : key_refused;
    case 'V':
      if (mods != mod_ctrl) return key_continue;
      paste();
      return key_handled;
    case 'X':
      if (mods != mod_ctrl) return key_continue;
      cut();
      return key_handled;
    case key_delete:
      if (mods == mod_shift) {
        cut();
        return key_handled;
      }
      if (mods == mod_ctrl) {
        delete_word_right();
        return key_refused;
      }
      if (mods != 0) return key_refused;
      return handled_or_sound(delete_char(false)) ? key_handled : key_refused;
    default:
      return key_continue;
  }
}

// A character beyond the first 65536 typed as its two UTF-16 units: one
// insertion (one undo step, both units or none); "?" in an 8-bit box.
bool EditboxControl::type_surrogate_pair(int high, int low, uint32_t mods) {
  bool typed;
  if (text_mode() == editbox_mode_utf16) {
    wchar_t units[3] = {static_cast<wchar_t>(high), static_cast<wchar_t>(low), 0};
    String pair;
    pair.assign_w(units);
    typed = insert_text(pair, editbox_insert_wide, editbox_select_none);
  } else {
    typed = type_char('?');
  }
  if (!typed) sound_play_error();
  char_typed(0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00), static_cast<int>(mods));
  return true;
}

// Typing a character: 8-bit boxes take a code above 127 only when the
// control's code page makes it one byte. A high surrogate waits for its low
// unit; lone surrogates are dropped.
bool EditboxControl::key_type(int key, uint32_t mods) {
  if (mods & mod_ctrl) return false;
  // The keypad's + and - toggle a masked amount's sign.
  if (has_mask() && (key == key_keypad_plus || key == key_keypad_minus)) {
    if (!type_char(key)) sound_play_error();
    return true;
  }
  if (key == key_escape || key < 0 || key > 0xFFFF) return false;
  int c = key;
  if (c >= 0xD800 && c <= 0xDBFF) {
    pending_high_surrogate = c;
    return true;
  }
  int high = pending_high_surrogate;
  pending_high_surrogate = 0;
  if (c >= 0xDC00 && c <= 0xDFFF) return high ? type_surrogate_pair(high, c, mods) : true;
  if (text_mode() == editbox_mode_8bit && c > 127) {
    String wide_text;
    wchar_t unit[2] = {static_cast<wchar_t>(c), 0};
    wide_text.assign_w(unit);
    String bytes;
    if (!to_8bit(wide_text, bytes) || bytes.length != 1 || (bytes.c_str()[0] == '?' && c != '?')) return false;
    c = static_cast<unsigned char>(bytes.c_str()[0]);
  }
  if (text_mode() == editbox_mode_8bit && c > 255) return false;
  bool insert = !overwrite_active() || caret_at_end() || char_at(caret) == '\r' || char_at(caret) == '\n' ||
                has_selection() || c > 255;
  bool typed = insert ? type_char(c) : overwrite_char(c);
  if (!typed) sound_play_error();
  char_typed(c, static_cast<int>(mods));
  return true;
}

bool EditboxControl::key_down(int key, int modifiers) {
  uint32_t mods = static_cast<uint32_t>(modifiers) & input_modifier_mask;
  int step = keys_macro(key, mods);
  if (step == key_continue) step = keys_search(key, mods);
  if (step == key_continue) step = keys_alt(key, mods);
  if (step == key_continue && key == key_enter && enter_command > 0) {
    command_run(enter_command, 0, this);
    step = key_handled;
  }
  if (step == key_continue) step = keys_vertical(key, mods);
  if (step == key_continue) step = keys_command_letters(key, mods);
  if (step == key_continue) step = keys_command_moves(key, mods);
  if (step == key_continue && is_read_only()) step = key_refused;
  if (step == key_continue) step = keys_editing(key, mods);
  if (step == key_continue) step = keys_number_field(key, mods);
  if (step == key_continue) return key_type(key, mods);
  return step == key_handled;
}
