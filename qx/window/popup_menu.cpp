// Popup-menu runs, the active popup and carrying out a chosen option.
#include "qx/window/popup_menu.h"

#include "qx/system/message_pump.h"
#include "qx/window/input_hooks.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu.h"
#include "qx/window/window_base.h"

namespace {

// Any hook may be null, so the code here tests each one before calling it.
MenuWindowHooks hooks;
RecentFilesMenuAdd recent_files_add = nullptr;

// The popup whose loop runs.
struct ActivePopup {
  WindowBase* menu_window = nullptr;
  WindowBase* owner = nullptr;
  Menu* menu = nullptr;
  Control* owner_control = nullptr;
};
// Written only by popup_menu_run. The window it names can be destroyed while still recorded here,
// which is why readers check live() before using it.
ActivePopup active;

bool live(WindowBase* w) { return w && WindowBase::is_alive(w); }

// An option the selection may rest on: it exists, is no separator and is
// enabled.
bool selectable(Menu* menu, int index) {
  MenuOption* option = menu->option_at(index);
  return option && !option->is_separator() && option->is_enabled();
}

}  // namespace

// Starts from the base flags and adds the window flag of each table entry whose popup bit is set;
// popup bits without an entry are dropped.
uint32_t menu_window_flags_for(uint32_t popup_flags) {
  uint32_t flags = menu_window_flags_base;
  for (const PopupWindowFlag& f : popup_window_flags)
    if (popup_flags & f.popup) flags |= f.window;
  return flags;
}

// Returns the previous set by value so that a caller can put it back later; null resets all hooks.
MenuWindowHooks menu_window_hooks_set(const MenuWindowHooks* h) {
  MenuWindowHooks old = hooks;
  hooks = h ? *h : MenuWindowHooks{};
  return old;
}

const MenuWindowHooks& menu_window_hooks() { return hooks; }

RecentFilesMenuAdd recent_files_menu_add_set(RecentFilesMenuAdd add) {
  RecentFilesMenuAdd old = recent_files_add;
  recent_files_add = add;
  return old;
}

// ---- the active popup ----

bool popup_menu_active() { return active.menu_window != nullptr; }
WindowBase* popup_menu_window_get() { return active.menu_window; }
WindowBase* popup_menu_owner_get() { return active.owner; }
Menu* popup_menu_menu_get() { return active.menu; }

// Falls back to the active popup itself when there is no hook or the window it names is gone.
WindowBase* popup_menu_innermost() {
  if (!live(active.menu_window)) return nullptr;
  WindowBase* inner = hooks.innermost ? hooks.innermost(active.menu_window) : nullptr;
  return live(inner) ? inner : active.menu_window;
}

bool popup_menu_option_is_current(const MenuOption* option) {
  if (!option || !live(active.menu_window) || !hooks.current_option) return false;
  return hooks.current_option(active.menu_window) == option;
}

// Only asks the popup to close and lets messages run. The active record stays until the
// popup_menu_run that owns it returns from its loop and resets it, so popup_menu_active may still
// answer true after this call.
bool popup_menu_close_active() {
  if (!active.menu_window) return false;
  if (live(active.menu_window) && hooks.close) hooks.close(active.menu_window);
  pump_messages();
  return true;
}

bool popup_menu_from_menu_bar(WindowBase* window) {
  if (!active.menu_window || !active.menu || active.owner != window || !live(window) ||
      !window->menu_bar)
    return false;
  // Compares addresses, so only a menu stored in the bar itself matches; a copy with the same
  // options does not.
  for (Menu& m : *window->menu_bar)
    if (&m == active.menu) return true;
  return false;
}

namespace {

WindowBase* hook_innermost() { return popup_menu_innermost(); }
bool hook_close() { return popup_menu_close_active(); }
bool hook_from_bar(WindowBase* w) { return popup_menu_from_menu_bar(w); }
bool hook_mnemonic(WindowBase* w, int c) { return w->menu_bar_mnemonic(c); }

}  // namespace

