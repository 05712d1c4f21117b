// What keyboard and mouse input needs from parts of the window system that
// live elsewhere, and the system queries that tests replace.
//
// Hooks: the popup-menu run (its innermost open window, closing it, whether
// it came from a window's menu bar), the menu bar's mnemonics, the window
// menu, the image copy and capture of the standard window commands, resizing
// by a fraction of the size, balloon help and the control font size. Each
// hook is registered by the module that owns the behaviour; a null hook
// means that part does not exist (yet) and the input code does without it.
//
// Sources: the message time of the input event (GetMessageTime), the cursor
// position (GetCursorPos) and the start of a window timer (SetTimer). The
// keyboard and mouse-button state come from the system layer's key-state
// readers (`async_key_state_reader_set`, `key_state_reader_set`).
//
// Each setter returns what was installed before; null restores the default
// (no hooks / the system's calls). Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/geometry.h"

class WindowBase;

struct InputHooks {
  // The innermost window of the open popup menu, or null when none is open.
  WindowBase* (*popup_innermost)() = nullptr;
  // Closes the open popup menu; true when one was open.
  bool (*popup_close_active)() = nullptr;
  // True when the open popup menu is one of the window's menu-bar menus.
  bool (*popup_from_menu_bar)(WindowBase* window) = nullptr;
  // Opens the menu-bar item whose mnemonic is the character; true when one
  // was opened.
  bool (*menu_bar_mnemonic)(WindowBase* window, int character) = nullptr;
  // Shows the window menu at its default point.
  void (*window_menu_show)(WindowBase* window) = nullptr;
  // Copies the window's image to the clipboard at the scale.
  void (*image_copy)(WindowBase* window, double scale) = nullptr;
  // Opens the image-capture dialog.
  void (*image_capture)(WindowBase* window) = nullptr;
  // Grows (positive) or shrinks the window by the fraction of its size.
  void (*resize_by_fraction)(WindowBase* window, double fraction) = nullptr;
  // Hides the balloon help before a key is handled; true when the key was
  // sent to the balloon window itself (it is swallowed then).
  bool (*balloon_key)(WindowBase* window) = nullptr;
  // Hides the balloon help when the window owns the one shown.
  void (*balloon_hide_owned)(WindowBase* window) = nullptr;
  // True while the balloon help holds the mouse for the window (no leave).
  bool (*balloon_keeps_mouse)(WindowBase* window) = nullptr;
  // Records the mouse point (logical) for balloon help.
  void (*balloon_track)(WindowBase* window, const Point& p) = nullptr;
  // Changes the control font size by the points; null: the settings'
  // control_font_size_add.
  void (*font_size_add)(double points) = nullptr;
};

InputHooks input_hooks_set(const InputHooks* hooks);
const InputHooks& input_hooks();

struct InputSources {
  uint32_t (*message_time)() = nullptr;                       // GetMessageTime
  bool (*cursor_pos)(POINT* out) = nullptr;                   // GetCursorPos
  UINT_PTR (*timer_set)(HWND hwnd, UINT_PTR id, UINT ms) = nullptr;  // SetTimer
};

InputSources input_sources_set(const InputSources* sources);
uint32_t input_message_time();
// The cursor on the screen; false (and 0,0) when the system cannot tell.
bool input_cursor_pos(Point* out);
UINT_PTR input_timer_set(HWND hwnd, UINT_PTR id, UINT ms);

// Client point -> the window's logical coordinates (client plus the view
// origin: the DC's window origin scaled back by the canvas scale; 0,0
// without a DC).
Point input_point_to_logical(const WindowBase* window, const Point& client);
