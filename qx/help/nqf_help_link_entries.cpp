// The ways into the help view's lookups from outside the topic: the index
// list, the contents tree, the favourites, a keyword handed over by a
// second start (command 11198) and the keyword given at start
// (nqf_help_view.h and nqf_help_window.h, "Links.").
#include <windows.h>

#include "qx/help/nqf_help_window.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/tree_control.h"

namespace {

// A list entry counts as chosen by the mouse, a double click or Enter; the
// index box's own search (and a programmatic selection) only selects.
bool pane_list_choice(int code) {
  return code == list_change_left_mouse || code == list_change_double_click || code == list_change_enter;
}

// A contents node is chosen by the mouse, the keyboard or a double click;
// the tree following the shown topic (toc_locate) chooses nothing.
bool pane_tree_choice(int code) {
  return code == tree_change_mouse || code == tree_change_keyboard || code == tree_change_double_click;
}

}  // namespace

bool NQFHelpView::index_entry_follow(int index) {
  if (index < 0 || index >= index_list.count()) return false;
  return keyword_go(index_list.entry_text(index), 0);
}

bool NQFHelpView::contents_node_follow() {
  if (!toc.current) return false;
  return toc_go(toc.current_path(tree_path_plain), 0);
}

bool NQFHelpView::favorite_follow(int index) {
  if (index < 0 || index >= favorites.count()) return false;
  return hyperlink_follow(String("toc:") + favorites.entry_text(index), follow_report);
}

bool NQFHelpView::keyword_handed_over(const String& keyword) {
  if (keyword.is_blank()) return false;
  HWND hwnd = window ? window->hwnd : nullptr;
  if (hwnd && IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
  const bool found = keyword_go(keyword, 0);
  if (hwnd) SetForegroundWindow(hwnd);
  return found;
}

LRESULT NQFHelpWindow::on_string_message(WPARAM wparam, const String& text) {
  if (wparam != static_cast<WPARAM>(nqhelp_command_keyword)) return FormWindow::on_string_message(wparam, text);
  view.keyword_handed_over(text);
  return 1;
}

bool NQFHelpWindow::list_changed_hook(Control* list, int code) {
  if (pane_list_choice(code)) {
    if (list == &view.index_list) {
      view.index_entry_follow(view.index_list.selection_index_get());
      return true;
    }
    if (list == &view.favorites) {
      view.favorite_follow(view.favorites.selection_index_get());
      return true;
    }
    if (list == &view.search_results) {
      view.search_result_choose(view.search_results.selection_index_get());
      return true;
    }
  }
  return FormWindow::list_changed_hook(list, code);
}

bool NQFHelpWindow::branch_change_notify_hook(Control* tree, int code, ControlArg branch, uint32_t select_flags) {
  if (tree == &view.toc && pane_tree_choice(code)) {
    view.contents_node_follow();
    return true;
  }
  return FormWindow::branch_change_notify_hook(tree, code, branch, select_flags);
}
