// The window's own menu bar.
#include "qx/window/menu_bar.h"

#include <algorithm>

#include "qx/window/canvas.h"
#include "qx/window/font_data.h"
#include "qx/window/message_handlers.h"
#include "qx/window/popup_menu.h"
#include "qx/window/window_base.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_system.h"
#include "qx/window/window_timers.h"

namespace {

// Turns clicks, mnemonics and keyboard steps into an item index, and shows that item's menu
// through menu_bar_item_open, which closes the active popup first. Hit tests and scrolling rely on
// rectangles and a scroll limit stored by an earlier frame layout. Pressing a scroll arrow moves
// the bar by a page and starts a timer; its ticks repeat the page while menu_bar_scroll_pressed is
// nonzero. Opening a menu can run code that destroys the window, so callers must not touch the
// window afterwards without a liveness check.
char lower_ascii(int c) { return static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c); }

uint32_t ticks_between(uint32_t from, uint32_t to) { return to >= from ? to - from : from - to; }

// The visible range's size: the width of the bar between its scroll arrows.
int visible_page(const WindowBase* w) {
  // An empty rectangle counts as one pixel, so a page is never zero and a held arrow still asks
  // for movement.
  return std::max(1, w->menu_bar_items_rect.is_empty() ? 1 : w->menu_bar_items_rect.width());
}

}  // namespace

String menu_bar_title_text(const Menu& menu) {
  String out;
  const char* p = menu.title.c_str();
  int n = menu.title.length;
  int start = 0;
  // Text is copied in runs between markers. "Save && E&xit" gives the runs "Save ", "&", " E" and
  // "xit", so the result is "Save & Exit". A single '&' at the very end is dropped.
  for (int i = 0; i < n; ++i) {
    if (p[i] != '&') continue;
    out.append(p + start, i - start);
    if (i + 1 < n && p[i + 1] == '&') {  // "&&" stands for '&'
      out.append("&", 1);
      ++i;
    }
    start = i + 1;
  }
  out.append(p + start, n - start);
  return out;
}

Menu* menu_bar_menu_insert(Deque<Menu>& bar, int index, const char* title, Control* owner) {
  return menu_bar_menu_add(bar, title, owner, index);
}

Menu* menu_window_add(WindowBase* window, Deque<Menu>& bar) {
  (void)window;
  Menu* menu = menu_bar_menu_insert(bar, menu_index_end, window_menu_title, nullptr);
  // This value lets menu_bar_submenu_find find the menu by window_menu_command in its pass over
  // the bar itself.
  menu->parent_command = window_menu_command;
  return menu;
}

void WindowBase::menu_bar_set(Deque<Menu>* bar) {
  // The bar is kept by pointer, so it must outlive its use here. Null is allowed and leaves the
  // window without a bar. The hot index and scroll offset are reset because they refer to the
  // previous bar.
  menu_bar = bar;
  menu_bar_hot = -1;
  menu_bar_scroll = 0;
  menu_bar_scroll_pressed = 0;
  content_rect_dirty();
  if (hwnd) frame_refresh();
}

Menu* WindowBase::menu_bar_item(int index) const {
  if (!menu_bar || index < 0 || index >= menu_bar->count) return nullptr;
  return menu_bar->at(index);
}

bool WindowBase::menu_bar_item_rect(int index, Rect* out) const {
  Menu* menu = menu_bar_item(index);
  if (!menu) return false;
  if (out) *out = menu->placement;
  return true;
}

int WindowBase::menu_bar_item_at(const Point& p) const {
  for (int i = 0; i < menu_bar_count(); ++i)
    if (menu_bar->at(i)->placement.contains(p)) return i;
  return -1;
}

void WindowBase::menu_bar_hot_set(int index) {
  if (!menu_bar) return;
  if (index < 0 || index >= menu_bar->count) index = -1;
  if (index == menu_bar_hot) return;
  // The hot item is stored before the tests below, so it also changes outside menu mode; those
  // tests merely skip the scrolling.
  menu_bar_hot = index;
  if (index < 0 || !state_has(state_menu_mode) || menu_bar_items_rect.is_empty()) return;
  const Rect& item = menu_bar->at(index)->placement;
  if (item.is_empty()) return;
  // Scrolls just far enough to uncover a cut-off item: a left edge at 20 with the visible part
  // starting at 50 scrolls by -30. The left edge is tested first, so an item cut on both sides
  // shows its beginning.
  if (item.left < menu_bar_items_rect.left)
    menu_bar_scroll_by(item.left - menu_bar_items_rect.left);
  else if (item.right > menu_bar_items_rect.right)
    menu_bar_scroll_by(item.right - menu_bar_items_rect.right);
}

void WindowBase::menu_bar_hot_clear() { menu_bar_hot = -1; }

void WindowBase::menu_bar_hot_drop() {
  if (menu_bar_hot < 0) return;
  menu_bar_hot = -1;
  frame_invalidate();
}

bool WindowBase::menu_bar_item_open(int index) {
  Menu* menu = menu_bar_item(index);
  if (!menu) return false;
  if (popup_menu_active() && popup_menu_menu_get() == menu) return true;
  popup_menu_close_active();
  // Closing the popup can destroy this window, so members may be read again only after this check.
  // True still tells the caller that the input was used up.
  if (!is_alive(this)) return true;
  on_activate_app();
  // The activation hook may also have changed the bar. The menu is looked up again and compared by
  // pointer before it is dereferenced.
  if (!is_alive(this) || menu_bar_item(index) != menu) return true;
  menu_bar_hot_set(index);
  frame_invalidate();
  // A copy is converted to screen coordinates; the stored placement must stay in window
  // coordinates for hit testing.
  Rect r = menu->placement;
  rect_window_to_screen(r);
  popup_menu_at_rect(r, menu, popup_menu_bar_flags);
  return true;
}

