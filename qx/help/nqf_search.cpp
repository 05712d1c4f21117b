// The help view's full-text search: the search command, the results list
// and the highlight of the search text (nqf_help_view.h).
#include "qx/help/nqf_help_window.h"
#include "qx/system/busy_state.h"
#include "qx/system/path_checks.h"

namespace {

constexpr const char* search_error_caption = "Error";
constexpr const char* search_no_text = "No search text was entered.";
constexpr const char* search_no_matches = "No matches found.";

// The shown text of a result: what follows its first ':'.
String search_result_title(const String& result) {
  for (int i = 0; i < result.length; ++i)
    if (result.data[i] == ':') {
      String title;
      title.assign(result.data + i + 1, result.length - i - 1);
      return title;
    }
  return result;
}

}  // namespace

bool NQFHelpView::search_run() {
  search.remember_text();
  search_results.entries_clear();
  String expression = search.text();
  if (::text_is_blank(expression)) {
    WindowBase::error_show(window, search_no_text, search_error_caption);
    return false;
  }
  Deque<String> results;
  begin_wait_cursor();
  document.search(expression, results);
  end_wait_cursor();
  if (results.count == 0) {
    WindowBase::error_show(window, search_no_matches, search_error_caption);
    return false;
  }
  // Added unsorted and sorted once: the results appear by title.
  search_results.sorted_set(false);
  for (String& result : results) search_results.entry_add(search_result_title(result), 0, result);
  search_results.sorted_set(true);
  search_results.invalidate();
  return true;
}

void NQFHelpView::search_highlight_apply() { highlight_set(search.text()); }

bool NQFHelpView::search_result_choose(int index) {
  if (index < 0 || index >= search_results.count()) return false;
  if (!hyperlink_follow(search_results.entry_data(index), 0)) return false;
  search_highlight_apply();
  return true;
}

void NQFHelpWindow::check_changed_hook(Control* control, bool checked) {
  if (control == &view.highlight_box) {
    view.search_highlight_apply();
    return;
  }
  FormWindow::check_changed_hook(control, checked);
}
