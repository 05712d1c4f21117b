// The column structure commands of the CSV main window: create or insert,
// delete, move and rename columns (copy, cut and paste are in
// csv_column_clipboard.cpp). Each runs as one change that one Undo takes
// back; the forms from a column header's menu act on that column and skip
// the guard, the others act on the focused column.
#include <algorithm>
#include <cstring>

#include "editor/csv_column_dialogs.h"
#include "editor/csv_load_table.h"
#include "editor/csv_main_window.h"
#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/message_pump.h"
#include "qx/system/sound.h"
#include "qx/window/error_box.h"

namespace {

// File Properties, offered by Rename Column without names.
constexpr int file_properties_command = 16205;

// The guards.
constexpr uint32_t create_guard = require_no_data_column | require_offer_new | require_continue;
constexpr uint32_t insert_guard = require_offer_new | require_data_column;
constexpr uint32_t delete_guard = 0;
constexpr uint32_t move_guard = require_data_column;
constexpr uint32_t rename_guard = require_data_column;

constexpr const wchar_t* create_title = L"Create Column";
constexpr const wchar_t* insert_before_title = L"Insert Column Before";
constexpr const wchar_t* insert_after_title = L"Insert Column After";
constexpr const wchar_t* delete_title = L"Delete Column";
constexpr const wchar_t* move_left_title = L"Move Column Left";
constexpr const wchar_t* move_right_title = L"Move Column Right";
constexpr const wchar_t* rename_title = L"Rename Column";

constexpr const wchar_t* name_missing_text = L"Please specify the name of the column.";
constexpr const wchar_t* no_names_text = L"Columns do not have names.  This can be changed in the File Properties.";
constexpr const wchar_t* rename_no_column_text = L"No column was chosen.";

// Returns the number of the chosen button, counted from 0 in the order of the lines in buttons.
// With null the buttons of the given kind are left as they are.
int column_box(WindowBase* owner, int kind, const wchar_t* title, const String& text_w, const wchar_t* buttons) {
  MessageBoxRequest request;
  request.kind = kind;
  request.owner = owner;
  request.caption.assign_w(title);
  request.text = text_w;
  if (buttons) request.buttons.assign_w(buttons);
  return message_box_request_run(request);
}

int column_box(WindowBase* owner, int kind, const wchar_t* title, const wchar_t* text, const wchar_t* buttons) {
  String s;
  s.assign_w(text);
  return column_box(owner, kind, title, s, buttons);
}

// An offset of 0 means before the reference column and 1 behind it; other values stand for Create
// Column.
int create_command_of(int offset) {
  if (offset == 0) return command_insert_column_before;
  if (offset == 1) return command_insert_column_after;
  return command_create_column;
}

const wchar_t* create_title_of(int offset) {
  if (offset == 0) return insert_before_title;
  if (offset == 1) return insert_after_title;
  return create_title;
}

// The name typed into an edit box in the document's storage form.
String edit_name(EditboxControl& box, bool wide) { return wide ? box.text_w() : box.text_get(); }

}  // namespace

// True means that the id belongs to a column command, even when a guard or a cancelled dialog kept
// it from doing anything; false leaves the id to the caller.
bool CSV_MainWindow::dispatch_column_commands(int id) {
  switch (id) {
    case command_create_column: create_column(false, column_create_at_end); return true;
    case command_insert_column_before: create_column(false, 0); return true;
    case command_insert_column_after: create_column(false, 1); return true;
    case command_header_insert_before: create_column(true, 0); return true;
    case command_header_insert_after: create_column(true, 1); return true;
    case command_delete_column:
      // require_document() returns true when the command must stop, hence the negation.
      if (!require_document(delete_guard, delete_title, csv_command_picture(command_delete_column)))
        delete_columns(current_table()->focus_column);
      return true;
    case command_header_delete_column:
      if (current_document()) delete_columns(header_column());
      return true;
    case command_copy_column: copy_or_cut_columns(false, false); return true;
    case command_header_copy_column: copy_or_cut_columns(true, false); return true;
    case command_cut_column: copy_or_cut_columns(false, true); return true;
    case command_paste_column: paste_columns(); return true;
    case command_move_column_left: move_column(false, true); return true;
    case command_move_column_right: move_column(false, false); return true;
    case command_header_move_left: move_column(true, true); return true;
    case command_header_move_right: move_column(true, false); return true;
    case command_rename_column: rename_column(false); return true;
    case command_header_rename_column: rename_column(true); return true;
    case command_paste_new_file: paste_new_file(); return true;
    default: return false;
  }
}

