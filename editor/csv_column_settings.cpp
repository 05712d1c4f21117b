// Column Settings: every data column's name, sort method, alignment and
// marks in one table dialog. Renames are one undoable change "Rename
// Column"; sort methods, alignments and marks are set without a record.
#include <cstring>

#include "editor/csv_column_dialogs.h"
#include "editor/csv_column_tool_dialogs.h"
#include "editor/csv_dialog_help_topics.h"
#include "editor/csv_main_window.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// Turns the columns of the current table into rows of an editable grid and writes the grid back
// after OK. column_settings opens the dialog, its build method fills the grid, and
// column_settings_apply carries the cells over to the table. Row r stands for column r + 1 on both
// sides, because column 0 is not listed. Sort methods and alignments sit in the grid as label
// text, so the small lookup helpers translate codes to labels on the way in and labels to codes on
// the way out.
constexpr const wchar_t* settings_title = L"Column Settings";
constexpr const wchar_t* settings_rename_title = L"Rename Column";

struct SettingsAlignment {
  const char* text;
  int code;
};
// The labels must differ from one another, since alignment_of finds the code by its text. The
// first entry is also what alignment_name falls back to for a code not listed.
constexpr SettingsAlignment settings_alignments[] = {
    {"Left", TABLE_ALIGN_LEFT}, {"Right", TABLE_ALIGN_RIGHT}, {"Center", TABLE_ALIGN_CENTRE}};

// Compares bytes, so both strings must be in the same encoding, and a change of case alone counts
// as a difference. The length test keeps memcmp within both buffers.
bool same_text(const String& a, const String& b) {
  return a.length == b.length && (a.length == 0 || memcmp(a.c_str(), b.c_str(), a.length) == 0);
}

// The sort type's name; null for none.
const char* sort_name(int32_t sort_type) {
  int command = 0;
  int32_t type = 0;
  for (int i = 0; const char* name = table_sort_type_info(i, command, type); ++i)
    if (type == sort_type) return name;
  return nullptr;
}

const char* alignment_name(int code) {
  for (const SettingsAlignment& a : settings_alignments)
    if (a.code == code) return a.text;
  return settings_alignments[0].text;
}

// The cells hold the entries' texts; each is read back by its text.
int sort_of(TableControl& table, int row) {
  // Answers -1 for a text that names no sort type, such as a cell build left blank; the apply step
  // then leaves that column's sort type alone.
  const String text = table.cell_text(row, CSV_ColumnSettingsDialog::settings_sort);
  int command = 0;
  int32_t type = 0;
  for (int i = 0; const char* name = table_sort_type_info(i, command, type); ++i)
    if (text.equals(name)) return type;
  return -1;
}

int alignment_of(TableControl& table, int row) {
  const String text = table.cell_text(row, CSV_ColumnSettingsDialog::settings_alignment);
  for (const SettingsAlignment& a : settings_alignments)
    if (text.equals(a.text)) return a.code;
  return -1;
}

// A list editor of the dialog's table: entries with values.
ComboboxControl* list_editor() {
  // Unlike the combo boxes of the other column forms, this one is not added to a form; it is
  // handed to column_insert_editor.
  auto* box = new ComboboxControl();
  box->combo_flags |= combo_static | combo_list_only;
  box->list_mode = combo_mode_number;
  return box;
}

}  // namespace

// ---- the dialog ----

void CSV_ColumnSettingsDialog::build(CSV_MainWindow& window, int column) {
  // Dereferenced without a test, so a document must be open; column_settings makes sure of that
  // before it calls build.
  CSV_TableControl& source = *window.current_table();
  const bool names = !window.has_no_column_names();
  table = form.add_table(form_new_row);
  // Names are edited as UTF-16 even when the document is not Unicode; the apply step converts them
  // back. Without column names the cells are read-only.
  table->column_add_w(L"Column", COLUMN_UTF16 | (names ? 0u : static_cast<uint32_t>(COLUMN_READ_ONLY)), 1.0);
  ComboboxControl* sorts = list_editor();
  int command = 0;
  int32_t type = 0;
  for (int i = 0; const char* name = table_sort_type_info(i, command, type); ++i) sorts->entry_add(name, type);
  table->column_insert_editor(settings_sort, "Sort Method", COLUMN_LIST_ONLY, 1.0, sorts);
  table->column_balloon_help_set(settings_sort, "Sort Method",
                                 "When sorting the column, this determines how the cell data is interpreted.");
  ComboboxControl* alignments = list_editor();
  for (const SettingsAlignment& a : settings_alignments) alignments->entry_add(a.text, a.code);
  table->column_insert_editor(settings_alignment, "Alignment", COLUMN_LIST_ONLY, 0.7, alignments);
  table->column_balloon_help_set(settings_alignment, "Alignment", "Determines how the contents of the column are justified.");
  // The checkbox columns are appended, then addressed by their settings_ index, so the order of
  // these calls must agree with those constants.
  table->column_add_checkbox("Hidden", 0, 0.5);
  table->column_balloon_help_set(settings_hidden, "Hidden", "If checked, the column is hidden.");
  table->column_add_checkbox("No Export", 0, 0.5);
  table->column_balloon_help_set(settings_no_export, "No Export",
                                 "If checked, the column will be excluded by the Export To HTML tool.");
  table->column_add_checkbox("No Print", 0, 0.5);
  table->column_balloon_help_set(settings_no_print, "No Print",
                                 "If checked, the column will be excluded by the Print tool.");

  // Column 0 is left out: a table of 4 columns gives rows 0 to 2 for columns 1 to 3.
  const int columns = source.column_count() - 1;
  if (columns > 0) table->add_rows(columns, 0);
  for (int row = 0; row < columns; ++row) {
    const int c = row + 1;
    table->cell_text_w_set(row, settings_name, source.column_name_w(c));
    // A sort type without a name leaves the cell blank, which sort_of later reads as "no change".
    if (const char* sort = sort_name(source.column_sort_type(c))) table->cell_text_set(row, settings_sort, sort);
    table->cell_text_set(row, settings_alignment, alignment_name(source.column_alignment(c)));
    table->cell_checked_set(row, settings_hidden, source.is_column_user_hidden(c));
    table->cell_checked_set(row, settings_no_export, source.is_column_not_exported(c));
    table->cell_checked_set(row, settings_no_print, source.is_column_not_printed(c));
  }
  // With 5 data columns, column 3 gives row 2, and column 0 or 9 gives row 0. Without data columns
  // the result is -1, and on_modal_start then sets no focus cell.
  focus_row = column >= 1 && column <= columns ? column - 1 : (columns > 0 ? 0 : -1);
  uint32_t help = 0;
  if (window.has_help_file()) {
    help_file_set(window.texts[0], String(csv_help_column_settings));
    help = form_buttons_help;
  }
  add_standard_buttons(form_buttons_default | dialog_buttons_ok_default | help);
  form.focus_control = table;
}

