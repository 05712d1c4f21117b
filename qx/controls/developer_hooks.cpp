// The developer tools' hook table and the form window's tool entries.
#include "qx/controls/developer_hooks.h"

#include "qx/controls/form_window.h"

namespace {
// Holds one table of developer tool callbacks for the whole program, through which the form window
// opens the debug window and the balloon spell check; a null entry makes the call do nothing.
DeveloperHooks developer_hooks_installed;
}  // namespace

// Copies the table, so the caller's may go away; passing the returned one back restores the former
// state.
DeveloperHooks developer_hooks_set(const DeveloperHooks* hooks) {
  DeveloperHooks old = developer_hooks_installed;
  developer_hooks_installed = hooks ? *hooks : DeveloperHooks{};
  return old;
}

const DeveloperHooks& developer_hooks() { return developer_hooks_installed; }

void FormWindow::debug_window_open() { debug_window_show(this); }

void FormWindow::debug_window_show(FormWindow* window) {
  if (window && developer_hooks_installed.debug_window_show) developer_hooks_installed.debug_window_show(window);
}

void FormWindow::balloon_spell_check() {
  if (developer_hooks_installed.balloon_spell_check) developer_hooks_installed.balloon_spell_check(this);
}
