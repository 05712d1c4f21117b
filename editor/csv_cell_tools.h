// The cell and table tools of the CSV main window: Shift Cells and the row
// shift it runs, the cell move/copy/swap modes, bookmarks, Deduplicate and
// Shuffle Rows, Spell Check Table, Trim Whitespace, the warnings list's
// commands and the fixed-width font (the operations are members of
// CSV_MainWindow). This header gives their command numbers, the scope
// choices, the row shift and the tools' dialogs.
//
// Tests drive a dialog run from its start through
// csv_cell_tool_dialog_start_set.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/forms/dialog.h"

class CheckboxControl;
class ComboboxControl;
class CSV_MainWindow;
class RadioControl;
class TableControl;

// ---- commands ----
constexpr int command_shift_cells = 16166;
constexpr int command_spell_check_table = 16167;
constexpr int command_trim_whitespace = 16168;
constexpr int command_deduplicate_rows = 16174;
constexpr int command_shuffle_rows = 16216;
constexpr int command_bookmark_return = 16221;
constexpr int command_bookmark_set = 16222;
constexpr int command_fixed_pitch = 16231;

// The Scope choices of Spell Check Table and Trim Whitespace.
enum : int32_t {
  scope_none = 0,  // cancelled
  scope_entire_table = 1,
  scope_current_row = 2,
  scope_current_column = 3,
  scope_selected_rows = 4,
  scope_current_cell = 5,
};

// Shift Cells' scopes.
enum : int32_t {
  shift_scope_all = 0,
  shift_scope_left_of_pivot = 1,
  shift_scope_right_of_pivot = 2,
};
// The open upper bound of a shift.
constexpr int shift_bound_max = 2147483647;

// The bounds of a Shift Cells scope: pivot is the chosen column counted
// from `first` (1-based over the shifted columns).
void shift_scope_bounds(int32_t scope, int pivot, int first, int& low, int& high);
// Shifts the row's cells between low and high (clamped to first .. the
// last column) one place: left, cell i takes cell i + 1 and cell high is
// cleared; right, cell i takes cell i - 1 and cell low is cleared.
void shift_row(bool left, TableControl& table, int row, int low, int high, int first);

// Trim Whitespace's combo choices (0 ignore, 1 each cell, 2 each line of
// each cell) as the table's trim flags (TABLE_TRIM_*).
uint32_t trim_flags_of(int32_t leading, int32_t trailing, bool reduce);

// The cells a scope covers: rows in display order (hidden rows skipped)
// and columns; Entire table, Current row and Selected rows take the data
// columns that are not hidden, Current column and Current cell the focused
// column.
struct CSV_ScopeCells {
  std::vector<int> rows;
  std::vector<int> columns;
};
CSV_ScopeCells scope_cells_of(const CSV_MainWindow& window, int32_t scope);

// Shift Cells.
class CSV_ShiftCellsDialog : public Dialog {
 public:
  // `rows`: the chosen rows (storage indexes), `pivot` the preset pivot
  // column.
  void build(CSV_MainWindow& window, const int* rows, int row_count, int pivot, bool left);
  void on_modal_start() override;
  void check_changed_hook(Control* control, bool checked) override;
  void dropdown_changed_hook(Control* control, int code) override;
  bool left() const;
  int32_t scope() const;
  int pivot();
  // The preview refilled from the document and shifted by the choices.
  void preview_refresh();

  RadioControl* left_radio = nullptr;
  RadioControl* right_radio = nullptr;
  RadioControl* all_radio = nullptr;
  RadioControl* left_of_radio = nullptr;
  RadioControl* right_of_radio = nullptr;
  ComboboxControl* pivot_box = nullptr;
  TableControl* preview = nullptr;

 private:
  CSV_MainWindow* window_ = nullptr;
  const int* rows_ = nullptr;
  int row_count_ = 0;
};

// The Scope group (the base of Spell Check and Trim Whitespace).
class CSV_ScopeDialog : public Dialog {
 public:
  // The group with its five choices, enabled by the document's state, the
  // remembered one checked (Entire table when that one is disabled).
  void scope_add(CSV_MainWindow& window, int32_t remembered);
  void on_modal_start() override;
  // The checked choice (1-5).
  int32_t scope() const;

  RadioControl* scope_radios[5] = {};
};

// Spell Check Table.
class CSV_SpellCheckDialog : public CSV_ScopeDialog {
 public:
  void build(CSV_MainWindow& window, int32_t remembered);
};

// Trim Whitespace.
class CSV_TrimDialog : public CSV_ScopeDialog {
 public:
  void build(CSV_MainWindow& window, int32_t remembered, int32_t leading, int32_t trailing, bool reduce);
  int32_t leading();
  int32_t trailing();
  bool reduce() const;

  ComboboxControl* leading_box = nullptr;
  ComboboxControl* trailing_box = nullptr;
  CheckboxControl* reduce_box = nullptr;
};

// A function run at the start of each tool dialog's run (null: none);
// answers the one before.
using CSV_CellToolDialogStart = void (*)(Dialog& dialog);
CSV_CellToolDialogStart csv_cell_tool_dialog_start_set(CSV_CellToolDialogStart start);
