// Rendering a window with its child windows into another canvas (printing,
// image capture, the print request of the window procedure), and the
// window's image on the clipboard.
#include "qx/system/message_pump.h"
#include "qx/system/os_version.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/command_hooks.h"
#include "qx/window/dib_image.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_base.h"
#include "qx/window/window_class.h"
#include "qx/window/window_drawing.h"
#include "qx/window/window_settings.h"

namespace {

// Draws a window and its children into a canvas and builds a clipboard image from that.
// image_to_clipboard calls image_get, which calls render_to on a white bitmap; render_to suspends
// input and walks the tree with render_tree. A window painted by the framework draws itself and
// then its children at offsets taken from screen rectangles, while another is copied from the
// screen, children included. Painting can destroy a window, so render_tree checks is_alive before
// going on to the children or clearing render_running. The frame painter, wait function and
// developer flag are shared and may be null.
FramePaintFunction frame_paint = nullptr;
RenderWaitFunction render_wait = nullptr;
bool (*developer_flag)() = nullptr;

// Waits with messages pumped and input dropped.
void wait_pumping(DWORD milliseconds) {
  if (render_wait) {
    render_wait(milliseconds);
    return;
  }
  DWORD start = GetTickCount();
  for (;;) {
    discard_input_messages();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The quit message is posted again so that the outer message loop still receives it.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Unsigned subtraction stays right when the tick counter wraps round to 0. The return below
    // keeps the remaining time passed to the wait above zero.
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= milliseconds) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
  }
}

void fill_white(Canvas& canvas, const Rect& r) {
  if (!canvas.hdc_get()) return;
  HBRUSH brush = CreateSolidBrush(render_corner_color);
  RECT e = canvas.rect_exclusive(r);
  FillRect(canvas.hdc_get(), &e, brush);
  DeleteObject(brush);
}

// The window's region in window coordinates, or null.
HRGN window_region(HWND hwnd) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into an existing region and returns ERROR when the window has none. A
  // returned region belongs to the caller, who must delete it.
  if (region && GetWindowRgn(hwnd, region) != ERROR) return region;
  if (region) DeleteObject(region);
  return nullptr;
}

void render_tree(WindowBase& window, Canvas& canvas, int x, int y);

// The window's rectangle on the screen (inclusive).
Rect screen_rect(HWND hwnd) {
  RECT r{};
  // Right and bottom of -1 make width and height 0, which image_get refuses.
  if (!hwnd || !GetWindowRect(hwnd, &r)) return Rect(0, 0, -1, -1);
  return Rect(r.left, r.top, r.right - 1, r.bottom - 1);
}

