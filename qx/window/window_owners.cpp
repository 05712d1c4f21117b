// Owner links, owned windows and the modal chain; the framework's focus
// and last active window; messages and commands to a window, its owned
// windows and its parent.
//
// The modal chain of a window is the window, its modal child, that one's
// modal child and so on; its last member is the window on top.
#include "qx/window/window_base.h"
#include "qx/window/registered_messages.h"
#include "qx/window/window_globals.h"

void WindowBase::owner_set(WindowBase* new_owner) {
  if (new_owner == owner) return;
  // The old owner is unlinked before the new one is stored; owned_remove also drops its modal and
  // focus references to this window. A new owner that is no longer alive counts as none.
  if (owner && is_alive(owner)) owner->owned_remove(this);
  owner = (new_owner && is_alive(new_owner)) ? new_owner : nullptr;
  if (owner) owner->owned_add(this);
}

void WindowBase::owned_add(WindowBase* window) {
  if (!window) return;
  // A window already in the list is not added again, so owned_post reaches it once.
  for (WindowBase* w : owned_windows)
    if (w == window) return;
  *owned_windows.add_new() = window;
}

void WindowBase::owned_remove(WindowBase* window) {
  // Runs backwards so that a removal does not shift entries still to be visited.
  for (int i = owned_windows.count - 1; i >= 0; --i)
    if (*owned_windows.at(i) == window) owned_windows.remove_at(i);
  // These links are cleared even when the window was not in the list, so neither is left pointing
  // at a window that has gone.
  if (modal_child == window) modal_child = nullptr;
  if (focused_child == window) focused_child = nullptr;
}

WindowBase* WindowBase::modal_top() {
  // Stops before a modal child that is dead or has no handle, so the result is never null and is
  // this window itself when nothing modal is open.
  WindowBase* w = this;
  while (w->modal_child && is_alive(w->modal_child) && w->modal_child->hwnd) w = w->modal_child;
  return w;
}

WindowBase* WindowBase::owner_outermost() {
  // Follows owners that are alive even if they have no handle, so the caller has to test hwnd, as
  // minimize_to_taskbar does.
  WindowBase* w = this;
  while (w->owner && is_alive(w->owner)) w = w->owner;
  return w;
}

void WindowBase::owner_disable(bool disable) {
  // A framework owner goes through disabled_set, which also repaints its own frame; a bare parent
  // handle can only be enabled or disabled directly.
  if (owner && is_alive(owner))
    owner->disabled_set(disable);
  else if (parent_hwnd)
    EnableWindow(parent_hwnd, !disable);
}

bool WindowBase::is_disabled() const { return hwnd && !IsWindowEnabled(hwnd); }

void WindowBase::disabled_set(bool disabled) {
  if (!hwnd || is_disabled() == disabled) return;
  EnableWindow(hwnd, !disabled);
  // EnableWindow sends its messages before it returns, and a handler may destroy this window, so
  // no member is read before is_alive.
  if (is_alive(this) && draws_own_frame) frame_invalidate();
}

HWND WindowBase::modal_top_handle() { return modal_top()->hwnd; }

void WindowBase::chain_show(bool shown) {
  // Showing runs from this window up to the top of the modal chain and hiding runs the other way,
  // so a modal child is not left visible over a hidden owner. Each show may end a window's life,
  // hence the tests between the steps.
  if (shown) {
    show(true);
    if (is_alive(this) && modal_child && is_alive(modal_child)) modal_child->chain_show(true);
  } else {
    if (modal_child && is_alive(modal_child)) modal_child->chain_show(false);
    if (is_alive(this)) show(false);
  }
}

bool WindowBase::z_place_below(HWND other) {
  if (!hwnd || !other) return false;
  // The window that moves is the other one: it is inserted directly behind this window, which
  // keeps its place.
  return SetWindowPos(other, hwnd, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE) != FALSE;
}

bool WindowBase::chain_contains_active() {
  HWND foreground = GetForegroundWindow();
  if (!foreground) return false;
  // Walks outwards only: true when this window or one of its owners is in the foreground, not when
  // a window it owns is.
  for (WindowBase* w = this; w && is_alive(w); w = w->owner)
    if (w->hwnd == foreground) return true;
  return false;
}

