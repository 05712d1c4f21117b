// The dialogs of the cell and table tools (csv_cell_tools.h): Shift Cells
// with its preview, and the Scope group that Spell Check Table and Trim
// Whitespace build on.
#include <string>

#include "editor/csv_cell_tools.h"
#include "editor/csv_dialog_help_topics.h"
#include "editor/csv_load_table.h"
#include "editor/csv_main_window.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/table_control.h"

namespace {

// One hook shared by the dialogs here, null until csv_cell_tool_dialog_start_set stores a
// function. Both on_modal_start overrides reach it through tool_dialog_started.
CSV_CellToolDialogStart tool_dialog_start = nullptr;

void tool_dialog_started(Dialog& dialog) {
  if (tool_dialog_start) tool_dialog_start(dialog);
}

// The radio groups of Shift Cells.
constexpr int32_t direction_group = 0;
// Direction and Scope need different group numbers: one radio button of each set is checked at the
// same time.
constexpr int32_t scope_group = 1;

// The standard buttons, with Help at the topic when the window has a help
// file.
void cell_tool_buttons_add(Dialog& dialog, CSV_MainWindow& window, const char* topic) {
  // Stays 0 without a help file, so the Help button is then not among the flags passed on.
  uint32_t help = 0;
  if (window.has_help_file()) {
    dialog.help_file_set(window.texts[0], String(topic));
    help = form_buttons_help;
  }
  dialog.add_standard_buttons(form_buttons_default | dialog_buttons_ok_default | help);
}

RadioControl* radio_add(DynamicInterface& form, const char* text, int32_t group, const char* tip_title,
                        const char* tip) {
  RadioControl* r = form.add_radio(form_new_row, text);
  r->group = group;
  if (tip) r->balloon_help_set(tip_title, tip, nullptr, nullptr);
  return r;
}

// A static combo of the texts with values 0, 1, ...
ComboboxControl* choice_combo(DynamicInterface& form, const char* const* texts, int count, int32_t chosen) {
  auto* box = new ComboboxControl();
  box->combo_flags |= combo_static | combo_list_only;
  box->list_mode = combo_mode_number;
  form.add(box, 0);
  for (int i = 0; i < count; ++i) box->entry_add(texts[i], i);
  // Ids equal the positions in texts, so selected_value is directly the choice number. A chosen
  // value outside the list, such as 7 with three texts, matches no id and falls back to the first
  // entry.
  if (!box->select_by_id(chosen)) box->select_index(0);
  return box;
}

// The focused row's cell copied into the preview (the document's own
// encoding).
void preview_cell_copy(TableControl& from, int row, int column, TableControl& to, int to_row, int to_column,
                       bool wide) {
  // The encoding has to match the flag the preview's columns were added with in build; both come
  // from the window's is_unicode.
  if (wide) to.cell_text_w_set(to_row, to_column, from.cell_text_w(row, column));
  else to.cell_text_set(to_row, to_column, from.cell_text(row, column));
}

}  // namespace

CSV_CellToolDialogStart csv_cell_tool_dialog_start_set(CSV_CellToolDialogStart start) {
  // The previous function is handed back so that the caller can restore it afterwards.
  CSV_CellToolDialogStart old = tool_dialog_start;
  tool_dialog_start = start;
  return old;
}

// ---- Shift Cells ----

