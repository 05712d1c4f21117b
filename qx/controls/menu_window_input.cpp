// MenuWindow: keys, the mouse, and the window's own context menu.
#include "qx/controls/menu_window.h"
#include "qx/system/sound.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/mouse_input.h"

namespace {

constexpr int32_t menu_key_delete = key_code_base + 0x2;
constexpr int32_t menu_key_home = key_code_base + 0x3;
constexpr int32_t menu_key_end = key_code_base + 0x4;
constexpr int32_t menu_key_up = key_code_base + 0x7;
constexpr int32_t menu_key_down = key_code_base + 0x8;
constexpr int32_t menu_key_left = key_code_base + 0x9;
constexpr int32_t menu_key_right = key_code_base + 0xA;
constexpr int key_return = 0xD;

// The interface units one wheel notch scrolls.
constexpr double wheel_notch_units = 1.0;

// Handles ASCII letters only; other characters pass through unchanged.
int upper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
bool letter_or_digit(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

void cursor_show(LPCTSTR id) { SetCursor(LoadCursor(nullptr, id)); }

// The first character of the option's visible text, upper-cased (0 for
// none); a leading '&' marks the mnemonic and is skipped.
int text_initial(const MenuOption& o) {
  const char* t = o.text.c_str();
  if (!t) return 0;
  if (t[0] == '&' && t[1] != '&') ++t;
  return upper(static_cast<unsigned char>(t[0]));
}

// The option's mnemonic, upper-cased (0 for none): the character after the
// first single '&' before a tab.
int mnemonic_of(const MenuOption& o) {
  const char* t = o.text.c_str();
  // Reads "E&xit\tAlt+F4" as X and "A && &B" as B: a doubled '&' is stepped over as a pair, and
  // the accelerator text after the tab is not searched.
  for (int i = 0; t && t[i] && t[i] != '\t'; ++i) {
    if (t[i] != '&') continue;
    if (t[i + 1] == '&') {
      ++i;
      continue;
    }
    return upper(static_cast<unsigned char>(t[i + 1]));
  }
  return 0;
}

}  // namespace

// ---- keys ----

bool MenuWindow::key_first(int key, int key_flags) {
  // During a rename the base form sees the key before the menu does, so typed letters do not pick
  // options.
  if (rename_editor) return FormWindow::key_first(key, key_flags);
  return on_key(key, key_flags);
}

// Tries mnemonics first, and a match activates its option at once. Otherwise the key only moves
// the hot option to the next one starting with that letter.
bool MenuWindow::letter_key(int key) {
  if (!menu) return false;
  int wanted = upper(key);
  for (int i = 0; i < menu->count(); ++i) {
    MenuOption* o = menu->option_at(i);
    if (option_usable(i) && mnemonic_of(*o) == wanted) {
      option_activate(i, menu_keyboard_opened);
      return true;
    }
  }
  int count = menu->count();
  int index = hot_option;
  // Begins after the hot option and wraps round, so repeated presses cycle through the matches.
  // With Copy, Cut, Paste and Clear, no mnemonics and Cut hot, C goes to Clear and then to Copy.
  // An empty menu never reaches the division by count.
  for (int step = 0; step < count; ++step) {
    index = (index + 1) % count;
    if (index < 0) index = 0;
    if (option_usable(index) && text_initial(*menu->option_at(index)) == wanted) {
      hot_set(index);
      return true;
    }
  }
  return false;
}

bool MenuWindow::key_plain(int key) {
  switch (key) {
    case key_return:
      if (rename_editor)
        option_rename_end(false);
      else if (!option_activate(hot_option, menu_keyboard_opened))
        sound_play_error();
      return true;
    case key_escape:
      if (rename_editor)
        option_rename_end(true);
      else
        close();
      return true;
    case key_space:
      // Left unhandled during a rename, since a space is ordinary text there.
      if (rename_editor) return false;
      if (!option_activate(hot_option, menu_keyboard_opened)) sound_play_error();
      return true;
    case menu_key_delete:
      if (!option_delete(hot_option)) sound_play_error();
      return true;
    case menu_key_home:
      hot_first();
      return true;
    case menu_key_end:
      hot_last();
      return true;
    case menu_key_up:
    case menu_key_down:
      hot_step(key == menu_key_up ? -1 : 1);
      return true;
    case menu_key_left:
      // Left leaves a submenu; in a top menu it moves to the neighbouring menu of the bar, if the
      // menu was opened with that flag.
      if (flags & menu_is_submenu)
        close();
      else if ((flags & menu_bar_step_right) && owner && is_alive(owner))
        owner->menu_bar_neighbour_step(-1);
      return true;
    case menu_key_right: {
      MenuOption* hot = option_get(hot_option);
      if (hot && hot->submenu) {
        // Hovering may already have opened the submenu; then Right only moves the keys into it.
        // The opening can end this window, hence the check before submenu_enter.
        if (!submenu_window) option_activate(hot_option, menu_keyboard_opened);
        if (is_alive(this)) submenu_enter();
      } else if ((flags & menu_bar_step_right) && owner && is_alive(owner)) {
        owner->menu_bar_neighbour_step(1);
      }
      return true;
    }
    default:
      return letter_or_digit(key) && letter_key(key);
  }
}

bool MenuWindow::on_key(int key, int key_flags) {
  if (sliding) {
    // A key during the slide finishes the animation first and is then handled normally, unless
    // that ended the window or its loop.
    slide_end();
    if (!is_alive(this) || !hwnd || running_command == menu_command_loop_end) return true;
  }
  int mods = key_flags & static_cast<int>(input_modifier_mask);
  if (mods == static_cast<int>(input_ctrl) && upper(key) == 'R') {
    if (!option_rename_start(hot_option)) sound_play_error();
    return true;
  }
  if (mods == static_cast<int>(input_alt) && key == key_f4) {
    close();
    return true;
  }
  // Keys with modifiers other than Ctrl+R and Alt+F4 are reported as unhandled, so Shift with a
  // letter does not reach letter_key.
  if (mods != 0) return false;
  return key_plain(key);
}

// ---- the mouse ----

void MenuWindow::arrows_release() {
  if (!(flags & (menu_arrow_up_pressed | menu_arrow_down_pressed))) return;
  // Both the flags and the repeat timer go, so the scrolling stops as soon as the pointer leaves
  // the arrow or the button is released.
  flags &= ~(menu_arrow_up_pressed | menu_arrow_down_pressed);
  timer_kill(menu_timer_scroll);
  invalidate();
}

void MenuWindow::on_mouse_move(const Point& p, int move_flags) {
  // Moves are ignored while the layout is still sliding, while the own context menu is up, when
  // the menu object is no longer live, and once a command is running.
  if (sliding || own_menu_shown() || !menu || menu->tag != Menu::menu_live_tag || running_command != command_not_running) return;
  if (rename_editor) {
    FormWindow::on_mouse_move(p, move_flags);
    return;
  }
  Rect client = client_rect_logical();
  if (client.contains(p)) {
    int index = option_at(p.x, p.y);
    // option_at returns -2 for the upper scroll arrow and -3 for the lower one; neither changes
    // the hot option.
    if (index == -2 || index == -3) {
      cursor_show(IDC_HAND);
      return;
    }
    if (index < 0) {
      cursor_show(IDC_ARROW);
      return;
    }
    arrows_release();
    if (!option_usable(index)) {
      cursor_show(IDC_NO);
      return;
    }
    cursor_show(IDC_HAND);
    hot_set(index);
    if (!is_alive(this)) return;
    // The first move onto a usable option counts as entering this submenu, and from then on the
    // parent's innermost() leads here. Since hot_set ran first, submenu_enter normally has no need
    // to choose another option.
    if (parent_window && is_alive(parent_window) && !parent_window->submenu_entered) parent_window->submenu_enter();
    return;
  }
  // Outside: the parent menus, then the owner's menu bar.
  Point screen = p;
  point_logical_to_screen(screen);
  // Walks outward through the parent menus and hands the move to the first one under the pointer,
  // in that window's own coordinates. Sliding onto a parent's row therefore changes the parent's
  // hot option.
  for (MenuWindow* w = parent_window; w && is_alive(w); w = w->parent_window) {
    if (!w->hwnd) continue;
    Point local = screen;
    ScreenToClient(w->hwnd, reinterpret_cast<POINT*>(&local));
    if (w->client_rect_logical().contains(local)) {
      w->on_mouse_move(local, move_flags);
      return;
    }
  }
  if (owner && is_alive(owner) && owner->menu_bar_mouse_move(screen)) return;
  cursor_show(IDC_ARROW);
}

void MenuWindow::on_mouse_leave() {
  arrows_release();
  FormWindow::on_mouse_leave();
}

// A press on an option does nothing yet; left_release activates it. An arrow steps once and starts
// the repeat timer. A press on the parent menu closes only this submenu, and one elsewhere outside
// is passed on as a choice of nothing.
bool MenuWindow::left_press(const Point& p) {
  if (client_rect_logical().contains(p)) {
    if (sliding) return true;
    int index = option_at(p.x, p.y);
    if (index == -2 || index == -3) {
      flags |= index == -2 ? menu_arrow_up_pressed : menu_arrow_down_pressed;
      hot_step(index == -2 ? -1 : 1);
      if (!is_alive(this)) return true;
      timer_set(menu_scroll_repeat_ms, menu_timer_scroll);
      invalidate();
    }
    return true;
  }
  Point screen = p;
  point_logical_to_screen(screen);
  if (parent_window && is_alive(parent_window) && parent_window->hwnd) {
    Point local = screen;
    ScreenToClient(parent_window->hwnd, reinterpret_cast<POINT*>(&local));
    if (parent_window->client_rect_logical().contains(local)) {
      parent_window->submenu_close();
      return true;
    }
  }
  option_choose(nullptr);
  return true;
}

bool MenuWindow::left_release(const Point& p) {
  if (sliding) return true;
  arrows_release();
  // With a submenu open the release activates nothing, so letting go on the row that opened it
  // leaves the submenu in place.
  if (!submenu_window && client_rect_logical().contains(p)) option_activate_at(p);
  return true;
}

bool MenuWindow::on_mouse_button(int button, int kind, const Point& p, int button_flags) {
  if (rename_editor) {
    Rect r;
    rename_editor->window_rect(r);
    // Clicks inside the rename editor go to the base form; clicks elsewhere are still treated as
    // menu clicks.
    if (r.contains(p)) return FormWindow::on_mouse_button(button, kind, p, button_flags);
  }
  if (button == 0) return kind == mouse_press ? left_press(p) : left_release(p);
  if (button == 1 && kind == mouse_release) return right_click(p, button_flags);
  return true;
}

bool MenuWindow::on_mouse_wheel(const Point& screen_point, double steps, int wheel_flags) {
  if (sliding) return true;
  // A positive step scrolls towards the top. Truncation happens after the multiplication, so
  // partial notches still count: at 20 pixels a notch, 0.5 gives -10.
  scroll_by(static_cast<int>(-steps * units_to_pixels(wheel_notch_units, this)));
  return true;
}

// ---- the own context menu ----

bool MenuWindow::right_click(const Point& p, int click_flags) {
  if (!client_rect_logical().contains(p)) {
    option_choose(nullptr);
    return true;
  }
  if (sliding) return true;
  if (click_flags & input_modifier_mask) return false;
  if (rename_editor) {
    sound_play_error();
    return true;
  }
  arrows_release();
  // An open submenu is closed before the hit test, which leaves the single submenu slot free for
  // the context menu.
  submenu_close();
  int index = option_at(p.x, p.y);
  if (index >= 0) own_context_menu(index, p);
  return true;
}

void MenuWindow::own_context_menu(int index, const Point& p) {
  MenuOption* option = option_get(index);
  if (!option) return;
  // own_menu is reused for each click, so the items of the previous option are removed first.
  own_menu.options.clear();
  if (option->flags & menu_option_deletable) own_menu.item_add("Delete\tDel", menu_command_delete);
  if (option->flags & menu_option_renamable) own_menu.item_add("Rename\tCtrl+R", menu_command_rename);
  Point screen = p;
  point_logical_to_screen(screen);
  // Each owner in the chain may answer the click itself; the first to do so keeps the own menu
  // from opening.
  for (WindowBase* w = owner; w && is_alive(w); w = w->owner)
    if (w->menu_option_context(this, menu, index, screen)) return;
  if (!is_alive(this) || own_menu.is_blank()) return;
  // Must come before submenu_open, because hot_set closes whatever submenu is open.
  if (index != hot_option) hot_set(index);
  // The own menu takes the keys at once.
  uint32_t sub_flags = menu_is_submenu | menu_choices_to_parent | menu_from_run | menu_keyboard_opened;
  // The right and bottom edges lie one less than the left and top, which makes an empty rectangle
  // at the click point, as edges are inclusive.
  opened_at_point = submenu_open(owner, &own_menu, Rect(screen.x, screen.y, screen.x - 1, screen.y - 1), sub_flags) ? 1 : 0;
}