int WindowBase::menu_bar_index_by_mnemonic(int character) const {
  // Larger codes would be cut to a char and could match by accident: 0x161 would become 'a'. The
  // input is lowered but the stored mnemonic is not, so letters must be stored in lower case.
  if (character <= 0 || character > 0xFF) return -1;
  char c = lower_ascii(character);
  for (int i = 0; i < menu_bar_count(); ++i)
    if (menu_bar->at(i)->mnemonic == c) return i;
  return -1;
}

bool WindowBase::menu_bar_mnemonic(int character) {
  int index = menu_bar_index_by_mnemonic(character);
  return index >= 0 && menu_bar_item_open(index);
}

bool WindowBase::menu_bar_step(int delta) {
  int n = menu_bar_count();
  if (n <= 0) return false;
  // With no hot item (-1), a step of 1 gives item 0 and a step of -1 gives -2, which wraps to the
  // last item. Overshoot goes to the opposite end, not by modulo.
  int index = menu_bar_hot + delta;
  if (index < 0) index = n - 1;
  if (index >= n) index = 0;
  return menu_bar_item_open(index);
}

void WindowBase::menu_bar_scroll_by(int delta) {
  if (!menu_bar || !state_has(state_menu_mode)) return;
  int last = std::max(0, menu_bar_scroll_max);
  // The sum is formed in 64 bits so that it cannot overflow before clamping. At position 180 with
  // a limit of 250, a page of 150 gives 330 and stops at 250.
  int64_t wanted = static_cast<int64_t>(menu_bar_scroll) + delta;
  int position = static_cast<int>(std::clamp<int64_t>(wanted, 0, last));
  if (position == menu_bar_scroll) return;
  menu_bar_scroll = position;
  // The time is noted only for a real move; menu_bar_scroll_tick measures its repeat delay from
  // here.
  menu_bar_scroll_tick = window_tick_count();
  frame_invalidate();
}

namespace {

// One page in the direction, the hand cursor, and the timer that repeats
// the step while the arrow stays pressed.
void scroll_page(WindowBase* w, int direction) {
  w->menu_bar_scroll_by(direction * visible_page(w));
  if (HCURSOR hand = stock_cursor(cursor_hand)) SetCursor(hand);
  window_timer_start(w, timer_menu_bar_scroll, menu_bar_scroll_first_ms);
}

}  // namespace

void WindowBase::menu_bar_scroll_left() { scroll_page(this, -1); }
void WindowBase::menu_bar_scroll_right() { scroll_page(this, 1); }

void WindowBase::menu_scroll_release() {
  menu_bar_scroll_pressed = 0;
  window_timer_stop(this, timer_menu_bar_scroll);
  frame_invalidate();
}

void menu_bar_scroll_tick(WindowBase* w) {
  if (!w->menu_bar_scroll_pressed) {
    window_timer_stop(w, timer_menu_bar_scroll);
    return;
  }
  // Ticks that come sooner than 200 ms after the last real move are skipped, whatever the timer's
  // own period.
  if (ticks_between(w->menu_bar_scroll_tick, window_tick_count()) < menu_bar_scroll_repeat_ms)
    return;
  int page = visible_page(w);
  w->menu_bar_scroll_by(w->menu_bar_scroll_pressed == hit_menu_left ? -page : page);
}

int WindowBase::menu_bar_width() {
  if (menu_bar_count() <= 0) return 0;
  Canvas canvas;
  if (!canvas.memory_dc_create()) return 0;
  FontData* font = canvas.menu_bar_font_select();
  // The gap is added on both sides of a title: with an average character width of 7, a title 40
  // pixels wide takes 54.
  int gap = std::max(font ? font->average_width : 0, menu_bar_gap_min);
  int width = 0;
  for (Menu& menu : *menu_bar) {
    String title = menu_bar_title_text(menu);
    width += canvas.text_width(title.c_str(), title.length) + 2 * gap;
  }
  canvas.font_restore();
  return width;
}

int WindowBase::menu_bar_height() const { return menu_bar ? menu_bar_height_get() : 0; }

Menu* WindowBase::menu_bar_submenu_find(int32_t command) const {
  if (!menu_bar) return nullptr;
  // Menus of the bar itself are tried first, across the whole bar, so a match there wins over a
  // nested submenu with the same parent command.
  for (Menu& menu : *menu_bar)
    if (menu.parent_command == command) return &menu;
  for (Menu& menu : *menu_bar)
    if (MenuOption* option = MenuOption::find_submenu_by_parent(&menu, command))
      return option->submenu;
  return nullptr;
}

String WindowBase::menu_bar_option_text(int32_t command) const {
  String text;
  if (!menu_bar) return text;
  for (Menu& menu : *menu_bar) {
    if (MenuOption* option = MenuOption::find_by_command(&menu, command)) {
      option->text_get(text);
      return text;
    }
  }
  return text;
}

// Slot 94: a click on the menu bar opens the item under the point, or
// closes its menu when that is the one open.
void WindowBase::menu_bar_hit(const Point& p) {
  int index = menu_bar_item_at(p);
  if (index < 0) return;
  Menu* menu = menu_bar_item(index);
  // A second click on an open item closes it. This needs its own test because menu_bar_item_open
  // leaves a menu that is already open alone.
  if (popup_menu_active() && popup_menu_menu_get() == menu) {
    popup_menu_close_active();
    return;
  }
  menu_bar_item_open(index);
}
