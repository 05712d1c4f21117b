// ImportCsvDialog (import_csv_dialog.h): the dialog's controls and rows,
// and the import's mapping question run through it.
#include "qx/forms/import_csv_dialog.h"

#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/window/stock_pictures.h"

namespace {

constexpr const char* import_csv_caption = "Import From CSV File";
constexpr const char* import_csv_heading =
    "Choose which column in the table that each column in the import file will map to.";
constexpr const char* import_csv_clear_tip = "Clear the selection so that the column is not imported.";

}  // namespace

// Builds the controls only. The rows come from fill, the list's entries from
// import_mapping_dialog_ask, and the window from create, so the look and flags set here are in
// place before the window exists.
ImportCsvDialog::ImportCsvDialog() {
  // Step 1: the window.
  caption_set(import_csv_caption);
  icon_set(stock_picture_named("Import"));
  size_chars_set(import_csv_dialog_width_chars, import_csv_dialog_height_chars);
  window_flags = import_csv_dialog_window_flags;
  // Steps 2 to 4: heading, checkbox, buttons.
  heading_set(import_csv_heading);
  reset_box = checkbox_add("Reset table contents", false);
  reset_box->balloon_help_set(
      "Reset Table Contents",
      "If checked, all existing rows will be discarded from the table before the new rows are imported.", nullptr,
      nullptr);
  // The command id is what run hands back: import_mapping_dialog_ask takes the answers only for
  // table_dialog_command_ok, and any other result counts as a cancel.
  import_button = add_button("Import", table_dialog_command_ok, "Proceed with the import.", stock_picture_named("OK"));
  import_button->default_set(true);
  cancel_button =
      add_button("Cancel", table_dialog_command_cancel, "Abort the import.", stock_picture_named("Cancel"));
  // Step 5: the columns, the right one edited by a drop-down list of the
  // table's columns.
  table.column_add("Import Column", import_csv_file_column_flags, 1.0);
  // The list is handed to the column as its editor and is not deleted here; table_column_list
  // finds it again through the column's column_editor. The local pointer is used only to finish
  // setting it up.
  auto* list = new ComboboxControl();
  list->unicode_enable(1);
  table.column_insert_editor(import_csv_table_column, "Table Column", import_csv_table_column_flags, 1.0, list);
  list->list_only_set();
  // The button can be missing, in which case just its tip is skipped. Clearing matters because an
  // empty right cell is how a file column is left out of the import.
  if (ButtonControl* clear = list->feature_button_reset_add(import_csv_clear_button_look))
    clear->balloon_text = String(import_csv_clear_tip);
  table.column_balloon_help_set(import_csv_file_column, "Import Column",
                                "Each column in the import source appears here.  These cannot be edited.");
  table.column_balloon_help_set(import_csv_table_column, "Table Column",
                                "For each cell in this column, select a table column from the drop down list.  The "
                                "column from the import file will be imported into this table column.");
}

// Null when the column is missing, has no editor, or has one that is no combo box; callers must
// check.
ComboboxControl* ImportCsvDialog::table_column_list() const {
  const TableColumn* col = table.column(import_csv_table_column);
  return col ? dynamic_cast<ComboboxControl*>(col->column_editor.get()) : nullptr;
}

// Appends below rows already there: with 2 rows present, 3 names go to rows 2, 3 and 4.
// import_answers_take reads from row 0, so for the mapping question the table must be empty when
// this is called.
void ImportCsvDialog::fill(const std::vector<String>& import_columns, int code_page) {
  const int first = table.row_count();
  if (!import_columns.empty()) table.add_rows(static_cast<int>(import_columns.size()), 0);
  for (size_t i = 0; i < import_columns.size(); ++i) {
    const int row = first + static_cast<int>(i);
    // Converts a copy, so the caller's names stay in their own code page. Names already in UTF-16
    // must not be converted again.
    String name_w = import_columns[i];
    if (code_page != CODEPAGE_UTF16LE) name_w.to_wide(code_page);
    table.cell_text_w_set(row, import_csv_file_column, name_w);
    // Equally named columns are mapped from the start.
    table.cell_list_text_w_set(row, import_csv_table_column, name_w);
  }
  // Without a window the focus can't be set yet, so the table is only noted as the control to
  // start with.
  if (hwnd)
    control_focus(&table);
  else
    initial_focus_control = &table;
}

