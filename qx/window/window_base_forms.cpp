// Base forms of the frame, placement, layout and repaint operations that the
// window procedure and creation call.
//
// The framework frame, saved positions, docking and the layout requests are
// built elsewhere; until then these give the system-frame behaviour: frame
// widths from AdjustWindowRectEx, the pending placement as a size centred on
// the work area, system minimise/maximise, and plain invalidation.
#include "qx/window/window_base.h"
#include "qx/window/window_settings.h"

// Not yet: the frame-appearance choice; until the framework frame can draw
// itself a window follows the settings only when its frame mode says so.
bool WindowBase::own_frame_wanted() const {
  if (frame_mode == 1) return true;
  if (frame_mode == 2) return false;
  return false;
}

void WindowBase::nc_border_width_set(DWORD style, DWORD ex_style) {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, style & ~WS_CAPTION, FALSE, ex_style);
  border_width = r.right;
}

void WindowBase::border_width_update() {
  if (!hwnd) return;
  nc_border_width_set(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)),
                      static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
}

void WindowBase::position_restore_once() {
  if (position_restored) return;
  position_restored = 1;
  position_restore();
}

void WindowBase::placement_apply() {
  if (!hwnd || (window_style() & WS_CHILD)) return;
  RECT work{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
    work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  int ww = work.right - work.left, wh = work.bottom - work.top;
  int w = 0, h = 0;
  switch (placement.kind) {
    case WindowPlacement::kind_pixels:
      w = placement.size.cx;
      h = placement.size.cy;
      break;
    case WindowPlacement::kind_rect:
      w = placement.rect.width();
      h = placement.rect.height();
      break;
    case WindowPlacement::kind_fractions:
      w = static_cast<int>(ww * placement.fraction_x);
      h = static_cast<int>(wh * placement.fraction_y);
      break;
    default:
      w = placement.size.cx;
      h = placement.size.cy;
      break;
  }
  if (w <= 0) w = ww / 2;
  if (h <= 0) h = wh / 2;
  if (w > placement.maximum.cx) w = placement.maximum.cx;
  if (h > placement.maximum.cy) h = placement.maximum.cy;
  SetWindowPos(hwnd, nullptr, work.left + (ww - w) / 2, work.top + (wh - h) / 2, w, h,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Not yet: the window icon rendered from the window's picture.
void WindowBase::icon_apply() {}

bool WindowBase::minimize_set(bool minimize, int flags) {
  if (!hwnd) return false;
  if (minimize == (IsIconic(hwnd) != 0)) return true;
  min_max_change = 1;
  ShowWindow(hwnd, minimize ? SW_MINIMIZE : SW_RESTORE);
  if (is_alive(this)) min_max_change = 0;
  return true;
}

bool WindowBase::maximize_set_guarded(bool maximize, int reason) {
  if (!hwnd || min_max_change) return false;
  min_max_change = 2;
  if (maximize)
    state_set(state_maximized);
  else
    state_clear(state_maximized);
  ShowWindow(hwnd, maximize ? SW_MAXIMIZE : SW_RESTORE);
  if (!is_alive(this)) return true;
  min_max_change = 0;
  on_maximize_changed(maximize, reason);
  return true;
}

LRESULT WindowBase::command_run(int id, LPARAM source) { return on_command(id, source) ? 1 : 0; }

void WindowBase::size_changed(const Size& client) {
  on_resized(client);
  if (is_alive(this)) layout_if_pending();
}

void WindowBase::size_hook() {
  frame_invalidate();
  on_size_hook();
}

void WindowBase::invalidate() {
  state_set(state_high_repaint_pending);
  if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
}

void WindowBase::frame_invalidate() {
  if (hwnd) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

void WindowBase::frame_refresh() {
  state_clear(state_high_frame_refresh);
  if (hwnd)
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowBase::relayout_post() { state_set(state_relayout_pending); }

void WindowBase::layout_if_pending() {
  if (!state_has(state_relayout_pending) || layout_running) return;
  layout_running = 1;
  state_clear(state_relayout_pending);
  layout();
  if (is_alive(this)) layout_running = 0;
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
