// Owner links, owned windows and the modal chain.
#include "qx/window/window_base.h"

void WindowBase::owner_set(WindowBase* new_owner) {
  if (new_owner == owner) return;
  if (owner && is_alive(owner)) owner->owned_remove(this);
  owner = (new_owner && is_alive(new_owner)) ? new_owner : nullptr;
  if (!owner) return;
  for (int i = 0; i < owner->owned_windows.count; ++i)
    if (*owner->owned_windows.at(i) == this) return;
  *owner->owned_windows.add_new() = this;
}

void WindowBase::owned_remove(WindowBase* window) {
  for (int i = owned_windows.count - 1; i >= 0; --i)
    if (*owned_windows.at(i) == window) owned_windows.remove_at(i);
  if (modal_child == window) modal_child = nullptr;
  if (focused_child == window) focused_child = nullptr;
}

WindowBase* WindowBase::modal_top() {
  WindowBase* w = this;
  while (w->modal_child && is_alive(w->modal_child) && w->modal_child->hwnd) w = w->modal_child;
  return w;
}

WindowBase* WindowBase::owner_outermost() {
  WindowBase* w = this;
  while (w->owner && is_alive(w->owner)) w = w->owner;
  return w;
}

void WindowBase::owner_disable(bool disable) {
  if (owner && is_alive(owner))
    owner->disabled_set(disable);
  else if (parent_hwnd)
    EnableWindow(parent_hwnd, !disable);
}

bool WindowBase::is_disabled() const { return hwnd && !IsWindowEnabled(hwnd); }

void WindowBase::disabled_set(bool disabled) {
  if (!hwnd || is_disabled() == disabled) return;
  EnableWindow(hwnd, !disabled);
  if (is_alive(this) && draws_own_frame) frame_invalidate();
}
