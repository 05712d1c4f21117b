// The caret of a window.
//
// The system has one caret per thread, owned by the focused window. A
// window that keeps a caret (state_keeps_caret) remembers its size and
// position, so that the caret can be destroyed on focus loss and made
// again, at the same place, on focus gain. state_caret_shown tells whether
// the window wants it shown.
#include "qx/system/window_wrappers.h"
#include "qx/window/window_base.h"

void WindowBase::caret_create(int width, int height) {
  caret_size = Size(width, height);
  if (has_focus()) create_caret(hwnd, width, height);
  state_set(state_keeps_caret);
  // A new caret starts hidden.
  state_clear(state_caret_shown);
}

void WindowBase::caret_destroy() {
  state_clear(state_caret_shown);
  if (!state_has(state_keeps_caret)) return;
  state_clear(state_keeps_caret);
  if (has_focus()) destroy_caret();
}

void WindowBase::caret_position_set(int x, int y) {
  caret_position = Point(x, y);
  if (has_focus()) set_caret_pos(x, y);
}

void WindowBase::caret_show(bool shown) {
  if (shown == state_has(state_caret_shown)) return;
  if (has_focus()) {
    if (shown)
      show_caret(hwnd);
    else
      hide_caret(hwnd);
  }
  if (shown)
    state_set(state_caret_shown);
  else
    state_clear(state_caret_shown);
}

void WindowBase::caret_place(const Rect& r) {
  caret_create(r.width(), r.height());
  caret_position_set(r.left, r.top);
  caret_show(true);
}

void WindowBase::caret_restore() {
  if (!state_has(state_keeps_caret) || !has_focus()) return;
  caret_create(caret_size.cx, caret_size.cy);
  caret_position_set(caret_position.x, caret_position.y);
  caret_show(true);
}

// The window keeps its caret (state_keeps_caret stays): only the system's
// caret goes, to come back with caret_restore.
void WindowBase::caret_save_destroy() {
  if (!state_has(state_keeps_caret)) return;
  int x = 0, y = 0;
  if (caret_pos_get(&x, &y)) caret_position = Point(x, y);
  state_clear(state_caret_shown);
  destroy_caret();
}
