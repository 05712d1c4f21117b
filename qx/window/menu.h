// Menus: the data model of every framework menu (menu bar menus, the window
// menu, context menus and submenus), their builders, lookup and editing,
// sorting, check and radio state, the measuring of an option's text and the
// standard options many windows share.
//
// A Menu is a title and an ordered list of owned MenuOption items. Menus are
// plain data: they are built just before they are shown, drawn by the
// popup-menu window and a chosen option reaches the window's command
// operation as its command number.
//
// Invariants:
// - `tag` is menu_live_tag from construction to destruction, 0 afterwards.
// - Every option keeps both forms of its text: `text` (current code page)
//   and `text_w` (UTF-16); an option whose 8-bit text is empty is a
//   separator.
// - An option owns its submenu; copying an option deep-copies it.
// Lookups search depth-first (an option, then its submenu, then the next
// option). Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "qx/containers/deque.h"
#include "qx/core/geometry.h"
#include "qx/core/string.h"

class Canvas;
class Control;
class Menu;
class Picture;

// MenuOption::flags.
enum MenuOptionFlag : uint32_t {
  menu_option_disabled = 0x1,
  menu_option_bound_check = 0x2,   // check mark mirrors *bound
  menu_option_checked = 0x4,       // check mark when not bound
  menu_option_numbered = 0x20,     // removing it renumbers the following options
  menu_option_radio_command = 0x80,  // radio option whose command is its radio value
  menu_option_inverted = 0x100,    // the check mark shows !*bound
  menu_option_wide_text = 0x1000,  // the text was given in UTF-16
  menu_option_accel_font = 0x2000,  // the whole text uses the accelerator font
};

// MenuOption::command_kind.
enum MenuCommandKind : int32_t {
  menu_command_none = 0,
  menu_command_number = 1,
  menu_command_keystroke = 2,
};

// Radio value of an option that is no radio option.
constexpr int32_t menu_radio_none = INT32_MIN;  // 0x80000000
// Colour of an option without a swatch.
constexpr uint32_t menu_color_none = 0xFFFFFFFF;
// Index meaning "the end" for the menu-bar list.
constexpr int menu_index_end = 0x7FFFFFFF;

// A framework keystroke: key code and modifier flags (1 Shift, 2 Ctrl, 4 Alt).
struct MenuKeystroke {
  int32_t key = 0;
  uint32_t modifiers = 0;
};

// One {name, value} entry of a radio submenu table (ended by a null name).
struct MenuRadioEntry {
  const char* name;
  int32_t value;
};

class MenuOption {
 public:
  MenuOption() = default;
  MenuOption(const MenuOption& other) { assign(other); }
  MenuOption& operator=(const MenuOption& other) {
    if (this != &other) assign(other);
    return *this;
  }
  ~MenuOption() { owned_free(); }

  uint32_t flags = 0;
  int32_t command_kind = menu_command_none;
  int32_t command = 0;
  void* target = nullptr;
  int32_t radio_group = 0;
  int32_t radio_value = menu_radio_none;
  uint32_t keystroke = 0;
  Menu* submenu = nullptr;  // owned
  String text;              // current code page
  String text_w;            // UTF-16
  bool* bound = nullptr;
  int32_t user_value = 0;
  Picture* picture = nullptr;
  bool picture_owned = false;
  uint32_t color = menu_color_none;
  String display_text;
  String display_text_w;
  int32_t width_before = 0;
  int32_t width_mnemonic = 0;
  int32_t width_after = 0;
  int32_t width_accel = 0;
  int32_t accel_start = 0;     // one past the tab; 0 = no accelerator text
  int32_t mnemonic_index = -1;  // in display_text_w; -1 = none
  char mnemonic_char = 0;
  String note;
  int32_t note_value = -1;

  // Deep copy of every field (a submenu is copied, an owned picture is
  // shared as not owned).
  void assign(const MenuOption& other);
  // Deletes the submenu and an owned picture.
  void owned_free();

  // ---- text ----
  void text_set(const char* value);
  void text_set_w(const wchar_t* value);
  void text_get(String& out) const;
  void text_get_w(String& out) const;
  bool is_separator() const { return text.length <= 0; }

  // ---- command ----
  // Command kind 1 when the number is above 0 (else 0).
  void command_id_set(int32_t id);
  void keystroke_set(const MenuKeystroke& key);

  // ---- check state ----
  bool is_checked() const;
  void check_set(bool checked);
  bool is_enabled() const { return !(flags & menu_option_disabled); }

  // A new empty submenu (any previous one is deleted) whose parent command
  // is the given one.
  Menu* submenu_create(int32_t parent_command);

  // Measures the display text with the item and accelerator fonts (null:
  // the canvas's selected font); answers width_before + width_mnemonic +
  // width_after.
  int measure(Canvas& canvas, HFONT item_font, HFONT accel_font);

  // ---- lookup in a menu tree ----
  static MenuOption* find_by_command(Menu* menu, int32_t command, Menu** holder = nullptr,
                                     int* index = nullptr);
  static MenuOption* find_submenu_by_parent(Menu* menu, int32_t parent_command,
                                            Menu** holder = nullptr, int* index = nullptr);
  // Sets or clears the enabled state of the option with that command; false
  // when none has it.
  static bool enable_set(Menu* menu, int32_t command, bool enabled);
  static bool enable_set(Deque<Menu>& menus, int32_t command, bool enabled);
};

