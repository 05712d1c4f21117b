// MenuWindow: construction, opening, placing, showing and sliding in, the
// window's commands and timers, and closing.
#include "qx/controls/menu_window.h"

#include <cmath>

#include "qx/system/display_metrics.h"
#include "qx/system/sound.h"
#include "qx/system/ticks.h"
#include "qx/window/pen.h"
#include "qx/window/popup_menu.h"
#include "qx/window/popup_place.h"
#include "qx/window/window_class.h"
#include "qx/window/window_settings.h"

namespace {

// Creation style of the menu's native window: a disabled popup that is not
// placed by the framework.
constexpr uint32_t menu_creation_style = creation_no_placement | creation_popup | creation_disabled;
// Flag of command_begin: pending input is kept at the end.
constexpr uint32_t command_keeps_input = 0x2;
// The slide lasts this long, in milliseconds; its start lies one frame back.
constexpr double slide_duration_ms = 110.0;

// While this is null, position() takes its bounds from bounds_default.
MenuBoundsFunction bounds_function = nullptr;

Rect bounds_default(const MenuWindow& w, const Rect& anchor) {
  Rect probe = anchor;
  // A point anchor is stored as an empty rectangle: (100, 200) becomes 100, 200, 99, 199. It is
  // widened to the single pixel 100, 200, 100, 200 so that the monitor lookup gets a real area.
  if (probe.is_empty()) probe = Rect(anchor.left, anchor.top, anchor.left, anchor.top);
  if (w.flags & menu_in_monitor) return monitor_rect_for_rect(probe);
  if (w.owner && WindowBase::is_alive(w.owner)) return monitor_work_area_for_rect(probe);
  return monitor_work_area_for_rect(probe);
}

}  // namespace

MenuBoundsFunction menu_bounds_function_set(MenuBoundsFunction function) {
  MenuBoundsFunction previous = bounds_function;
  bounds_function = function;
  return previous;
}

MenuWindow::MenuWindow() {
  ref_tag = menu_window_tag;
  ref_count = 1;
  hot_option = -1;
  renamed_option = -1;
  window_kind = 1;
  class_name.assign(window_class_menu);
  no_clip_set(true);
  // Closing a menu tells the owner nothing.
  post_close_command = 0;
}

MenuWindow::~MenuWindow() {
  if (submenu_window) {
    MenuWindow* sub = submenu_window;
    submenu_window = nullptr;
    // The submenu may outlive this window if someone else holds a reference, so its way back is
    // cut before the reference held here is released.
    sub->parent_window = nullptr;
    sub->ref_release();
  }
  if (rename_editor) {
    Control* editor = rename_editor;
    rename_editor = nullptr;
    if (control_is_alive(editor)) delete editor;
  }
}

bool MenuWindow::is_menu_window(const WindowBase* window) {
  // Liveness is asked before window_kind is read, so the pointer may belong to a window that is
  // already gone.
  if (!window || !WindowBase::is_alive(window) || window->window_kind != 1) return false;
  auto* mw = dynamic_cast<const MenuWindow*>(window);
  return mw && mw->ref_tag == menu_window_tag;
}

void MenuWindow::background_load() { background_setting = 0xFFFFFFFF; }

// ---- opening ----

bool MenuWindow::open(WindowBase* owner_window, Menu* m, uint32_t open_flags) {
  // Step 1: a fresh start.
  submenu_window = nullptr;
  hot_option = -1;
  menu = m;
  // The deferred-close flag is dropped here, so finding it set further down means that a close was
  // asked for during this very opening.
  flags = open_flags & ~menu_close_deferred;
  // Step 2: the owner's first veto.
  if (!owner_window || !menu) return false;
  // The owner's callback may destroy this window, so is_alive stands before the read of flags. The
  // later steps check again after each call into the owner or the control.
  if (owner_window->menu_open_veto(this, menu) || !is_alive(this) || (flags & menu_close_deferred)) return false;
  // Step 3: a control's menu is built again.
  if (Control* c = menu->owner_control) {
    if (!control_is_alive(c) || !c->window) return false;
    // The control appends its options afresh; without the clearing, each opening would keep those
    // of the previous one.
    menu->options.clear();
    menu->bound_radio = nullptr;
    c->context_menu_build(*menu, 1, Point(INT_MIN, INT_MIN));
    if (!is_alive(this)) return false;
  }
  // Step 4: a submenu is filled by its owner when it opens.
  if (menu->parent_command) {
    owner_window->on_menu_open(menu);
    if (!is_alive(this) || !WindowBase::is_alive(owner_window)) return false;
  }
  // Step 5: the second veto; a menu without text does not open.
  if (owner_window->menu_open_veto2(this, menu) || !is_alive(this)) return false;
  if ((flags & menu_close_deferred) || menu->is_blank()) return false;
  // Step 6: the bound radio value is checked.
  if (menu->bound_radio) menu->radio_check(*menu->bound_radio, 0);
  // Step 7: the native window.
  owner_set(owner_window);
  topmost = 1;
  if (!create_with_style(menu_creation_style)) return false;
  // Step 8: the layout.
  scroll_offset = 0;
  layout();
  return true;
}

