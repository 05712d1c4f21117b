// WindowBase construction, destruction and the live-object test.
#include "qx/window/window_base.h"

#include "qx/window/buffer_canvas.h"
#include "qx/window/live_objects.h"
#include "qx/window/window_globals.h"

// Ties a window object's lifetime to the live-object registry: construction enters the address
// before filling the fields, and destruction leaves it last. In between, the destructor closes the
// Windows window and unlinks the object from its owner, its owned windows, the focus and
// last-active globals and the top-level list. Those links are raw pointers, so is_alive guards
// them before use.
WindowBase::WindowBase() {
  live_object_enter(this, live_kind_window);
  init();
}

// The derived part is already gone here, so any virtual operation reached through close runs in
// its WindowBase form.
WindowBase::~WindowBase() {
  if (hwnd) close(close_no_ask | close_no_animation);
  if (owner && is_alive(owner)) owner->owned_remove(this);
  owner = nullptr;
  for (int i = 0; i < owned_windows.count; ++i) {
    WindowBase* w = *owned_windows.at(i);
    // Owned windows survive with no owner; one that has since moved to another owner keeps that
    // owner.
    if (is_alive(w) && w->owner == this) w->owner = nullptr;
  }
  owned_windows.clear();
  if (window_focus_get() == this) window_focus_set(nullptr);
  if (window_last_active() == this) window_last_active_set(nullptr);
  Throng<WindowBase*>& tops = top_level_windows();
  // Runs backwards because a removal shifts only entries already visited.
  for (int i = tops.count - 1; i >= 0; --i)
    if (*tops.at(i) == this) tops.remove_at(i);
  window_dc_release();
  live_tag = 0;
  live_object_leave(this, live_kind_window);
}

// Overwrites handles and pointers without releasing them, so it must not run on an object that
// still has a window or an owner.
void WindowBase::init() {
  live_tag = window_live_tag;
  creation_style = creation_default;
  arrow_cursor = LoadCursor(nullptr, IDC_ARROW);
  placement.reset();
  placement.fraction_set(0.5);
  icon_flip_level = 0.0;
  icon_flip_step = 0.1;
  icon_flip_growing = icon_flip_mirrored = 0;
  pending_exit_code = exit_code_none;
  post_close_command = 1;
  icon_mode = 1;
  cleartype_cache = 1;
  for (Rect* r : {&content_rect, &areas_rect, &dock_rect, &restore_rect, &caption_rect, &icon_rect,
                  &caption_buttons_rect, &caption_text_rect, &menu_bar_rect, &menu_bar_items_rect,
                  &drag_start_rect})
    *r = rect_empty();
  last_client_mouse = Point(point_unset, point_unset);
  last_nc_mouse = Point(point_unset, point_unset);
  for (ClickRecord& c : clicks) c = ClickRecord{};
  state = 0;
  window_kind = 0;
  shape_kind = 0;
  exit_code = 0;
  tray_icon_id = 0;
  tray_picture = nullptr;
  post_create = created = layout_running = size_move_running = close_running = show_running = 0;
  mouse_hover = position_restored = draws_own_frame = maximize_on_show = region_set = 0;
  creation_tick = 0;
  pending_placement_kind = min_max_change = paint_suspension = frame_mode = 0;
  is_unicode = 0;
  key_text_hidden[0] = key_text_hidden[1] = 0;
  ping_message = 0;
  topmost = post_create_show = 0;
  transparency = 0;
  modal_child = nullptr;
  border_width = 0;
  hwnd = parent_hwnd = nullptr;
  owner = nullptr;
  child_id = 0;
  icon_kind = 0;
  hot_part = pressed_part = 0;
  menu_bar = nullptr;
  // -1 means no item, since 0 is a valid index.
  menu_bar_hot = -1;
  menu_bar_scroll = menu_bar_scroll_min = menu_bar_scroll_max = 0;
  menu_bar_scroll_tick = 0;
  menu_bar_scroll_pressed = 0;
  next_animation_id = timed_animations = 0;
  settings_change_running = 0;
  quit_posted = 0;
  quit_code = 0;
  focused_child = nullptr;
  content_rect_source = rect_empty();
  content_rect_stale = 1;
  caret_size = Size(0, 0);
  caret_position = Point(0, 0);
}

// The registry test compares the address first, so a dangling pointer is not dereferenced. A new
// window at a reused address does count as alive.
bool WindowBase::is_alive(const WindowBase* window) {
  return window && live_object_is(window, live_kind_window) && window->live_tag == window_live_tag;
}

bool WindowBase::is_minimized() const { return hwnd && IsIconic(hwnd); }

bool WindowBase::is_maximized_or_docked() const {
  return state_has(state_maximized) || (hwnd && IsZoomed(hwnd));
}

LONG_PTR WindowBase::window_style() const { return hwnd ? GetWindowLongPtrW(hwnd, GWL_STYLE) : 0; }

bool WindowBase::command_post(int id, LPARAM parameter) const {
  // WM_COMMAND carries a notification code in the high word, so the id is cut to 16 bits: 70000
  // would arrive as 4464. True means queued, not handled.
  return hwnd && PostMessageW(hwnd, WM_COMMAND, static_cast<WPARAM>(id & 0xFFFF), parameter);
}

void WindowBase::window_dc_attach() {
  if (!hwnd) return;
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  dc_attach(dc);
  dc_kind = dc_kind_window;
}

// Repeated calls are harmless: the first clears hdc, and a DC of another kind is left alone.
void WindowBase::window_dc_release() {
  if (!hdc || dc_kind != dc_kind_window) return;
  HDC dc = hdc;
  if (!keep_fonts) font_caches_empty();
  hdc = nullptr;
  dc_kind = dc_kind_none;
  if (hwnd) ReleaseDC(hwnd, dc);
}
