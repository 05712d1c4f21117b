// CharacterMap: the grid: the current code page, the buttons' texts, tips
// and fonts, clicks, the focus keys, Copy and Insert, and the refresh
// (character_map.h).
#include "qx/core/codepage.h"
#include "qx/forms/character_map.h"

namespace {

// Turns single bytes of the current code page into button texts, tips and inserted characters, and
// hands the collected text to the clipboard or to a target control. grid_fill and character_click
// both take the page from current_code_page and convert through byte_wide, so a click inserts what
// its button shows. In pick mode a click stores the byte in result and closes the window.
// Otherwise it adds to copy_box and calls refresh, which enables the two buttons by the same tests
// that copy_run and insert_run repeat.
constexpr int unicode_code_pages[] = {1200, 1201, 12000, 12001, 65000, 65001};

}  // namespace

int character_map_code_page_resolved(int code_page) {
  // A Unicode page becomes 0 before it is resolved, since a lone byte from 128 up is no character
  // there: 65001 turns into 0, while 1252 goes on as it is.
  for (int u : unicode_code_pages)
    if (code_page == u) code_page = 0;
  resolve_codepage(code_page);
  return code_page;
}

namespace {

// The byte as UTF-16 in the code page (empty when it does not convert).
String byte_wide(int byte, int code_page) {
  char b = static_cast<char>(byte);
  String out;
  if (!multibyte_to_wide(&b, 1, out, code_page)) out.clear();
  return out;
}

}  // namespace

String character_map_button_text_w(int byte, int code_page) {
  String text;
  text.assign_w(L"\xFEFF");
  String unit = byte_wide(byte, code_page);
  if (unit.length_w() > 0) text.append_w(unit.c_str_w(), unit.length_w());
  return text;
}

String character_map_tip(int byte, int code_page) {
  String tip = String::from_format("%d (0x%X)", byte, byte);
  String unit = byte_wide(byte, code_page);
  // Byte 128 in page 1252 converts to U+20AC, giving "128 (0x80) (unicode=8364)"; byte 65 stays 65
  // and gets no suffix.
  int code = unit.length_w() > 0 ? static_cast<int>(static_cast<unsigned>(unit.c_str_w()[0])) : byte;
  if (code != byte) tip.append(String::from_format(" (unicode=%d)", code));
  return tip;
}

int CharacterMap::current_code_page() {
  int code_page = 0;
  // The character set wins when both flags are set; a set without a code page (negative) falls
  // back to 0.
  if (flags & character_map_charset_decides) {
    code_page = charset_to_codepage(charset_box.selected_charset());
    if (code_page < 0) code_page = 0;
  } else if ((flags & character_map_code_page_decides) && code_page_box.list.has_current()) {
    code_page = code_page_box.selected_value();
  }
  return character_map_code_page_resolved(code_page);
}

void CharacterMap::grid_fill() {
  if (!hwnd) return;
  int code_page = current_code_page();
  int charset = codepage_to_charset(code_page);
  String face = face_box.text();
  for (int i = 0; i < character_map_count; ++i) {
    CharacterButton& b = buttons[i];
    int byte = character_map_first + i;
    String text = character_map_button_text_w(byte, code_page);
    b.text_set_w(text.c_str_w());
    String tip = character_map_tip(byte, code_page);
    b.balloon_help_set(tip.c_str(), nullptr, nullptr, nullptr);
    b.font_face.assign(face);
    // The tips and the characters in the chosen character set.
    if (charset >= 0) b.charset_set(charset);
    b.font_update();
  }
  arrange();
  invalidate();
}

void CharacterMap::character_click(int index) {
  if (index < 0 || index >= character_map_count) return;
  int byte = character_map_first + index;
  if (flags & character_map_flag_pick) {
    result = byte;
    close(close_no_ask);
    return;
  }
  String unit = byte_wide(byte, current_code_page());
  if (unit.length_w() == 0) return;
  copy_box.insert_text(unit, editbox_insert_wide, editbox_select_none);
  refresh();
}

void CharacterMap::focus_move(int index, int rows, int columns) {
  int row = index / character_map_columns, column = index % character_map_columns;
  // The remainder of a negative number is negative in C++, hence the second one: row 0 moved by -1
  // gives -1, then the last row.
  row = ((row + rows) % character_map_rows + character_map_rows) % character_map_rows;
  column = ((column + columns) % character_map_columns + character_map_columns) % character_map_columns;
  buttons[row * character_map_columns + column].focus_set(true);
}

bool CharacterMap::target_writable() {
  // The life check must come before any member is read, and the serial refuses another control at
  // the same address.
  return target && control_is_alive(target) && target->serial == target_serial && !target->is_read_only();
}

bool CharacterMap::copy_run() {
  if (copy_box.text_length() == 0) return false;
  if (!copy_box.clipboard_copy(editbox_copy_whole)) return false;
  close(close_no_ask);
  return true;
}

bool CharacterMap::insert_run() {
  // The box may have gone while the map ran.
  if (copy_box.text_length() == 0 || !target_writable()) return false;
  String text_w = copy_box.text_w();
  target->insert_text(text_w, editbox_insert_wide, editbox_select_none);
  close(close_no_ask);
  return true;
}

void CharacterMap::refresh() {
  if (!hwnd || (flags & character_map_flag_pick)) return;
  bool has_text = copy_box.text_length() > 0;
  copy_button.enable(has_text);
  insert_button.enable(has_text && target_writable());
}
