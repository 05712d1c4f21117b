// FormWindow: arranging the window's own controls with the row engine
// (arrange_rows.h): the control area less the frame bars, the banner at the
// top, the margins, then growing or fitting the window to what the rows use.
#include <algorithm>
#include <cstdarg>

#include "qx/controls/form_window.h"
#include "qx/window/picture.h"

namespace {

// The content rectangle less the frame bars, in unscaled coordinates.
Rect arrange_area_get(FormWindow& window) {
  Rect r = window.content_rect_get();
  if (window.hscrollbar.get()) r.bottom -= window.hscroll_height(true);
  if (window.vscrollbar.get()) r.right -= window.vscroll_width(true);
  if (window.scaling_active) window.rect_unscale(r);
  return r;
}

// The banner's height for an area of the width: the picture's aspect kept.
// A picture without width takes no height.
int banner_height(Picture* picture, int width) {
  if (!picture || picture->is_empty()) return 0;
  int picture_width = picture->image.width();
  if (picture_width <= 0) return 0;
  return static_cast<int>(static_cast<int64_t>(width) * picture->image.height() / picture_width);
}

}  // namespace

int FormWindow::controls_arrange_rows(uint32_t flags, const ArrangeEntry* entries, const Rect& area) {
  return ::controls_arrange_rows(*this, flags, entries, area);
}

int FormWindow::controls_arrange_rows_list(uint32_t flags, ArrangeList& list, const Rect& area) {
  return ::controls_arrange_rows(*this, flags, list.entries(), area);
}

void FormWindow::buttons_align(int justification, const Rect& area, const Throng<Control*>& buttons) {
  ::buttons_align(justification, area, *this, buttons);
}

int FormWindow::controls_arrange_list(uint32_t flags, ArrangeList& list) {
  return controls_arrange(flags, list.entries());
}

// Controls attached before the window had a device context were never
// measured (their line height is still 0), and the font pass skips a control
// whose font did not change: layout needs their sizes, so they are measured
// here once the window can.
static void controls_measure_unmeasured(FormWindow& window) {
  if (!window.hdc) return;
  for (Control* c = window.controls_head; c; c = c->window_next)
    if (c->line_height_get() < 1) c->metrics_update(0);
}

int FormWindow::controls_arrange_va(uint32_t flags, Control* control, ...) {
  ArrangeList list;
  va_list args;
  va_start(args, control);
  while (control) {
    uint32_t entry_flags = va_arg(args, uint32_t);
    list.add(control, entry_flags);
    control = va_arg(args, Control*);
  }
  va_end(args);
  return controls_arrange(flags, list.entries());
}

int FormWindow::controls_arrange(uint32_t flags, const ArrangeEntry* entries) {
  if (!hwnd) return -1;
  controls_measure_unmeasured(*this);
  // Step 1: the area, with the banner on top.
  Rect area = arrange_area_get(*this);
  int banner = banner_height(banner_picture, area.right - area.left + 1);
  if (banner_picture) banner_rect = Rect(area.left, area.top, area.right, area.top + banner - 1);
  area.top += banner;
  // Step 2: the margins and the rows.
  int gap = gap_pixels_font();
  if (!(flags & arrange_no_hgap)) {
    area.left += gap;
    area.right -= gap;
  }
  if (!(flags & arrange_no_vgap)) area.top += gap;
  int used = ::controls_arrange_rows(*this, flags, entries, area);
  if (used < 0) return -1;
  if (!(flags & arrange_no_vgap)) used += gap;
  used += banner;
  // Step 3: the window follows its content, unless placed by hand.
  if (is_maximized_or_docked() || is_fixed() || height_fit_running) return used;
  if (!(flags & (arrange_window_grow | arrange_window_fit))) return used;
  Rect control_area = arrange_area_get(*this);
  int current = control_area.bottom - control_area.top + 1;
  bool resize = (flags & arrange_window_fit) ? used != current : used > current;
  if (!resize) return used;
  // What the client holds besides the control area (the horizontal bar).
  int extra = std::max(0, client_height() - current);
  Rect work = work_area_get();
  RECT frame{}, client{};
  int frame_height = 0;
  if (GetWindowRect(hwnd, &frame) && GetClientRect(hwnd, &client))
    frame_height = (frame.bottom - frame.top) - (client.bottom - client.top);
  int limit = work.bottom - work.top + 1 - frame_height;
  int height = std::min(used + extra, limit);
  height_fit_running = 1;
  client_height_set_scaled(height);
  if (!is_alive(this)) return height;
  height_fit_running = 0;
  return height;
}