void CSV_ShiftCellsDialog::build(CSV_MainWindow& window, const int* rows, int row_count, int pivot, bool left) {
  window_ = &window;
  // Only the pointer is kept. The array must stay alive and unmoved while the dialog runs, as
  // preview_refresh reads it again after each change of a choice.
  rows_ = rows;
  row_count_ = row_count;
  form.add_group(form_new_row, "Direction", nullptr, 0);
  left_radio = radio_add(form, "Left", direction_group, "Left", "Cells will be shifted left.");
  right_radio = radio_add(form, "Right", direction_group, "Right", "Cells will be shifted right.");
  (left ? left_radio : right_radio)->check_set(true, 0);
  form.pop_container();

  form.add_group(form_new_row, "Scope", nullptr, 0);
  all_radio = radio_add(form, "All", scope_group, "All", "All cells on the row will be shifted.");
  left_of_radio = radio_add(form, "Left of pivot column", scope_group, "Left Of Pivot Column",
                            "Only cells to the left of the pivot column will be shifted.");
  right_of_radio = radio_add(form, "Right of pivot column", scope_group, "Right Of Pivot Column",
                             "Only cells to the right of the pivot column will be shifted.");
  // The preset scope is the same on each run; only the pivot and the direction come from the
  // caller.
  right_of_radio->check_set(true, 0);
  form.add_text(form_new_row, "Pivot column:");
  pivot_box = new ComboboxControl();
  pivot_box->combo_flags |= combo_static | combo_list_only;
  pivot_box->list_mode = combo_mode_number;
  form.add(pivot_box, 0);
  window.combo_fill_columns(*pivot_box, false);
  // A pivot that is not among the listed columns falls back to the first entry.
  if (!pivot_box->select_by_id(pivot)) pivot_box->select_index(0);
  pivot_box->balloon_help_set("Pivot Column",
                              "The column where the shifting starts (when shifting right) or ends (when shifting left).",
                              nullptr, nullptr);
  form.pop_container();

  form.add_group(form_new_row, "Preview", nullptr, 0);
  preview = form.add_table(form_new_row);
  CSV_TableControl* t = window.current_table();
  bool wide = window.is_unicode();
  // Column 0 of the document's table is its index column, which the preview leaves out. Preview
  // column c - 1 therefore stands for document column c; preview_refresh relies on the same
  // offset.
  for (int c = 1; t && c < t->column_count(); ++c) {
    if (wide) preview->column_add_w(t->column_name_wcstr(c), csv_column_flags_utf16, 1.0);
    else preview->column_add(t->column_name_cstr(c), csv_column_flags_8bit, 1.0);
  }
  // One preview row for each chosen row: preview row i shows document row rows_[i].
  preview->add_rows(row_count, 0);
  form.pop_container();
  cell_tool_buttons_add(*this, window, csv_help_shift_cells);
  // Comes after the controls exist and have their presets, since the refresh reads direction,
  // scope and pivot from them.
  preview_refresh();
}

void CSV_ShiftCellsDialog::on_modal_start() { tool_dialog_started(*this); }

void CSV_ShiftCellsDialog::check_changed_hook(Control* control, bool checked) {
  // The base class handles the change first, so the refresh reads the settled state of the radio
  // buttons.
  Dialog::check_changed_hook(control, checked);
  preview_refresh();
}

void CSV_ShiftCellsDialog::dropdown_changed_hook(Control* control, int code) {
  Dialog::dropdown_changed_hook(control, code);
  preview_refresh();
}

bool CSV_ShiftCellsDialog::left() const { return left_radio && left_radio->is_checked(); }

int32_t CSV_ShiftCellsDialog::scope() const {
  if (all_radio && all_radio->is_checked()) return shift_scope_all;
  if (left_of_radio && left_of_radio->is_checked()) return shift_scope_left_of_pivot;
  // Right of pivot is the answer when neither other button is checked, which also covers a dialog
  // not built yet and agrees with the preset in build.
  return shift_scope_right_of_pivot;
}

int CSV_ShiftCellsDialog::pivot() {
  // Without a selected entry the pivot is column 1, the first data column, as column 0 is the
  // index.
  return pivot_box && pivot_box->list.has_current() ? pivot_box->selected_value() : 1;
}

void CSV_ShiftCellsDialog::preview_refresh() {
  // Returns quietly until the preview table exists, so a change hook that fires while build is
  // still adding controls does nothing.
  if (!preview || !window_) return;
  int32_t chosen = scope();
  // shift_scope_bounds ignores the pivot for the All scope, so the combo is disabled then.
  if (pivot_box) pivot_box->enable(chosen != shift_scope_all);
  CSV_TableControl* t = window_->current_table();
  if (!t) return;
  bool wide = window_->is_unicode();
  // With pivot 3 and the right-of-pivot scope, the bounds start at 3 - 1 + 0 = 2. Preview column 2
  // shows document column 3, so the pivot's own cell moves too, just as in shift_cells.
  int low = 0, high = 0;
  // The preview has no index column: its first data column is 0.
  shift_scope_bounds(chosen, pivot(), 0, low, high);
  // shift_row changes the preview in place, so each row is first copied afresh from the document;
  // otherwise every change of a choice would shift the already shifted cells again. The document's
  // own cells are only read.
  for (int i = 0; i < row_count_ && i < preview->row_count(); ++i) {
    for (int c = 1; c < t->column_count() && c - 1 < preview->column_count(); ++c)
      preview_cell_copy(*t, rows_[i], c, *preview, i, c - 1, wide);
    shift_row(left(), *preview, i, low, high, 0);
  }
  preview->fit_all_columns(0);
  preview->invalidate();
}

// ---- the Scope group ----

