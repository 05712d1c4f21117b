// The own frame's geometry: caption layout, the part rectangles, the point
// tests and the hit test.
#include "qx/window/window_frame.h"

#include <cmath>

#include "qx/core/numeric.h"
#include "qx/system/os_version.h"
#include "qx/window/canvas.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/skin_colors.h"
#include "qx/window/window_base.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_settings.h"

namespace {

// An empty set means that no drawing hook is installed; passing null to frame_draw_hooks_set()
// returns to it.
FrameDrawHooks draw_hooks;

// The corner radius is at most this part of the smaller button side.
constexpr int radius_divisor = 6;

bool has_caption_style(const WindowBase& w) { return (w.window_style() & WS_CAPTION) == WS_CAPTION; }

bool tablet_top_level(const WindowBase& w) { return !w.owner && is_tablet_mode(); }

// Answers 0 by 0 when there is no window or its rectangle can't be read.
Size window_size_of(const WindowBase& w) {
  RECT r{};
  if (!w.hwnd || !GetWindowRect(w.hwnd, &r)) return Size(0, 0);
  return Size(r.right - r.left, r.bottom - r.top);
}

}  // namespace

FrameDrawHooks frame_draw_hooks_set(const FrameDrawHooks* hooks) {
  FrameDrawHooks old = draw_hooks;
  draw_hooks = hooks ? *hooks : FrameDrawHooks{};
  return old;
}

const FrameDrawHooks& frame_draw_hooks() { return draw_hooks; }

// An installed hook decides alone. Otherwise the element's default colour is used, and color_none
// for an unknown element.
uint32_t frame_element_color(int element) {
  if (draw_hooks.element_color) return draw_hooks.element_color(element);
  const SkinColorElement* info = skin_element_info(element);
  return info ? info->default_color.value : color_none;
}

HCURSOR frame_cursor(const char* id) { return window_cursor_load(id); }

uint32_t nc_input_flags() { return input_flags_now(); }

int caption_button_width(int caption_height) {
  // The product is cut to whole pixels: height 30 with a setting of 0.5 gives 30 * 1.75 = 52.5, so
  // 52.
  return static_cast<int>(caption_height * (3 * window_setting_double(setting_caption_button_width) + 0.25));
}

// A 30 by 46 button has a limit of 30 / 6 = 5, so a border value of 8 gives 5 and one of 3 stays
// 3.
int caption_button_radius(int caption_height, int button_width, int border_value) {
  int side = caption_height < button_width ? caption_height : button_width;
  int limit = side / radius_divisor;
  return border_value < limit ? border_value : limit;
}

// ---- layout ----

int WindowBase::caption_buttons_list(int* parts) {
  // The order matters: caption_layout_for() places the buttons from the right edge inwards in this
  // order. The caller's array needs room for five.
  int n = 0;
  if (!state_has(state_close_disabled)) parts[n++] = hit_close;
  if (maximize_button_shown() && !tablet_top_level(*this)) parts[n++] = hit_maximize;
  if (enlarge_button_shown()) parts[n++] = hit_enlarge;
  if (shrink_button_shown()) parts[n++] = hit_shrink;
  if (minimize_button_shown()) parts[n++] = hit_minimize;
  return n;
}

// Callers in this file use the result without a null check, so a part added to
// caption_buttons_list() or to the hit test's order needs a case here.
Rect* WindowBase::caption_button_rect(int part) {
  switch (part) {
    case hit_close: return &close_rect;
    case hit_maximize: return &maximize_rect;
    case hit_enlarge: return &enlarge_rect;
    case hit_shrink: return &shrink_rect;
    case hit_minimize: return &minimize_rect;
    default: return nullptr;
  }
}

void WindowBase::caption_layout() { caption_layout_for(window_size_of(*this)); }

