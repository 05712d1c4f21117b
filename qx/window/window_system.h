// Starting and shutting down the window system.
//
// `window_system_start` brings the window system up once (a second call
// does nothing): screen canvas, configuration, window classes, stock
// cursors, brushes and pen, key tables, the message-handler and timer
// tables, the keyboard hook. `window_system_shutdown` takes it down once;
// its closing flag stays set afterwards, so message pumps and loops stop.
//
// The start runs the settings start-up of the settings store (its folders,
// registered messages, the settings table, the upgrade of older settings,
// the colours and the skin check), re-reads the display metrics, and the
// shutdown releases the taskbar-list object. Steps that belong to modules
// not built yet run through the start-up hooks below; each does nothing
// until its module installs it.
//
// The registered messages "Quillox End-Idle Message", "Quillox Tray Message"
// and "Quillox Broadcast Message 3" are the settings store's
// (end_idle_message, tray_message, broadcast_message).
#pragma once

#include <windows.h>

#include <cstdint>

// The start's calls into other modules, in the order the start makes them.
// Plug points the program fills: balloon_help_destroy and
// balloon_help_refresh (balloon_help_install, in stdcontrols_install). Test
// seams, whose empty default is the real behaviour:
// interface_command_handler_add and window_metrics_refresh.
struct WindowSystemStartHooks {
  void (*interface_command_handler_add)() = nullptr;
  void (*window_metrics_refresh)() = nullptr;
  void (*balloon_help_destroy)() = nullptr;
  // Not part of the start: a setting that changes the balloon's font hides
  // the balloon and applies its fonts again.
  void (*balloon_help_refresh)() = nullptr;
};

WindowSystemStartHooks window_system_hooks_set(const WindowSystemStartHooks* hooks);

void window_system_start();
void window_system_shutdown();
bool window_system_started();
// Runs the balloon's refresh hook, when filled.
void window_system_balloon_refresh();

// The 14 stock cursors, in loading order.
enum StockCursor : int {
  cursor_arrow,
  cursor_app_starting,
  cursor_no,
  cursor_cross,
  cursor_ibeam,
  cursor_size_all,
  cursor_size_nesw,
  cursor_size_ns,
  cursor_size_nwse,
  cursor_size_we,
  cursor_up_arrow,
  cursor_wait,
  cursor_hand,
  cursor_help,
  stock_cursor_count,
};

HCURSOR stock_cursor(int which);
HCURSOR stock_cursor_default(int which);

HBRUSH stock_brush_black();
HBRUSH stock_brush_grey();
HBRUSH stock_brush_white();
HPEN stock_pen_black();

HHOOK keyboard_hook_handle();

// The keyboard hook's procedure: the system's WH_KEYBOARD hook of the main
// thread calls the installed procedure (the controls install theirs); until
// one is installed every key goes on unchanged. Setting returns the one
// before; null restores the pass-through. A plug point the program fills:
// form_keyboard_hook, through controls_hooks_install in the forms start-up.
// keyboard_hook_next_set is a test seam.
using KeyboardHookProcedure = LRESULT (*)(int code, WPARAM wparam, LPARAM lparam);
KeyboardHookProcedure keyboard_hook_procedure_set(KeyboardHookProcedure procedure);
// Hands the event on to the next hook (CallNextHookEx), or to the stand-in
// that tests install.
LRESULT keyboard_hook_next(int code, WPARAM wparam, LPARAM lparam);
KeyboardHookProcedure keyboard_hook_next_set(KeyboardHookProcedure next);

// The process's start-up time (ms from the start tick to the first message
// loop) and the start tick that WinMain records.
uint32_t startup_time();
bool startup_time_recorded();
void program_start_tick_set(uint32_t tick);
