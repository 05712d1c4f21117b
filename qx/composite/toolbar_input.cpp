// The toolbar engine's input: hit testing, presses and releases of push,
// toggle, radio and drop-down buttons, auto-repeat and the hot-frame
// animation on the hover timer, balloons, the cursor, Ctrl+wheel size steps,
// the right click, the context menu and the toolbar's own commands.
#include <windows.h>

#include <climits>

#include "qx/composite/toolbar_core.h"
#include "qx/controls/balloon_request.h"
#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/system/busy_state.h"
#include "qx/system/ticks.h"
#include "qx/window/input_hooks.h"
#include "qx/window/menu.h"
#include "qx/window/pen.h"
#include "qx/window/picture.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_base.h"
#include "qx/window/window_seams.h"
#include "qx/window/window_settings.h"

namespace {

// The options of the inactive hint under the size entries.
constexpr uint32_t toolbar_hint_option_flags = 0x2201;
constexpr int32_t toolbar_size_radio_group = 1;
// The setting-change broadcast and the flag of a setting that resizes.
constexpr uint32_t toolbar_setting_changed_code = 0x46053175;
constexpr uint32_t toolbar_setting_resizes = 0x8000;

// The hook may be unset, in which case no popup counts as open and the hover timer goes on.
bool toolbar_popup_open() {
  const InputHooks& hooks = input_hooks();
  return hooks.popup_innermost && hooks.popup_innermost() != nullptr;
}

HCURSOR toolbar_cursor(int id) {
  HCURSOR cursor = window_cursor_load(MAKEINTRESOURCEA(id));
  return cursor ? cursor : window_cursor_load(MAKEINTRESOURCEA(32512));  // IDC_ARROW
}

}  // namespace

// The result is an index into items, the storage order, not the position shown on screen when a
// custom order is set. Hidden items have to be skipped by flag, since layout_items leaves their
// old rectangle in place. With overlapping rectangles the item stored first wins.
int ToolbarCore::item_index_at(const Point& p) {
  for (int i = 0; i < items.count; ++i) {
    ToolItem* item = item_get(i);
    if (!item->is_hidden() && item->rect.contains(p)) return i;
  }
  return -1;
}

ToolItem* ToolbarCore::item_at(const Point& p) {
  int i = item_index_at(p);
  return i < 0 ? nullptr : item_get(i);
}

// Zeroing repeat_due switches auto-repeat off. mouse_down_item is left alone, and the redraw is
// asked for while the pointer still names the item.
void ToolbarCore::pressed_clear() {
  if (pressed) item_redraw(pressed);
  pressed = nullptr;
  repeat_due = 0;
}

// False is returned only for an enabled, non-label item that hosts a control, so that the caller
// can pass the press on. Empty space, labels and disabled items return true without any action.
bool ToolbarCore::mouse_down(const Point& p) {
  pressed_clear();
  ToolItem* item = item_at(p);
  if (!item || !item->is_enabled() || item->kind == tool_kind_label) return true;
  if (item->control) return false;
  mouse_down_item = item;
  item_redraw(item);
  if (item->group == tool_group_push && item->dropdown_menu) {
    // Step: the drop-down menu instead of the command.
    WindowBase* owner = command_window();
    // The menu stands for the button: its release runs nothing more.
    mouse_down_item = nullptr;
    if (!owner || dropdown_veto(item, item->dropdown_menu)) return true;
    WindowBase* own = window;
    if (!own) return true;
    MenuOption* chosen = own->popup_menu_at_rect(item_screen_rect(item), item->dropdown_menu, 0);
    // The menu runs modally: the toolbar or its items may be gone after it.
    if (!WindowBase::is_alive(own)) return true;
    // item_index_of compares addresses and does not read the item, which may have been deleted
    // while the menu ran. The item's destructor also deletes dropdown_menu, so the chosen option
    // is read only if the item is still listed. Without a choice the command is 0.
    bool item_kept = item_index_of(item) >= 0;
    command_run(chosen && item_kept ? chosen->command : 0);
    return true;
  }
  // Toggle and radio items show their state through tool_down, so the pressed look is kept for
  // push items.
  if (item->group == tool_group_push) pressed = item;
  if (item->repeat_interval > 0) {
    // timer_tick fires once the time since repeat_due reaches repeat_interval, so the start is
    // shifted to make the first shot fall after repeat_delay. With a press at 1000, a delay of 400
    // and an interval of 100, repeat_due is 1300, the first shot comes at 1400 and the next at
    // about 1500.
    repeat_due = tick_now() + item->repeat_delay - item->repeat_interval;
    repeat_fired = false;
    timer_ensure();
  }
  return true;
}

bool ToolbarCore::mouse_up(const Point& p) {
  ToolItem* item = item_at(p);
  if (item && item->control) return false;
  // The release counts only over the item that was pressed. If auto-repeat is armed and has
  // already fired, the release adds no further command. This test must come before pressed_clear,
  // which zeroes repeat_due.
  if (item && item == mouse_down_item && (repeat_due == 0 || !repeat_fired)) item_activate(item);
  pressed_clear();
  return true;
}

