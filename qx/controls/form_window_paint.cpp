// FormWindow: painting of the hosted controls.
//
// The controls paint in list order (later ones over earlier ones), each
// clipped to its own clip rectangle inside the window's control area; the
// update region of the paint pass clips them further, so a control outside
// it draws nothing. A view-fixed control draws in client pixels, neither
// scrolled nor zoomed. Painting runs on the main thread only.
#include "qx/controls/form_window.h"
#include "qx/system/crash_reporter.h"
#include "qx/system/main_thread.h"
#include "qx/window/canvas.h"
#include "qx/window/picture.h"

void FormWindow::paint_content(Canvas& canvas) {
  // While the program reports a crash, nothing of the controls is run.
  if (in_exception_filter()) {
    canvas.rect_fill(client_rect_logical(), 0);
    return;
  }
  controls_paint(canvas);
  if (is_alive(this)) WindowBase::paint_content(canvas);
}

void FormWindow::control_area_get(Rect& out) {
  // The content less the frame bars, which paint themselves.
  Rect r = content_rect_get();
  if (hscrollbar.get()) r.bottom -= hscroll_height(true);
  if (vscrollbar.get()) r.right -= vscroll_width(true);
  rect_client_to_logical(r);
  out = r;
}

void FormWindow::controls_paint(Canvas& canvas) {
  if (!is_main_thread()) return;
  // A control's own window lists no control: it paints its exclusive one.
  if (!controls_head && !exclusive_control && window_kind != form_window_kind_always_paints) return;
  if (exclusive_control) {
    exclusive_paint(canvas);
    return;
  }
  // The banner is painted before the controls, at the top of their area.
  if (banner_picture && banner_rect.bottom >= banner_rect.top)
    canvas.picture_draw(*banner_picture, banner_rect, 0, picture_mode_scaled, 1.0);
  Rect area;
  control_area_get(area);
  canvas.clip_push_intersect(area);
  // Drawing runs control code: the next link is fetched after the draw,
  // from a control that is still in this window.
  for (Control* c = controls_head; c; c = c->window_next) {
    if (c == hscrollbar.get() || c == vscrollbar.get()) continue;  // below, outside the area
    c->paint_in_window(canvas);
    if (!is_alive(this)) return;
    if (!control_is_alive(c) || c->window != this) break;
    c->repaint_pending = repaint_none;
  }
  canvas.clip_pop();
  for (ScrollbarControl* bar : {hscrollbar.get(), vscrollbar.get()}) {
    if (!bar) continue;
    bar->paint_in_window(canvas);
    if (!is_alive(this)) return;
    if (control_is_alive(bar)) bar->repaint_pending = repaint_none;
  }
}

void FormWindow::exclusive_paint(Canvas& canvas) {
  Control* shown = exclusive_control;
  if (!shown->is_visible()) return;
  shown->draw(canvas);
  if (!is_alive(this) || !control_is_alive(shown)) return;
  shown->repaint_pending = repaint_none;
  int cursor;
  for (Control* sub = shown->subcontrol_first(cursor); sub; sub = shown->subcontrol_next(cursor)) {
    if (!sub->is_visible()) continue;
    sub->draw(canvas);
    if (!is_alive(this) || !control_is_alive(shown) || !control_is_alive(sub)) return;
    sub->repaint_pending = repaint_none;
  }
}

void FormWindow::paint_begin(Canvas& canvas, int paint_flags) {
  if (paint_flags & paint_flag_no_focus) control_focus_clear(true);
}

void FormWindow::paint_end(Canvas& canvas) {
  Control* cursor = nullptr;
  for (Control* c = visible_control_first(cursor); c; c = visible_control_next(cursor)) {
    c->window_paint_after(canvas);
    if (!is_alive(this) || !control_is_alive(c) || c->window != this) return;
  }
}

void FormWindow::paint_region_collect(HRGN region) {
  Control* cursor = nullptr;
  for (Control* c = visible_control_first(cursor); c; c = visible_control_next(cursor)) c->paint_region_add(region);
}

void FormWindow::opaque_region_collect(HRGN region) {
  Control* cursor = nullptr;
  for (Control* c = visible_control_first(cursor); c; c = visible_control_next(cursor))
    if (!c->unclipped_window) c->opaque_region_add(region);
}

// ---- one control ----

void Control::paint_in_window(Canvas& canvas) {
  if (!is_visible() || unclipped_window) return;
  const bool view_fixed = (flags2 & control2_view_fixed) != 0;
  const bool state_saved = view_fixed || (flags2 & control2_clip_state_saved);
  if (state_saved) canvas.clip_push();
  if (view_fixed) {
    // Client pixels: no zoom, and the view origin taken back.
    canvas.mapping_mode_push_text();
    canvas.origin_set_push(Point(0, 0));
  }
  Rect area;
  clip_rect_get(area);
  if (!canvas.rect_clipped_out(area)) {
    canvas.clip_push_intersect(area);
    draw(canvas);
    // The canvas's stacks are unwound even when the draw ended the control.
    canvas.clip_pop();
    if (control_is_alive(this)) painted = true;
  }
  if (view_fixed) {
    canvas.origin_pop();
    canvas.mapping_mode_pop();
  }
  if (state_saved) canvas.clip_pop();
}

// The window background is not painted under opaque controls.
void FormWindow::background_exclude(HRGN region) {
  HRGN opaque = CreateRectRgn(0, 0, 0, 0);
  if (!opaque) return;
  opaque_region_collect(opaque);
  CombineRgn(region, region, opaque, RGN_DIFF);
  DeleteObject(opaque);
}
