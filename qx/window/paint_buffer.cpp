// The screen canvas, the shared paint buffer and the paint path of windows.
#include "qx/window/buffer_canvas.h"
#include "qx/window/message_handlers.h"
#include "qx/window/message_handlers_detail.h"
#include "qx/window/paint_buffer.h"
#include "qx/window/window_base.h"
#include "qx/window/window_class.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_seams.h"

// Global canvases, in this order (the live-object registry is built before
// either on first use).
Canvas screen_canvas;
BufferCanvas paint_buffer;
uint32_t paint_buffer_last_use = 0;

bool paint_buffer_prepare(WindowBase* window, const Size& s) {
  if (s.cx <= 0 || s.cy <= 0) return false;
  if (window && window->state_has(state_high_composited)) return false;
  bool ready;
  if (!paint_buffer.hdc) {
    if (!screen_canvas.hdc) screen_canvas.screen_dc_attach();
    ready = paint_buffer.match(screen_canvas, s);
  } else {
    ready = paint_buffer.ensure(s);
  }
  if (!ready) return false;
  paint_buffer_last_use = window_tick_count();
  WindowBase* timer_window = window_from_hwnd(window_main_handle());
  if (!timer_window) timer_window = window;
  if (timer_window && timer_window->hwnd &&
      !timer_window->state_has(state_high_paint_buffer_timer)) {
    if (SetTimer(timer_window->hwnd, paint_buffer_timer_id, paint_buffer_release_ms, nullptr))
      timer_window->state_set(state_high_paint_buffer_timer);
  }
  return true;
}

void paint_buffer_timer(WindowBase* w) {
  if (window_tick_count() - paint_buffer_last_use < paint_buffer_release_ms) return;
  w->state_clear(state_high_paint_buffer_timer);
  if (w->hwnd) KillTimer(w->hwnd, paint_buffer_timer_id);
  paint_buffer.release();
}

// Set while a window's paint runs (a paint that re-enters is ignored).
static WindowBase* painting_window = nullptr;

// A pending re-layout runs first (and invalidates again); then BeginPaint,
// the content into the paint buffer (or straight onto the window when the
// buffer cannot be had), the copy, EndPaint, the repaint-pending bit
// cleared, and a frame still marked dirty painted.
void WindowBase::paint() {
  if (painting_window == this) return;
  if (state_has(state_relayout_pending) && !layout_running) {
    // The update region stays: the next WM_PAINT draws the new layout.
    layout_now();
    return;
  }
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  painting_window = this;
  state_set(state_high_painted_once);
  RECT client{};
  GetClientRect(hwnd, &client);
  Size s(client.right - client.left, client.bottom - client.top);
  if (paint_suspension <= 0 && s.cx > 0 && s.cy > 0 && IsWindowVisible(hwnd) && !IsIconic(hwnd)) {
    paint_hook();
    // A window's own DC may hold a view origin (a control's own popup shows
    // the control's corner at its top left): the update rectangle comes in
    // its units, the buffer is drawn in pixels from the client's corner.
    POINT own{};
    if (hdc) GetWindowOrgEx(hdc, &own);
    RECT update_pixels = ps.rcPaint;
    OffsetRect(&update_pixels, -own.x, -own.y);
    Rect update_rect(update_pixels.left, update_pixels.top, update_pixels.right - 1, update_pixels.bottom - 1);
    if (paint_buffer_prepare(this, s)) {
      // The buffer is clipped to the update rectangle as the window's DC is,
      // so that what lies outside it is not drawn at all.
      paint_buffer.clip_push();
      if (HRGN update = CreateRectRgnIndirect(&update_pixels)) {
        SelectClipRgn(paint_buffer.hdc, update);
        DeleteObject(update);
      }
      // The buffer is shared by every window: the background goes down
      // first, or what another window left there shows between controls.
      background_paint(paint_buffer, update_rect);
      // The content at the window's view origin, the buffer copied there.
      paint_buffer.origin_set_push(Point(own.x, own.y));
      paint_content(paint_buffer);
      paint_buffer.origin_pop();
      paint_buffer.clip_pop();
      if (is_alive(this))
        BitBlt(dc, own.x, own.y, s.cx, s.cy, paint_buffer.hdc, 0, 0, SRCCOPY);
    } else {
      Canvas direct;
      direct.dc_attach(dc);
      background_paint(direct, update_rect);
      paint_content(direct);
      direct.dc_attach(nullptr);
    }
  }
  if (!is_alive(this)) {
    painting_window = nullptr;
    return;
  }
  EndPaint(hwnd, &ps);
  painting_window = nullptr;
  state_clear(state_high_repaint_pending);
  if (frame_state == frame_dirty && (draws_own_frame || menu_bar)) nc_paint();
}
