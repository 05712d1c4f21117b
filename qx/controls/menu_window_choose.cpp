// MenuWindow: the hot option, activating and choosing options, and
// submenus.
#include "qx/controls/menu_window.h"
#include "qx/system/sound.h"

namespace {

// Repaints one option's row.
void row_invalidate(MenuWindow& w, int index) {
  Rect r;
  // Index -1, an index past the end and a menu without a window all do nothing here, so callers
  // can pass the old hot option unchecked.
  if (index >= 0 && w.hwnd && w.option_rect(index, r)) w.logical_rect_invalidate(r);
}

}  // namespace

// ---- the hot option ----

bool MenuWindow::hot_set(int index) {
  if (!is_alive(this)) return false;
  // Asking for the option that is already hot succeeds without any work; -1 falls through and is
  // refused by option_usable.
  if (index == hot_option && index >= 0) return true;
  if (!menu || sliding || rename_editor || !option_usable(index)) return false;
  if (!command_begin(menu_command_hot_lock, 0x2)) return false;
  int old = hot_option;
  hot_option = index;
  row_invalidate(*this, old);
  row_invalidate(*this, index);
  submenu_close();
  // Scrolling comes before the submenu opens, because option_activate places the submenu from the
  // row's rectangle, which depends on scroll_offset.
  if (flags & menu_scrolling) scroll_to_option(index);
  MenuOption* option = option_get(index);
  if (option && option->submenu) option_activate(index, 0);
  if (!is_alive(this)) return false;
  if (owner && is_alive(owner)) owner->menu_hot_changed(this, option_get(hot_option));
  if (!is_alive(this)) return false;
  if (hwnd) timer_set(menu_focus_dots_ms, menu_timer_focus_dots);
  command_end(menu_command_hot_lock);
  return true;
}

void MenuWindow::hot_clear() {
  int old = hot_option;
  hot_option = -1;
  row_invalidate(*this, old);
  submenu_close();
  if (owner && is_alive(owner)) owner->menu_hot_changed(this, nullptr);
}

// Starts beside hot_option and skips separators and disabled options. With A, a separator, a
// disabled B and C, a step of 1 from index 0 passes 1 and 2 and lands on 3. With nothing hot (-1),
// a step of 1 begins at 0, while a step of -1 leaves at once.
void MenuWindow::hot_step(int direction) {
  if (rename_editor) option_rename_end(false);
  if (!menu) return;
  int count = menu->count();
  int index = hot_option;
  for (int step = 0; step < count; ++step) {
    index += direction;
    // No wrap: past either end nothing changes.
    if (index < 0 || index >= count) return;
    if (option_usable(index)) {
      hot_set(index);
      return;
    }
  }
  // Reached when the menu is empty, or when nothing was hot and a forward walk found no usable
  // option.
  hot_clear();
}

void MenuWindow::hot_first() {
  hot_clear();
  hot_step(1);
}

void MenuWindow::hot_last() {
  if (!menu) return;
  for (int i = menu->count() - 1; i >= 0; --i)
    if (option_usable(i)) {
      hot_set(i);
      return;
    }
}

// ---- activating and choosing ----

bool MenuWindow::option_activate(int index, uint32_t activate_flags) {
  if (!menu || sliding) return false;
  MenuOption* option = option_get(index);
  if (!option || option->is_separator()) return false;
  if (!option->is_enabled()) {
    sound_play_error();
    return false;
  }
  if (rename_editor) option_rename_end(false);
  if (!is_alive(this)) return false;
  if (option->radio_value != menu_radio_none) {
    menu->radio_check(option->radio_value, option->radio_group);
    // The owner has the first say on a radio value; command_target hears of it only if the owner
    // did not take it. Either way the option goes on to option_choose.
    bool taken = owner && is_alive(owner) && owner->menu_radio_chosen(this, option);
    if (!is_alive(this)) return false;
    if (!taken && command_target && control_is_alive(command_target))
      command_target->menu_value_chosen(option->radio_value, option->command);
    if (!is_alive(this)) return false;
  } else if (option->flags & menu_option_bound_check) {
    option->check_set(!option->is_checked());
  } else if (option->submenu) {
    Rect r;
    if (!option_rect(index, r)) return false;
    int b = border_width();
    Rect pad = padding_pixels();
    // Widens the row to the window's full width, so the submenu is placed against the window's
    // edges. With a client of 0 to 199, a border of 1 and padding of 2, the row spans 3 to 196 and
    // becomes 0 to 199.
    r.left -= b + pad.left;
    r.right += b + pad.right;
    Point top_left(r.left, r.top), bottom_right(r.right, r.bottom);
    point_logical_to_screen(top_left);
    point_logical_to_screen(bottom_right);
    uint32_t sub_flags = menu_is_submenu | (flags & menu_choices_to_parent) | (activate_flags & menu_keyboard_opened);
    submenu_open(owner, option->submenu, Rect(top_left.x, top_left.y, bottom_right.x, bottom_right.y), sub_flags);
    return true;
  }
  option_choose(option);
  return true;
}