bool MenuWindow::open_guarded(WindowBase* owner_window, Menu* m, uint32_t open_flags) {
  // open() would clear the flag and so lose a close that is still waiting for its retry.
  if (hwnd && (flags & menu_close_deferred)) return false;
  // While this command runs, a close() that cannot begin its own command only marks itself as
  // deferred. The window is then not torn down in the middle of open().
  if (!command_begin(menu_command_open_lock, command_keeps_input)) return false;
  bool opened = open(owner_window, m, open_flags);
  // This must precede command_end, which would otherwise run on a destroyed object.
  if (!is_alive(this)) return false;
  command_end(menu_command_open_lock);
  if (!opened) return false;
  if (!(flags & menu_from_run)) {
    owner_window->on_menu_open2(this, menu);
    if (!is_alive(this)) return false;
  }
  capture_set();
  return true;
}

bool MenuWindow::popup_at_rect(WindowBase* owner_window, Menu* m, uint32_t open_flags, const Rect& screen_rect) {
  if (!open_guarded(owner_window, m, open_flags)) return false;
  // The anchor has to be set before popup_show, whose position() reads it. The native window is
  // checked at the end because showing may already have closed the menu.
  anchor_rect_set(screen_rect);
  popup_show();
  return is_alive(this) && hwnd;
}

bool MenuWindow::popup_at_point(WindowBase* owner_window, Menu* m, uint32_t open_flags, int x, int y) {
  if (!open_guarded(owner_window, m, open_flags)) return false;
  anchor_point_set(x, y);
  popup_show();
  return is_alive(this) && hwnd;
}

// ---- placing and showing ----

void MenuWindow::position() {
  Size size(content_width, content_height < maximum_height ? content_height : maximum_height);
  Rect bounds = bounds_function ? bounds_function(anchor, (flags & menu_in_monitor) != 0) : bounds_default(*this, anchor);
  uint32_t place = 0;
  if (flags & menu_place_clamp) place |= popup_place_clamp_y;
  if (!(flags & (menu_at_rect | menu_place_swapped))) place |= popup_place_beside;
  if (flags & menu_right_aligned) place |= popup_place_right_aligned;
  if (flags & menu_place_swapped) place |= popup_place_swap;
  Rect placed;
  popup_rect_place(placed, bounds, anchor, size, place);
  window_rect_set(placed, true);
  final_rect = placed;
  // The direction compares middles. For an anchor from 100 to 120 and a menu from 121 to 321 they
  // are 110 and 221, giving 3: the menu opens downwards. Otherwise it is 1 and the menu grows
  // upwards.
  int anchor_middle = (anchor.top + anchor.bottom) / 2;
  int placed_middle = (placed.top + placed.bottom) / 2;
  slide_direction = anchor_middle < placed_middle ? 3 : 1;
  if (content_height > placed.height()) {
    flags |= menu_scrolling;
    // The range is the hidden part plus both arrows: content of 600 in a window of 400 with arrows
    // of 12 gives 224.
    scroll_range = content_height - placed.height() + 2 * scroll_arrow_height();
  } else {
    flags &= ~menu_scrolling;
    scroll_range = 0;
  }
}

