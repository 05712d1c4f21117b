// The tools of the CSV main window that act on a chosen scope of cells:
// the scope dialog's run, the cells of a scope, and Trim Whitespace (Spell
// Check Table is in csv_spell_check_table.cpp).
#include <string>

#include "editor/csv_cell_tools.h"
#include "editor/csv_main_window.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/window/error_box.h"

namespace {

// Turns a scope choice into lists of rows and columns, and runs Trim Whitespace over them. The
// command passes its guard, asks for scope and trim choices through run_scope_dialog, which also
// remembers the scope, and translates the answers into table flags. It then trims cell by cell
// inside one begin_change and end_change pair, so the whole run is one undo record. The cells
// worked on are every pairing of the two lists scope_cells_of returns.
constexpr const wchar_t* trim_table_title = L"Trim Whitespace";
constexpr uint32_t scope_guard = require_rows | require_continue;

// Trim Whitespace's combo choices.
enum : int32_t { trim_ignore = 0, trim_each_cell = 1, trim_each_line = 2 };

void information_box(WindowBase* owner, const wchar_t* title, const std::wstring& text) {
  MessageBoxRequest box;
  box.kind = box_kind_ok;
  box.owner = owner;
  box.style = box_icon_information;
  box.caption.assign_w(title);
  box.text.assign_w(text.c_str(), static_cast<int>(text.size()));
  message_box_request_run(box);
}

}  // namespace

// ---- scopes ----

uint32_t trim_flags_of(int32_t leading, int32_t trailing, bool reduce) {
  // Each side adds at most one bit, and trim_ignore adds none. Leading 1, trailing 2 and reduce
  // true give TABLE_TRIM_LEADING, TABLE_TRIM_LINE_ENDS and TABLE_TRIM_REDUCE_SPACES together.
  uint32_t flags = 0;
  if (leading == trim_each_cell) flags |= TABLE_TRIM_LEADING;
  else if (leading == trim_each_line) flags |= TABLE_TRIM_LINE_STARTS;
  if (trailing == trim_each_cell) flags |= TABLE_TRIM_TRAILING;
  else if (trailing == trim_each_line) flags |= TABLE_TRIM_LINE_ENDS;
  if (reduce) flags |= TABLE_TRIM_REDUCE_SPACES;
  return flags;
}

CSV_ScopeCells scope_cells_of(const CSV_MainWindow& window, int32_t scope) {
  CSV_ScopeCells out;
  CSV_TableControl* t = window.current_table();
  if (!t) return out;
  int focus_row = -1, focus_column = -1;
  bool cell = window.focus_cell_valid(focus_row, focus_column);
  // Rows.
  switch (scope) {
    case scope_entire_table:
    case scope_current_column:
      // Walking display positions and mapping each to its storage row lists the rows in the order
      // shown on screen.
      for (int position = 0; position < t->row_count(); ++position) {
        int row = t->row_at_position(position);
        if (row >= 0 && !t->is_row_hidden(row)) out.rows.push_back(row);
      }
      break;
    case scope_selected_rows: {
      Throng<int32_t> selected;
      window.command_rows(selected, true);
      for (int32_t row : selected)
        if (!t->is_row_hidden(row)) out.rows.push_back(row);
      break;
    }
    case scope_current_row:
    case scope_current_cell:
      if (cell) out.rows.push_back(focus_row);
      break;
    default:
      break;
  }
  // Columns.
  if (scope == scope_current_column || scope == scope_current_cell) {
    if (cell) out.columns.push_back(focus_column);
  } else {
    // Column 0 holds the row numbers, so the data starts at 1. With a column count of 4 and column
    // 2 hidden, the list is 1 and 3.
    for (int c = 1; c < t->column_count(); ++c)
      if (!t->is_column_hidden(c)) out.columns.push_back(c);
  }
  // A current-column scope without a focus cell has collected rows but no column; clearing them
  // leaves both lists empty together.
  if (out.columns.empty()) out.rows.clear();
  return out;
}

int32_t CSV_MainWindow::run_scope_dialog(CSV_ScopeDialog& dialog, const char* caption) {
  // A cancelled dialog leaves the remembered scope untouched.
  if (dialog.run_modal(this, caption) != dialog_result_ok) return scope_none;
  int32_t chosen = dialog.scope();
  if (chosen != scope) {
    scope = chosen;
    options_changed();
  }
  return chosen;
}

// ---- Trim Whitespace ----

void CSV_MainWindow::trim_whitespace() {
  if (require_document(scope_guard, trim_table_title, csv_command_picture(command_trim_whitespace))) return;
  CSV_Instance* d = current_document();
  CSV_TrimDialog dialog;
  dialog.build(*this, scope, trim_leading, trim_trailing, trim_reduce);
  int32_t chosen = run_scope_dialog(dialog, "Trim Whitespace");
  // The document is compared again because the current one may have changed while the dialog was
  // open, and d is used from here on.
  if (chosen == scope_none || current_document() != d) return;
  int32_t leading = dialog.leading(), trailing = dialog.trailing();
  bool reduce = dialog.reduce();
  if (leading != trim_leading || trailing != trim_trailing || reduce != trim_reduce) {
    trim_leading = leading;
    trim_trailing = trailing;
    trim_reduce = reduce;
    options_changed();
  }
  uint32_t flags = trim_flags_of(leading, trailing, reduce);

  CSV_TableControl& t = d->table;
  CSV_ScopeCells cells = scope_cells_of(*this, chosen);
  begin_change(0, trim_table_title);
  int64_t removed = 0;
  int trimmed = 0;
  for (int row : cells.rows) {
    for (int column : cells.columns) {
      // The cell is recorded before trimming, while it still has its old text. If nothing was
      // removed, the entry is dropped again, so the record keeps only cells that changed.
      record_cell(row, column);
      int32_t gone = t.trim_cell(row, column, flags);
      if (gone <= 0) {
        drop_newest_entry();
        continue;
      }
      removed += gone;
      ++trimmed;
    }
  }
  t.invalidate();
  // Nothing removed: the empty record goes and the document stays as it
  // was.
  end_change(trimmed > 0 ? 0u : uint32_t{change_not_modified});
  if (trimmed == 0) {
    information_box(this, trim_table_title, L"No whitespace characters were found.");
    return;
  }
  // Counts of 1 and 1 read "1 whitespace character was trimmed from 1 cell."; 5 and 2 read "5
  // whitespace characters were trimmed from 2 cells."
  std::wstring text = std::to_wstring(removed) + L" whitespace character" + (removed == 1 ? L" was" : L"s were") +
                      L" trimmed from " + std::to_wstring(trimmed) + L" cell" + (trimmed == 1 ? L"" : L"s") + L".";
  information_box(this, trim_table_title, text);
}
