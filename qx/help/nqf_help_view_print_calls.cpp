// The viewer's printing calls (nqf_help_view.h): empty until printing is
// in; the printing code replaces this file.
#include "qx/help/nqf_help_view.h"

void NQFHelpView::print_command() {}

void NQFHelpView::print_settings_reset() {}
