// FormWindow: menu hints in the window's status bar (form_window.h).
#include "qx/controls/form_window.h"
#include "qx/controls/status_bar.h"
#include "qx/window/menu.h"

// Passes the hot menu option's command to the status bar for its help text, and blanks that bar on
// a menu selection before the base class handles it.
void FormWindow::menu_hot_changed(WindowBase* menu_window, MenuOption* option) {
  WindowBase::menu_hot_changed(menu_window, option);
  StatusBar* bar = status_bar_of(this);
  if (!bar) return;
  // No hot option is kept distinct from 0, which is sent for an option without a positive command
  // number.
  if (!option)
    bar->command_help(status_no_hot_option);
  else
    bar->command_help(option->command_kind == menu_command_number && option->command > 0 ? option->command : 0);
}

bool FormWindow::on_menu_select(Menu* menu, MenuOption* option, int flags) {
  if (StatusBar* bar = status_bar_of(this)) bar->text_w_set(String(), 0);
  return WindowBase::on_menu_select(menu, option, flags);
}
