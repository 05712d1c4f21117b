// NQFViewer (nqf_viewer.h): life, the rendition, scrolling, geometry, keys,
// the context menu and the debug lines.
#include "qx/forms/nqf_viewer.h"

#include <algorithm>
#include <cmath>

#include "qx/controls/control_flags.h"
#include "qx/controls/form_window.h"
#include "qx/controls/key_modifiers.h"
#include "qx/window/canvas.h"
#include "qx/window/keyboard_input.h"

// Keeps the shown DrawList, its scroll bar and the scales in step, and turns keys and menu
// commands into scrolling, selecting and copying. client_rect_calc takes the scales from the
// window's resolution and zoom_set rescales them; visible_rows divides the view height by scale_y,
// so scrollbar_update has to run after either change. While bar_updating_ is set, scroll_notify
// ignores the bar, so the viewer's own adjustments of its range cause no repaint through that
// path.
NQFViewer::NQFViewer() {
  kind = control_kind_help_view;
  flags |= control_wants_double_clicks;
  subcontrol_add(&scrollbar);
  scrollbar.vertical_set(true);
}

NQFViewer::~NQFViewer() {
  if (window && window_capture_holder() == this) window_capture_release();
  // The bar is a member and is destroyed only after this body, so it is cut loose from its owner
  // and window while both are still usable.
  scrollbar.owner_detach();
  scrollbar.detach_window();
}

// ---- the rendition ----

void NQFViewer::rendition_set(DrawList* shown) {
  // Ends the drag before the pointer changes, so that no later move or tick extends a selection
  // whose item indexes belong to the old list.
  drag_end();
  rendition = shown;
  has_selection = false;
  anchor = caret = Point(nqf_viewer_none, nqf_viewer_none);
  anchor_position = caret_position = NQFViewerPosition();
  highlights.clear();
  bar_updating_ = true;
  // Reset before scrollbar_update, which hands the current value to configure; otherwise the new
  // topic would open at the old one's offset.
  scrollbar.value = 0;
  bar_updating_ = false;
  scrollbar_update();
  invalidate();
}

// ---- scrolling ----

void NQFViewer::scroll_y_set(int y) {
  if (!rendition) return;
  scrollbar.value_set(y, true);
}

void NQFViewer::scroll_to_end() {
  if (!rendition) return;
  scrollbar.value_set(scrollbar.maximum, true);
}

// Rows are layout units, not lines of text: a height of 480 pixels at 96 dpi and zoom 1 (scale
// 1/15) gives about 7200.
int NQFViewer::visible_rows() const {
  Rect v = view_rect();
  if (v.is_empty() || scale_y <= 0) return 0;
  return static_cast<int>(v.height() / scale_y);
}

void NQFViewer::scrollbar_update() {
  const int rows = std::max(1, visible_rows());
  const int content = rendition ? std::max(0, rendition->content_height) : 0;
  bar_updating_ = true;
  // The range ends one page past the content: 20000 units with 7200 visible give 27200.
  scrollbar.configure(0, content + rows, rows, scrollbar.value);
  scrollbar.page_step_get();
  bar_updating_ = false;
}

void NQFViewer::zoom_set(double factor) {
  // Written as a negation so that NaN is refused too.
  if (!(factor > 0) || factor == zoom) return;
  // Until the next paint the scales are those of the old zoom, scaled.
  scale_x = scale_x * factor / zoom;
  // The old zoom is the divisor, so it is overwritten only after both scales: 1/15 at zoom 1
  // becomes 1/10 at 1.5.
  scale_y = scale_y * factor / zoom;
  zoom = factor;
  scrollbar_update();
  invalidate();
}

void NQFViewer::scroll_notify(ControlArg bar, ControlArg) {
  if (bar == reinterpret_cast<ControlArg>(&scrollbar) && !bar_updating_) invalidate();
}

bool NQFViewer::wheel(int x, int y, double delta) {
  if (!rendition) return false;
  return scrollbar.wheel(x, y, delta);
}

// ---- geometry ----

Rect NQFViewer::view_rect() const {
  Rect v(rect.left + padding, rect.top + padding, rect.right - padding, rect.bottom - padding);
  if (scrollbar.is_shown()) v.right = scrollbar.rect.left - 1;
  return v;
}

