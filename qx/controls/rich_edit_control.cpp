// RichEditControl: the native rich-edit window's life, place and painting.
#include "qx/controls/rich_edit_control.h"

#include "qx/controls/control_flags.h"
#include "qx/controls/form_window.h"
#include "qx/system/rich_edit_window.h"
#include "qx/system/window_wrappers.h"
#include "qx/window/interface_metrics.h"

namespace {
// Ties a native rich-edit child window to the showing of the control: show_after creates and
// destroys it, and client_rect_calc keeps it on the visible part of the control. Text goes
// straight into the native window and no copy is kept here, so it has to be loaded after the
// window is created, and again each time it is created anew.
constexpr uint32_t rich_edit_absent_color = 0xFFFFFF;
constexpr int rich_edit_no_text_limit = -1;
}  // namespace

RichEditControl::RichEditControl() {
  kind = control_kind_rich_edit;
  padding_off_set(true);
}

RichEditControl::~RichEditControl() { native_destroy(); }

void RichEditControl::native_destroy() {
  if (!native) return;
  destroy_window(native);
  // The cleared handle lets the destructor, show_after and window_notify all call this in any
  // order.
  native = nullptr;
}

int RichEditControl::height_preferred_get(int available_width) {
  return units_to_pixels_int(preferred_height, window);
}

void RichEditControl::show_after(bool showing) {
  Control::show_after(showing);
  if (showing)
    window_create();
  else
    native_destroy();
}

bool RichEditControl::window_create() {
  // An existing window is kept, and its text with it.
  if (native) return true;
  // The native window is a child, so the parent's handle must exist first.
  if (!window || !window->hwnd) return false;
  rich_edit_library_load();
  uint32_t create_flags = 0;
  if (editable) create_flags |= rich_edit_editable;
  if (!is_visible()) create_flags |= rich_edit_hidden;
  native = rich_edit_window_create(window->hwnd, rect, create_flags);
  if (!native) return false;
  rich_edit_url_detect_set(native, true);
  rich_edit_link_events_enable(native);
  rich_edit_text_limit_set(native, rich_edit_no_text_limit);
  margins_apply();
  return true;
}

void RichEditControl::client_rect_calc() {
  if (native) {
    Rect clip_rect;
    clip_rect_get(clip_rect);
    Rect r = rect;
    r.intersect(clip_rect);
    move_window_rect(native, r);
    margins_apply();
    // A control clipped down to nothing hides its native window too, even while it counts as
    // visible itself.
    hide_after(!(is_visible() && !r.is_empty()));
  }
  Control::client_rect_calc();
}

void RichEditControl::margins_apply() {
  rich_edit_margins_set(native, units_to_pixels_int(margin_left, window), units_to_pixels_int(margin_right, window));
}

void RichEditControl::hide_after(bool hiding) { show_window(native, hiding ? SW_HIDE : SW_SHOWNOACTIVATE); }

void RichEditControl::draw(Canvas& canvas) {
  // The native window paints itself; the fill only stands in while there is none.
  if (!native) canvas.rect_fill(rect, rich_edit_absent_color);
}

void RichEditControl::window_notify() { native_destroy(); }

bool RichEditControl::native_notify(ControlArg code, ControlArg header, ControlArg id) {
  rich_edit_link_open(native, reinterpret_cast<const NMHDR*>(header));
  return false;
}

void RichEditControl::paint_region_add(HRGN region) {
  if (!native || !window) return;
  Rect r;
  if (!window_rect_in_parent_get(native, r)) return;
  window->rect_scale(r);
  r.intersect(rect);
  region_add_rect(region, r);
}

bool RichEditControl::text_set(const char* text) {
  if (!native) return false;
  String rtf;
  rtf.assign(text ? text : "");
  return rich_edit_rtf_load(native, rtf);
}
