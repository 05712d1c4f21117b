// Busy state: the counted wait cursor (with a suspension count for prompts
// shown in the middle of long work), the cursor wrappers, the main window's
// taskbar progress through the shell's taskbar-list object, and readers of
// the keyboard and mouse state.
//
// Invariants: the busy count never goes below 0 (an extra end does
// nothing); the wait cursor shows exactly when the busy count is above 0 and
// the suspension count is not. BusyCursor and BusyState pair their begin and
// end once each. Main thread only.
#pragma once

#include <windows.h>
#include <shobjidl.h>

#include <cstdint>

#include "qx/core/geometry.h"

// ---- wait cursor ----
void begin_wait_cursor();
void end_wait_cursor();
bool wait_cursor_active();
bool wait_cursor_suspended();
void suspend_wait_cursor();
void resume_wait_cursor();
// Stores the cursor (null keeps the current one) and shows the wait cursor
// when busy and not suspended, else the current cursor.
void cursor_set(HCURSOR cursor);
void cursor_raw_set(HCURSOR cursor);
HCURSOR load_system_cursor(const char* id);
// Sets the current cursor without showing it.
void default_cursor_set(HCURSOR cursor);
HCURSOR current_cursor();
// The cursor last handed to the system by cursor_raw_set.
HCURSOR cursor_shown_last();

struct BusyCursor {
  bool active = false;
  void begin();
  void end();
  ~BusyCursor() { end(); }
};

struct BusyState {
  bool active = false;
  bool no_cursor = false;  // the operation does not want the wait cursor
  void begin();
  void end();
  ~BusyState() { end(); }
};

// ---- taskbar progress ----
inline constexpr int TASKBAR_NO_PROGRESS = 0;     // TBPF_NOPROGRESS
inline constexpr int TASKBAR_INDETERMINATE = 1;   // TBPF_INDETERMINATE

bool taskbar_list_create();
void taskbar_list_release();
// Installs an object in place of the shell's (tests); the module takes a
// reference of its own. Null releases what is held.
void taskbar_list_use(ITaskbarList3* list);
bool taskbar_set_progress_state(int state);
bool taskbar_progress_off();
bool taskbar_progress_indeterminate();
bool taskbar_set_progress_value(int32_t done, int32_t total);
// fraction 0..1 as a value out of 1000 (truncated, clamped).
bool taskbar_set_progress_fraction(double fraction);

// ---- mouse and keyboard ----
inline constexpr int MOUSE_PRIMARY = 0;
inline constexpr int MOUSE_SECONDARY = 1;
inline constexpr int MOUSE_MIDDLE = 2;

// The key-state readers in use (GetAsyncKeyState / GetKeyState unless a
// test installs its own); null restores the system's. Return the previous.
using KeyStateReader = SHORT(WINAPI*)(int);
KeyStateReader async_key_state_reader_set(KeyStateReader reader);
KeyStateReader key_state_reader_set(KeyStateReader reader);

bool mouse_button_down(int button);
bool mouse_primary_button_down();
bool mouse_secondary_button_down();
Point mouse_position_get();
bool cursor_in_rect(const Rect& r);
// SPI_GETWHEELSCROLLLINES; 3 when the query does not answer.
int wheel_scroll_lines();
bool async_key_down(int virtual_key);
bool async_alt_down();
bool async_control_down();
bool async_shift_down();
bool async_any_modifier_down();
bool key_state(int virtual_key);
bool key_state_alt();
bool key_state_control();
bool key_state_shift();
bool num_lock_on();