// The toggle group is tested first, then any positive group counts as a radio group, and the rest
// are push items. A command of 0 or less runs nothing, but toggles and radio items still change
// state.
void ToolbarCore::item_activate(ToolItem* item) {
  if (!item) return;
  if (item->group == tool_group_toggle) {
    // The flag flips before the command runs, so code reached by the command reads the new state.
    item->flags ^= tool_down;
    if (item->command > 0) command_run(item->command);
    item_redraw(item);
  } else if (item->group > 0) {
    radio_select(item->group, item->command);
    if (item->command > 0) command_run(item->command);
  } else if (item->command > 0) {
    command_run(item->command);
  }
  repeat_fired = true;
}

// Puts down the group's items that carry the command and releases the others. With commands 5, 6
// and 7 and 5 down, selecting 6 changes the first two and leaves 7 untouched, so the redrawn area
// is the union of two rectangles. A command that no item carries releases the whole group.
void ToolbarCore::radio_select(int32_t group, int32_t command) {
  Rect changed(0, 0, -1, -1);
  for (ToolItem* item : items) {
    if (item->group != group) continue;
    bool down = item->command == command;
    if (down == item->is_down()) continue;
    item->flags = down ? (item->flags | tool_down) : (item->flags & ~tool_down);
    // The flag is already changed at this point, so an item without a place on screen still takes
    // part in the selection and merely adds nothing to the redraw.
    if (item->rect.is_empty()) continue;
    if (changed.is_empty())
      changed = item->rect;
    else
      changed.unite(item->rect);
  }
  if (!changed.is_empty() && window) window->rect_invalidate(changed);
}

bool ToolbarCore::item_command_post(ToolItem* item) {
  WindowBase* owner = command_window();
  if (!item || item->command <= 0 || !owner) return false;
  return owner->command_post(item->command);
}

// One timer serves both the hot frame and auto-repeat, so its period is the shortest repeat
// interval among the items, or the standard period if that is shorter.
uint32_t ToolbarCore::timer_period() const {
  uint32_t period = toolbar_timer_period_ms;
  for (const ToolItem* item : items)
    if (item->repeat_interval > 0 && static_cast<uint32_t>(item->repeat_interval) < period)
      period = static_cast<uint32_t>(item->repeat_interval);
  return period;
}

void ToolbarCore::timer_ensure() {
  if (timer_running) return;
  timer_running = true;
  timer_start();
}

// Stops auto-repeat in any case, but the timer itself goes on while an item is hot, because
// timer_tick has to notice the mouse leaving.
void ToolbarCore::timer_release() {
  repeat_due = 0;
  if (hot_index != -1 || !timer_running) return;
  timer_running = false;
  timer_stop();
}

// The order matters: the redraw needs the old index, and timer_release refuses to stop the timer
// until hot_index is -1. The index is checked against the count before it is used.
void ToolbarCore::hot_clear() {
  pressed_clear();
  if (hot_index < 0) return;
  if (hot_index < items.count) item_redraw(item_get(hot_index));
  hot_index = -1;
  timer_release();
  status_hot_show();
}

void ToolbarCore::timer_tick() {
  // Step: auto-repeat of the held button.
  if (repeat_due != 0 && mouse_down_item && mouse_down_item->repeat_interval > 0) {
    uint32_t now = tick_now();
    // The difference is taken as signed because repeat_due may lie in the future during the first
    // delay: 1000 against 1300 gives -300, not a huge unsigned number that would fire at once. It
    // also survives the wrap of the 32-bit tick count.
    int64_t passed = static_cast<int64_t>(static_cast<int32_t>(now - repeat_due));
    if (passed >= mouse_down_item->repeat_interval) {
      // The next interval counts from now, so a late tick is not made up for by a burst. It is set
      // before the activation, so that a command which ends the press and zeroes repeat_due is not
      // overridden.
      repeat_due = now;
      item_activate(mouse_down_item);
    }
  }
  // Step: the moving dashes of the hot frame.
  if (marching_hot_frame) {
    // An open popup takes the hot state away, and with it any held button and its auto-repeat.
    if (toolbar_popup_open()) {
      hot_clear();
      return;
    }
    if (hot_index >= 0 && hot_index < items.count && pen_dash_phase_due()) item_redraw(item_get(hot_index));
  }
  // Step: the timer ends once the mouse has gone.
  if (!is_active() || !window || !window->mouse_inside()) {
    hot_clear();
    // hot_clear returns early when no item is hot, yet the timer may still be running, for
    // instance after mouse_down started it. This call stops it in that case.
    timer_release();
  }
}

