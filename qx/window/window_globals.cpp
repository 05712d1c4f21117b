// Process-wide window-system state.
#include "qx/window/window_globals.h"

namespace {
// Plain pointer that owns nothing and is not cleared here when its window dies, so a reader tests
// it with is_alive first, as is_active_chain does.
WindowBase* last_active = nullptr;
HWND owner_handle = nullptr;
bool session_ending = false;
WindowBase* focus_window = nullptr;
}  // namespace

WindowBase* window_last_active() { return last_active; }
void window_last_active_set(WindowBase* window) { last_active = window; }

Throng<WindowBase*>& top_level_windows() {
  // Allocated on the first call and not deleted here, so the list stays usable while other static
  // objects are destroyed at exit.
  static Throng<WindowBase*>* windows = new Throng<WindowBase*>;
  return *windows;
}

HWND application_owner_handle() { return owner_handle; }
void application_owner_handle_set(HWND hwnd) { owner_handle = hwnd; }

bool session_is_ending() { return session_ending; }
void session_ending_set(bool ending) { session_ending = ending; }


WindowBase* window_focus_get() { return focus_window; }
void window_focus_set(WindowBase* window) { focus_window = window; }