// ---- names ----

bool CSV_MainWindow::column_name_taken(const String& name, int except) const {
  // The name must be in the document's storage form, because the comparison is byte by byte and so
  // also tells upper from lower case. Column 0 is not compared. Two empty names count as equal.
  // except is the column being renamed, or -1 for none.
  CSV_TableControl* t = current_table();
  if (!t) return false;
  bool wide = is_unicode();
  for (int c = 1; c < t->column_count(); ++c) {
    if (c == except) continue;
    String other = wide ? t->column_name_w(c) : t->column_name(c);
    if (other.length == name.length && (name.length == 0 || memcmp(other.c_str(), name.c_str(), name.length) == 0))
      return true;
  }
  return false;
}

// Returns true when the user chooses Ignore, the first button. On false the callers show their
// dialog again.
bool CSV_MainWindow::column_name_duplicate_ignored(const String& name) {
  String text;
  text.assign_w(L"There is already a column named \"");
  String shown = name;
  // The message text is UTF-16, so the name of an 8-bit document is widened for display.
  if (!is_unicode()) shown.to_wide(charset_code_page());
  text.append_w(shown.c_str_w(), shown.length_w());
  text.append_w(L"\".  Column names should be unique.");
  return column_box(this, box_kind_choice, L"Warning", text, L"Ignore\nCancel") == 0;
}

// Inserts an empty column in the document's storage form and returns its index, or -1 on failure.
// It records no undo entry and renews no layout; that is left to the caller, between
// begin_change() and its end.
int CSV_MainWindow::column_make(int index, const String& name) {
  CSV_TableControl* t = current_table();
  if (!t) return -1;
  // Index 0 is never given to a new column, and an index past the end appends. Callers limit their
  // index in the same way beforehand, so that their undo entry names the same place.
  index = std::clamp(index, 1, t->column_count());
  bool wide = is_unicode();
  int c;
  if (wide) {
    c = t->column_insert_w(index, L"", csv_column_flags_utf16, csv_column_width);
    if (c >= 0) t->column_name_w_set(c, name.c_str_w());
    // The rows already there need their new cells marked as UTF-16 one by one; the loop does not
    // run when the insertion failed.
    for (int r = 0; c >= 0 && r < t->row_count(); ++r) t->cell_utf16_set(r, c, true);
  } else {
    c = t->column_insert(index, "", csv_column_flags_8bit, csv_column_width);
    if (c >= 0) t->column_name_set(c, name.c_str());
  }
  return c;
}

// ---- Create / Insert Column ----

void CSV_MainWindow::create_column(bool from_header, int offset) {
  const wchar_t* title = create_title_of(offset);
  Picture* icon = csv_command_picture(create_command_of(offset));
  // 1. A table with nothing but "#" gets its first column from Create.
  if (current_document() && column_count() <= 1 && offset <= 1) {
    // Posted instead of called, so Create Column starts afresh with its own title and guard.
    post_command(hwnd, command_create_column, 0);
    return;
  }
  // 2. The guard; a file it makes goes on here, not through its own
  // Create Column.
  if (!from_header) {
    // The setting is put back before stop is looked at, so it survives a refused guard as well.
    bool launches = new_file_launches_create_column;
    new_file_launches_create_column = false;
    bool stop = require_document(offset > 1 ? create_guard : insert_guard, title, icon);
    new_file_launches_create_column = launches;
    if (stop) return;
  }
  CSV_Instance* d = current_document();
  if (!d) return;
  // 3. Where the column goes.
  int reference = from_header ? header_column() : d->table.focus_column;
  // With column 3 as reference, before gives 3 and after gives 4. A negative reference means no
  // column, and the new one goes to the end.
  int index = reference >= 0 ? reference + offset : column_count();
  bool names = !has_no_column_names();
  bool wide = is_unicode();

  CSV_CreateColumnDialog dialog;
  dialog.build(*this, names, wide);
  dialog.icon_set(icon);
  String caption = column_dialog_caption(title);
  // The same dialog object serves every round, so what was typed is still there after a warning.
  for (;;) {
    // 4. The dialog, "Insert after:" preset to the column before the index.
    dialog.after_box->entries_clear();
    // The list is filled anew each round because a column made with the "another" button changes
    // it. For index 4 the box shows column 3; the limits keep the preset on an existing entry.
    combo_fill_columns(*dialog.after_box, true);
    dialog.after_box->select_by_id(std::clamp(index - 1, 0, column_count() - 1));
    int answer = dialog.run_modal(this, caption.c_str());
    // A button's result is its position in the form plus one. Results other than OK and this
    // button end the command.
    bool another = answer == dialog.form.index_of(dialog.another_button) + 1;
    if (answer != dialog_result_ok && !another) return;
    String name = edit_name(*dialog.name_box, wide);
    if (names && name.length == 0) {
      column_box(this, box_kind_ok, title, name_missing_text, nullptr);
      continue;
    }
    if (!names) name = String();
    // Taken over before the duplicate check, so that a cancelled warning brings the dialog back
    // with the chosen place.
    index = dialog.after_box->selected_value() + 1;
    if (names && column_name_taken(name, -1) && !column_name_duplicate_ignored(name)) continue;

    // 5. The column as one change.
    int c = column_create_apply(dialog, index, name, title);
    if (c < 0) return;
    if (!another) return;
    // 6. Another: the next one after this one.
    dialog.name_box->text_set("");
    // The box then shows the column just made: after column 4 the index is 5, and 5 - 1 selects 4.
    // Repeated use therefore builds columns from left to right.
    index = c + 1;
  }
}

