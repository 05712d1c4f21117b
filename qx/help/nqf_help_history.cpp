// The help view's Back/Forward history (nqf_help_view.h). Entries keep the
// scroll position in layout units, as the view's scroll bar does.
#include "qx/help/nqf_help_view.h"

namespace {

bool same_place(const NQFHistoryItem& a, const NQFHistoryItem& b) {
  return a.scroll_position == b.scroll_position && a.topic == b.topic && a.document_file.equals_w(b.document_file);
}

}  // namespace

void NQFHelpView::history_add() {
  if (document.empty || current_topic < 0) return;
  while (history.count > history_position && history.count > 0) history.remove_at(history.count - 1);
  history_position = history.count + 1;
  NQFHistoryItem item;
  item.scroll_position = scroll_y();
  item.topic = current_topic;
  item.document_file = document_path_w;
  history.add(item);
  if (history.count >= 2 && same_place(*history.get(history.count - 1), *history.get(history.count - 2))) {
    history.remove_at(history.count - 1);
    history_position = history.count;
    return;
  }
  navigation_update();
}

void NQFHelpView::history_back() {
  if (history_position > history.count) history_position = history.count;
  if (history_position <= 0) return;
  const int32_t taken = history_position - 1;
  // At the end the place shown is not in the history yet: it goes in first,
  // so that Forward comes back to it.
  if (history_position == history.count) history_add();
  history_step_to(taken);
}

void NQFHelpView::history_forward() {
  const int32_t taken = history_position + 1;
  if (taken < 0 || taken >= history.count) return;
  history_step_to(taken);
}

// Goes to history entry `taken`; a place that no longer shows leaves the
// position where it was.
void NQFHelpView::history_step_to(int32_t taken) {
  NQFHistoryItem item = *history.get(taken);
  const int32_t before = history_position;
  history_position = taken;
  if (!history_item_go(item)) {
    history_position = before;
    navigation_update();
    return;
  }
  toc_locate(false);
  navigation_update();
  invalidate();
}

void NQFHelpView::history_clear() {
  history.clear();
  history_position = 0;
  navigation_update();
}

bool NQFHelpView::history_item_go(const NQFHistoryItem& item) {
  const String& path_w = item.document_file;
  if (path_w.length > 0 && !path_w.equals_w(document_path_w) && !document_open(path_w)) return false;
  if (!topic_show(item.topic, nqhelp_show_no_history)) return false;
  scroll_y_set(item.scroll_position);
  return true;
}
