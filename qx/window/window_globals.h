// Process-wide state of the window system.
//
// The main window (the first framework window created; closing it ends the
// message loop), the last active framework window, the framework windows
// without owner in creation order, the application's owner handle, and the
// flags that say the session or the window system is ending. Main thread
// only.
#pragma once

#include <windows.h>

#include "qx/containers/throng.h"
#include "qx/system/display_metrics.h"  // the main window
#include "qx/system/message_pump.h"     // the window-system closing flag

class WindowBase;

// The main window is the system layer's (main_window_handle): one handle
// for the window system, the taskbar progress and the monitor queries.
inline HWND window_main_handle() { return main_window_handle(); }
inline void window_main_handle_set(HWND hwnd) { main_window_handle_set(hwnd); }

WindowBase* window_last_active();
void window_last_active_set(WindowBase* window);

// Framework windows without owner, in creation order.
Throng<WindowBase*>& top_level_windows();

HWND application_owner_handle();
void application_owner_handle_set(HWND hwnd);

// Set while the operating system's session ends (WM_QUERYENDSESSION).
bool session_is_ending();
void session_ending_set(bool ending);


// The framework's focus window (the window that holds the keyboard focus).
WindowBase* window_focus_get();
void window_focus_set(WindowBase* window);
