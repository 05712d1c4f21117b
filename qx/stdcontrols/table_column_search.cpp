// TableControl: "Search column" and its continuation (Ctrl+N): finding and
// replacing in one column's cells with the program's search-and-replace
// engine, reached through DialogHooks.
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/clipboard.h"

namespace {

constexpr const char* search_caption = "Search Column";

String search_grouped_w(int64_t value) {
  String out = String::from_int64_w(value);
  out.group_thousands_w(true);
  return out;
}

// Cell stores of the run repaint nothing on their own; the table repaints
// once when the run ends, however it ends.
struct SearchRedrawHold {
  TableControl& table;
  uint8_t saved;
  explicit SearchRedrawHold(TableControl& t) : table(t), saved(t.redraw_immediately) { t.redraw_immediately = 0; }
  ~SearchRedrawHold() {
    table.redraw_immediately = saved;
    table.invalidate();
  }
};

TableSearchState search_state() {
  TableSearchState state;
  if (dialog_hooks.search_state_get) dialog_hooks.search_state_get(state);
  return state;
}

}  // namespace

// One run of the column search.
struct TableControl::ColumnSearch {
  int column = -1;
  bool utf16 = false;
  int code_page = 0;
  bool not_editable = false;  // read-only, or a list-only editor
  TableSearchState state;
  int offset = 0;             // where the search starts in the current cell
  int changes = 0;
  int cells = 0;
  int skipped = 0;
  bool continuing = false;
  // The engine stops at each occurrence.
  bool stops_each() const { return !state.replace || state.prompt || !state.replace_all; }
};

// Step 2: the engine prepared, through the window unless continuing.
bool TableControl::column_search_ask(ColumnSearch& run, bool continue_search) {
  if (continue_search && run.state.has_text && replace_row >= 0) {
    run.continuing = true;
    if (dialog_hooks.search_prepare) dialog_hooks.search_prepare(run.utf16, run.code_page);
    return true;
  }
  if (dialog_hooks.search_replace_switch_clear) dialog_hooks.search_replace_switch_clear();
  if (!search_state().has_text && dialog_hooks.search_text_offer) {
    String text;
    if (run.utf16 ? clipboard_get_text_w(text) : clipboard_get_text(text))
      dialog_hooks.search_text_offer(text, run.utf16);
  }
  uint32_t options = TABLE_SEARCH_FORWARD_ONLY;
  if (run.not_editable) options |= TABLE_SEARCH_NOT_EDITABLE;
  if (run.utf16) options |= TABLE_SEARCH_UTF16;
  if (!dialog_hooks.search_window_run || !dialog_hooks.search_window_run(window, options, search_caption))
    return false;
  if (dialog_hooks.search_prepare) dialog_hooks.search_prepare(run.utf16, run.code_page);
  return true;
}

// Steps 3 and 4: the start position and offset, then the edit ended.
void TableControl::column_search_start(ColumnSearch& run) {
  run.state = search_state();
  const int rows = static_cast<int>(positions.size());
  int start = is_valid_row(focus_row) ? physical_row(focus_row) : -1;
  if (start >= 0 && is_column_read_only(run.column)) ++start;
  // A continuation whose match could not take the focus goes on after it.
  if (run.continuing && replace_row >= 0 && replace_row < rows && row_at_position(replace_row) != focus_row)
    start = replace_row + 1;
  replace_row = start >= 0 && start < rows ? start : 0;
  if (dialog_hooks.search_run_clear) dialog_hooks.search_run_clear();
  run.offset = 0;
  if (run.stops_each() && row_at_position(replace_row) == focus_row && run.column == focus_column) {
    if (auto* editor = dynamic_cast<EditboxControl*>(cell_editor())) run.offset = editor->caret;
  }
  end_edit(false);
}

