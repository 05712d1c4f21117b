// The viewer's settings file calls (nqf_help_view.h, nqf_help_window.h):
// empty until the per-document settings are in; the settings code replaces
// this file with its own bodies.
#include "qx/help/nqf_help_window.h"

void NQFHelpView::settings_read() {}

void NQFHelpView::settings_save() {}

void NQFHelpView::settings_apply() {}

void NQFHelpWindow::settings_save() { view.settings_save(); }
