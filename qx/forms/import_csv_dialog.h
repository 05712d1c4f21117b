// ImportCsvDialog: the "Import From CSV File" dialog, a table dialog with
// one row per column of the import file: the left cell the file column's
// name, the right cell a drop-down list of the table's columns (empty: the
// file column is not imported), with the "Reset table contents" box below.
// import_mapping_dialog_ask runs it for the table's CSV import (the
// DialogHooks entry import_mapping_ask).
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/core/string.h"
#include "qx/forms/table_dialog.h"

class ComboboxControl;
struct TableImportMapping;

// The dialog's size in character units and its window flags.
constexpr double import_csv_dialog_width_chars = 98.8;
constexpr double import_csv_dialog_height_chars = 26.4;
constexpr uint32_t import_csv_dialog_window_flags = 0x8001000;
// The two columns and their flags.
constexpr int import_csv_file_column = 0;
constexpr int import_csv_table_column = 1;
constexpr uint32_t import_csv_file_column_flags = 0x2000100;   // UTF-16, read-only
constexpr uint32_t import_csv_table_column_flags = 0x2000010;  // UTF-16, list only
// The look of the editor's clear-choice button (picture only).
constexpr int import_csv_clear_button_look = 3;

class ImportCsvDialog : public TableDialog {
 public:
  ImportCsvDialog();

  // One row per import-file column name (8-bit text in the code page, or
  // UTF-16 with CODEPAGE_UTF16LE); a right cell takes the same name when
  // the table-column list has it; the table takes the focus.
  void fill(const std::vector<String>& import_columns, int code_page);
  // The table-column list (the column's editor), null without one.
  ComboboxControl* table_column_list() const;
  // The id chosen in a row's right cell; -1 when none.
  int row_choice(int row);

  // A double click edits the cell; it never ends the dialog.
  bool cell_double_click_hook(Control* table_control, int row, int column) override;

  CheckboxControl* reset_box = nullptr;
  ButtonControl* import_button = nullptr;
  ButtonControl* cancel_button = nullptr;
};

// The DialogHooks entry: the table-column list from the mapping (ids
// 0..n-1), each row from mapping.map, the reset box enabled only when
// offered; the table's import_dialog_hook sees the dialog before it runs.
// Import: map and reset from the dialog, true. Otherwise false and the
// mapping unchanged.
bool import_mapping_dialog_ask(TableControl& table, TableImportMapping& mapping);
