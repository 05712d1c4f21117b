// CharacterMap: the framework's 8-bit character map tool window. The 224
// byte values 32-255 of one code page as a grid of buttons (7 rows of 32)
// in a chosen font, with optional rows to choose the font face, the code
// page and the character set. Three uses: picking one character (pick
// mode: a click ends the window with the byte), collecting characters into
// the "Copy text:" box for the clipboard (Copy), and inserting them into
// the edit box that opened the map (Insert).
//
// Opened from the Interface menu, by an 8-bit edit box (Ctrl+M) and by the
// character-set lists of forms. Settings: section "CharacterMap" of
// globals.ini, the base window options, "Codepage" (only when the opener
// asks to keep it) and "ClientWidth". Main thread only.
#pragma once

#include <cstdint>

#include "qx/composite/code_page_combo.h"
#include "qx/controls/button.h"
#include "qx/forms/tool_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/text_control.h"

class Control;

// The names of the window.
constexpr const char* character_map_caption = "Character Map";
constexpr const char* character_map_help_topic = "character map";
constexpr const char* character_map_section = "CharacterMap";
constexpr const char* character_map_code_page_key = "Codepage";
constexpr const char* character_map_client_width_key = "ClientWidth";
constexpr const char* character_map_picture_name = "Character Map (ASCII)";
constexpr uint32_t character_map_style = 59;

// The opener's flags.
constexpr int character_map_flag_pick = 0x1;             // a click ends with the byte
constexpr int character_map_flag_face_row = 0x2;         // "Font face:"
constexpr int character_map_flag_code_page_row = 0x4;    // "Code page:"
constexpr int character_map_flag_charset_row = 0x8;      // "Character set:"
constexpr int character_map_flag_keep_code_page = 0x10;  // "Codepage" kept
// Any of these bits: the character-set list decides the code page; else any
// of the next: the code-page list.
constexpr int character_map_charset_decides = 0x28;
constexpr int character_map_code_page_decides = 0x44;
// The code-page list's entries (add_code_pages flags).
constexpr uint32_t character_map_code_page_filter = 51;

// The grid.
constexpr int character_map_first = 32;
constexpr int character_map_count = 224;
constexpr int character_map_columns = 32;
constexpr int character_map_rows = 7;
// Natural size: the saved width when above this, else half the screen;
// the height in text rows.
constexpr int character_map_width_least = 50;
constexpr int character_map_height_rows = 11;

// Commands.
constexpr int character_map_command_copy = 11219;
constexpr int character_map_command_insert = 11386;

// The current code page of the lists' choice: Unicode code pages (1200,
// 1201, 12000, 12001, 65000, 65001) count as 0, then resolve_codepage
// (0: the system's default code page).
int character_map_code_page_resolved(int code_page);
// The button text of a byte in a code page: U+FEFF, then the byte as
// UTF-16 (UTF-16 text).
String character_map_button_text_w(int byte, int code_page);
// The tip: "%d (0x%X)", plus " (unicode=%d)" when the code unit differs.
String character_map_tip(int byte, int code_page);

// One button of the grid.
class CharacterButton : public ButtonControl {
 public:
  int width_preferred_get() override;
  int height_preferred_get(int available_width) override;
  int32_t index = 0;
};

class CharacterMap : public ToolWindow {
 public:
  CharacterMap();
  ~CharacterMap() override;

  // Owner, flags, the code-page list (with its row), creation, the face
  // (given or the control font's) and the character set (the target's,
  // else the control font's), front, the initial character focused.
  bool setup(WindowBase* parent, int flags_given, int initial, const String* face);

  // ---- the model ----
  int current_code_page();
  // Selects the character-set entry of that id (and refills); with no
  // match and nothing selected, id 1.
  void select_codepage(int charset);
  // The buttons' texts, tips and fonts from the lists, then the layout.
  void grid_fill();
  // A click on button index.
  void character_click(int index);
  // Moves the focus on the grid by rows and columns (wrapping).
  void focus_move(int index, int rows, int columns);
  bool copy_run();
  bool insert_run();
  bool target_writable();
  void refresh();

  // ---- the window ----
  void on_after_create() override;
  int arrange() override;
  void position_restore() override;
  bool on_command(int id, LPARAM source) override;
  bool button_pressed_hook(Control* button) override;
  bool control_key_hook(Control* control, int key, int modifiers) override;
  void editbox_changed(Control* editbox) override;
  void edit_changed_hook(Control* control, int code) override;
  bool maximize_button_shown() override { return false; }
  void own_options_exchange(SettingsStore& store) override;

  // ---- fields ----
  int32_t flags = 0;
  int32_t result = 0;
  int32_t initial = -1;
  EditboxControl* target = nullptr;
  int32_t target_serial = 0;
  int32_t client_width_saved = 0;
  bool filling = false;
  CharacterButton buttons[character_map_count];
  TextControl face_label;
  ComboboxControl face_box;
  TextControl code_page_label;
  ComboboxControl code_page_box;
  TextControl charset_label;
  CommonCodePageComboboxControl charset_box;
  TextControl copy_label;
  EditboxControl copy_box;
  ButtonControl copy_button;
  ButtonControl insert_button;

 private:
  void controls_build();
  CharacterButton* button_of(Control* control);
};

// Opens the map over the parent with the initial character and flags;
// face, when given, selects the face first and receives the face list's
// text afterwards. The picked byte (pick mode), else 0.
int run_character_map(WindowBase* parent, int initial, int flags, String* face);
// The Interface menu's entry: no initial character (-1), the flags given.
void character_map_interface_run(WindowBase* parent, int initial, int flags);
// The 8-bit edit box's entry: bound to the box, flags first_code, the
// character shown first, the box's character set, placed at place (the
// box's rectangle in its window).
void character_map_editbox_run(EditboxControl* box, const Rect& place, int first_code, int character, int charset);
// The character-set list's entry: placed over the control (screen), flags
// 32, the list's character set.
void character_map_chooser_run(Control* control, const Rect& placement, int32_t charset);
// The flags the edit box's and the lists' maps run with.
constexpr int character_map_bound_flags = 32;
// Fills the Interface menu's and the edit box's entries.
void character_map_install();
