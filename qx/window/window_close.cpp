// Closing a window in the fixed order: modal child, close query, owned
// windows last to first, the window itself; the main window ends the
// message loop.
#include <exception>

#include "qx/window/window_appearance.h"
#include "qx/window/window_base.h"
#include "qx/window/window_globals.h"

namespace {

// True when a closing window has the activation to give back: it is the
// active window of the thread, or no window of the thread is active (a
// modal window hidden before it closes took the activation with it).
bool activation_returns_to_owner(HWND closing) {
  HWND active = GetActiveWindow();
  return !active || active == closing;
}

}  // namespace

bool WindowBase::close(int flags) {
  if (!is_alive(this)) return true;
  if (close_running) return false;
  close_running = 1;
  bool closed;
  try {
    closed = close_now(flags);
  } catch (const std::exception&) {
    closed = true;
  } catch (...) {
    closed = true;
  }
  if (is_alive(this)) close_running = 0;
  return closed;
}

bool WindowBase::close_now(int flags) {
  if (!hwnd || state_has(state_closing)) return true;
  if (flags & close_post_exit) {
    command_post(command_exit);
    return true;
  }
  bool was_main = window_main_handle() == hwnd;
  // Not yet: the position text is kept in the settings member here.
  if (close_refused()) return false;
  if (modal_child) {
    WindowBase* child = modal_child;
    if (is_alive(child) && !child->close(flags)) return false;
    if (!is_alive(this)) return true;
    modal_child = nullptr;
  }
  if (!(flags & close_no_ask) && !close_query(flags | close_query_closing)) return false;
  if (!is_alive(this)) return true;
  state_set(state_closing);

  for (int i = owned_windows.count - 1; i >= 0; --i) {
    if (i >= owned_windows.count) continue;
    WindowBase* w = *owned_windows.at(i);
    if (is_alive(w)) w->close(flags);
    if (!is_alive(this)) return true;
  }
  owned_windows.clear();
  if (!owner) {
    Throng<WindowBase*>& tops = top_level_windows();
    for (int i = tops.count - 1; i >= 0; --i)
      if (*tops.at(i) == this) tops.remove_at(i);
  }
  on_closing();
  if (!is_alive(this)) return true;
  // A modal window gives its owner back before it hides: the system hands
  // the activation only to an enabled window, and an owner enabled after
  // its modal window went is left with none.
  bool activation_back = state_has(state_owned_popup) && activation_returns_to_owner(hwnd);
  if (state_has(state_owned_popup)) owner_disable(false);
  if (!is_alive(this)) return true;
  if (!(flags & close_no_animation) && !(window_style() & WS_CHILD)) {
    if (!hide_begin()) animation_wait();
  }
  focus_drop();
  position_save();
  tray_icon_hide();
  if (!is_alive(this)) return true;
  focus_clear();
  if (application_owner_handle() == hwnd) application_owner_handle_set(parent_hwnd);
  WindowBase* old_owner = owner;
  if (owner && is_alive(owner)) {
    owner->owned_remove(this);
    bool owner_shown = !is_window_system_closing() && !owner->is_minimized() && owner->hwnd &&
                       IsWindowVisible(owner->hwnd) && !(window_style() & WS_CHILD);
    if (owner_shown && (activation_back || (!state_has(state_owned_popup) && window_kind == 0)))
      owner->activate();
  }
  parent_hwnd = nullptr;
  owner = nullptr;
  RevokeDragDrop(hwnd);
  if (window_last_active() == this) window_last_active_set(nullptr);
  if (was_main) window_main_handle_set(nullptr);
  if (window_focus_get() == this) window_focus_set(nullptr);

  HWND old = hwnd;
  SetWindowLongPtrW(old, GWLP_USERDATA, 0);
  created = 0;
  window_dc_release();
  window_big_icon_replace(old, nullptr);
  DestroyWindow(old);
  hwnd = nullptr;
  if (small_icon) {
    DestroyIcon(small_icon);
    small_icon = nullptr;
  }
  position_restored = 0;
  last_client_mouse = Point(point_unset, point_unset);
  last_nc_mouse = Point(point_unset, point_unset);
  on_destroyed();

  if (was_main) {
    PostQuitMessage(exit_code);
    quit_posted = 1;
    quit_code = exit_code;
  } else if (old_owner && is_alive(old_owner) && !is_window_system_closing()) {
    // Not yet: the cursor position becomes the balloon-help anchor.
    if (post_close_command && is_alive(this)) old_owner->command_post(command_owner_after_close);
  }
  return true;
}
