// The viewer's printing calls (nqf_help_view.h): command 11467 runs Print,
// and the print settings go back to their defaults when a document closes.
#include "qx/help/nqf_help_view.h"

void NQFHelpView::print_command() { print(); }

void NQFHelpView::print_settings_reset() { print_settings_default(); }
