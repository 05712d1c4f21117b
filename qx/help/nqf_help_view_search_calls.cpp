// The viewer's search and speech calls (nqf_help_view.h): the search
// highlight after a topic is shown or laid out afresh, the results list,
// and commands 11365 and 11407.
#include "qx/help/nqf_help_view.h"

void NQFHelpView::topic_after_show() { search_highlight_apply(); }

void NQFHelpView::highlight_after_layout() { search_highlight_apply(); }

void NQFHelpView::search_results_clear() { search_results.entries_clear(); }

void NQFHelpView::search_command() { search_run(); }

void NQFHelpView::speak_command() { speak(); }