void render_children(WindowBase& window, Canvas& canvas, int x, int y) {
  Rect outer = screen_rect(window.hwnd);
  for (HWND child = GetWindow(window.hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // The style bit is tested instead of IsWindowVisible, so children of a hidden parent are still
    // drawn.
    if (!(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r{};
    GetWindowRect(child, &r);
    // A child at screen left 130, in a window at 100 that is drawn at x 10, lands at 40.
    int cx = x + r.left - outer.left;
    int cy = y + r.top - outer.top;
    WindowBase* object = window_from_hwnd(child);
    if (object && WindowBase::is_alive(object)) {
      render_tree(*object, canvas, cx, cy);
    } else if (canvas.hdc_get()) {
      // A window of another kind draws itself through the print request.
      HRGN region = window_region(child);
      canvas.origin_set_push(Point(-cx, -cy));
      if (region) canvas.clip_push_region(region);
      SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(canvas.hdc_get()),
                   PRF_CLIENT | PRF_NONCLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
      if (region) {
        canvas.clip_pop();
        DeleteObject(region);
      }
      canvas.origin_pop();
    }
  }
}

void render_framework(WindowBase& window, Canvas& canvas, int x, int y) {
  canvas.mapping_mode_push();
  if (window.scaling_active) {
    canvas.anisotropic_set();
    canvas.extents_set(window.window_extent_get(), window.viewport_extent_get());
  }
  canvas.pixels_per_point_set(window.pixels_per_point_get());
  Rect outer = screen_rect(window.hwnd);
  Size size(outer.right - outer.left + 1, outer.bottom - outer.top + 1);
  HRGN region = window_region(window.hwnd);
  if (region) {
    // Cut corners: the squares of the frame thickness go white.
    int t = window.frame_widths_get().left;
    if (t > 0) {
      // Painted before the clip is set, which would keep these corners out. With a thickness of 4
      // and a width of 200 the right squares start at x + 196.
      fill_white(canvas, Rect(x, y, x + t - 1, y + t - 1));
      fill_white(canvas, Rect(x + size.cx - t, y, x + size.cx - 1, y + t - 1));
      fill_white(canvas, Rect(x, y + size.cy - t, x + t - 1, y + size.cy - 1));
      fill_white(canvas, Rect(x + size.cx - t, y + size.cy - t, x + size.cx - 1, y + size.cy - 1));
    }
  }
  canvas.origin_set_push(Point(-x, -y));
  if (region) canvas.clip_push_region(region);
  if (frame_paint) frame_paint(window, canvas);
  Point client = window.client_origin_screen();
  // Content is drawn in client coordinates, so the origin moves on by the distance from the
  // window's corner to its client corner.
  canvas.origin_set_push(Point(-(x + client.x - outer.left), -(y + client.y - outer.top)));
  window.background_paint(canvas, window.client_rect_get());
  window.paint_content(canvas);
  canvas.origin_pop();
  if (region) {
    canvas.clip_pop();
    DeleteObject(region);
  }
  canvas.origin_pop();
  canvas.mapping_mode_pop();
}

// A window the system paints: its screen image, over a white backdrop.
void render_from_screen(WindowBase& window, Canvas& canvas, int x, int y) {
  Rect outer = screen_rect(window.hwnd);
  int width = outer.right - outer.left + 1;
  int height = outer.bottom - outer.top + 1;
  // The backdrop has the window's size and is placed directly behind it, so see-through parts show
  // white rather than whatever lies beneath. A plain static window serves when the first class
  // cannot be created.
  HWND backdrop = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"Quillox Balloon Help", L"", WS_POPUP,
                                  outer.left, outer.top, width, height, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
  if (!backdrop)
    backdrop = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP | SS_WHITERECT,
                               outer.left, outer.top, width, height, nullptr, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
  if (backdrop) {
    ShowWindow(backdrop, SW_SHOWNOACTIVATE);
    SetWindowPos(backdrop, window.hwnd, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  }
  // The picture is read from the screen, so the window has to be in front and painted before the
  // copy; the waits pump messages to give it time.
  window.activate();
  UpdateWindow(window.hwnd);
  wait_pumping(render_screen_wait_ms);
  wait_pumping(render_screen_wait_ms);
  HRGN region = window_region(window.hwnd);
  if (region) {
    // Window regions are relative to the window's own corner and are moved to where the window is
    // drawn.
    OffsetRgn(region, x, y);
    canvas.clip_push_region(region);
  }
  fill_white(canvas, Rect(x, y, x + width - 1, y + height - 1));
  if (!screen_canvas.hdc_get()) screen_canvas.screen_dc_attach();
  if (canvas.hdc_get() && screen_canvas.hdc_get())
    BitBlt(canvas.hdc_get(), x, y, width, height, screen_canvas.hdc_get(), outer.left, outer.top, SRCCOPY);
  if (region) {
    canvas.clip_pop();
    DeleteObject(region);
  }
  if (developer_flag && developer_flag() && os_is_vista_or_later() && canvas.hdc_get()) {
    HRGN outside = CreateRectRgn(x, y, x + width, y + height);
    // CreateRoundRectRgn leaves out its right and bottom edges, hence the extra 1. The difference
    // leaves the area outside the rounded corners, which turns white.
    HRGN round = CreateRoundRectRgn(x, y, x + width + 1, y + height + 1, render_rounded_corner,
                                    render_rounded_corner);
    CombineRgn(outside, outside, round, RGN_DIFF);
    HBRUSH white = CreateSolidBrush(render_corner_color);
    FillRgn(canvas.hdc_get(), outside, white);
    DeleteObject(white);
    DeleteObject(round);
    DeleteObject(outside);
  }
  if (backdrop) DestroyWindow(backdrop);
}

void render_tree(WindowBase& window, Canvas& canvas, int x, int y) {
  if (!window.hwnd || window.state_has(state_closing)) return;
  window.render_running = 1;
  window.render_prepare();
  canvas.stretch_mode_set(false);
  if (window_painted_by_framework(window)) {
    render_framework(window, canvas, x, y);
    // Children follow only here; a screen copy already contains them.
    if (WindowBase::is_alive(&window)) render_children(window, canvas, x, y);
  } else {
    render_from_screen(window, canvas, x, y);
  }
  if (WindowBase::is_alive(&window)) window.render_running = 0;
}

}  // namespace

bool window_image_command(WindowBase* window, int command) {
  if (command != command_image_to_clipboard) return false;
  window->image_to_clipboard(0);
  return true;
}

FramePaintFunction render_frame_paint_set(FramePaintFunction function) {
  FramePaintFunction old = frame_paint;
  frame_paint = function;
  return old;
}

RenderWaitFunction render_wait_function_set(RenderWaitFunction function) {
  RenderWaitFunction old = render_wait;
  render_wait = function;
  return old;
}

void render_developer_flag_set(bool (*flag)()) { developer_flag = flag; }

bool WindowBase::render_to(Canvas& canvas, int x, int y, int flags) {
  if (!hwnd || state_has(state_closing)) return false;
  // Each successful suspend needs the input_resume at the end, so nothing between them returns
  // early and exceptions are caught instead of passed on.
  if (!input_suspend()) return false;
  bool forced = false;
  if ((flags & render_no_cleartype) && window_setting_int(setting_antialias3) == render_cleartype_quality) {
    window_setting_int_override(setting_antialias3, render_plain_quality);
    // Fonts made under the old quality would be reused, so the caches are emptied after the
    // override and again once it ends.
    font_caches_empty();
    forced = true;
  }
  try {
    render_tree(*this, canvas, x, y);
  } catch (...) {
    // render_tree was left before it could clear the flag.
    if (is_alive(this)) render_running = 0;
  }
  if (forced) {
    window_setting_int_override(-1, 0);
    if (is_alive(this)) font_caches_empty();
  }
  input_resume();
  return true;
}

bool WindowBase::image_get(String& dib, int flags) {
  Rect outer = screen_rect(hwnd);
  Size size(outer.right - outer.left + 1, outer.bottom - outer.top + 1);
  if (!hwnd || size.cx <= 0 || size.cy <= 0) return false;
  BitmapCanvas canvas;
  if (!canvas.dib_select(size, 24, nullptr)) return false;
  fill_white(canvas, Rect(0, 0, size.cx - 1, size.cy - 1));
  if (!render_to(canvas, 0, 0, flags)) return false;
  // GDI may batch its drawing; flushing finishes it before the bitmap's bits are read.
  GdiFlush();
  DIB_Image image;
  if (!image.hbitmap_load(canvas.bitmap, canvas.hdc_get(), 24)) return false;
  dib = image.packed;
  return true;
}

bool WindowBase::image_to_clipboard(int flags) {
  String dib;
  if (!image_get(dib, flags)) return false;
  return clipboard_set_dib(dib, 0);
}

void window_image_command_register() {
  // Repeated calls add the hook once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  command_hook_add(window_image_command);
}
