// MenuWindow: the window that shows every popup menu of the framework
// (context menus, menu-bar drop-downs, submenus). It lays a Menu out with a
// gutter, a check column and an accelerator column, places itself next to an
// anchor, may slide in, scrolls when it does not fit, follows the mouse and
// the keys, opens submenus in further menu windows, deletes and renames
// options in place and hands the chosen option back to the run of
// `WindowBase::popup_menu_run`, which it serves through MenuWindowHooks
// (controls_hooks_install).
//
// Invariants:
// - `ref_tag` is menu_window_tag while the object lives; the reference count
//   starts at 1 and releasing the last reference deletes the object.
// - `submenu_window`, when set, holds one reference and its
//   `parent_window` is this window.
// - `hot_option` is -1 or the index of an option with text that is enabled.
// Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/controls/form_window.h"
#include "qx/window/margins.h"

class EditboxControl;

// The small reference-counted base of objects that live as long as some
// holder keeps them.
class RefCounted {
 public:
  virtual ~RefCounted() { ref_tag = 0; }
  void ref_add() { ++ref_count; }
  // Deletes the object with its last reference.
  void ref_release() {
    if (--ref_count <= 0) delete this;
  }
  uint32_t ref_tag = 0;
  int32_t ref_count = 1;
};

constexpr uint32_t menu_window_tag = 0xBE50C001;

// The flags word of a menu window.
enum MenuWindowFlag : uint32_t {
  menu_right_aligned = 0x1,
  menu_is_submenu = 0x2,
  menu_at_rect = 0x4,
  menu_close_deferred = 0x8,
  menu_submenu_busy = 0x10,
  menu_accel_column = 0x20,
  menu_check_column = 0x40,
  menu_has_submenus = 0x80,
  menu_has_accels = 0x100,
  menu_scrolling = 0x200,
  menu_arrow_up_pressed = 0x400,
  menu_arrow_down_pressed = 0x800,
  menu_keyboard_opened = 0x1000,
  menu_choices_to_parent = 0x2000,
  menu_has_pictures = 0x4000,
  menu_double_gutter = 0x8000,
  menu_accels_ignored = 0x10000,
  menu_place_clamp = 0x20000,
  menu_in_monitor = 0x40000,
  menu_from_run = 0x80000,
  menu_bar_step_left = 0x100000,
  menu_has_colors = 0x200000,
  menu_take_focus = 0x400000,
  menu_bar_step_right = 0x800000,
  menu_place_swapped = 0x1000000,
};

// Option flags the menu window reads beyond those of menu.h.
constexpr uint32_t menu_option_deletable = 0x10;
constexpr uint32_t menu_option_renamable = 0x40;
constexpr uint32_t menu_option_no_gutter = 0x200;
constexpr uint32_t menu_option_stays_open = 0x400;
constexpr uint32_t menu_option_unchecked_look = 0x4000;

// Commands of the menu window.
enum MenuWindowCommand : int {
  menu_command_loop_end = 11285,
  menu_command_submenu_close = 11307,
  menu_command_delete = 11311,
  menu_command_rename = 11313,
  menu_command_rename_cancel = 11315,
  menu_command_rename_commit = 11317,
  menu_command_move_up = 11319,
  menu_command_move_down = 11321,
  menu_command_self_close = 11543,
  menu_command_hot_under_mouse = 11544,
  menu_command_open_lock = 11545,
  menu_command_close_retry = 11546,
  menu_command_hot_lock = 11547,
};

// Timers of the menu window.
enum MenuWindowTimer : UINT_PTR {
  menu_timer_focus_dots = 11418,
  menu_timer_scroll = 11118,
  menu_timer_slide = 11465,
};
constexpr UINT menu_focus_dots_ms = 150;
constexpr UINT menu_scroll_repeat_ms = 100;
constexpr UINT menu_slide_frame_ms = 10;

// Framework settings the menu window reads.
enum MenuWindowSetting : int {
  setting_ba_submenu = 76,
  setting_disable_menu_icons = 83,
  setting_menu_gutter = 97,
  setting_menu_border_type = 98,
  setting_black_menu_edge = 99,
  setting_menu_slide = 111,
};

// Skin elements of the menu's painting.
enum MenuWindowElement : int {
  element_menu_surface = 25,
  element_menu_text = 26,
  element_menu_disabled_text = 27,
  element_menu_check_box = 56,
  element_menu_check_mark = 57,
  element_menu_gutter = 64,
  element_menu_border = 65,
  element_menu_hot_surface = 69,
  element_menu_hot_text = 70,
  element_menu_radio = 73,
  element_menu_radio_mark = 74,
};

// The first command of the recent-files entries.
constexpr int32_t menu_recent_file_first = 11023;
// The interface units between an option's text and its accelerator column.
constexpr double menu_accel_gap_units = 1.2;

// Test seams. The line height of the menu's normal font (null: the font
// selected on the window's canvas); the bounding area of a placement (null:
// the monitor or work area of the anchor); the maker of the rename editor
// (null: renaming is refused).
using MenuLineHeightFunction = int (*)();
MenuLineHeightFunction menu_line_height_function_set(MenuLineHeightFunction function);
using MenuBoundsFunction = Rect (*)(const Rect& anchor, bool monitor);
MenuBoundsFunction menu_bounds_function_set(MenuBoundsFunction function);
class MenuWindow;
using MenuRenameEditorMaker = Control* (*)(MenuWindow* window, const Rect& r, const String& text);
MenuRenameEditorMaker menu_rename_editor_maker_set(MenuRenameEditorMaker maker);

class MenuWindow : public FormWindow, public RefCounted {
 public:
  MenuWindow();
  ~MenuWindow() override;

