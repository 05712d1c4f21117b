// The dialogs of the column content tools of the CSV main window: Combine
// Columns, Split Column (with its checks on OK), the column choice of
// Search Column and Column Settings (a table of every data column's name,
// sort method, alignment and marks). Each is built in code on the dialog
// base; the command fills it from the current document and reads the
// answers back (csv_column_tools.cpp, csv_column_settings.cpp).
//
// Tests drive a run from its start through csv_column_dialog_start_set
// (csv_column_dialogs.h), as for the structure commands' dialogs.
// Main thread only.
#pragma once

#include "qx/forms/dialog.h"

class CheckboxControl;
class ComboboxControl;
class CSV_MainWindow;
class EditboxControl;
class HistoryComboboxControl;
class RadioControl;
class TableControl;

// The column tools' numbers.
enum ColumnToolCommand : int {
  command_set_entire_column = 16183,
  command_header_search_column = 16190,
  command_header_search_continue = 16191,
  command_trim_column_whitespace = 16192,
  command_combine_columns = 16207,
  command_header_combine_columns = 16208,
  command_split_column = 16211,
  command_column_settings = 16232,
};

// The sizes of the Combine Columns and Search Column dialogs in character
// units.
constexpr double column_tool_width_chars = 85;
constexpr double column_tool_height_chars = 19;
// Split Column's "Where:" choices.
constexpr int split_where_first = 0;
constexpr int split_where_last = 1;
// The longest separator the dialogs take.
constexpr int column_tool_separator_max = 255;

// Combine Columns.
class CSV_CombineColumnsDialog : public Dialog {
 public:
  // Target preset to `column`, source to the one after it; the separator
  // and "Always insert separator" from the window's settings.
  void build(CSV_MainWindow& window, int column);
  void on_modal_start() override;
  // The chosen column of a combo; -1 for none.
  static int chosen(ComboboxControl* box);

  ComboboxControl* target_box = nullptr;
  ComboboxControl* source_box = nullptr;
  EditboxControl* separator_box = nullptr;  // UTF-16
  CheckboxControl* always_box = nullptr;
  CheckboxControl* delete_box = nullptr;
};

// Split Column. OK checks the separator, the new name and the column,
// each refused at its control with the dialog kept open.
class CSV_SplitColumnDialog : public Dialog {
 public:
  // `column`: the focused column; `names`: the document has column names.
  void build(CSV_MainWindow& window, int column, bool names);
  void on_modal_start() override;
  bool on_ok() override;
  // The new name in the document's storage form.
  String new_name();

  HistoryComboboxControl* separator_box = nullptr;  // UTF-16
  ComboboxControl* where_box = nullptr;
  ComboboxControl* column_box = nullptr;
  EditboxControl* name_box = nullptr;

 private:
  CSV_MainWindow* window_ = nullptr;
};

// Search Column's question when no column is focused: a specific column
// (the first preselected) or all columns.
class CSV_SearchColumnDialog : public Dialog {
 public:
  void build(CSV_MainWindow& window);
  void on_modal_start() override;

  RadioControl* specific_radio = nullptr;
  ComboboxControl* column_box = nullptr;
  RadioControl* all_radio = nullptr;
};

// Column Settings: one row per data column (row i for column i + 1).
class CSV_ColumnSettingsDialog : public Dialog {
 public:
  enum : int {
    settings_name = 0,
    settings_sort = 1,
    settings_alignment = 2,
    settings_hidden = 3,
    settings_no_export = 4,
    settings_no_print = 5,
  };
  // Every data column's present settings; the focus on `column`'s row.
  void build(CSV_MainWindow& window, int column);
  void on_modal_start() override;

  TableControl* table = nullptr;
  int focus_row = -1;
};

// The 8-bit setting text of a UTF-16 text that any character survives:
// UTF-8 (the same bytes as before for ASCII texts).
String setting_text_of_wide(const String& text_w);
// A setting text as UTF-16: UTF-8 when it is valid UTF-8, else text
// written in the ANSI code page by earlier versions.
String setting_text_wide(const String& text);