bool MenuWindow::option_activate_at(const Point& p) { return option_activate(option_at(p.x, p.y), 0); }

void MenuWindow::option_choose(MenuOption* option) {
  // The owner chain may run the option itself.
  if (option) {
    // The nearest owner is asked first and the first one to accept ends the search; no command is
    // posted then.
    for (WindowBase* w = owner; w && is_alive(w); w = w->owner) {
      if (w->menu_option_run_offer(this, option)) {
        play_sound_event("MenuCommand");
        return;
      }
      if (!is_alive(this)) return;
    }
  }
  if (!(flags & menu_choices_to_parent) || (option && (option->flags & menu_option_stays_open))) {
    // The choice is stored on the outermost menu, whose loop is told to end. A null option means
    // the menu was dismissed with nothing chosen.
    MenuWindow* root = root_get(this);
    root->chosen_option = option;
    root->command_post(menu_command_loop_end);
  } else if (option) {
    if (parent_window && is_alive(parent_window)) {
      parent_window->command_post(menu_command_submenu_close);
      if (option->command_kind == menu_command_number && option->command > 0)
        parent_window->command_post(option->command, reinterpret_cast<LPARAM>(option->target));
      else if (option->command_kind == menu_command_keystroke)
        parent_window->key_dispatch(option->command, option->keystroke);
    }
  }
  if (option) play_sound_event("MenuCommand");
}

// ---- submenus ----

bool MenuWindow::submenu_open(WindowBase* owner_window, Menu* submenu, const Rect& screen_rect, uint32_t open_flags) {
  if (!submenu || (flags & menu_submenu_busy)) return false;
  if (submenu_window) {
    if (submenu_window->menu == submenu) return false;
    submenu_close();
  }
  // While the popup is being opened, this flag makes nested calls to submenu_open and
  // submenu_close return early, so submenu_window cannot change halfway.
  flags |= menu_submenu_busy;
  auto* sub = new MenuWindow();
  sub->parent_window = this;
  sub->command_target = command_target;
  bool keyboard = (open_flags & menu_keyboard_opened) != 0;
  bool opened = sub->popup_at_rect(owner_window, submenu, (open_flags & ~menu_keyboard_opened) | menu_is_submenu | menu_from_run,
                                   screen_rect);
  if (!is_alive(this)) return false;
  flags &= ~menu_submenu_busy;
  if (!opened) {
    // The link to this window is cut before the reference is given up, so a failed submenu no
    // longer points at a parent.
    sub->parent_window = nullptr;
    sub->ref_release();
    return false;
  }
  submenu_window = sub;
  if (keyboard) {
    sub->submenu_entered = 1;
    submenu_entered = 1;
    if (sub->hot_option < 0) sub->hot_step(1);
  } else {
    submenu_entered = 0;
  }
  return true;
}

void MenuWindow::submenu_close() {
  if (!submenu_window || (flags & menu_submenu_busy)) return;
  MenuWindow* sub = submenu_window;
  // Cleared before the submenu is told to close, so a nested submenu_close finds nothing left to
  // do.
  submenu_window = nullptr;
  submenu_entered = 0;
  sub->submenu_window_close();
  if (!is_alive(this)) return;
  row_invalidate(*this, hot_option);
  if (hwnd && running_command != menu_command_loop_end) capture_set();
  if (hwnd) timer_set(menu_focus_dots_ms, menu_timer_focus_dots);
}

void MenuWindow::submenu_enter() {
  MenuWindow* sub = submenu_window;
  if (!sub) return;
  if (!submenu_entered) {
    submenu_entered = 1;
    row_invalidate(*this, hot_option);
  }
  // Entering a submenu without a usable hot option moves to its next usable one, so the keys have
  // something to act on.
  if (!sub->option_usable(sub->hot_option)) sub->hot_step(1);
}

MenuWindow* MenuWindow::innermost() {
  MenuWindow* w = this;
  // A submenu takes the keys once the user has moved into it.
  for (int depth = 0; w->submenu_window && w->submenu_entered && depth < 64; ++depth) w = w->submenu_window;
  return w;
}
