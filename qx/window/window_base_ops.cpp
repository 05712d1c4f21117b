// What WindowBase does in each of its virtual operations.
//
// Several bases lean on parts of the window system that are built
// elsewhere (skins, animations, menus, the tray icon, balloon help, saved
// positions); until those exist the operations below do the part that needs
// nothing more and leave the rest out, marked "not yet" where that happens.
#include <stdexcept>

#include "qx/window/buffer_canvas.h"
#include "qx/window/command_hooks.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/window_base.h"
#include "qx/window/window_globals.h"
#include "qx/window/input_hooks.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/window_commands.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_reload_hooks.h"
#include "qx/window/window_repaint.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_settings.h"
#include "qx/window/window_system.h"

// Change flags of a setting (what a window does when the setting changes).
enum SettingChangeFlag : uint32_t {
  change_fonts = 0x20000,
  change_balloon_font = 0x4,
  change_content = 0x8,
  change_frame = 0x80,
  change_relayout = 0x8000,
  // Two bits, 0x4000 and 0x40, and the test below accepts either. Since 0x4000 is also
  // change_metrics, a setting with that flag gets the border refresh before its own block, while
  // one with 0x40 alone gets just the border refresh.
  change_border_mask = 0x4040,
  change_size_check = 0x200,
  change_icon = 0x200000,
  change_caption_heights = 0x20,
  change_metrics = 0x4000,
};

// ---- 0, 1: scale and font quality ----

void WindowBase::scale_set(const Size& viewport, const Size& window) {
  // The base class takes the new scale first, so that the border width is updated with it already
  // in place.
  Canvas::scale_set(viewport, window);
  border_width_update();
}

// A setting of 255 leaves the choice to the system; any other value is returned as it is.
// cleartype_cache holds 1 for "not asked yet", 2 for ClearType and 0 for none. With 255 and a
// cache of 1 on a ClearType system, the first call stores 2 and returns CLEARTYPE_QUALITY, and
// later calls skip the query. on_system_settings_changed and refresh_all put the 1 back.
int WindowBase::font_quality_get() {
  int quality = window_setting_int(setting_antialias3);
  if (quality != 255) return quality;
  if (cleartype_cache == 1) cleartype_cache = system_uses_cleartype() ? 2 : 0;
  return cleartype_cache == 2 ? CLEARTYPE_QUALITY : ANTIALIASED_QUALITY;
}

// ---- 4 to 11: caption buttons ----

int WindowBase::close_glyph_get() { return window_setting_int(setting_ba_close); }
int WindowBase::enlarge_glyph_get() { return window_setting_int(setting_ba_enlarge); }
// One button serves both directions: on a maximised or docked window it carries the glyph for
// undoing that.
int WindowBase::maximize_glyph_get() {
  return window_setting_int(is_maximized_or_docked() ? setting_ba_unmaximize : setting_ba_maximize);
}
int WindowBase::minimize_glyph_get() { return window_setting_int(setting_ba_minimize); }
int WindowBase::shrink_glyph_get() { return window_setting_int(setting_ba_shrink); }
int WindowBase::unmaximize_glyph_get() { return window_setting_int(setting_ba_unmaximize); }

bool WindowBase::maximize_button_shown() {
  if (state_has(state_no_maximize) || is_minimized() || is_fixed()) return false;
  return (window_style() & WS_MAXIMIZEBOX) != 0;
}

// Unlike the maximise button, this one does not depend on a window style bit. It is false for a
// window already minimised, which is why frame_part_action tests is_minimized as well.
bool WindowBase::minimize_button_shown() {
  return !(state_has(state_no_minimize) || is_minimized() || is_fixed());
}

// ---- 12 to 22 ----

bool WindowBase::settings_exchange(int direction, int flags) { return true; }

int WindowBase::show_animation_wanted() { return 0; }
int WindowBase::hide_animation_wanted() { return 0; }

void WindowBase::focus_drop() {
  if (!hwnd) return;
  HWND focus = GetFocus();
  // The focus counts as ours when the framework's record names this window, or when the system
  // focus is on its handle or on a descendant. A focus elsewhere is left alone.
  if (window_focus_get() == this || (focus && (focus == hwnd || IsChild(hwnd, focus))))
    SetFocus(nullptr);
}