void ToolbarCore::mouse_move(const Point& p) {
  int i = item_index_at(p);
  bool fresh = false;
  // Moving to another item, or off the items, drops the held item and its auto-repeat. Coming back
  // with the button still down therefore does not activate it on release.
  if (i != hot_index) {
    if (i >= 0) item_redraw(item_get(i));
    if (hot_index >= 0 && hot_index < items.count) item_redraw(item_get(hot_index));
    hot_index = i;
    repeat_due = 0;
    mouse_down_item = nullptr;
    fresh = true;
    status_hot_show();
  }
  // A balloon is requested on entering an item, and again on later moves within it while no
  // balloon timer is active.
  if (i >= 0 && (fresh || !balloon_help_timer_active())) {
    ToolItem* item = item_get(i);
    BalloonHelpRequest request;
    request.owner_window = window;
    request.anchor = item_screen_rect(item);
    request.icon_glyph = item->glyph;
    request.bottom_line = item->shortcut;
    request.icon_picture = item->image ? item->image : (item->control ? item->control->balloon_picture : nullptr);
    // A null no_tips_flag means that balloons are allowed. An item without a description gets none
    // either way.
    bool tips_off = no_tips_flag && *no_tips_flag;
    if (item->description.length > 0 && !tips_off) {
      request.text = item->description;
      request.title = item->name;
      if (balloon_help_hooks.show) balloon_help_hooks.show(request);
    }
  }
  // The timer has to run while an item is hot, since it is timer_tick that clears the hot item
  // after the mouse has left the window.
  if (hot_index != -1) timer_ensure();
}

void ToolbarCore::mouse_capture_lost() { pressed_clear(); }

// A hosted control decides about the cursor itself, even if its item is disabled. False means that
// no cursor was set here, as over empty space or an enabled label.
bool ToolbarCore::cursor_set(const Point& p) {
  ToolItem* item = item_at(p);
  if (!item) return false;
  if (item->control) return item->control->cursor_update(p);
  if (!item->is_enabled()) {
    SetCursor(toolbar_cursor(32648));  // IDC_NO
    return true;
  }
  if (item->kind == tool_kind_button) {
    SetCursor(toolbar_cursor(32649));  // IDC_HAND
    return true;
  }
  return false;
}

bool ToolbarCore::mouse_wheel(const Point& p, int amount) {
  if (!async_key_down(VK_CONTROL) || async_key_down(VK_SHIFT) || async_key_down(VK_MENU)) return false;
  // Only the sign of the amount counts, so one call moves one size. A higher index is a smaller
  // toolbar: +1 goes from 4 (Normal, 1.0) to 5 (Small, 0.9). The wheel counts as handled even at
  // the end of the table.
  size_step(amount >= 0 ? 1 : -1);
  return true;
}

bool ToolbarCore::right_click(const Point& p, int flags) {
  WindowBase* owner = command_window();
  if (!owner) return false;
  ToolItem* item = item_at(p);
  return owner->toolbar_right_click(p.x, p.y, flags, item ? item->command : toolbar_command_none);
}

void ToolbarCore::context_menu_add(Menu& menu) {
  if (!customize_off) menu.item_add("Customize toolbar", toolbar_command_customize, stock_picture_named("Tools"));
  Menu* sizes = menu.submenu_add("Toolbar size", stock_picture_named("Font Size"), 0);
  for (int i = 0; i < toolbar_size_count; ++i) {
    // The command encodes the table index, and command_handle subtracts toolbar_command_size_first
    // to get it back: "Normal" is the first command plus 4, which becomes index 4 again.
    MenuOption* option = sizes->radio_item_add(toolbar_size_entry(i)->name, toolbar_command_size_first + i,
                                               toolbar_size_radio_group);
    if (option) {
      option->command_id_set(toolbar_command_size_first + i);
      option->check_set(i == size_index);
    }
  }
  sizes->separator_add();
  sizes->item_add("or use Ctrl+Wheel", toolbar_command_none, nullptr, toolbar_hint_option_flags);
  if (shown_flag) menu.check_item_add("Display toolbar", toolbar_command_display, shown_flag);
  if (no_tips_flag) menu.check_item_add("Balloon help disabled", toolbar_command_no_tips, no_tips_flag);
  menu.separator_add();
}

bool ToolbarCore::command_handle(int32_t command) {
  if (command == toolbar_command_no_tips) return true;
  if (command >= toolbar_command_size_first && command <= toolbar_command_size_last) {
    // The result of size_set is ignored, so picking the current size is still a handled command.
    size_set(command - toolbar_command_size_first, true);
    return true;
  }
  for (ToolItem* item : items) {
    // A combobox is matched by its control's id, which control_item_add sets from the item's
    // command. The command is passed on by posting it to the owner and counts as handled even
    // without one.
    if (item->kind == tool_kind_combobox && item->control && item->control->id == command) {
      if (WindowBase* owner = command_window()) owner->command_post(command);
      return true;
    }
  }
  return false;
}

void ToolbarCore::checkbox_toggled(Control* control) {
  ToolItem* item = find_checkbox_item(control);
  if (item && item->command > 0) command_run(item->command);
}

void ToolbarCore::control_event(Control* control, int code) {
  ToolItem* item = find_control_item(control, tool_kind_control);
  if (!item) return;
  // Events reach the owner only if it is a FormWindow; with another owner, or none, they are
  // dropped.
  if (auto* owner = dynamic_cast<FormWindow*>(command_window())) owner->change_hook(control, code);
}

void ToolbarCore::setting_changed(uint32_t code, int index) {
  if (code == toolbar_setting_changed_code && (window_setting_flags(index) & toolbar_setting_resizes)) size_changed();
}