void CSV_ColumnSettingsDialog::on_modal_start() {
  // The table takes its focus once it is in the window.
  if (focus_row >= 0) table->focus_cell_set(focus_row, settings_name, 0);
  csv_column_dialog_started(*this);
}

// ---- the command ----

void CSV_MainWindow::column_settings() {
  if (require_document(0, settings_title, csv_command_picture(command_column_settings))) return;
  // Done before the dialog reads the table, and before the apply step may clear the cell editor
  // because its column becomes hidden.
  commit_pending_edit();
  CSV_Instance* d = current_document();
  CSV_ColumnSettingsDialog dialog;
  dialog.build(*this, d->table.focus_column);
  dialog.icon_set(csv_command_picture(command_column_settings));
  String caption = column_dialog_caption(settings_title);
  // The dialog works on a table of its own, so any answer but OK leaves the document's columns as
  // they were.
  if (dialog.run_modal(this, caption.c_str()) != dialog_result_ok) return;
  // The table's pending cell edit (a name being typed) counts.
  dialog.table->end_edit(false);
  column_settings_apply(*dialog.table);
}

void CSV_MainWindow::column_settings_apply(TableControl& settings) {
  CSV_Instance* d = current_document();
  CSV_TableControl& t = d->table;
  const bool names = !has_no_column_names();
  const bool wide = is_unicode();
  bool renamed = false, hidden_changed = false;
  // Stops at whichever table ends first: with 4 columns but only 2 settings rows, columns 1 and 2
  // are set and column 3 is left alone.
  for (int c = 1; c < t.column_count() && c - 1 < settings.row_count(); ++c) {
    const int row = c - 1;
    if (names) {
      String name = settings.cell_text_w(row, CSV_ColumnSettingsDialog::settings_name);
      // Brings the name into the document's code page before it is compared and stored. A
      // character that page lacks becomes "?" and is not swapped for a similar one.
      if (!wide && name.length > 0) name.to_multibyte(charset_code_page(), "?", CODEPAGE_NO_BEST_FIT);
      const String present = wide ? t.column_name_w(c) : t.column_name(c);
      if (!same_text(name, present)) {
        // The undo record is opened at the first name that really differs, so pressing OK without
        // a rename adds no undo step, and several renames share one.
        if (!renamed) {
          push_undo(settings_rename_title);
          begin_change(change_keep_editing, nullptr);
          renamed = true;
        }
        // Must run before the new name is set, because it records header_text as the name to go
        // back to.
        if (CSV_UndoList* record = newest_record()) record->add_column_name(c, t.column(c)->header_text);
        if (wide) t.column_name_w_set(c, name.c_str_w());
        else t.column_name_set(c, name.c_str());
      }
    }
    const int sort = sort_of(settings, row);
    if (sort >= 0) t.column_sort_type_store(c, sort);
    const int alignment = alignment_of(settings, row);
    if (alignment >= 0) t.column_alignment_set(c, alignment);
    const bool hidden = settings.is_cell_checked(row, CSV_ColumnSettingsDialog::settings_hidden);
    // Only a real change goes in here, so the row filter is not run again for columns that keep
    // their state.
    if (hidden != t.is_column_user_hidden(c)) {
      // A column going out of sight takes the cursor saved in it along.
      if (hidden && (d->editor_column == c || t.focus_column == c)) {
        editor_clear();
        d->editor_row = -1;
        d->editor_column = -1;
      }
      t.column_hidden_set(c, hidden);
      hidden_changed = true;
    }
    t.column_not_exported_set(c, settings.is_cell_checked(row, CSV_ColumnSettingsDialog::settings_no_export));
    t.column_not_printed_set(c, settings.is_cell_checked(row, CSV_ColumnSettingsDialog::settings_no_print));
  }
  // Closes the change only if a rename opened it, keeping begin_change and end_change paired.
  if (renamed) end_change(0);
  // The filter searches visible columns only: a hidden mark changes its result.
  if (hidden_changed) apply_row_filter();
  // Layout and repaint run once, after every column is set and the filter has been applied.
  t.layout_refresh(0);
  t.invalidate();
}