// A prompting replacement in the cell's editor. True when the run ends
// here (stop set when it ends by the user's stop).
bool TableControl::column_search_prompting(ColumnSearch& run, int row, int& offset, bool& stop) {
  stop = false;
  String text = run.utf16 ? cell_text_w(row, run.column) : cell_text(row, run.column);
  int at = offset, length = 0;
  if (dialog_hooks.search_in_text(text, run.utf16, true, at, run.code_page, length) != 0) return false;
  if (!begin_edit(row, run.column)) return false;
  scroll_to_cell(row, run.column, 0);
  auto* editor = dynamic_cast<EditboxControl*>(cell_editor());
  if (editor) editor->selection_set(offset, offset);
  const TableSearchState before = search_state();
  const int code = dialog_hooks.search_run_on_control ? dialog_hooks.search_run_on_control(cell_editor()) : 0;
  const TableSearchState after = search_state();
  run.changes += after.replaced - before.replaced;
  run.skipped += after.skipped - before.skipped;
  if (after.replaced > before.replaced) ++run.cells;
  if (code == TABLE_SEARCH_USER_STOPPED && !run.state.replace_all) {
    replace_row = replace_row > 0 ? replace_row - 1 : 0;
    stop = true;
    return true;
  }
  if (code == TABLE_SEARCH_STOP || code == TABLE_SEARCH_UNDO_ALL) {
    stop = true;
    return true;
  }
  // The engine has handled the cell's occurrences: the edit is kept and
  // the search goes on with the next row.
  end_edit(false);
  return false;
}

// An occurrence to show: the focus on the cell, the match selected in its
// editor (find) or the caret after the replacement. start..end in units.
void TableControl::column_search_found(ColumnSearch& run, int row, int position, int start, int end) {
  replace_row = position;
  if (selection_mode == 2 && run.not_editable) {
    select_all(false, false);
    row_selected_set(row, true, 0);
  }
  focus_cell_set_guarded(row, run.column, 0);
  scroll_to_cell(row, run.column, 0);
  if (auto* editor = dynamic_cast<EditboxControl*>(cell_editor())) {
    if (run.state.replace) editor->selection_set(end, end);
    else editor->selection_set(start, end);
  }
}

// Step 6.
void TableControl::column_search_report(ColumnSearch& run) {
  MessageBoxRequest request;
  request.kind = box_kind_ok;
  request.owner = reinterpret_cast<WindowBase*>(window);
  request.caption.assign_w(L"Search Column");
  if (run.state.replace && run.skipped > 0) {
    request.text.append_format_w(L"%d changes in %d cells, ", run.changes, run.cells);
    request.text.append(search_grouped_w(run.skipped));
    request.text.append_w(L" occurrences skipped.");
  } else if (run.state.replace && run.changes > 0) {
    request.text.append_format_w(L"%d changes in %d cells were made.", run.changes, run.cells);
  } else {
    request.text.assign_w(L"No occurrences found.");
  }
  message_box_request_run(request);
}

int32_t TableControl::replace_in_column(int column, bool continue_search) {
  // Step 1.
  if (!is_shown() || (flags & control_disabled) || !is_valid_column(column) || row_count() == 0) return -1;
  replace_column = column;
  ColumnSearch run;
  run.column = column;
  run.utf16 = column_has_utf16_cell(column);
  run.code_page = code_page_get();
  run.not_editable = is_column_read_only(column) || columns_[column]->editor_list_only();
  run.state = search_state();
  // Step 2.
  if (!column_search_ask(run, continue_search) || !dialog_hooks.search_in_text) return -2;
  // Steps 3 and 4.
  column_search_start(run);
  // Step 5: every display position once, from the start, wrapping.
  const int rows = static_cast<int>(positions.size());
  const int start = replace_row;
  SearchRedrawHold hold(*this);
  for (int step = 0; step < rows; ++step) {
    const int position = (start + step) % rows;
    replace_row = position;
    const int row = positions[position];
    int offset = step == 0 ? run.offset : 0;
    if (is_row_hidden(row)) continue;
    if (run.state.replace && run.state.prompt) {
      bool stop = false;
      if (column_search_prompting(run, row, offset, stop) && stop) return run.changes;
      continue;
    }
    String text = run.utf16 ? cell_text_w(row, column) : cell_text(row, column);
    int at = offset, length = 0;
    if (dialog_hooks.search_in_text(text, run.utf16, !run.state.replace, at, run.code_page, length) != 0) continue;
    if (run.state.replace) {
      if (run.utf16) cell_text_w_set(row, column, text);
      else cell_text_set(row, column, text);
    }
    if (!run.state.replace || !run.state.replace_all) {
      column_search_found(run, row, position, at - length, at);
      return 1;
    }
    ++run.cells;
    run.changes += search_state().replaced;  // this cell's replacements
  }
  column_search_report(run);
  return run.changes;
}