  static bool is_menu_window(const WindowBase* window);

  // ---- opening and placing (menu_window.cpp) ----
  bool open_guarded(WindowBase* owner_window, Menu* menu, uint32_t flags);
  bool open(WindowBase* owner_window, Menu* menu, uint32_t flags);
  bool popup_at_rect(WindowBase* owner_window, Menu* menu, uint32_t flags, const Rect& screen_rect);
  bool popup_at_point(WindowBase* owner_window, Menu* menu, uint32_t flags, int x, int y);
  void anchor_rect_set(const Rect& r) { anchor = r; }
  void anchor_point_set(int x, int y) { anchor = Rect(x, y, x - 1, y - 1); }
  void position();
  void popup_show();
  void slide_frame();
  void slide_end();

  // ---- layout and geometry (menu_window_layout.cpp) ----
  void layout();
  // Step 6 of the layout: each option's width, the widest kept.
  void layout_widths(Canvas& canvas, HFONT normal_font, HFONT bold_font);
  virtual int border_width();
  int scroll_arrow_height();
  int scroll_arrow_space();
  int visible_height();
  int scroll_range_get() const { return scroll_range; }
  void scroll_to(int offset);
  void scroll_by(int delta) { scroll_to(scroll_offset + delta); }
  void scroll_to_option(int index);
  MenuOption* option_get(int index) const;
  static MenuWindow* root_get(MenuWindow* window);
  int option_at(int x, int y);
  bool option_rect(int index, Rect& out);
  bool option_rect_unscrolled(int index, Rect& out);
  bool gutter_forced() const;
  bool option_usable(int index) const;
  Rect padding_pixels() const { return window_padding.to_pixels(this); }
  Rect item_padding_pixels() const { return item_padding.to_pixels(this); }

  // ---- hot option and choosing (menu_window_choose.cpp) ----
  bool hot_set(int index);
  void hot_step(int direction);
  void hot_clear();
  void hot_first();
  void hot_last();
  bool option_activate(int index, uint32_t activate_flags);
  bool option_activate_at(const Point& p);
  void option_choose(MenuOption* option);
  bool submenu_open(WindowBase* owner_window, Menu* submenu, const Rect& screen_rect, uint32_t open_flags);
  void submenu_close();
  void submenu_enter();
  bool close();
  bool submenu_window_close();
  MenuWindow* innermost();

  // ---- editing in place (menu_window_edit.cpp) ----
  bool option_delete(int index);
  bool option_rename_start(int index);
  void option_rename_end(bool cancel);

  // ---- input (menu_window_input.cpp) ----
  bool on_key(int key, int flags) override;
  bool key_first(int key, int flags) override;
  bool on_mouse_button(int button, int kind, const Point& p, int flags) override;
  bool on_mouse_move_hook(const Point& p, int flags) override { return false; }
  void on_mouse_move(const Point& p, int flags) override;
  void on_mouse_leave() override;
  bool on_mouse_wheel(const Point& screen_point, double steps, int flags) override;
  bool left_press(const Point& p);
  bool left_release(const Point& p);
  bool right_click(const Point& p, int flags);
  void arrows_release();
  bool own_menu_shown() const { return submenu_window && submenu_window->menu == &own_menu; }

  // ---- commands, timers and window operations ----
  bool on_command(int id, LPARAM source) override;
  void on_timer(UINT_PTR id) override;
  void focus_dots_tick();
  void command_ended(int command) override;
  void background_load() override;
  void on_system_settings_changed() override;
  void paint_content(Canvas& canvas) override;

  // ---- fields ----
  uint32_t flags = 0;
  Menu* menu = nullptr;
  MenuWindow* submenu_window = nullptr;
  MenuWindow* parent_window = nullptr;
  MenuOption* chosen_option = nullptr;
  Control* command_target = nullptr;
  int32_t gutter_width = 0;
  int32_t hot_option = -1;
  int32_t widest_option = 0;
  int32_t content_height = 0;
  int32_t content_width = 0;
  int32_t separator_height = 0;
  int32_t separator_gap = 0;
  int32_t item_height = 0;
  int32_t total_height = 0;
  int32_t scroll_offset = 0;
  int32_t maximum_height = INT_MAX;
  int32_t scroll_range = 0;
  Menu own_menu;
  Control* rename_editor = nullptr;
  int32_t scroll_arrow = 0;
  uint8_t submenu_entered = 0;
  uint8_t windows_2000 = 1;
  uint8_t sliding = 0;
  uint32_t slide_start = 0;
  int32_t slide_direction = 3;
  int32_t slide_offset = 0;
  Rect anchor;
  Rect final_rect;
  int32_t renamed_option = -1;
  uint8_t opened_at_point = 0;
  Margins window_padding{0.5, 0.5, 0.5, 0.5};
  Margins item_padding{0.3, 0.09, 0.3, 0.09};

 private:
  void close_steps();
  void owner_menu_mode_leave();
  void own_context_menu(int index, const Point& p);
  int scroll_arrow_at(const Point& p);
  bool letter_key(int key);
  bool key_plain(int key);
};

// Fills MenuWindowHooks with the menu window (and the option run of
// controls), the popup entries of the input hooks and the form windows'
// keyboard hook. A plug point the program fills: the forms start-up
// (forms_hooks_install, run by the window system's start) calls it; the
// control tests call it after the window system's start too. Calling it
// again changes nothing; the entries of other layers (the balloon's hide)
// stay.
void controls_hooks_install();
// The entries controls_hooks_install puts into MenuWindowHooks (the
// start-up test compares the installed table with them).
struct MenuWindowHooks;
MenuWindowHooks controls_menu_window_hooks();