bool WindowBase::focus_take() {
  // The request travels down the chain of live modal children, so the innermost one takes the
  // focus and its answer is returned.
  if (modal_child && is_alive(modal_child)) return modal_child->focus_take();
  // Tested before the refusals below: a window that already has the focus answers true even when
  // it is disabled or carries the refusing creation flag.
  if (hwnd && GetFocus() == hwnd) return true;
  if (!hwnd || (creation_style & creation_no_maximize) || !IsWindowEnabled(hwnd)) return false;
  SetFocus(hwnd);
  return true;
}

void WindowBase::on_foreign_process_ping() { settings_exchange(1, 82); }

// close_now calls this after the owned windows are closed and before the window hides, so the
// handle still exists here. The caller checks is_alive afterwards.
void WindowBase::on_closing() { hook45(); }

bool WindowBase::hook_keys_wanted() { return false; }

// The own frame's parts, then the sizing borders (corners C = a quarter of
// the screen's DPI wide), then the client area.
int WindowBase::nc_hit_test(const Point& p) {
  if (!hwnd) return hit_nowhere;
  // Tested before the frame parts and borders, so in this state none of them can be hit.
  if (state_has(state_whole_close_button)) return hit_transparent;
  int part = frame_part_at(p);
  if (part != hit_nowhere) return part;
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  Size size(wr.right - wr.left, wr.bottom - wr.top);
  bool inside = p.x >= 0 && p.y >= 0 && p.x < size.cx && p.y < size.cy;
  int t = sizing_border_get();
  if (t > 0) {
    if (!inside) return hit_nowhere;
    int c = quarter_dpi_get();
    // Corners reach c along an edge but only t deep. At 96 DPI c is 24; in a window 400 wide with
    // t = 4, a point at y = 2 gives top left for x = 10, top for x = 200 and top right for x =
    // 390, as 390 > 376.
    if (p.y < t) return p.x < c ? hit_top_left : p.x > size.cx - c ? hit_top_right : hit_top;
    if (p.y >= size.cy - t) return p.x < c ? hit_bottom_left : p.x > size.cx - c ? hit_bottom_right : hit_bottom;
    if (p.x < t) return p.y < c ? hit_top_left : p.y > size.cy - c ? hit_bottom_left : hit_left;
    if (p.x >= size.cx - t) return p.y < c ? hit_top_right : p.y > size.cy - c ? hit_bottom_right : hit_right;
  }
  // Without a sizing border this is the only inside test; with one, points outside have already
  // returned.
  return inside ? hit_client : hit_nowhere;
}

// The window background is the current fill of skin element 0.
void WindowBase::background_load() {
  // When the element has no surface, the previous background stays.
  if (const Surface* element = skin_element_surface(0)) background = *element;
}

// ---- 27 to 36 ----

void WindowBase::activate_if_top() {
  // With a modal child open, this window does not take the activation.
  if (!modal_child) activate();
}

bool WindowBase::enlarge_allowed() {
  if (!hwnd || is_fixed() || is_maximized_or_docked() || is_minimized()) return false;
  return (window_style() & WS_MAXIMIZEBOX) != 0;
}

void WindowBase::position_reset() { position_restore(); }

// Not yet: a saved position from the settings section; until then the
// pending placement is applied.
void WindowBase::position_restore() { placement_apply(); }

// Being the same rule, this is false for a maximised window too; the shrink part in
// frame_part_action handles that case itself, by ending the maximised state.
bool WindowBase::shrink_allowed() { return enlarge_allowed(); }

void WindowBase::on_activate(bool active) {
  // focused_child is the record that focus_move left when a child gained the focus. The child may
  // have been destroyed or given another owner since, so is_alive is asked before its owner is
  // read. The focus request is posted to the child, not carried out inside the activation.
  if (!active || !focused_child) return;
  if (is_alive(focused_child) && focused_child->owner == this)
    focused_child->command_post(command_focus_child);
}

bool WindowBase::close_disabled() { return state_has(state_close_disabled); }

// close_agree asks this after the modal child has closed, and skips it under close_no_ask. False
// keeps the window open.
bool WindowBase::close_query(int flags) { return true; }
// Asked before anything else is closed, and asked even under close_no_ask, so true here stops a
// forced close as well.
bool WindowBase::close_refused() { return false; }