// Makes one column with the dialog's settings as a change of its own, so each column made with the
// "another" button is undone separately. Returns the index, or -1 if nothing was inserted.
int CSV_MainWindow::column_create_apply(CSV_CreateColumnDialog& dialog, int index, const String& name,
                                        const wchar_t* title) {
  CSV_Instance* d = current_document();
  CSV_UndoList* record = begin_change(0, title);
  int saved_row = d->editor_row;
  // The entry names the place the column really takes.
  int target = std::clamp(index, 1, column_count());
  if (record) record->add_column_remove(target);
  int c = column_make(target, name);
  // A failed insertion takes its entry back and ends the change as not modified, so the document
  // is not marked for a column that does not exist.
  if (c < 0) {
    drop_newest_entry();
    end_change(change_not_modified);
    return -1;
  }
  if (has_no_column_names()) relabel_unnamed_columns();
  d->table.layout_refresh(0);
  relayout();
  d->table.fit_column_width(c, 0);
  d->table.column_not_exported_set(c, dialog.no_html_box->is_checked());
  d->table.column_not_printed_set(c, dialog.no_print_box->is_checked());
  d->table.column_sort_type_store(c, dialog.sort_type());
  d->table.column_alignment_set(c, dialog.alignment());
  // The row remembered at the start is kept if it still exists, and the new column gets the focus.
  end_change_at(saved_row >= 0 && saved_row < row_count() ? saved_row : 0, c, 0);
  return c;
}

// ---- Delete Column ----

void CSV_MainWindow::delete_columns(int column) {
  if (!current_document()) return;
  CSV_ColumnListDialog dialog;
  dialog.build_delete(*this, column);
  dialog.icon_set(csv_command_picture(command_delete_column));
  String caption = column_dialog_caption(delete_title);
  if (dialog.run_modal(this, caption.c_str()) != dialog_result_ok) return;
  std::vector<int> chosen = dialog.chosen_columns();
  if (chosen.empty()) return;
  remove_columns(chosen, current_table()->focus_column, delete_title);
}

// The columns must come in ascending order. The loop runs from the last to the first, so a
// deletion never shifts an index still to come: for 2 and 5, column 5 goes first and 2 is still
// correct. Delete Column and Cut Column both end here and differ in the title.
void CSV_MainWindow::remove_columns(const std::vector<int>& columns, int focus_column, const wchar_t* title) {
  CSV_Instance* d = current_document();
  if (!d || columns.empty()) return;
  CSV_UndoList* record = begin_change(0, title);
  // Undo must run from the newest entry back: a column has to exist again before its recorded
  // cells can return to it.
  if (record) record->replay_reverse = true;
  int left_of_focus = 0;
  for (auto it = columns.rbegin(); it != columns.rend(); ++it) {
    int c = *it;
    if (!column_valid(c)) continue;
    // Cells and column are recorded while they still exist, so both calls must precede
    // delete_column().
    record_column_cells(c);
    record_column_removal(c);
    d->table.delete_column(c);
    if (c < focus_column) ++left_of_focus;
  }
  // Keeps the focus on the same column: with focus on 5 and columns 2 and 4 deleted, it becomes 3.
  // If the focused column itself was deleted, its right neighbour takes over, or the last column
  // when there is none.
  focus_column -= left_of_focus;
  relabel_unnamed_columns();
  d->table.layout_refresh(0);
  relayout();
  int count = column_count();
  // When only column 0 is left there is no data column to focus, and 0 is used.
  int focus = count > 1 ? std::clamp(focus_column, 1, count - 1) : 0;
  end_change_at(d->editor_row, focus, 0);
}

