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

namespace {

enum class CloseAgreement { agreed, declined, gone };

// Whether the window may close: no refusal, its modal child closed first,
// the close query answered yes. `gone` when the window went meanwhile.
CloseAgreement close_agree(WindowBase& w, int flags) {
  // Not yet: the position text is kept in the settings member here.
  if (w.close_refused()) return CloseAgreement::declined;
  if (w.modal_child) {
    WindowBase* child = w.modal_child;
    if (WindowBase::is_alive(child) && !child->close(flags)) return CloseAgreement::declined;
    if (!WindowBase::is_alive(&w)) return CloseAgreement::gone;
    w.modal_child = nullptr;
  }
  if (!(flags & close_no_ask) && !w.close_query(flags | close_query_closing)) return CloseAgreement::declined;
  return WindowBase::is_alive(&w) ? CloseAgreement::agreed : CloseAgreement::gone;
}

// Closes the owned windows, last to first, and leaves the top-level list.
// False when the window went meanwhile.
bool close_owned_windows(WindowBase& w, int flags) {
  for (int i = w.owned_windows.count - 1; i >= 0; --i) {
    if (i >= w.owned_windows.count) continue;
    WindowBase* owned = *w.owned_windows.at(i);
    if (WindowBase::is_alive(owned)) owned->close(flags);
    if (!WindowBase::is_alive(&w)) return false;
  }
  w.owned_windows.clear();
  if (!w.owner) {
    Throng<WindowBase*>& tops = top_level_windows();
    for (int i = tops.count - 1; i >= 0; --i)
      if (*tops.at(i) == &w) tops.remove_at(i);
  }
  return true;
}

// Gives a modal window's owner back, hides the window (animated unless
// told otherwise) and drops its focus, place and tray icon. Sets
// `activation_back` when the owner is to take the activation again. False
// when the window went meanwhile.
bool close_hide(WindowBase& w, int flags, bool& activation_back) {
  // A modal window gives its owner back before it hides: the system hands
  // the activation only to an enabled window, and an owner enabled after
  // its modal window went is left with none.
  bool modal = w.state_has(state_owned_popup);
  activation_back = modal && activation_returns_to_owner(w.hwnd);
  if (modal) w.owner_disable(false);
  if (!WindowBase::is_alive(&w)) return false;
  if (!(flags & close_no_animation) && !(w.window_style() & WS_CHILD)) {
    if (!w.hide_begin()) w.animation_wait();
  }
  w.focus_drop();
  w.position_save();
  w.tray_icon_hide();
  if (!WindowBase::is_alive(&w)) return false;
  w.focus_clear();
  return true;
}

// Leaves the owner (which takes the activation back when it is shown and
// the window had it) and the framework's records of the window.
void close_leave_owner(WindowBase& w, bool activation_back, bool was_main) {
  if (application_owner_handle() == w.hwnd) application_owner_handle_set(w.parent_hwnd);
  WindowBase* owner = w.owner;
  if (owner && WindowBase::is_alive(owner)) {
    owner->owned_remove(&w);
    bool owner_shown = !is_window_system_closing() && !owner->is_minimized() && owner->hwnd &&
                       IsWindowVisible(owner->hwnd) && !(w.window_style() & WS_CHILD);
    if (owner_shown && (activation_back || (!w.state_has(state_owned_popup) && w.window_kind == 0)))
      owner->activate();
  }
  w.parent_hwnd = nullptr;
  w.owner = nullptr;
  RevokeDragDrop(w.hwnd);
  if (window_last_active() == &w) window_last_active_set(nullptr);
  if (was_main) window_main_handle_set(nullptr);
  if (window_focus_get() == &w) window_focus_set(nullptr);
}

// Destroys the system window and its icons; the object stays.
void close_destroy(WindowBase& w) {
  HWND old = w.hwnd;
  SetWindowLongPtrW(old, GWLP_USERDATA, 0);
  w.created = 0;
  w.window_dc_release();
  window_big_icon_replace(old, nullptr);
  DestroyWindow(old);
  w.hwnd = nullptr;
  if (w.small_icon) {
    DestroyIcon(w.small_icon);
    w.small_icon = nullptr;
  }
  w.position_restored = 0;
  w.last_client_mouse = Point(WindowBase::point_unset, WindowBase::point_unset);
  w.last_nc_mouse = Point(WindowBase::point_unset, WindowBase::point_unset);
}

// After the window went: the main window ends the message loop; another
// tells its old owner that it closed.
void close_tell_after(WindowBase& w, bool was_main, WindowBase* old_owner) {
  if (was_main) {
    PostQuitMessage(w.exit_code);
    w.quit_posted = 1;
    w.quit_code = w.exit_code;
  } else if (old_owner && WindowBase::is_alive(old_owner) && !is_window_system_closing()) {
    // Not yet: the cursor position becomes the balloon-help anchor.
    if (w.post_close_command && WindowBase::is_alive(&w)) old_owner->command_post(command_owner_after_close);
  }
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
  switch (close_agree(*this, flags)) {
    case CloseAgreement::agreed:
      break;
    case CloseAgreement::declined:
      return false;
    case CloseAgreement::gone:
      return true;
  }
  state_set(state_closing);
  if (!close_owned_windows(*this, flags)) return true;
  on_closing();
  if (!is_alive(this)) return true;
  bool activation_back = false;
  if (!close_hide(*this, flags, activation_back)) return true;
  WindowBase* old_owner = owner;
  close_leave_owner(*this, activation_back, was_main);
  close_destroy(*this);
  on_destroyed();
  close_tell_after(*this, was_main, old_owner);
  return true;
}