// The standard window commands; what they do not know goes to the global
// command handlers.
bool WindowBase::on_command(int id, LPARAM source) { return standard_command(id); }
bool WindowBase::on_app_command(int command, int flags) { return false; }

int WindowBase::arrange() { return 0; }

bool WindowBase::on_device_change(WPARAM event, LPARAM data) { return true; }

void WindowBase::on_system_settings_changed() {
  // The steps below can lead back here; the flag turns such a nested call away.
  if (settings_change_running) return;
  settings_change_running = 1;
  // An exception ends the remaining steps, owned windows included, but must not leave this
  // function: the flag has to be cleared below, or each later change would be turned away at the
  // top.
  try {
    keep_inside_desktop();
    // Makes font_quality_get ask the system again, and comes before the steps that may measure
    // text.
    cleartype_cache = 1;
    size_check();
    frame_invalidate();
    border_width_update();
    frame_refresh();
    on_taskbar_created();
    // The count is read afresh on each pass and each window is checked, because handling the
    // change may close owned windows.
    for (int i = 0; i < owned_windows.count; ++i) {
      WindowBase* w = *owned_windows.at(i);
      if (is_alive(w)) w->on_system_settings_changed();
    }
  } catch (const std::exception&) {
  } catch (...) {
  }
  // The steps may have destroyed this object, so the flag is written only while it is alive.
  if (is_alive(this)) settings_change_running = 0;
}

// ---- 64 to 74 ----

// show_begin, hide_begin and animation_wait (the fades) are transparency.cpp's.

bool WindowBase::idle() {
  Sleep(window_idle_sleep_ms);
  return false;
}

bool WindowBase::on_key(int key, int flags) { return false; }
// The base passes the key on to on_key, so an override that does not call it keeps the key from
// taking this route.
bool WindowBase::key_first(int key, int flags) { return on_key(key, flags); }
bool WindowBase::key_unhandled(int key, int flags) { return false; }
bool WindowBase::key_hook(int key, int flags) { return false; }

// ---- mouse buttons ----

bool WindowBase::on_left_down(const Point& p, int flags) { return false; }
bool WindowBase::on_left_up(const Point& p, int flags) { return false; }
bool WindowBase::on_left_click(const Point& p, int flags) { return false; }
bool WindowBase::on_left_double_click(const Point& p, int flags) { return false; }
bool WindowBase::on_middle_down(const Point& p, int flags) { return false; }
bool WindowBase::on_middle_up(const Point& p, int flags) { return false; }
bool WindowBase::on_middle_click(const Point& p, int flags) { return false; }
bool WindowBase::on_middle_double_click(const Point& p, int flags) { return false; }
bool WindowBase::on_right_down(const Point& p, int flags) { return false; }
bool WindowBase::on_right_up(const Point& p, int flags) { return false; }
bool WindowBase::on_right_double_click(const Point& p, int flags) { return false; }

// Modifier flags of input events.
constexpr int input_modifiers = 0x7;

bool WindowBase::on_right_click(const Point& p, int flags) {
  // A click with a modifier held is reported as not handled.
  if (flags & input_modifiers) return false;
  const InputHooks& hooks = input_hooks();
  // The hooks are optional, so each is tested before it is called. An open popup is closed by the
  // click and no new menu appears in its place.
  if (hooks.popup_innermost && hooks.popup_innermost() && hooks.popup_close_active) {
    hooks.popup_close_active();
  } else if (state_has(state_high_right_click_menu)) {
    Point at = p;
    // system_menu_show takes screen coordinates, while the click arrives in logical ones.
    point_logical_to_screen(at);
    system_menu_show(at, false);
  }
  return true;
}

bool WindowBase::on_mouse_button(int button, int kind, const Point& p, int flags) { return false; }
bool WindowBase::on_mouse_move_hook(const Point& p, int flags) { return false; }

// ---- menus (not yet: the menu code) ----

// Parent commands of the submenus filled when they open.
constexpr int32_t submenu_interface = 11181;
constexpr int32_t submenu_skins = 11220;
constexpr int32_t submenu_window = 11248;
// The first recent-file command.
constexpr int32_t recent_file_first_command = 11023;