void MenuWindow::popup_show() {
  if (!hwnd) return;
  position();
  if (!(flags & menu_is_submenu)) {
    // A top-level menu starts stepping from -1, before the first option. A submenu keeps the hot
    // option it was given.
    hot_option = -1;
    hot_step(1);
    if (!is_alive(this)) return;
  }
  // The window was created disabled and takes input only once it is placed. EnableWindow sends
  // messages synchronously, and their handlers may close the window, so hwnd is tested again.
  if (hwnd) EnableWindow(hwnd, TRUE);
  if (!hwnd) return;
  if (window_setting_bool(setting_menu_slide)) {
    sliding = 1;
    slide_start = tick_now() - menu_slide_frame_ms;
    // The first frame is set before show(), so the menu never flashes up at full size. The timer
    // starts only if that frame did not already end the slide.
    slide_frame();
    if (sliding) timer_set(menu_slide_frame_ms, menu_timer_slide);
  }
  show(true);
  if (!is_alive(this)) return;
  if ((flags & menu_take_focus) && hwnd) {
    foreground_bring();
    SetFocus(hwnd);
  }
  play_sound_event("MenuPopup");
}

void MenuWindow::slide_frame() {
  if (!sliding) return;
  double t = static_cast<double>(tick_now() - slide_start) / slide_duration_ms;
  if (t >= 1.0) {
    slide_end();
    return;
  }
  // A logistic curve makes the slide start and end slowly. At t = 0.5, e is 1 and c is 0.5, so a
  // menu 200 high still hides 0.4545 * 200 = 90 pixels.
  double e = std::exp(12.0 * t - 6.0);
  double c = e / (e + 1.0);
  int height = final_rect.height();
  int offset = static_cast<int>((0.9090909091 - 0.909090909 * c) * height);
  // At least 10 pixels stay visible. For a menu lower than that the limit turns negative, and the
  // next line brings it back to 0.
  if (offset > height - 10) offset = height - 10;
  if (offset < 0) offset = 0;
  slide_offset = offset;
  Rect r = final_rect;
  // Only one edge moves: the top for direction 1, the bottom for 3. The edge nearer the anchor
  // stays put.
  if (slide_direction == 1)
    r.top += offset;
  else
    r.bottom -= offset;
  window_rect_set(r, true);
}

void MenuWindow::slide_end() {
  if (!sliding) return;
  sliding = 0;
  slide_offset = 0;
  timer_kill(menu_timer_slide);
  window_rect_set(final_rect, true);
  invalidate();
  // The window grew under a mouse that may not have moved, so no move message need arrive to set
  // the hot option. Both this menu and its parent look again.
  command_post(menu_command_hot_under_mouse);
  if (parent_window && is_alive(parent_window)) parent_window->command_post(menu_command_hot_under_mouse);
}

// ---- closing ----

bool MenuWindow::close() {
  if (!is_alive(this) || !hwnd) return false;
  // A submenu does not close itself; it asks its parent to, since the parent holds the reference.
  // True therefore means that the close was asked for, not that it is done.
  if (flags & menu_is_submenu) {
    if (parent_window && is_alive(parent_window)) parent_window->command_post(menu_command_submenu_close);
    return true;
  }
  if (!command_begin(menu_command_loop_end, command_keeps_input)) {
    // A close already under way refuses a nested one without deferring it. Any other running
    // command leads to a deferred close: the posted retry does nothing while a command still runs,
    // and command_ended posts another one afterwards.
    if (running_command == menu_command_loop_end) return false;
    flags |= menu_close_deferred;
    command_post(menu_command_close_retry);
    return false;
  }
  close_steps();
  // The steps may destroy the window, and then there is no command left to end.
  if (is_alive(this)) command_end(menu_command_loop_end);
  return true;
}

void MenuWindow::owner_menu_mode_leave() {
  if (!owner || !is_alive(owner)) return;
  owner->state_clear(state_menu_mode);
  owner->menu_bar_hot_clear();
}

void MenuWindow::close_steps() {
  if (rename_editor) option_rename_end(true);
  if (submenu_window) {
    MenuWindow* sub = submenu_window;
    // The pointer is cleared first because submenu_window_close gives up the reference it stood
    // for. Left set, it would make the destructor release that reference a second time.
    submenu_window = nullptr;
    sub->submenu_window_close();
  }
  owner_menu_mode_leave();
  if (!is_alive(this)) return;
  timer_kill(menu_timer_slide);
  sliding = 0;
  // open_guarded took the capture; it is released only if this window still has it, so another
  // window's capture is not broken.
  if (GetCapture() == hwnd) ReleaseCapture();
  WindowBase::close(close_no_ask | close_no_animation);
}

