// FormWindow: the default button, the window's side of button presses and
// scroll-bar changes, and the two frame bars along the bottom and the right
// of the content. Fills the hook tables through which the buttons and scroll
// bars reach their window.
#include "qx/controls/button.h"
#include "qx/controls/form_window.h"
#include "qx/controls/scrollbar.h"
#include "qx/controls/status_bar.h"
#include "qx/system/display_metrics.h"

namespace {

bool window_button_pressed(FormWindow* window, Control* button) { return window->button_pressed_hook(button); }

int window_frame_bar_kind(FormWindow* window, ScrollbarControl* bar) {
  if (!bar) return 0;
  if (bar == window->hscrollbar.get()) return 1;
  if (bar == window->vscrollbar.get()) return 2;
  return 0;
}

void window_scrollbar_scrolled(FormWindow* window, bool horizontal, int amount) {
  window->scrollbar_scrolled(horizontal, amount);
}

void window_control_scrolled(FormWindow* window, Control* control, int amount) {
  window->control_scrolled(control, amount);
}

}  // namespace

void controls_window_hooks_install() {
  button_window_hooks.button_pressed_hook = window_button_pressed;
  scrollbar_window_hooks.frame_bar_kind = window_frame_bar_kind;
  scrollbar_window_hooks.scrollbar_scrolled = window_scrollbar_scrolled;
  scrollbar_window_hooks.control_scrolled = window_control_scrolled;
}

// ---- the default button ----

Control* FormWindow::default_button_find() const {
  for (Control* c = controls_head; c; c = c->window_next) {
    if (c->kind != control_kind_button) continue;
    auto* button = dynamic_cast<ButtonControl*>(c);
    if (button && (button->button_state & button_default)) return c;
  }
  return nullptr;
}

bool FormWindow::default_button_press() {
  auto* button = dynamic_cast<ButtonControl*>(default_button_find());
  if (!button || !button->is_visible_enabled()) return false;
  button->click(0);
  return true;
}

// ---- the frame bars ----

ScrollbarControl* FormWindow::frame_bar_get(bool horizontal) {
  OwnedPtr<ScrollbarControl>& holder = horizontal ? hscrollbar : vscrollbar;
  if (holder.get()) return holder.get();
  auto* bar = holder.adopt(new ScrollbarControl());
  bar->vertical_set(!horizontal);
  // The bars sit on the client area: they neither scroll nor zoom.
  bar->flags2 |= control2_view_fixed;
  bar->window_set(this);
  content_rect_dirty();
  if (hwnd) content_rect_get();
  return bar;
}

int FormWindow::hscroll_height(bool current) const {
  const ScrollbarControl* bar = hscrollbar.get();
  if (!bar) return 0;
  return current ? bar->rect.bottom - bar->rect.top + 1 : ::hscroll_height();
}

int FormWindow::vscroll_width(bool current) const {
  const ScrollbarControl* bar = vscrollbar.get();
  if (!bar) return 0;
  return current ? bar->rect.right - bar->rect.left + 1 : ::vscroll_width();
}

void FormWindow::content_rect_adjust(Rect& rect) {
  if (StatusBar* bar = status_bar_of(this)) bar->place_in(rect);
  int h = hscrollbar.get() ? ::hscroll_height() : 0;
  if (ScrollbarControl* bar = hscrollbar.get()) bar->rect_set(Rect(rect.left, rect.bottom - h + 1, rect.right, rect.bottom));
  if (ScrollbarControl* bar = vscrollbar.get())
    bar->rect_set(Rect(rect.right - ::vscroll_width() + 1, rect.top, rect.right, rect.bottom - h));
}