Point NQFViewer::layout_point(int x, int y) const {
  Rect v = view_rect();
  const double sx = scale_x > 0 ? scale_x : 1.0, sy = scale_y > 0 ? scale_y : 1.0;
  // floor keeps points outside the view outside: at scale 2, one pixel left of it gives -1, where
  // a cast would give 0. The vertical shift is the one draw applies, so hits match the painted
  // text.
  return Point(static_cast<int>(std::floor((x - v.left) / sx)),
               static_cast<int>(std::floor((y - v.top) / sy)) + scroll_y() - content_offset_y);
}

void NQFViewer::client_rect_calc() {
  Control::client_rect_calc();
  // A hidden viewer keeps its old layout; show_after runs this again once it is shown.
  if (!window || !is_shown()) return;
  // Until the first paint the window's own resolution gives the scale.
  Size dpi = window->dpi_get();
  if (dpi.cx > 0 && dpi.cy > 0) {
    scale_x = dpi.cx * zoom / nqf_viewer_units_per_inch;
    scale_y = dpi.cy * zoom / nqf_viewer_units_per_inch;
  }
  const int bar_width = scrollbar_width_get();
  Rect inner(rect.left + padding, rect.top + padding, rect.right - padding, rect.bottom - padding);
  // With inner.right 300 and a width of 16 the bar starts at 285, and view_rect ends at 284.
  scrollbar.rect_set(Rect(inner.right - bar_width + 1, inner.top, inner.right, inner.bottom));
  scrollbar.shown_set(true);
  scrollbar_update();
}

void NQFViewer::show_after(bool showing) {
  Control::show_after(showing);
  if (showing) client_rect_calc();
}

void NQFViewer::window_set_after() { scrollbar.window_set(window); }

void NQFViewer::subcontrols_register() { scrollbar.subcontrols_register_all(); }

// ---- keys ----

bool NQFViewer::key_down(int key, int modifiers) {
  if (!rendition) return false;
  const int mods = modifiers & (modifier_shift | modifier_ctrl | modifier_alt);
  // Plain End is handled before the bar sees it; with a modifier it goes on to the bar.
  if (key == key_end && mods == 0) {
    scroll_to_end();
    return true;
  }
  if (scrollbar.key_down(key, modifiers)) return true;
  if (mods == modifier_ctrl && (key == 'C' || key == 'c' || key == key_insert)) {
    copy();
    return true;
  }
  // Without a selection Escape is reported as unhandled.
  if (key == key_escape && mods == 0 && has_selection) {
    deselect();
    return true;
  }
  if (mods == modifier_ctrl && (key == 'A' || key == 'a')) {
    select_all();
    return true;
  }
  return false;
}

// ---- context menu and commands ----

bool NQFViewer::context_menu_entries_add(Control*, int, int) {
  if (!rendition) return false;
  // The flag only removes the key names from the labels; key_down does not consult it.
  const bool keys = !(flags2 & control2_accelerators_off);
  menu_separator_add();
  if (has_selection) {
    menu_option_add(keys ? "Copy\tCtrl+C" : "Copy", nqf_command_copy);
    menu_option_add(keys ? "Deselect\tEsc" : "Deselect", nqf_command_deselect);
  }
  menu_option_add(keys ? "Select &all\tCtrl+A" : "Select &all", nqf_command_select_all);
  // The submenu works on a copy, so that a choice takes effect through selection_mode_set in
  // menu_command.
  menu_mode = selection_mode;
  menu.radio_submenu_add_v("Selection mode", &menu_mode, nqf_command_selection_mode, nullptr, "Block",
                           static_cast<int>(nqf_select_block), "Character", static_cast<int>(nqf_select_character),
                           "Rectangle", static_cast<int>(nqf_select_rectangle), static_cast<const char*>(nullptr));
  return false;
}

bool NQFViewer::menu_command(int command) {
  switch (command) {
    case nqf_command_select_all:
      select_all();
      return true;
    case nqf_command_selection_mode:
      selection_mode_set(menu_mode);
      return true;
    case nqf_command_deselect:
      deselect();
      return true;
    case nqf_command_copy:
      copy();
      return true;
    default:
      return Control::menu_command(command);
  }
}

void NQFViewer::debug_info_append(String& out) {
  Control::debug_info_append(out);
  // These are device pixels left by the last paint, while the scroll position below is in layout
  // units.
  out.append(String::from_format("Rendition offset: %d,%d\r\n", origin.x, origin.y));
  out.append(String::from_format("Rendition scroll y: %d\r\n", scroll_y()));
}
