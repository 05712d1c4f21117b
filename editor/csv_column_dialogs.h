// The dialogs of the column structure commands of the CSV main window:
// Create Column (also Insert Before / After), Delete Column, Copy / Cut
// Column, Paste Column and Rename Column. Each is built in code on the
// dialog base; the command fills it from the current document and reads
// the answers back (csv_column_commands.cpp, csv_column_clipboard.cpp).
//
// Tests drive a run from its start through csv_column_dialog_start_set.
// Main thread only.
#pragma once

#include <vector>

#include "qx/forms/dialog.h"

class ButtonControl;
class CheckboxControl;
class ComboboxControl;
class CSV_MainWindow;
class EditboxControl;
class GroupboxControl;
class ListboxControl;

// The column commands' numbers (Create Column is command_create_column).
enum ColumnCommand : int {
  command_insert_column_before = 16153,
  command_insert_column_after = 16154,
  command_delete_column = 16159,
  command_rename_column = 16162,
  command_move_column_left = 16177,
  command_move_column_right = 16178,
  command_header_delete_column = 16184,
  command_header_insert_before = 16185,
  command_header_insert_after = 16186,
  command_header_move_left = 16187,
  command_header_move_right = 16188,
  command_header_rename_column = 16189,
  command_paste_column = 16197,
  command_copy_column = 16198,
  command_header_copy_column = 16199,
  command_cut_column = 16204,
  command_paste_new_file = 16236,
};

// The longest column name the dialogs take.
constexpr int column_name_max = 255;
// Paste Column: above this many fields the name edits sit in a group no
// taller than column_paste_group_lines lines.
constexpr int column_paste_group_fields = 8;
constexpr double column_paste_group_lines = 14.0;
// The size of the Create Column dialog in character units.
constexpr double column_create_width_chars = 85;
constexpr double column_create_height_chars = 19;

// Create / Insert Column.
class CSV_CreateColumnDialog : public Dialog {
 public:
  // Builds the form; `names`: the document has column names; `wide`: the
  // name edit takes UTF-16.
  void build(CSV_MainWindow& window, bool names, bool wide);
  void on_modal_start() override;
  // The chosen sort type and alignment code.
  int sort_type();
  int alignment();

  EditboxControl* name_box = nullptr;
  ComboboxControl* sort_box = nullptr;
  ComboboxControl* alignment_box = nullptr;
  ComboboxControl* after_box = nullptr;
  CheckboxControl* no_print_box = nullptr;
  CheckboxControl* no_html_box = nullptr;
  ButtonControl* another_button = nullptr;
};

// A list of columns with several chosen: Delete Column (with a count of
// the chosen columns) and Copy / Cut Column (with "Include column
// names"). OK is enabled only while a column is chosen.
class CSV_ColumnListDialog : public Dialog {
 public:
  // Delete Column: every data column, `column` chosen when it is one.
  void build_delete(CSV_MainWindow& window, int column);
  // Copy / Cut Column: every data column, `column` chosen when it is one.
  void build_copy(CSV_MainWindow& window, int column, bool cut);
  void on_modal_start() override;
  bool list_changed_hook(Control* control, int code) override;
  // The chosen columns in ascending order.
  std::vector<int> chosen_columns();
  // OK enabled by the choice, the count line brought up to date.
  void choice_refresh();

  ListboxControl* list = nullptr;
  Control* status_text = nullptr;
  CheckboxControl* names_box = nullptr;
  ButtonControl* ok_button = nullptr;

 private:
  void list_add(CSV_MainWindow& window, int column);
};

// Paste Column.
class CSV_PasteColumnDialog : public Dialog {
 public:
  // `fields`: the number of fields of the clipboard's first record;
  // `names`: the document has column names; `focus`: the column preset
  // in "Insert after:" (the last column when it is none).
  void build(CSV_MainWindow& window, int fields, bool names, bool wide, int focus);
  void on_modal_start() override;

  ComboboxControl* after_box = nullptr;
  CheckboxControl* first_row_box = nullptr;
  GroupboxControl* names_group = nullptr;
  std::vector<EditboxControl*> name_boxes;
};

// Rename Column.
class CSV_RenameColumnDialog : public Dialog {
 public:
  void build(CSV_MainWindow& window, int column, bool wide);
  void on_modal_start() override;

  ComboboxControl* column_box = nullptr;
  EditboxControl* name_box = nullptr;
};

// A command's title (ASCII) as a dialog caption.
String column_dialog_caption(const wchar_t* title);

// A function run at the start of each column dialog's run (null: none);
// answers the one before.
using CSV_ColumnDialogStart = void (*)(Dialog& dialog);
CSV_ColumnDialogStart csv_column_dialog_start_set(CSV_ColumnDialogStart start);
// Runs the start function on a dialog (the column tools' dialogs call it
// from their modal start as well).
void csv_column_dialog_started(Dialog& dialog);