// The parameter hides the file's own hooks variable: these four fields belong to the input hooks.
void menu_input_hooks_fill(InputHooks& hooks) {
  hooks.popup_innermost = hook_innermost;
  hooks.popup_close_active = hook_close;
  hooks.popup_from_menu_bar = hook_from_bar;
  hooks.menu_bar_mnemonic = hook_mnemonic;
}

// Reads the current hooks, changes the four menu entries and sets the whole back, so that the
// other input hooks survive.
void menu_input_hooks_install() {
  InputHooks h = input_hooks();
  menu_input_hooks_fill(h);
  input_hooks_set(&h);
}

// ---- the run ----

MenuOption* WindowBase::popup_menu_at_point(const Point& screen_point, Menu* menu, uint32_t flags,
                                            Control* owner_control) {
  return popup_menu_run(&screen_point, nullptr, menu, flags, owner_control);
}

MenuOption* WindowBase::popup_menu_at_rect(const Rect& screen_rect, Menu* menu, uint32_t flags,
                                           Control* owner_control) {
  return popup_menu_run(nullptr, &screen_rect, menu, flags, owner_control);
}

// Runs the popup in a nested message loop and returns when it has ended. The answer is null when
// nothing was chosen, the popup could not open, this window died meanwhile or on_menu_select took
// the choice over. Much of what it calls can destroy windows, hence the repeated is_alive and live
// tests.
MenuOption* WindowBase::popup_menu_run(const Point* point, const Rect* rect, Menu* menu,
                                       uint32_t flags, Control* owner_control) {
  if (!menu) return nullptr;
  // A control's own popup stays open when the control opens another one.
  if (!(owner_control && active.menu_window && active.owner_control == owner_control))
    popup_menu_close_active();
  // Closing the earlier popup pumped messages, which may have destroyed this window. A window
  // already in menu mode is refused, so runs do not nest on one owner.
  if (!is_alive(this) || state_has(state_menu_mode)) return nullptr;
  if (is_minimized()) flags |= popup_keep_caret;
  if (!(flags & popup_keep_caret)) caret_save_destroy();
  if (hooks.balloon_hide) hooks.balloon_hide(this);

  state_set(state_menu_mode);
  WindowBase* menu_window = hooks.create ? hooks.create(owner_control) : nullptr;
  if (!menu_window) {
    state_clear(state_menu_mode);
    return nullptr;
  }
  uint32_t window_flags = menu_window_flags_for(flags);
  // The flags go by pointer so that an override can alter them before the popup opens.
  menu_popup_prepare(menu_window, menu, &window_flags);
  bool opened = false;
  if (point) {
    if (hooks.popup_at_point)
      opened = hooks.popup_at_point(menu_window, this, menu, window_flags, point->x, point->y);
  } else if (rect && hooks.popup_at_rect) {
    opened = hooks.popup_at_rect(menu_window, this, menu, window_flags | menu_window_flag_rect, *rect);
  }
  if (!opened) {
    if (hooks.destroy) hooks.destroy(menu_window);
    if (is_alive(this)) state_clear(state_menu_mode);
    return nullptr;
  }

  // A control's popup may run inside another popup of the same control:
  // the outer one is active again once the inner one has ended.
  ActivePopup outer = active;
  // Recorded before on_menu_open2 and the message pump, so that code they run already finds this
  // popup active.
  active.menu_window = menu_window;
  active.owner = this;
  active.menu = menu;
  active.owner_control = owner_control;
  on_menu_open2(menu_window, menu);
  // A selection on a separator, a disabled option or a missing index is moved to 0.
  if (live(menu_window) && hooks.selected_get && hooks.selected_set &&
      !selectable(menu, hooks.selected_get(menu_window)))
    hooks.selected_set(menu_window, 0);
  pump_messages();
  // The pump above may already have closed the menu; entering the loop of a dead window must be
  // avoided.
  if (live(menu_window)) {
    int code = menu_window->message_loop();
    // The loop ends when the menu closes; a menu still open means a quit
    // message ended it, which the program's own loop must see as well.
    if (live(menu_window) && menu_window->hwnd && !is_window_system_closing()) {
      PostQuitMessage(code);
      if (hooks.close) hooks.close(menu_window);
    }
  }
  MenuOption* chosen = nullptr;
  // Read before the destroy hook runs, because the result is fetched through the menu window.
  if (live(menu_window) && hooks.result_get) chosen = hooks.result_get(menu_window);
  // Goes back to the outer popup only if its window still exists; otherwise the record is emptied,
  // so that no dead window remains active.
  active = (outer.menu_window && live(outer.menu_window) && outer.menu_window->hwnd) ? outer
                                                                                 : ActivePopup{};
  if (live(menu_window) && hooks.destroy) hooks.destroy(menu_window);
  if (!is_alive(this)) return nullptr;
  state_clear(state_menu_mode);

  // An override that answers true keeps the choice from the caller; the base version answers
  // false.
  if (on_menu_select(menu, chosen, static_cast<int>(flags))) return nullptr;
  return chosen;
}

