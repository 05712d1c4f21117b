// Base forms of the frame, placement, layout and repaint operations that the
// window procedure and creation call.
//
// The framework frame is built elsewhere; until then these give the
// system-frame behaviour: frame widths from AdjustWindowRectEx. Placement,
// docking, repaint and layout requests live in their own files.
#include "qx/window/window_base.h"
#include "qx/window/window_settings.h"

// Not yet: the frame-appearance choice; until the framework frame can draw
// itself a window follows the settings only when its frame mode says so.
bool WindowBase::own_frame_wanted() const {
  if (frame_mode == 1) return true;
  if (frame_mode == 2) return false;
  return false;
}

void WindowBase::position_restore_once() {
  if (position_restored) return;
  position_restored = 1;
  position_restore();
}

void WindowBase::placement_apply() {
  if (!hwnd || (window_style() & WS_CHILD)) return;
  placement.apply(*this);
}

void WindowBase::size_hook() {
  frame_invalidate();
  // Windows of the modal chain that were hidden to the tray are back.
  for (WindowBase* w = owner_outermost(); w && is_alive(w); w = w->modal_child) {
    if (!w->state_has(state_minimized_to_tray)) continue;
    w->state_clear(state_minimized_to_tray);
    w->hook116();
  }
  if (is_alive(this)) on_size_hook();
}

void WindowBase::frame_invalidate() {
  if (hwnd) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

Rect WindowBase::frame_widths_get() {
  RECT r{0, 0, 0, 0};
  if (hwnd) {
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)),
                       GetMenu(hwnd) != nullptr,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
  }
  return Rect(-r.left, -r.top, r.right, r.bottom);
}
