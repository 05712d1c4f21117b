// The viewer's search and speech calls (nqf_help_view.h): empty until the
// full-text search and reading aloud are in; their code replaces this file.
#include "qx/help/nqf_help_view.h"

void NQFHelpView::topic_after_show() {}

void NQFHelpView::highlight_after_layout() {}

void NQFHelpView::search_results_clear() { search_results.entries_clear(); }

void NQFHelpView::search_command() {}

void NQFHelpView::speak_command() {}