// The row is checked first, so a row past the end gives -1 just like one without a choice.
int ImportCsvDialog::row_choice(int row) {
  if (!table.is_valid_row(row)) return -1;
  return table.cell_list_value(row, import_csv_table_column);
}

// Claims each double click on the dialog's own table, even on the left column, where nothing is
// edited. Clicks from another table are declined with false.
bool ImportCsvDialog::cell_double_click_hook(Control* table_control, int row, int column) {
  if (table_control != &table) return false;
  if (table.is_valid_row(row) && column == import_csv_table_column) table.begin_edit(row, column);
  return true;
}

// ---- the mapping question ----

namespace {

// Runs after fill and overrides its matching by name. With 3 columns offered and a map of {2, -1,
// 7}, row 0 gets the entry with id 2, while rows 1 and 2 are emptied. Rows beyond the end of the
// map keep their match by name.
void import_rows_from_mapping(ImportCsvDialog& dialog, const TableImportMapping& mapping) {
  const int offered = static_cast<int>(mapping.table_columns.size());
  for (size_t i = 0; i < mapping.map.size(); ++i) {
    const int row = static_cast<int>(i);
    if (!dialog.table.is_valid_row(row)) break;
    const int choice = mapping.map[i];
    if (choice >= 0 && choice < offered)
      dialog.table.cell_list_value_set(row, import_csv_table_column, choice);
    else
      dialog.table.cell_text_w_set(row, import_csv_table_column, String());
  }
}

// Rebuilds the map with one entry per file column, whatever its size before. Row i must still
// belong to file column i.
void import_answers_take(ImportCsvDialog& dialog, TableImportMapping& mapping) {
  const int offered = static_cast<int>(mapping.table_columns.size());
  mapping.map.assign(mapping.file_names_w.size(), -1);
  for (size_t i = 0; i < mapping.map.size(); ++i) {
    const int choice = dialog.row_choice(static_cast<int>(i));
    // An id outside the offered list (a stale list) maps nowhere.
    mapping.map[i] = choice >= 0 && choice < offered ? choice : -1;
  }
  // The box's state counts only when the reset was offered, so a disabled box can't cause one.
  mapping.reset = mapping.reset_offered && dialog.reset_box && dialog.reset_box->is_checked();
}

}  // namespace

// Works on a dialog of its own and writes to the mapping only after Import, so both early returns
// leave it untouched.
bool import_mapping_dialog_ask(TableControl& table, TableImportMapping& mapping) {
  ImportCsvDialog dialog;
  // The entries must be in the list before fill runs, since fill matches file columns to them by
  // name. Each id is the index in table_names_w, and is later checked against the size of
  // table_columns, so the two vectors have to run in parallel.
  if (ComboboxControl* list = dialog.table_column_list()) {
    for (size_t k = 0; k < mapping.table_names_w.size(); ++k) {
      const String& name = mapping.table_names_w[k];
      list->entry_add_w(name.length ? name.c_str_w() : L"", static_cast<int32_t>(k));
    }
  }
  dialog.fill(mapping.file_names_w, CODEPAGE_UTF16LE);
  import_rows_from_mapping(dialog, mapping);
  dialog.reset_box->check_set(mapping.reset_offered && mapping.reset, 0);
  dialog.reset_box->enable(mapping.reset_offered);
  // The hook gets the address of a local dialog before its window is created. It may change the
  // controls but must not keep the pointer beyond this function.
  table.import_dialog_hook(reinterpret_cast<ControlArg>(&dialog));
  if (!dialog.create(table.window, nullptr)) return false;
  const int answer = dialog.run(0, table_dialog_run_no_editor);
  if (answer != table_dialog_command_ok) return false;
  import_answers_take(dialog, mapping);
  return true;
}
