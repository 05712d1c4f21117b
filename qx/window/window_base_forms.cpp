// Base forms of the frame, placement, layout and repaint operations that the
// window procedure and creation call.
//
// The framework frame is built elsewhere; until then these give the
// system-frame behaviour: frame widths from AdjustWindowRectEx. Placement,
// docking, repaint and layout requests live in their own files.
#include "qx/system/display_metrics.h"
#include "qx/window/window_base.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_settings.h"

// Frame mode 1 always draws the own frame, 2 never; a window that follows
// the settings reads "NCAppearance": Auto (0) draws its own frame unless
// desktop composition is usable, System (1) never, 2 always.
bool WindowBase::own_frame_wanted() const {
  if (frame_mode == 1) return true;
  if (frame_mode == 2) return false;
  switch (window_setting_int(setting_nc_appearance)) {
    case 0: return !desktop_composition_usable();
    case 1: return false;
    default: return true;
  }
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

Rect WindowBase::frame_widths_get() {
  RECT r{0, 0, 0, 0};
  if (hwnd && draws_own_frame) {
    // The own frame: the border (the system's frame thickness while
    // maximised) around the caption and the menu bar.
    bool plain_max = maximized_plain();
    int x = plain_max ? GetSystemMetrics(SM_CXFRAME) : border_width;
    int y = plain_max ? GetSystemMetrics(SM_CYFRAME) : border_width;
    return Rect(x, y + caption_height() + (menu_bar ? menu_bar_height_get() : 0), x, y);
  }
  if (hwnd) {
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)),
                       GetMenu(hwnd) != nullptr,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
  }
  return Rect(-r.left, -r.top, r.right, r.bottom);
}
