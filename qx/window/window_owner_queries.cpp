// What a child window asks of its owner: whether the owner shows, and a
// command posted to it; and whether the window itself shows.
#include "qx/window/window_base.h"

bool WindowBase::owner_command_post(int id, LPARAM parameter) const {
  return owner && is_alive(owner) && owner->command_post(id, parameter);
}

bool WindowBase::owner_hidden() const {
  if (!owner || !is_alive(owner)) return false;
  return !owner->hwnd || !IsWindowVisible(owner->hwnd) || owner->is_minimized();
}

bool WindowBase::is_showing() const { return hwnd && IsWindowVisible(hwnd) && !is_minimized(); }
