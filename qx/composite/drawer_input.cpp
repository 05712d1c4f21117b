// DrawerControl: keys, clicks, the cursor, hot tracking and dragging over
// the tabs (drawer.h).
#include "qx/composite/drawer.h"
#include "qx/controls/form_window.h"
#include "qx/controls/key_modifiers.h"
#include "qx/system/sound.h"
#include "qx/window/input_hooks.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/window_system.h"

namespace {

// Keys, clicks and drags over the tab row end up in current_folder_set, which does the opening and
// may refuse. Clicks, the cursor, drags and the tick share one test, tab_hit, which answers -1
// when no tab is under the point. The hot tab is held in hot_tab and polled by tick until the
// pointer leaves it.
constexpr int drawer_digit_keys = 9;

}  // namespace

bool DrawerControl::pointer_point(Point& p) const {
  if (!window || !window->hwnd) return false;
  Point screen;
  if (!input_cursor_pos(&screen)) return false;
  POINT client{screen.x, screen.y};
  ScreenToClient(window->hwnd, &client);
  p = input_point_to_logical(window, Point(client.x, client.y));
  window->control_point(this, p);
  return true;
}

int DrawerControl::tab_hit(const Point& p) {
  if (!layout_valid || !tab_row_rect().contains(p)) return -1;
  for (int i = 0; i < folders.count; ++i) {
    Rect r = folders.at(i)->tab_rect;
    // Tab rectangles are stored unscrolled: with scroll at 30, a tab laid out from 100 to 149 is
    // hit from 70 to 119.
    r.offset(-scroll, 0);
    if (r.contains(p)) return i;
  }
  return -1;
}

void DrawerControl::hot_tab_set(int i) {
  if (i == hot_tab) return;
  // The old tab has to be invalidated while hot_tab still names it. The new one also asks for
  // ticks, which tick turns off once no tab is hot.
  if (hot_tab >= 0) tab_invalidate(hot_tab);
  hot_tab = folder_at(i) ? i : -1;
  hot_tab_rect = hot_tab >= 0 ? folders.at(hot_tab)->tab_rect : Rect(0, 0, -1, -1);
  if (hot_tab >= 0) {
    tab_invalidate(hot_tab);
    press_state_set(drawer_hot_ticks);
  }
}

// ---- keys ----

bool DrawerControl::key_down(int key, int modifiers) {
  int held = modifiers & (modifier_shift | modifier_ctrl | modifier_alt);
  if (held == modifier_ctrl && key >= '1' && key < '1' + drawer_digit_keys)
    return subcontrol_key(reinterpret_cast<ControlArg>(this), key, modifiers);
  if (held) return false;
  switch (key) {
    case key_home: first_folder_open(); return true;
    case key_end: last_folder_open(); return true;
    case key_arrow_left:
    case key_arrow_up: folder_step(-1); return true;
    case key_arrow_right:
    case key_arrow_down: folder_step(1); return true;
    default: return false;
  }
}

bool DrawerControl::subcontrol_key(ControlArg source, ControlArg key, ControlArg modifiers) {
  int held = static_cast<int>(modifiers) & (modifier_shift | modifier_ctrl | modifier_alt);
  if (held != modifier_ctrl || key < '1' || key >= '1' + drawer_digit_keys) return false;
  // The key 3 gives index 2. Without a third folder the key is reported as unused; with one it
  // counts as used even if the change is vetoed.
  int i = static_cast<int>(key - '1');
  if (!folder_at(i)) return false;
  current_folder_set(i, 0);
  return true;
}

// ---- the mouse ----

bool DrawerControl::mouse_left_click(int x, int y, int keys) {
  if ((flags & control_disabled) || (keys & input_modifier_mask)) {
    sound_play_error();
    return true;
  }
  int i = tab_hit(Point(x, y));
  if (i < 0 || i == current) {
    if (options & drawer_error_sound_outside) sound_play_error();
    return true;
  }
  // Handlers that run while the folder opens may destroy the drawer, so the window is read
  // beforehand instead of from the member afterwards.
  FormWindow* w = window;
  if (current_folder_set(i, 0) && w) w->command_post(command_drawer_tab_clicked);
  return true;
}

bool DrawerControl::cursor_update(const Point& p) {
  int i = tab_hit(p);
  if (options & drawer_hot_tracking) hot_tab_set(i == current ? -1 : i);
  if (i < 0 || i == current || (flags & control_disabled)) return Control::cursor_update(p);
  SetCursor(stock_cursor(cursor_hand));
  return true;
}

bool DrawerControl::point_hit(int x, int y) {
  if (!layout_valid) return false;
  Rect clip_area;
  clip_rect_get(clip_area);
  Point p(x, y);
  return tab_row_rect().contains(p) && clip_area.contains(p);
}

void DrawerControl::mouse_leave() { hot_tab_set(-1); }

void DrawerControl::tick() {
  if (hot_tab < 0) {
    press_state_clear(drawer_hot_ticks);
    return;
  }
  Point p;
  // Polling notices a pointer that left without a mouse_leave call, and a scroll or layout that
  // moved the tab away from under it.
  if (!pointer_point(p) || !tab_row_rect().contains(p) || tab_hit(p) != hot_tab) {
    hot_tab_set(-1);
    press_state_clear(drawer_hot_ticks);
  }
}

// Dragging over a closed tab opens its folder, which brings the controls inside within reach of
// the drag. The answer is false in every case, as the tabs take no data themselves.
bool DrawerControl::drag_accept(IDataObject* data) {
  if (!is_visible_enabled()) return false;
  Point p;
  if (!pointer_point(p)) return false;
  int i = tab_hit(p);
  if (i >= 0 && i != current) current_folder_set(i, 0);
  return false;
}