// ---- Move Column ----

void CSV_MainWindow::move_column(bool from_header, bool left) {
  const wchar_t* title = left ? move_left_title : move_right_title;
  if (from_header ? !current_document() : require_document(move_guard, title, csv_command_picture(left ? command_move_column_left : command_move_column_right))) return;
  CSV_Instance* d = current_document();
  int c = from_header ? header_column() : d->table.focus_column;
  // Column 0 and a missing focus cannot be moved.
  if (c < 1) {
    sound_play_error();
    return;
  }
  int step = left ? -1 : 1;
  int t = c + step;
  int count = column_count();
  // At either edge the command ends before begin_change(), so no empty undo step is made.
  if (t < 1 || t >= count) return;
  CSV_UndoList* record = begin_change(0, title);
  if (record) record->replay_reverse = true;
  int position = c;
  for (;;) {
    // One entry for each swap, recorded beforehand and dropped if the table refuses the swap.
    // Earlier swaps of the same move stay.
    if (record) record->add_column_swap(c, t);
    if (!d->table.swap_columns(c, t)) {
      if (record) drop_newest_entry();
      sound_play_error();
      break;
    }
    // After the swap, c holds the neighbour that was passed. If that one is hidden, the move would
    // not be visible, so it continues: from 3 to the right with 4 hidden, the swaps are 3 with 4
    // and 4 with 5, ending at 5. position keeps the last place reached, also when the edge stops
    // the loop.
    position = t;
    // The moved column goes on over hidden neighbours.
    if (!d->table.is_column_hidden(c)) break;
    c = t;
    t += step;
    if (t < 1 || t >= count) break;
  }
  end_change_at(d->editor_row, position, 0);
}

// ---- Rename Column ----

void CSV_MainWindow::rename_column(bool from_header) {
  if (from_header ? !current_document() : require_document(rename_guard, rename_title, csv_command_picture(command_rename_column))) return;
  if (has_no_column_names()) {
    int answer = column_box(this, box_kind_choice, rename_title, no_names_text,
                          L"`File Properties~!~Open the File Properties window.\nOK");
    // The command is posted, so the properties window opens after this method has returned.
    if (answer == 0) post_command(hwnd, file_properties_command, 0);
    return;
  }
  CSV_Instance* d = current_document();
  int column = from_header ? header_column() : d->table.focus_column;
  bool wide = is_unicode();
  CSV_RenameColumnDialog dialog;
  dialog.build(*this, column, wide);
  dialog.icon_set(csv_command_picture(command_rename_column));
  String caption = column_dialog_caption(rename_title);
  String name;
  for (;;) {
    if (dialog.run_modal(this, caption.c_str()) != dialog_result_ok) return;
    // The dialog can choose a column other than the one it opened with, so the column is read
    // again; -1 stands for no choice.
    column = dialog.column_box->list.has_current() ? dialog.column_box->selected_value() : -1;
    name = edit_name(*dialog.name_box, wide);
    // The column itself is left out of the comparison, so confirming its present name gives no
    // warning.
    if (column_valid(column) && column_name_taken(name, column) && !column_name_duplicate_ignored(name)) continue;
    break;
  }
  // A column must be chosen before anything is recorded.
  if (!column_valid(column)) {
    column_box(this, box_kind_ok, rename_title, rename_no_column_text, nullptr);
    return;
  }
  // The old name is recorded before it is overwritten. One entry is enough here, so no
  // begin_change() is needed, and the rename goes ahead even when push_undo() returns null.
  if (CSV_UndoList* record = push_undo(rename_title)) record->add_column_name(column, d->table.column(column)->header_text);
  if (wide) d->table.column_name_w_set(column, name.c_str_w());
  else d->table.column_name_set(column, name.c_str());
  modified_set(true);
}