void WindowBase::on_menu_open(Menu* menu) {
  if (!menu) return;
  const WindowCommandHooks& hooks = window_command_hooks();
  switch (menu->parent_command) {
    case submenu_interface:
      if (hooks.interface_menu_fill) hooks.interface_menu_fill(this, menu);
      break;
    case submenu_skins:
      // The submenu is filled on each opening, so the old options go first; otherwise they would
      // pile up. The radio binding is dropped with them.
      menu->options.clear();
      menu->bound_radio = nullptr;
      if (hooks.skins_menu_fill) hooks.skins_menu_fill(this, menu);
      break;
    case submenu_window:
      menu->options.clear();
      system_menu_build(*menu, false);
      break;
    default:
      break;
  }
}
void WindowBase::on_menu_open2(WindowBase* menu_window, Menu* menu) {}

bool WindowBase::menu_option_delete(Menu* menu, int index) {
  MenuOption* option = menu ? menu->option_at(index) : nullptr;
  if (!option) return true;
  // The command number gives the place in the list: 11025 - 11023 = 2, the third recent file.
  // Commands below the first, or past the end of the list, remove nothing.
  int entry = option->command - recent_file_first_command;
  if (entry >= 0 && entry < recent_files.count) recent_files.remove_at(entry);
  return true;
}
bool WindowBase::system_menu_extend(Menu* menu) { return false; }
bool WindowBase::system_menu_extend2(Menu* menu) { return false; }

// ---- cursor and mouse movement ----

// on_mouse_leave and on_mouse_move: mouse_input.cpp.

bool WindowBase::on_mouse_hwheel(const Point& p, double steps, int flags) { return false; }
bool WindowBase::on_mouse_wheel(const Point& p, double steps, int flags) { return false; }

void WindowBase::on_move() { command_post(command_moved); }

bool WindowBase::on_nc_right_down(const Point& p) { return false; }

bool WindowBase::on_power_suspend_query() { return false; }

void WindowBase::on_resized(const Size& client) {
  // The layout is only marked and requested here, not done inside the size notification.
  state_set(state_relayout_pending);
  relayout_post();
}

bool WindowBase::on_notify(HWND from, UINT_PTR id, UINT code, NMHDR* header, LRESULT* result) {
  return false;
}

bool WindowBase::screen_saver_block() { return false; }

// The developer's control font size, in pixels.
constexpr double developer_font_pixels = 40.0;

void WindowBase::settings_save_all() {
  // Saved before the developer font size below is set, so that size is not part of this save.
  window_settings_store().save_all();
  if (transparency) transparency_set(0.0);
  const WindowCommandHooks& hooks = window_command_hooks();
  // The hook, when there is one, decides instead of the stored flag.
  if (hooks.developer_flag ? hooks.developer_flag() : window_settings_store().developer_flag()) {
    double per_point = screen_pixels_per_point();
    // Converts pixels to points: at 96 DPI a point is 96 / 72 = 1.33 pixels, so 40 pixels become
    // 30 points. The test above keeps a zero scale out of the division.
    if (per_point > 0) window_settings_store().control_font_size_set(developer_font_pixels / per_point);
    window_settings_store().apply_default_fonts();
  }
  if (is_alive(this)) hook140();
}

bool WindowBase::on_show_window(bool shown, int reason) {
  if (shown) {
    if (is_minimized()) {
      WindowBase* top = owner_outermost();
      // Posted to the outermost owner, so the restore runs after this notification has returned.
      if (top) top->command_post(command_restore_owner);
      tray_icon_hide();
    }
  } else {
    // The pointer state is forgotten on hiding, so the window does not come back with a part or
    // menu item still highlighted. Menu items count from 0, hence -1 for none.
    hot_part = pressed_part = 0;
    menu_bar_hot = -1;
  }
  return false;
}

void WindowBase::on_enter_size_move() {
  const InputHooks& hooks = input_hooks();
  // Popups and balloons are put away before the window starts to move under them.
  if (hooks.popup_close_active) hooks.popup_close_active();
  if (hooks.balloon_hide_owned) hooks.balloon_hide_owned(this);
  size_move_running = 1;
}

void WindowBase::on_exit_size_move() {
  size_move_running = 0;
  // For this shape kind the window region is rebuilt once the drag has ended.
  if (shape_kind == 4) {
    invalidate();
    region_update();
  }
}

LRESULT WindowBase::on_string_message(WPARAM wparam, const String& text) { return 0; }
LRESULT WindowBase::on_string_message_w(WPARAM wparam, const String& text) { return 0; }

bool WindowBase::on_query_end_session() { return false; }

