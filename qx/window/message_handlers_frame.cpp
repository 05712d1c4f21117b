// Handlers of sizing, system commands, the non-client size and position
// changes.
#include "qx/window/message_handlers.h"

#include <windowsx.h>

#include "qx/window/message_handlers_detail.h"
#include "qx/window/window_base.h"

namespace {

// Reason code of requests made from the system menu or the caption.
constexpr int reason_user = 32;

// A minimise or maximise change runs for the window or along its owners.
bool change_running_in_chain(WindowBase* w) {
  // The walk starts at the window itself and ends at the first null or dead owner, so the fields
  // of a destroyed owner are not read.
  for (WindowBase* x = w; x && WindowBase::is_alive(x); x = x->owner)
    if (x->min_max_change) return true;
  return false;
}

bool chain_minimized(WindowBase* w) {
  for (WindowBase* x = w; x && WindowBase::is_alive(x); x = x->owner)
    if (x->is_minimized()) return true;
  return false;
}

}  // namespace

LRESULT handler_size(WindowBase* w, WPARAM wp, LPARAM lp) {
  if (!w->created) return 0;
  switch (wp) {
    case SIZE_MINIMIZED:
      // A minimise already running here or in an owner causes this message itself; starting
      // another from it would nest the two.
      if (!w->state_has(state_minimized_to_tray) && !change_running_in_chain(w)) {
        // The framework's own minimise keeps the system's state as it is.
        w->minimize_set(true, 1);
      }
      return 0;
    case SIZE_MAXIMIZED:
      if (!w->state_has(state_maximized) && !change_running_in_chain(w)) {
        // The system's own maximise is undone first, then the framework's is run. ShowWindow sends
        // messages before it returns, and these can destroy the window. The early return drops the
        // size in lParam, which is out of date by then.
        ShowWindow(w->hwnd, SW_RESTORE);
        if (WindowBase::is_alive(w)) w->maximize_set_guarded(true, 0);
        return 0;
      }
      break;
    case SIZE_RESTORED:
      // The framework still has the window as maximised, but the system shows it neither zoomed
      // nor minimised: the restore came from outside, so the state is dropped here.
      if (w->state_has(state_maximized) && !w->is_minimized() && !IsZoomed(w->hwnd) &&
          !change_running_in_chain(w)) {
        w->state_clear(state_maximized);
        w->pending_placement_kind = 0;
        w->command_post(command_unmaximized);
      }
      w->size_hook();
      if (!WindowBase::is_alive(w)) return 0;
      break;
    default:
      return 0;
  }
  // The low word is the client width and the high word the height: 0x02580320 gives 800 by 600.
  if (!w->is_minimized())
    w->size_changed(Size(static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))));
  return 0;
}

LRESULT handler_sys_command(WindowBase* w, WPARAM wp, LPARAM lp) {
  // The system uses the low four bits of wParam itself, so 0xF012, a caption drag, has to be
  // masked to 0xF010 to match SC_MOVE.
  switch (wp & 0xFFF0) {
    case SC_MOVE:
      if (!w->draws_own_frame) {
        w->state_clear(state_maximized);
        w->pending_placement_kind = 0;
      }
      return default_if_alive(w, WM_SYSCOMMAND, wp, lp);
    case SC_MINIMIZE:
      w->minimize_set(true, reason_user);
      return 0;
    case SC_MAXIMIZE:
      w->maximize_set_guarded(true, reason_user);
      return 0;
    case SC_CLOSE:
      if (!w->close_disabled()) w->close(0);
      return 0;
    case SC_MOUSEMENU:
      if (GetKeyState(VK_MENU) < 0) return default_if_alive(w, WM_SYSCOMMAND, wp, lp);
      w->system_menu_show(Point(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)), false);
      return 0;
    case SC_RESTORE:
      // Minimised is tested first: a window that is also maximised comes back maximised, and a
      // second restore ends that.
      if (w->is_minimized())
        w->minimize_set(false, reason_user);
      else if (w->is_maximized_or_docked())
        w->maximize_set_guarded(false, reason_user);
      return 0;
    case SC_SCREENSAVE:
      if (w->screen_saver_block()) return 0;
      return default_if_alive(w, WM_SYSCOMMAND, wp, lp);
    default:
      return default_if_alive(w, WM_SYSCOMMAND, wp, lp);
  }
}

LRESULT handler_nc_calc_size(WindowBase* w, WPARAM wp, LPARAM lp) {
  // With wParam set, rgrc[0] is the proposed window rectangle; otherwise lParam is a plain RECT.
  // Both are turned into the client area in place.
  RECT* r = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
  if (!r) return 0;
  Rect frame = w->frame_widths_get();
  r->left += frame.left;
  r->top += frame.top;
  r->right -= frame.right;
  r->bottom -= frame.bottom;
  // A window narrower than its frame would give an inverted rectangle. With left 100, right 110
  // and 8 on each side, the edges become 108 and 102, and right is raised to 108.
  if (r->right < r->left) r->right = r->left;
  if (r->bottom < r->top) r->bottom = r->top;
  w->content_rect = Rect(r->left, r->top, r->right - 1, r->bottom - 1);
  // That rectangle is in the parent's coordinates: the cached client-side
  // content rectangle is built again at its next use.
  w->content_rect_dirty();
  return 0;
}

LRESULT handler_window_pos_changed(WindowBase* w, WPARAM wp, LPARAM lp) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
  if (pos && !w->min_max_change) {
    if ((pos->flags & SWP_SHOWWINDOW) && w->is_minimized() && w->tray_icon_id != 0)
      w->minimize_set(false, 1);
    if (WindowBase::is_alive(w) && (pos->flags & SWP_FRAMECHANGED) && !w->draws_own_frame &&
        w->state_has(state_minimized_to_tray)) {
      WindowBase* top = w->owner_outermost();
      if (top && !IsIconic(top->hwnd)) top->minimize_set(false, 1);
    }
    if (WindowBase::is_alive(w) && !(pos->flags & SWP_NOSIZE) && !(pos->flags & SWP_NOMOVE) &&
        w->state_has(state_maximized) && !chain_minimized(w)) {
      RECT work{};
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      Rect frame = w->frame_widths_get();
      // A maximised window overhangs the work area by its frame. A work area 1920 wide with 8 on
      // each side gives 1936: a width of 1936 keeps the state, 1900 ends it.
      int maximized_width = work.right - work.left + frame.left + frame.right;
      if (pos->cx < maximized_width) {
        w->state_clear(state_maximized);
        w->pending_placement_kind = 0;
        w->command_post(command_unmaximized_narrow);
      }
    }
  }
  // The default procedure sends WM_SIZE out of this message, so handler_size depends on this call.
  return default_if_alive(w, WM_WINDOWPOSCHANGED, wp, lp);
}
