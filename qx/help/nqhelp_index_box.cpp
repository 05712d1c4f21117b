// The help window's index box: a change of its text is the command 11557
// (nqf_help_window.h).
#include <windows.h>

#include "qx/help/nqf_help_window.h"

void NQFHelpWindow::editbox_changed(Control* editbox) {
  FormWindow::editbox_changed(editbox);
  if (editbox != &view.index_search || !hwnd) return;
  SendMessageW(hwnd, WM_COMMAND, nqhelp_command_index_typed, 0);
}
