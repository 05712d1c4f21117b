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
#include "qx/system/message_pump.h"  // the window-system closing flag

class WindowBase;

HWND window_main_handle();
void window_main_handle_set(HWND hwnd);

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