// Modes of show_mode_apply.
enum ShowMode : int { show_mode_beside_owner = 1, show_mode_activate = 2, show_mode_front = 3 };
// Reason given to minimize_set when the owner is away.
constexpr int minimize_reason_owner = 1;

namespace {

bool owner_minimized(const WindowBase* w) {
  return w->owner && WindowBase::is_alive(w->owner) && w->owner->hwnd && IsIconic(w->owner->hwnd);
}

bool owner_hidden_or_minimized(const WindowBase* w) {
  if (!w->owner || !WindowBase::is_alive(w->owner) || !w->owner->hwnd) return false;
  return !IsWindowVisible(w->owner->hwnd) || IsIconic(w->owner->hwnd);
}

}  // namespace

void WindowBase::show_mode_apply(int mode) {
  switch (mode) {
    case show_mode_beside_owner:
      if (!hwnd || state_has(state_closing)) return;
      // Set only when the owner is minimised; if the owner is merely hidden, this window is
      // minimised below without the mark.
      if (owner_minimized(this)) state_set(state_minimized_to_tray);
      if (owner_hidden_or_minimized(this)) {
        minimize_set(true, minimize_reason_owner);
      } else {
        activate();
        // Activation can run handlers that destroy this window.
        if (is_alive(this)) activate_if_top();
      }
      break;
    case show_mode_activate:
      activate();
      break;
    case show_mode_front:
      bring_to_front();
      break;
    default:
      break;
  }
}

WindowBase* WindowBase::focus_window_get() { return window_focus_get(); }

WindowBase* WindowBase::last_active_get() { return window_last_active(); }

void WindowBase::last_active_set(WindowBase* window) { window_last_active_set(window); }

bool WindowBase::active_set() { return hwnd && SetActiveWindow(hwnd) != nullptr; }

bool WindowBase::is_active_chain() {
  WindowBase* active = window_last_active();
  if (!active || !is_alive(active)) return false;
  // Looks one level up from the active window: a window owned by this one counts, but one owned by
  // that window in turn does not.
  return active == this || active->owner == this;
}

// ---- messages and commands ----

void WindowBase::owned_post(UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages are posted, not sent, so no handler runs during the loop and changes the list under
  // it.
  for (WindowBase* w : owned_windows)
    if (is_alive(w) && w->hwnd) PostMessageW(w->hwnd, message, wparam, lparam);
}

LRESULT WindowBase::message_send(UINT message, WPARAM wparam, LPARAM lparam) {
  // Uses the ANSI call, so text passed with standard text messages is taken as 8-bit, unlike the
  // wide calls used for commands.
  return hwnd ? SendMessageA(hwnd, message, wparam, lparam) : 0;
}

void WindowBase::settings_notify_forward(WPARAM code, LPARAM argument) {
  owned_post(broadcast_message(), code, argument);
}

bool WindowBase::settings_notify_post(WPARAM code, LPARAM argument) {
  return hwnd && PostMessageW(hwnd, broadcast_message(), code, argument);
}

LRESULT WindowBase::command_send(int id, LPARAM parameter) {
  // The mask leaves the high word, the notification code, at zero, so the command arrives like one
  // from a menu. An id above 65535 loses its upper bits: 70000 arrives as 4464.
  return hwnd ? SendMessageW(hwnd, WM_COMMAND, static_cast<WPARAM>(id & 0xFFFF), parameter) : 0;
}

LRESULT WindowBase::parent_command_send(int id, LPARAM parameter) {
  HWND parent = parent_hwnd;
  // The stored parent has priority; GetParent is the fallback and returns the owner when this is a
  // popup window.
  if (!parent && hwnd) parent = GetParent(hwnd);
  return parent ? SendMessageW(parent, WM_COMMAND, static_cast<WPARAM>(id & 0xFFFF), parameter) : 0;
}

// The system layer's clipboard listener (its header cannot be included
// next to the window's drop target, which has a drop record of its own).
bool add_clipboard_format_listener(HWND window);

bool WindowBase::clipboard_listen() { return hwnd && add_clipboard_format_listener(hwnd); }
