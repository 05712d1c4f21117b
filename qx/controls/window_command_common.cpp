// The form window's own commands.
#include "qx/controls/window_command_common.h"

#include "qx/controls/form_window.h"
#include "qx/window/input_hooks.h"

void balloon_help_disable_command(WindowBase* window) {
  if (!window) return;
  // The flag is set whether or not the hide hook is installed; the hook only deals with a balloon
  // already on screen.
  window->balloon_disabled = 1;
  if (input_hooks().balloon_hide_owned) input_hooks().balloon_hide_owned(window);
}

bool window_command_common(FormWindow* window, int command) {
  if (!window) return false;
  switch (command) {
    case command_focus_next: window->focus_cycle(true); return true;
    case command_focus_previous: window->focus_cycle(false); return true;
    case command_default_button: window->default_button_press(); return true;
    // Reports the command as handled without doing anything, so it does not reach
    // standard_command.
    case command_nothing: return true;
    case command_focus_restore: window->focus_restore(); return true;
    case command_balloons_off: balloon_help_disable_command(window); return true;
    // Here the result is the window's own answer, so false can come back for a command that nobody
    // handled.
    default: return window->standard_command(command);
  }
}

// The source is not looked at: a command acts the same wherever it came from.
bool FormWindow::on_command(int id, LPARAM source) { return window_command_common(this, id); }

bool FormWindow::hook_keys_wanted() { return true; }
