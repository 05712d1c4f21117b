// Popup-menu runs: the process-wide active popup and the window that shows
// a popup menu.
//
// Every popup menu (a menu-bar menu, a context menu, the window menu) is
// shown in a popup-menu window of class "Quillox Menu" that runs its own
// message loop until the user chooses or leaves; `WindowBase::popup_menu_run`
// makes that window, runs it and answers the chosen option. The popup-menu
// window itself belongs to the control layer, which registers it through
// `MenuWindowHooks` (tests register a stand-in); without it no popup opens.
// `MenuWindowHooks` is a plug point the program fills: controls_hooks_install
// (run by the forms start-up, forms_hooks_install) puts the menu window in,
// balloon_help_install the balloon's hide. The recent-files entry
// (recent_files_menu_add_set) is a test seam: the program's menus add
// their recent files themselves.
//
// Invariants:
// - The active popup is set only while its menu window's loop runs, and at
//   most one runs at a time.
// - A window is in menu mode (state_menu_mode) from just before its menu
//   window is made until its loop has ended; a window in menu mode runs no
//   second popup.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/geometry.h"

class Control;
class Menu;
class MenuOption;
class WindowBase;
struct InputHooks;

// Flags of a popup run.
enum PopupMenuFlag : uint32_t {
  popup_carry_out = 0x1,   // the base on_menu_select carries the choice out
  popup_keep_caret = 0x2,  // the caret is left alone
  popup_style_4 = 0x4,
  popup_style_8 = 0x8,
  popup_style_10 = 0x10,
  popup_style_20 = 0x20,
  popup_style_40 = 0x40,
  popup_style_80 = 0x80,
  popup_style_100 = 0x100,
};

// A menu-bar item opens its menu with these popup flags.
constexpr uint32_t popup_menu_bar_flags = popup_carry_out | popup_style_8;

// Window flags of the menu window: always menu_window_flags_base, plus one
// value per popup style flag; the rectangle form adds menu_window_flag_rect.
constexpr uint32_t menu_window_flags_base = 0x80000;
constexpr uint32_t menu_window_flag_rect = 0x4;
struct PopupWindowFlag {
  uint32_t popup;
  uint32_t window;
};
constexpr PopupWindowFlag popup_window_flags[] = {
    {popup_style_4, 0x10000},   {popup_style_8, 0x820000},   {popup_style_10, 0x40000},
    {popup_style_20, 0x100000}, {popup_style_40, 0x400000},  {popup_style_80, 0x1},
    {popup_style_100, 0x1000000},
};
// The menu window's flags for the popup flags (point form).
uint32_t menu_window_flags_for(uint32_t popup_flags);

// What the run needs of the popup-menu window. Every entry receives the
// menu window that `create` made.
struct MenuWindowHooks {
  // A new menu window for the owner control (null: none could be made).
  WindowBase* (*create)(Control* owner_control) = nullptr;
  // Opens the menu at the screen point, or below the screen rectangle;
  // false when opening was refused.
  bool (*popup_at_point)(WindowBase* menu_window, WindowBase* owner, Menu* menu, uint32_t flags,
                         int x, int y) = nullptr;
  bool (*popup_at_rect)(WindowBase* menu_window, WindowBase* owner, Menu* menu, uint32_t flags,
                        const Rect& screen_rect) = nullptr;
  // The selected option's index (-1 none) and its setter.
  int (*selected_get)(WindowBase* menu_window) = nullptr;
  void (*selected_set)(WindowBase* menu_window, int index) = nullptr;
  // The chosen option once the loop has ended (null: none).
  MenuOption* (*result_get)(WindowBase* menu_window) = nullptr;
  // Closes the popup; a submenu tells its parent, the top menu ends its loop.
  void (*close)(WindowBase* menu_window) = nullptr;
  // The deepest open submenu window (the menu window itself without one).
  WindowBase* (*innermost)(WindowBase* menu_window) = nullptr;
  // The option under the selection of the innermost menu (null: none).
  MenuOption* (*current_option)(WindowBase* menu_window) = nullptr;
  // The menu window's own key handling; true when it used the key.
  bool (*key)(WindowBase* menu_window, int key, int flags) = nullptr;
  // Deletes a menu window after its run.
  void (*destroy)(WindowBase* menu_window) = nullptr;
  // Carries out an option of a menu that has an owner control.
  void (*control_option_run)(Control* control, Menu* menu, MenuOption* option) = nullptr;
  // Hides the balloon help before a popup of the window runs.
  void (*balloon_hide)(WindowBase* window) = nullptr;
};

// Installs the hooks (null: none); returns the ones installed before.
MenuWindowHooks menu_window_hooks_set(const MenuWindowHooks* hooks);
const MenuWindowHooks& menu_window_hooks();

// Adds the recent-file entries to the menu bar's first menu before it opens
// (the recent-files list installs it; null: nothing is added).
using RecentFilesMenuAdd = void (*)(WindowBase* window, Menu* menu);
RecentFilesMenuAdd recent_files_menu_add_set(RecentFilesMenuAdd add);

// ---- the active popup ----
bool popup_menu_active();
// The menu window of the active popup, or null.
WindowBase* popup_menu_window_get();
// The deepest open submenu window of the active popup, or null.
WindowBase* popup_menu_innermost();
// The window that runs the active popup, or null.
WindowBase* popup_menu_owner_get();
// The menu the active popup shows, or null.
Menu* popup_menu_menu_get();
// True when the option is the current one of the active popup.
bool popup_menu_option_is_current(const MenuOption* option);
// Closes the active popup and pumps pending messages; true when one was
// open.
bool popup_menu_close_active();
// True when the active popup is one of the window's menu-bar menus.
bool popup_menu_from_menu_bar(WindowBase* window);

// Fills the popup and menu-bar entries of the input hooks (the rest stay).
void menu_input_hooks_install();
// Puts the same entries into the table given (the program's start-up test
// compares the installed ones with them).
void menu_input_hooks_fill(InputHooks& hooks);
