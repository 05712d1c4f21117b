// The viewer's settings file calls (nqf_help_view.h, nqf_help_window.h):
// when the per-document settings are read, saved and applied.
#include "qx/help/nqf_help_window.h"

// After a document opened: its settings path, then the view's sections (the
// window's section is read only when the window is made). A document that
// can have no settings file keeps none: nothing of the one before is read
// or overwritten for it.
void NQFHelpView::settings_read() {
  if (!settings_path_set(document_path_w)) {
    settings_path_w.clear();
    return;
  }
  settings_exchange(true);
}

void NQFHelpView::settings_save() { settings_exchange(false); }

void NQFHelpView::document_leave() {
  // The window's own section belongs to the file too (its place, the Open
  // dialog's folder).
  if (auto* host = dynamic_cast<NQFHelpWindow*>(window))
    host->settings_save();
  else
    settings_save();
  favorites.entries_clear();
  search_results_clear();
}

// Once the new document's first topic is shown: the controls laid out for
// a text size read, the search text highlighted again.
void NQFHelpView::settings_apply() {
  if (window) {
    window->controls_metrics_invalidate();
    window->relayout_post();
  }
  if (topic_shown()) search_highlight_apply();
}

void NQFHelpWindow::settings_save() { settings_exchange(false); }