bool MenuWindow::submenu_window_close() {
  // This extra reference keeps the object valid through the nested closes and the write to
  // parent_window. After the two releases below the object may be gone, so no member is touched
  // there.
  ref_add();
  if (rename_editor) option_rename_end(true);
  if (submenu_window) {
    MenuWindow* sub = submenu_window;
    submenu_window = nullptr;
    sub->submenu_window_close();
  }
  timer_kill(menu_timer_focus_dots);
  timer_kill(menu_timer_scroll);
  timer_kill(menu_timer_slide);
  if (hwnd) WindowBase::close(close_no_ask | close_no_animation);
  parent_window = nullptr;
  // The holder's reference, then the one taken here.
  ref_release();
  ref_release();
  return true;
}

// ---- commands, timers and settings ----

bool MenuWindow::on_command(int id, LPARAM source) {
  switch (id) {
    case menu_command_loop_end:
      close();
      return true;
    case menu_command_submenu_close:
      submenu_close();
      return true;
    case menu_command_delete:
      if (!option_delete(hot_option)) sound_play_error();
      return true;
    case menu_command_rename:
      if (!option_rename_start(hot_option)) sound_play_error();
      return true;
    case menu_command_rename_cancel:
    case menu_command_rename_commit:
      option_rename_end(id == menu_command_rename_cancel);
      return true;
    case menu_command_move_up:
    case menu_command_move_down:
      // From the rename editor: the rename is kept and the neighbour
      // becomes hot.
      if (rename_editor) option_rename_end(false);
      // Ending the rename may have destroyed the window, so it is checked before the hot option
      // moves.
      if (is_alive(this)) hot_step(id == menu_command_move_up ? -1 : 1);
      return true;
    case menu_command_self_close:
      submenu_window_close();
      return true;
    case menu_command_hot_under_mouse: {
      Point p;
      if (cursor_pos_logical(&p)) {
        int index = option_at(p.x, p.y);
        // A mouse outside the options leaves the present hot option as it is.
        if (index >= 0) hot_set(index);
      }
      return true;
    }
    case menu_command_close_retry:
      // Retried once the running command has ended (command_ended).
      if ((flags & menu_close_deferred) && running_command == command_not_running) {
        // The flag is cleared before close(), which sets it again if it has to defer once more.
        flags &= ~menu_close_deferred;
        close();
      }
      return true;
    default:
      return FormWindow::on_command(id, source);
  }
}

void MenuWindow::command_ended(int command) {
  // This is what makes a deferred close certain to be tried again: a retry that arrived while the
  // command was running was ignored.
  if ((flags & menu_close_deferred) && hwnd) command_post(menu_command_close_retry);
}

void MenuWindow::on_timer(UINT_PTR id) {
  switch (id) {
    case menu_timer_slide:
      slide_frame();
      return;
    case menu_timer_scroll:
      // While an arrow is held, each tick moves the hot option by one. Once neither flag is set,
      // the timer stops itself.
      if (flags & menu_arrow_up_pressed)
        hot_step(-1);
      else if (flags & menu_arrow_down_pressed)
        hot_step(1);
      else
        timer_kill(menu_timer_scroll);
      return;
    case menu_timer_focus_dots:
      focus_dots_tick();
      return;
    default:
      FormWindow::on_timer(id);
  }
}

// The hot row's moving dots: repainted when their phase is due to step;
// the timer stops once no row of this menu carries them.
void MenuWindow::focus_dots_tick() {
  Rect row;
  // The dots belong to the innermost menu only, so the timer also ends when a submenu has opened
  // over this one.
  if (!windows_2000 || popup_menu_innermost() != this || !option_rect(hot_option, row)) {
    timer_kill(menu_timer_focus_dots);
    return;
  }
  if (pen_dash_phase_due()) logical_rect_invalidate(row);
}

void MenuWindow::on_system_settings_changed() {
  FormWindow::on_system_settings_changed();
  if (!is_alive(this)) return;
  // Closing starts at the root because close() on a submenu merely posts to its parent, while the
  // root's close_steps takes the whole chain down.
  MenuWindow* root = root_get(this);
  if (root) root->close();
}