// Computes the part rectangles in window coordinates, top to bottom: caption, then menu bar.
// Within the caption, the icon takes the left, the buttons take the right and the text gets what
// remains.
void WindowBase::caption_layout_for(const Size& size) {
  // Everything is emptied first, so a part that isn't shown now can't keep a rectangle from an
  // earlier layout.
  for (Rect* r : {&caption_rect, &icon_rect, &caption_text_rect, &menu_bar_rect, &caption_buttons_rect,
                  &close_rect, &maximize_rect, &enlarge_rect, &shrink_rect, &minimize_rect})
    *r = rect_empty();
  bool docked = is_maximized_or_docked() && !maximized_plain();
  // A plainly maximised window is inset by the system's frame height instead of its own border
  // width.
  int offset = (maximized_plain() && !docked) ? GetSystemMetrics(SM_CYFRAME) : border_width;
  if (offset < 0) offset = 0;
  int top = offset;
  if (has_caption_style(*this)) {
    int h = draws_own_frame ? caption_height_get() : GetSystemMetrics(SM_CYCAPTION);
    // Rect edges are inclusive: offset 4 and height 30 give rows 4 to 33, and the next part starts
    // at 34.
    caption_rect = Rect(offset, offset, size.cx - 1 - offset, offset + h - 1);
    top = caption_rect.bottom + 1;
    int w = caption_button_width(h);
    int border_value = control_border_width;
    button_radius = caption_button_radius(h, w, border_value);
    if (icon_kind != 0) {
      int side = h;
      if (!draws_own_frame)
        side = GetSystemMetrics(SM_CXSMICON);
      else if (large_caption_icon())
        side = h + menu_bar_height_get();
      icon_rect = Rect(caption_rect.left, caption_rect.top, caption_rect.left + side - 1,
                       caption_rect.top + side - 1);
    }
    int start = icon_rect.is_empty() ? caption_rect.left : icon_rect.right + 1;
    int end = caption_rect.right + 1;
    if (draws_own_frame) {
      int parts[5];
      int count = caption_buttons_list(parts);
      int room = end - start;
      if (room < 0) room = 0;
      if (count > 0 && count * w > room) {
        int overflow = count * w - room;
        // Rounded up so that the row really fits. Five buttons of 46 in 203 pixels overflow by 27;
        // taking off 6 leaves 5 * 40 = 200, while rounding down to 5 would leave 205.
        w -= (overflow + count - 1) / count;
        if (w < 0) w = 0;
      }
      button_width = w;
      int x = end;
      for (int i = 0; i < count; ++i) {
        // With no width left the remaining rectangles stay empty and can't be hit.
        if (w <= 0) break;
        *caption_button_rect(parts[i]) = Rect(x - w, caption_rect.top, x - 1, caption_rect.bottom);
        x -= w;
      }
      if (x < end) caption_buttons_rect = Rect(x, caption_rect.top, end - 1, caption_rect.bottom);
      // The text now ends where the buttons begin. With a system-drawn frame this is skipped, and
      // the text rectangle runs to the caption's right edge.
      end = x;
    }
    int gap = screen_gap_pixels();
    Rect text(start + gap, caption_rect.top, end - 1 - gap, caption_rect.bottom);
    if (!text.is_empty()) caption_text_rect = text;
  }
  // top is the row below the caption, or the frame offset when there is no caption.
  if (menu_bar) menu_bar_rect = Rect(offset, top, size.cx - 1 - offset, top + menu_bar_height_get() - 1);
}

// ---- point tests ----

bool WindowBase::point_in_caption_text(const Point& p) const { return caption_text_rect.contains(p); }
bool WindowBase::point_in_icon(const Point& p) const { return icon_rect.contains(p); }
bool WindowBase::point_in_menu_bar(const Point& p) const { return menu_bar && menu_bar_rect.contains(p); }

bool WindowBase::point_in_client(const Point& p) const {
  if (!hwnd) return false;
  // The client rectangle is compared in screen coordinates, so a copy of the point is converted
  // first.
  Point s = p;
  point_window_to_screen(s);
  Rect client = client_rect_screen();
  return client.contains(s);
}

bool WindowBase::point_in_window(const Point& p) const {
  if (!hwnd || !IsWindowVisible(hwnd) || IsIconic(hwnd)) return false;
  Size size = window_size_of(*this);
  // Sizes are counts, so in a window 100 wide the last x inside is 99.
  return p.x >= 0 && p.y >= 0 && p.x < size.cx && p.y < size.cy;
}

// Zero tells that the window can't be sized by its border, either by style or because it is
// plainly maximised.
int WindowBase::sizing_border_get() {
  if (border_width <= 0 || !is_sizable() || maximized_plain()) return 0;
  return border_width;
}

// ---- hit test ----

int WindowBase::frame_part_at(const Point& p) {
  if (!hwnd) return hit_nowhere;
  // The layout is computed anew for each test so that the rectangles match the current window
  // size. A system frame without a menu bar needs none, as Windows answers for it below.
  if (draws_own_frame || menu_bar) caption_layout();
  if (menu_bar && menu_bar_rect.contains(p)) {
    if (state_has(state_high_menu_scroll)) {
      int width = menu_bar_rect.width();
      // The scroll zones are square but never pass the middle: a bar 300 by 24 gives 24 on each
      // side, one 30 by 24 gives 15.
      int side = menu_bar_rect.height() < width / 2 ? menu_bar_rect.height() : width / 2;
      if (p.x < menu_bar_rect.left + side) return hit_menu_left;
      if (p.x > menu_bar_rect.right - side) return hit_menu_right;
    }
    return hit_menu_bar;
  }
  if (!has_caption_style(*this)) return hit_nowhere;
  if (!draws_own_frame) {
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    // The message wants screen coordinates in 16 bits each. The casts keep negative ones, found on
    // a monitor left of or above the primary: -5 is packed as 0xFFFB.
    LPARAM at = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x + wr.left)),
                           static_cast<WORD>(static_cast<SHORT>(p.y + wr.top)));
    // The default procedure is called directly, so the window's own handling of the message isn't
    // entered again.
    LRESULT code = is_unicode ? DefWindowProcW(hwnd, WM_NCHITTEST, 0, at)
                              : DefWindowProcA(hwnd, WM_NCHITTEST, 0, at);
    switch (code) {
      case HTCAPTION: return hit_caption;
      case HTSYSMENU: return hit_system_icon;
      case HTMINBUTTON: return hit_minimize;
      case HTMAXBUTTON: return hit_maximize;
      case HTCLOSE: return hit_close;
      default: return hit_nowhere;
    }
  }
  // The buttons and the icon lie inside the caption rectangle, so they must be tested before it or
  // every hit would count as the caption.
  static const int order[] = {hit_minimize, hit_maximize, hit_close, hit_enlarge, hit_shrink};
  for (int part : order)
    if (caption_button_rect(part)->contains(p)) return part;
  if (icon_rect.contains(p)) return hit_system_icon;
  if (caption_rect.contains(p)) return hit_caption;
  return hit_nowhere;
}
