// WindowedControl: the child window's creation on first show, its place at
// every layout, hiding and closing, and the regions it covers
// (windowed_control.h).
#include "qx/ifedit/windowed_control.h"

#include <algorithm>

#include "qx/window/window_class.h"

namespace {

// Lines of the control font the window part is tall when nothing sets it.
constexpr int windowed_default_lines = 12;

}  // namespace

WindowedControl::WindowedControl() {
  Control::kind = control_kind_windowed;
  // The window's own controls take the focus, never the place holder.
  Control::focusable_set(false);
  class_name.assign(windowed_control_class);
  // The owner gets no "owned window closed" command from a child that
  // closes with its control.
  post_close_command = 0;
}

WindowedControl::~WindowedControl() {
  // The window goes first: no message may reach a half-destroyed object.
  child_close();
  if (owner && is_alive(owner)) owner->owned_remove(this);
  owner = nullptr;
}

void WindowedControl::window_class_ensure() { window_class_register(class_name.c_str(), nullptr, -1); }

int WindowedControl::window_height_computed() {
  return std::max(1, Control::line_height) * windowed_default_lines;
}

void WindowedControl::child_close() {
  if (!hwnd) return;
  release_running = true;
  WindowBase::close(close_no_ask | close_no_animation);
  release_running = false;
}

Rect WindowedControl::child_place() const {
  Rect r;
  Control::rect_unscaled(r);
  if (FormWindow* host = Control::window) {
    Point view = host->view_origin_get();
    r.offset(-view.x, -view.y);
  }
  return r;
}

void WindowedControl::show_after(bool showing) {
  FormWindow* host = Control::window;
  if (showing && host && host->hwnd) {
    if (!hwnd) {
      window_class_ensure();
      owner_set(host);
      parent_hwnd = host->hwnd;
      create_with_style(window_style_flags);
      window_created = hwnd != nullptr;
    }
    if (hwnd) {
      Rect r = child_place();
      SetWindowPos(hwnd, nullptr, r.left, r.top, std::max(0, r.width()), std::max(0, r.height()),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      if (!Control::is_hidden()) WindowBase::show(true);
      size_check();
    }
  } else if (!showing) {
    child_close();
  }
  Control::show_after(showing);
}

void WindowedControl::client_rect_calc() {
  Control::client_rect_calc();
  if (!hwnd) return;
  Rect r = child_place();
  SetWindowPos(hwnd, nullptr, r.left, r.top, std::max(0, r.width()), std::max(0, r.height()),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

int WindowedControl::height_preferred_get(int available_width) {
  if (window_preferred_height != INT_MIN) return window_preferred_height;
  return window_height_computed();
}

void WindowedControl::hide_after(bool hiding) {
  if (hwnd) WindowBase::show(!hiding);
  Control::hide_after(hiding);
}

void WindowedControl::paint_region_add(HRGN region) { region_of_child_add(region); }

void WindowedControl::opaque_region_add(HRGN region) { region_of_child_add(region); }

void WindowedControl::region_of_child_add(HRGN region) {
  if (!hwnd || !region) return;
  HRGN own = CreateRectRgn(0, 0, 0, 0);
  if (own && GetWindowRgn(hwnd, own) != ERROR) {
    Rect r = child_place();
    OffsetRgn(own, r.left, r.top);
    CombineRgn(region, region, own, RGN_OR);
  } else {
    Control::region_add_rect(region, Control::rect);
  }
  if (own) DeleteObject(own);
}

bool WindowedControl::close_refused() {
  if (!closes_only_by_release || release_running) return false;
  // The owner closing takes its children with it.
  if (owner && is_alive(owner) && owner->state_has(state_closing)) return false;
  return true;
}