class Menu {
 public:
  static constexpr uint32_t menu_live_tag = 0xE752CA49;
  static constexpr uint32_t layout_value_default = 80;

  Menu();
  Menu(const Menu& other);
  Menu& operator=(const Menu& other);
  virtual ~Menu();

  uint32_t tag = 0;
  int32_t parent_command = 0;
  String title;
  Control* owner_control = nullptr;
  void* submenu_hook = nullptr;
  Deque<MenuOption> options;
  char mnemonic = 0;
  uint32_t layout_value = layout_value_default;
  int32_t* bound_radio = nullptr;
  Rect placement;
  double scale = 1.0;
  uint32_t extra = 0;

  // Tag, owner, hook, mnemonic, parent command, layout value, bound radio
  // and scale back to their defaults (title and options stay).
  void reset();

  // ---- title ----
  void title_set(const char* value);
  void title_set(const char* value, Control* owner);

  // ---- builders (append; the _w twins add menu_option_wide_text) ----
  MenuOption* item_add(const char* text, int32_t command, Picture* picture = nullptr,
                       uint32_t flags = 0);
  MenuOption* item_add_w(const wchar_t* text, int32_t command, Picture* picture = nullptr,
                         uint32_t flags = 0);
  MenuOption* item_add_value(const char* text, int32_t command, int32_t user_value,
                             uint32_t flags = 0);
  MenuOption* item_add_value_w(const wchar_t* text, int32_t command, int32_t user_value,
                               uint32_t flags = 0);
  MenuOption* item_add_key(const char* text, const MenuKeystroke& key, Picture* picture = nullptr,
                           uint32_t flags = 0);
  MenuOption* item_add_key_w(const wchar_t* text, const MenuKeystroke& key,
                             Picture* picture = nullptr, uint32_t flags = 0);
  MenuOption* check_item_add(const char* text, int32_t command, bool* variable, uint32_t flags = 0);
  MenuOption* check_item_add_w(const wchar_t* text, int32_t command, bool* variable,
                               uint32_t flags = 0);
  // Without a variable: flag menu_option_bound_check only.
  MenuOption* check_item_add(const char* text, int32_t command, uint32_t flags = 0);
  MenuOption* radio_item_add(const char* text, int32_t value, int32_t group, uint32_t flags = 0);
  MenuOption* radio_item_add_w(const wchar_t* text, int32_t value, int32_t group,
                               uint32_t flags = 0);
  MenuOption* separator_add();
  Menu* submenu_add(const char* title, Picture* picture, int32_t command);
  Menu* submenu_add_w(const wchar_t* title, Picture* picture, int32_t command);
  Menu* radio_submenu_add(const char* title, int32_t* variable, int32_t command, Picture* picture,
                          const MenuRadioEntry* entries);
  // The {name, value} pairs as trailing arguments (const char*, int), ended
  // by a null name.
  Menu* radio_submenu_add_v(const char* title, int32_t* variable, int32_t command,
                            Picture* picture, ...);
  MenuOption* option_add_copy(const MenuOption& option);

  // ---- lookup and editing ----
  int count() const { return options.count; }
  // Index directly in this menu; -1 when it lies in a submenu or nowhere.
  int command_index(int32_t command) const;
  MenuOption* option_at(int index) const;
  bool check_command(int32_t command, bool checked);
  bool option_remove(int index);
  bool option_remove_by_command(int32_t command);
  bool is_separator(int index) const;
  bool is_inactive(int index) const;
  int last_separator_index() const;
  bool is_blank() const;
  bool gutter_needed() const;

  // ---- check and radio state ----
  bool radio_check(int32_t value, int32_t group, bool recurse = false);

  // ---- sorting ----
  void options_sort(bool descending = false);
  void options_sort_range(int first, int last, bool descending = false);
  void options_sort_last_group(bool descending = false);
  void radio_options_sort(int32_t first_command, int32_t last_command, int* tracked_index,
                          bool renumber);
};

// Inserts a new menu at `index` of a window's menu-bar list (menu_index_end
// or any index past the end: at the end) with that title and owner.
Menu* menu_bar_menu_add(Deque<Menu>& menus, const char* title, Control* owner,
                        int index = menu_index_end);
Menu* menu_bar_menu_add(Deque<Menu>& menus, const char* title, Control* owner,
                        int32_t parent_command, int index);

// ---- text measuring seam ----
// The width of `count` UTF-16 units in `font` (null: the canvas's selected
// font) on the canvas.
using MenuTextWidthFunction = int (*)(Canvas& canvas, HFONT font, const wchar_t* text, int count);
// Null restores the default (selects the font on the canvas's DC and asks
// for the text extent); returns the previous function.
MenuTextWidthFunction menu_text_width_function_set(MenuTextWidthFunction function);
// Each character's advance in a menu text as the widths above measure it:
// the advance of character i is the width of the first i + 1 characters
// less that of the first i, so that the advances of a part add up to its
// measured width.
void menu_text_advances(Canvas& canvas, HFONT font, const wchar_t* text, int count, std::vector<int>& out);

// The code page of the options' 8-bit texts.
int menu_text_codepage();