// Most messages a pass of the pump after the end of the session.
constexpr int end_session_pump_limit = 100;

void WindowBase::on_end_session() {
  // Must come before close: close_tell_after passes exit_code to PostQuitMessage and copies it to
  // quit_code.
  if (pending_exit_code != exit_code_none) exit_code = pending_exit_code;
  // Skips the close query. The object may be gone afterwards, and nothing below touches it.
  close(close_no_ask);
  PostQuitMessage(0);
  MSG msg;
  // The limit keeps a steady stream of messages from holding up the end of the session. The filter
  // takes posted, sent and paint messages and leaves input out.
  for (int i = 0; i < end_session_pump_limit; ++i) {
    if (!PeekMessageW(&msg, nullptr, 0, 0,
                      PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE | PM_QS_PAINT))
      break;
    if (msg.message == WM_QUIT) {
      // PeekMessageW has removed the quit message, so it is posted again for the outer message
      // loop before this one stops.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// A restarted shell has forgotten the tray icon: it is added again. (Not
// yet: the taskbar list.)
void WindowBase::on_taskbar_created() {
  // An id of 0 means that no icon is in use. on_system_settings_changed also comes through here,
  // so the icon is restored then too.
  if (tray_icon_id != 0) tray_icon_restore();
}
void WindowBase::on_taskbar_button_created() {}

void WindowBase::size_check2() { size_check(); }

void WindowBase::on_tray_left_up(int id) {
  tray_icon_hide();
  minimize_set(false, 0x20);
}

void WindowBase::on_tray_right_up(int id) {
  if (input_flags_now() & input_modifiers) return;
  // The menu is offered only while the window is minimised and has its icon.
  if (!is_minimized() || tray_icon_id == 0) return;
  const InputHooks& hooks = input_hooks();
  if (hooks.popup_innermost && hooks.popup_innermost() && hooks.popup_close_active) {
    hooks.popup_close_active();
    return;
  }
  // The menu goes to the innermost live window of the modal chain, since the windows outside it
  // are held up by their modal child. The cursor position is passed on without conversion, unlike
  // in on_right_click.
  WindowBase* last = this;
  while (last->modal_child && is_alive(last->modal_child)) last = last->modal_child;
  Point at;
  input_cursor_pos(&at);
  last->system_menu_show(at, false);
}

bool WindowBase::on_message(UINT message, WPARAM wparam, LPARAM lparam) { return false; }

// A hot item index from the old layout might name a different item in the new one.
void WindowBase::layout_invalidate() { menu_bar_hot = -1; }

void WindowBase::refresh_all() {
  if (!hwnd) return;
  minimize_set(false, 0);
  on_activate_app();
  // The caches are emptied before the frame refresh and size check, so that those steps do not
  // work with old fonts or pictures. The repaint requests come last, once everything is up to
  // date.
  cleartype_cache = 1;
  font_caches_empty();
  picture_cache.clear();
  paint_buffer.release();
  frame_refresh();
  size_check();
  relayout_post();
  hook41();
  invalidate();
  frame_invalidate();
}

int WindowBase::run() { return message_loop(); }

bool WindowBase::region_get(HRGN* region) { return false; }

bool WindowBase::focus_move(bool gained, HWND other) {
  // With the focus on this window itself, its own child record is cleared, and a child window
  // enters itself in its owner for on_activate to use. Losing the focus leaves the owner's record
  // alone, so the child can get it back on the next activation.
  if (gained) {
    focused_child = nullptr;
    if ((window_style() & WS_CHILD) && owner && is_alive(owner)) owner->focused_child = this;
  }
  return true;
}

void WindowBase::focus_clear() { focused_child = nullptr; }

void WindowBase::on_settings_notify(WPARAM code, LPARAM argument) {
  // The code sent on may differ from the one received: work shared by the whole program is done
  // once here, then the simpler code goes on.
  WPARAM forward = code;
  switch (static_cast<uint32_t>(code)) {
    case broadcast_skin_changed_full:
      window_skin_reload();
      forward = broadcast_skin_changed;
      [[fallthrough]];
    case broadcast_skin_changed:
      // The new background is loaded before the repaint is requested, so the next painting uses
      // it.
      frame_refresh();
      background_load();
      invalidate();
      frame_invalidate();
      hook134();
      break;
    case broadcast_setting_reload:
      // Read once, by the window that received the broadcast; the owned
      // windows see the plain change.
      window_setting_reload(static_cast<int>(argument));
      forward = broadcast_setting_changed;
      [[fallthrough]];
    case broadcast_setting_changed: {
      int index = static_cast<int>(argument);
      // The bits are independent and several may be set: 0x8008 repaints the content and posts a
      // relayout.
      uint32_t flags = window_setting_flags(index);
      // Frame modes 1 and 2 fix the choice, so only a window that follows the settings reacts.
      if (index == setting_nc_appearance && frame_mode == 0) own_frame_set(own_frame_wanted());
      if (flags & change_fonts) {
        // The window and its paint buffer keep separate font caches; both must go, or one of them
        // would still draw with the old fonts.
        font_caches_empty();
        paint_buffer.font_caches_empty();
      }
      if (flags & change_balloon_font) window_system_balloon_refresh();
      if (flags & change_content) invalidate();
      if (flags & change_frame) frame_invalidate();
      if (flags & change_relayout) relayout_post();
      if (flags & change_border_mask) {
        nc_border_width_refresh();
        border_width_update();
      }
      if (flags & change_size_check) size_check();
      if (flags & change_icon) icon_apply();
      if (flags & change_caption_heights) {
        caption_heights_update();
        frame_refresh();
      }
      // For 0x4000 alone the border block above has already run, so the caption heights, layout
      // and size check follow the new border width.
      if (flags & change_metrics) {
        caption_heights_update();
        relayout_post();
        size_check();
      }
      break;
    }
    default:
      break;
  }
  // Any of the steps above may have destroyed the window.
  if (is_alive(this)) settings_notify_forward(forward, argument);
}

// ---- frame parts ----

bool WindowBase::frame_part_action(int hit, const Point& p) {
  switch (hit) {
    case hit_caption: {
      HWND foreground = GetForegroundWindow();
      bool front = foreground == hwnd;
      // An owner in the foreground counts as well, so a click on an owned window's caption goes
      // straight on to the checks below.
      for (WindowBase* o = owner; !front && o && is_alive(o); o = o->owner)
        front = o->hwnd == foreground;
      if (!front) {
        activate();
        // The first click on a background window activates it; a fixed window stops there, without
        // the beep.
        return is_fixed();
      }
      if (is_fixed()) {
        MessageBeep(MB_ICONHAND);
        return true;
      }
      // True for a maximised or docked window, which keeps its caption from starting a move.
      return is_maximized_or_docked();
    }
    case hit_system_icon:
      // A negative value means that Alt is down; the icon then opens no menu.
      if (GetKeyState(VK_MENU) < 0) return false;
      {
        // Just below the icon: a bottom edge of 20 gives y = 21. Without an icon the menu starts
        // at the top of the window.
        Point at(icon_rect.left, icon_rect.is_empty() ? 0 : icon_rect.bottom + 1);
        point_window_to_screen(at);
        system_menu_show(at, false);
      }
      return true;
    case hit_close:
      // The hit counts as handled even when closing is disabled, so nothing further comes of the
      // click.
      if (!close_disabled()) close(0);
      return true;
    case hit_maximize:
      if (maximize_button_shown()) maximize_toggle(32);
      return true;
    case hit_minimize:
      // The same part restores a minimised window, for which minimize_button_shown is false.
      if (minimize_button_shown() || is_minimized()) minimize_set(!is_minimized(), 0);
      return true;
    case hit_enlarge:
      resize_by_fraction(0.05);
      return true;
    case hit_shrink:
      if (is_maximized_or_docked())
        maximize_set_guarded(false, 32);
      else
        resize_by_fraction(-0.05);
      return true;
    case hit_menu_bar:
      menu_bar_hit(p);
      return true;
    case hit_menu_left:
      menu_bar_scroll_left();
      return true;
    case hit_menu_right:
      menu_bar_scroll_right();
      return true;
    default:
      // The comparison depends on the order of the hit codes, so new codes must not be placed
      // between these two unless they are for sizing.
      if (hit >= hit_top && hit <= hit_right) {
        if (is_maximized_or_docked()) {
          // A maximised or docked window is not sized by its borders, so the sizing cursor is
          // replaced as well.
          SetCursor(arrow_cursor);
          return true;
        }
        return false;
      }
      return false;
  }
}