// ---- slots 82, 83 and 93 ----

bool WindowBase::on_menu_select(Menu* menu, MenuOption* option, int flags) {
  uint32_t f = static_cast<uint32_t>(flags);
  // Counterpart of caret_save_destroy in popup_menu_run, governed by the same flag; both must see
  // the same value or the caret is restored without having been saved.
  if (!(f & popup_keep_caret)) caret_restore();
  if (option && (f & popup_carry_out)) {
    // Handles waiting messages other than input before the option runs. They may destroy this
    // window, so it is tested again.
    pump_messages_no_input();
    if (!is_alive(this)) return false;
    // A control's menu reports to its control through the hook; any other menu is carried out by
    // the window.
    if (menu && menu->owner_control) {
      if (hooks.control_option_run) hooks.control_option_run(menu->owner_control, menu, option);
    } else {
      menu_option_run(option);
    }
  }
  return false;
}

// Offers the recent files only when the menu being opened is the bar's first one, matched by
// address. A bar without a first menu sets the state bit, and later calls return early.
void WindowBase::menu_popup_prepare(WindowBase* menu_window, Menu* menu, uint32_t* flags) {
  if (!menu_bar || state_has(state_no_recent_files)) return;
  Menu* first = menu_bar_item(0);
  if (!first) {
    state_set(state_no_recent_files);
    return;
  }
  if (menu == first && recent_files_add) recent_files_add(this, menu);
}

// Command 0 means there is nothing to carry out. A number goes out with the option's target as
// LPARAM, a keystroke through key_dispatch, and other kinds are ignored.
void WindowBase::menu_option_run(MenuOption* option) {
  if (!option || option->command == 0) return;
  switch (option->command_kind) {
    case menu_command_number:
      command_post(option->command, reinterpret_cast<LPARAM>(option->target));
      break;
    case menu_command_keystroke:
      key_dispatch(option->command, option->keystroke);
      break;
    default:
      break;
  }
}

// True means the key is used up. The menu bar gets Alt combinations first, with no other modifier
// held; after that the innermost popup of another owner may take the key.
bool WindowBase::menu_key(int key, int flags) {
  if (menu_bar && (static_cast<uint32_t>(flags) & input_modifier_mask) == input_alt && menu_bar_mnemonic(key))
    return true;
  // Trying the mnemonic may have destroyed this window; answering true keeps the caller from
  // treating the key as unhandled.
  if (!is_alive(this)) return true;
  if (active.menu_window && active.owner != this && live(active.menu_window) && hooks.key)
    return hooks.key(popup_menu_innermost(), key, flags);
  return false;
}