void CSV_ScopeDialog::scope_add(CSV_MainWindow& window, int32_t remembered) {
  CSV_TableControl* t = window.current_table();
  int row = -1, column = -1;
  bool cell = window.focus_cell_valid(row, column);
  Throng<int32_t> selected;
  window.command_rows(selected, true);
  // Selected rows is offered only when all of these hold; otherwise its radio button is disabled
  // and its label shows a count of 0.
  bool any_selected = t && t->selection_mode == 2 && t->any_row_selected() && selected.count > 0;

  std::wstring row_text = L"Current row";
  std::wstring column_text = L"Current column";
  if (cell && t) {
    // Rows are counted from 0 inside and from 1 in the label: row 0 reads "Current row (1)".
    row_text += L" (" + std::to_wstring(row + 1) + L")";
    String name = t->column_name_w(column);
    column_text += L" (" + std::wstring(name.c_str_w(), name.length_w()) + L")";
  }
  std::wstring selected_text = L"Selected rows (" + std::to_wstring(any_selected ? selected.count : 0) + L")";

  form.add_group(form_new_row, "Scope", nullptr, 0);
  scope_radios[0] = form.add_radio_w(form_new_row, L"Entire table");
  scope_radios[1] = form.add_radio_w(form_new_row, row_text.c_str());
  scope_radios[2] = form.add_radio_w(form_new_row, column_text.c_str());
  scope_radios[3] = form.add_radio_w(form_new_row, selected_text.c_str());
  scope_radios[4] = form.add_radio_w(form_new_row, L"Current cell");
  form.pop_container();
  // In the order of scope_radios, which is the order of the scope_ constants less one: index 3 is
  // scope_selected_rows (4). A new scope must keep the constants, the radio buttons and this array
  // in step.
  bool enabled[5] = {true, cell, cell, any_selected, cell};
  for (int i = 0; i < 5; ++i) scope_radios[i]->enable(enabled[i]);
  // The range tests come first to keep the index within 0 to 4. A remembered 4 with no rows
  // selected finds enabled[3] false and gives 0, Entire table; scope_none (0) gives the same.
  int chosen = remembered >= scope_entire_table && remembered <= scope_current_cell && enabled[remembered - 1]
                   ? remembered - 1
                   : 0;
  scope_radios[chosen]->check_set(true, 0);
}

void CSV_ScopeDialog::on_modal_start() { tool_dialog_started(*this); }

int32_t CSV_ScopeDialog::scope() const {
  // The index plus one is the scope_ constant, the reverse of the step in scope_add.
  for (int i = 0; i < 5; ++i)
    if (scope_radios[i] && scope_radios[i]->is_checked()) return i + 1;
  return scope_entire_table;
}

// ---- Spell Check Table ----

void CSV_SpellCheckDialog::build(CSV_MainWindow& window, int32_t remembered) {
  form.add_heading("This tool will perform a spell check on multiple cells.");
  scope_add(window, remembered);
  cell_tool_buttons_add(*this, window, csv_help_spell_check_table);
}

// ---- Trim Whitespace ----

void CSV_TrimDialog::build(CSV_MainWindow& window, int32_t remembered, int32_t leading, int32_t trailing,
                           bool reduce) {
  form.add_heading(
      "This tool will remove spaces, tabs, carriage returns, and linefeeds from the beginning and end of the "
      "table's cells.");
  scope_add(window, remembered);
  form.add_group(form_new_row, "Options", nullptr, 0);
  form.add_text(form_new_row, "Leading:");
  // The position of a text is its meaning: 0, 1 and 2 are the choices trim_flags_of takes.
  // Reordering these texts, or the trailing ones below, would change what a remembered choice
  // does.
  static const char* const leading_texts[] = {"Ignore", "Trim leading whitespace from each cell",
                                              "Trim leading whitespace from each line of each cell"};
  leading_box = choice_combo(form, leading_texts, 3, leading);
  form.add_text(form_new_row, "Trailing:");
  static const char* const trailing_texts[] = {"Ignore", "Trim trailing whitespace from each cell",
                                               "Trim trailing whitespace from each line of each cell"};
  trailing_box = choice_combo(form, trailing_texts, 3, trailing);
  reduce_box = form.add_checkbox(form_new_row, "Reduce spaces");
  reduce_box->check_set(reduce, 0);
  reduce_box->balloon_help_set("Reduce Spaces", "If checked, runs of multiple spaces will be reduced to a single space.",
                               nullptr, nullptr);
  form.pop_container();
  cell_tool_buttons_add(*this, window, csv_help_trim_whitespace);
}

int32_t CSV_TrimDialog::leading() {
  // Nothing selected counts as 0, "Ignore", so leading whitespace is then left alone.
  return leading_box && leading_box->list.has_current() ? leading_box->selected_value() : 0;
}

int32_t CSV_TrimDialog::trailing() {
  return trailing_box && trailing_box->list.has_current() ? trailing_box->selected_value() : 0;
}

bool CSV_TrimDialog::reduce() const { return reduce_box && reduce_box->is_checked(); }
