// The plug points the control layer fills in the window layer: the popup
// menu window of every popup run and the option run of a control's menu.
#include "qx/controls/keyboard_hook.h"
#include "qx/controls/menu_window.h"
#include "qx/window/popup_menu.h"

namespace {

// Adapts the window layer's popup menu calls to MenuWindow. An entry that is handed a window first
// passes it through menu_window_of, which casts only after the kind check, so a window of another
// kind gets a neutral answer instead of a bad cast. The entries are gathered by
// controls_menu_window_hooks, and controls_hooks_install merges them into the table already in
// place before it installs the menu input and keyboard hooks.
MenuWindow* menu_window_of(WindowBase* w) { return MenuWindow::is_menu_window(w) ? static_cast<MenuWindow*>(w) : nullptr; }

WindowBase* create(Control*) { return new MenuWindow(); }

bool at_point(WindowBase* w, WindowBase* owner, Menu* menu, uint32_t flags, int x, int y) {
  MenuWindow* mw = menu_window_of(w);
  return mw && mw->popup_at_point(owner, menu, flags, x, y);
}

bool at_rect(WindowBase* w, WindowBase* owner, Menu* menu, uint32_t flags, const Rect& r) {
  MenuWindow* mw = menu_window_of(w);
  return mw && mw->popup_at_rect(owner, menu, flags, r);
}

// Reads the window passed in, not the innermost menu as current_option does; -1 also answers for a
// window of another kind.
int selected_get(WindowBase* w) {
  MenuWindow* mw = menu_window_of(w);
  return mw ? mw->hot_option : -1;
}

void selected_set(WindowBase* w, int index) {
  if (MenuWindow* mw = menu_window_of(w)) mw->hot_set(index);
}

MenuOption* result_get(WindowBase* w) {
  MenuWindow* mw = menu_window_of(w);
  return mw ? mw->chosen_option : nullptr;
}

// The close starts at the root menu window, so a call made with a nested menu does not stop at
// that menu.
void close(WindowBase* w) {
  if (MenuWindow* mw = menu_window_of(w)) MenuWindow::root_get(mw)->close();
}

// A window that is no menu window counts as its own innermost one.
WindowBase* innermost(WindowBase* w) {
  MenuWindow* mw = menu_window_of(w);
  return mw ? mw->innermost() : w;
}

MenuOption* current_option(WindowBase* w) {
  MenuWindow* mw = menu_window_of(w);
  if (!mw) return nullptr;
  // The hot index and the option list must come from the same window, so both are read from the
  // innermost one.
  MenuWindow* inner = mw->innermost();
  return inner->option_get(inner->hot_option);
}

bool key(WindowBase* w, int k, int flags) {
  MenuWindow* mw = menu_window_of(w);
  return mw && mw->innermost()->key_first(k, flags);
}

// Drops a reference rather than deleting, so a holder of another reference keeps the menu window.
void destroy(WindowBase* w) {
  if (MenuWindow* mw = menu_window_of(w)) mw->ref_release();
}

// The control may be gone by the time its menu's option runs; the option is then dropped silently.
void control_option_run(Control* control, Menu*, MenuOption* option) {
  if (control_is_alive(control)) control->menu_option_run(option);
}

}  // namespace

MenuWindowHooks controls_menu_window_hooks() {
  MenuWindowHooks h;
  h.create = create;
  h.popup_at_point = at_point;
  h.popup_at_rect = at_rect;
  h.selected_get = selected_get;
  h.selected_set = selected_set;
  h.result_get = result_get;
  h.close = close;
  h.innermost = innermost;
  h.current_option = current_option;
  h.key = key;
  h.destroy = destroy;
  h.control_option_run = control_option_run;
  return h;
}

void controls_hooks_install() {
  // The entries of other layers (the balloon's hide) stay.
  MenuWindowHooks h = menu_window_hooks();
  const MenuWindowHooks mine = controls_menu_window_hooks();
  // Copied entry by entry: an entry added to controls_menu_window_hooks must be added here too, or
  // it is not installed.
  h.create = mine.create;
  h.popup_at_point = mine.popup_at_point;
  h.popup_at_rect = mine.popup_at_rect;
  h.selected_get = mine.selected_get;
  h.selected_set = mine.selected_set;
  h.result_get = mine.result_get;
  h.close = mine.close;
  h.innermost = mine.innermost;
  h.current_option = mine.current_option;
  h.key = mine.key;
  h.destroy = mine.destroy;
  h.control_option_run = mine.control_option_run;
  menu_window_hooks_set(&h);
  menu_input_hooks_install();
  form_keyboard_hook_install();
}
