// Spell Check Table of the CSV main window: the cells of the chosen scope
// are searched for a misspelling; a cell with one gets the focus and the
// cell editor's interactive check (each fix is an "Edit Cell" record), and
// a summary ends the tool. The text columns alone are checked unless the
// scope is one column or one cell.
#include <string>

#include "editor/csv_cell_tools.h"
#include "editor/csv_main_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_spell_check.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/spell_checker_open.h"
#include "qx/system/speller.h"
#include "qx/window/error_box.h"

namespace {

constexpr const wchar_t* spell_title = L"Spell Check";
constexpr uint32_t spell_guard = require_rows | require_continue;
// The interactive check of one cell: no report of its own, no wrap from
// the start of the text, the tool's counters kept.
constexpr uint32_t spell_cell_flags = spell_check_no_report | spell_check_no_wrap | spell_check_keep_counters;

bool is_text_column(const TableControl& table, int column) {
  int32_t type = table.column_sort_type(column);
  return type == sort_text_nocase || type == sort_text_case;
}

// Whether the speller finds a misspelling in the cell's text (counting the
// words it examined).
bool cell_misspelled(TableControl& table, int row, int column) {
  Speller& s = speller();
  int position = 0;
  if (table.is_cell_utf16(row, column)) {
    String text = table.cell_text_w(row, column);
    if (text.length == 0) return false;
    if (s.has_wide_search()) return s.find_misspelling_w(text.c_str_w(), text.length_w(), &position) > 0;
    text.to_multibyte(CP_ACP);
    return s.find_misspelling(text.c_str(), text.length, &position) > 0;
  }
  String text = table.cell_text(row, column);
  if (text.length == 0) return false;
  return s.find_misspelling(text.c_str(), text.length, &position) > 0;
}

// The editor of the document's mode opened on a cell: the multiline editor
// takes the focus cell, the table opens its in-cell editor. Null when the
// cell cannot be edited.
EditboxControl* spell_editor_open(CSV_MainWindow& window, CSV_Instance& d, int row, int column) {
  CSV_TableControl& t = d.table;
  t.scroll_to_cell(row, column, 0);
  if (!t.focus_cell_set(row, column, 0)) return nullptr;
  if (d.edit_mode == csv_mode_multiline) {
    window.editor_load();
    return &d.editor;
  }
  if (!t.is_editing_cell(row, column) && !t.begin_edit(row, column)) return nullptr;
  return dynamic_cast<EditboxControl*>(t.cell_editor());
}

}  // namespace

void CSV_MainWindow::spell_check_table() {
  // 1. The speller (it tells the user why not), then the guard.
  if (!spell_checker_open(this, -1)) return;
  if (require_document(spell_guard, spell_title, csv_command_picture(command_spell_check_table))) return;
  CSV_Instance* d = current_document();
  CSV_SpellCheckDialog dialog;
  dialog.build(*this, scope);
  int32_t chosen = run_scope_dialog(dialog, "Spell Check");
  if (chosen == scope_none || current_document() != d) return;
  CSV_TableControl& t = d->table;

  // 2. One cell: the editor's own check with its own report.
  spell_check_counters_reset();
  if (chosen == scope_current_cell) {
    int row = -1, column = -1;
    if (!focus_cell_valid(row, column)) return;
    if (EditboxControl* editor = spell_editor_open(*this, *d, row, column)) {
      editor->caret_set(0, false);
      editor->spell_check(0);
      commit_pending_edit();
    }
    return;
  }
  end_editing();

  // 3. Every cell of the scope; a misspelt one gets the interactive check.
  CSV_ScopeCells cells = scope_cells_of(*this, chosen);
  bool text_only = chosen != scope_current_column;
  bool fixing = false;
  bool stopped = false;
  for (size_t i = 0; i < cells.rows.size() && !stopped; ++i) {
    int row = cells.rows[i];
    for (int column : cells.columns) {
      if (text_only && !is_text_column(t, column)) continue;
      int32_t examined_before = spell_check_words_examined();
      if (!cell_misspelled(t, row, column)) continue;
      fixing = true;
      EditboxControl* editor = spell_editor_open(*this, *d, row, column);
      if (!editor) continue;
      editor->caret_set(0, false);
      // The editor examines the whole text again: its count replaces the
      // search's.
      int32_t examined_search = spell_check_words_examined();
      int32_t result = editor->spell_check_run(spell_cell_flags);
      if (!is_alive(this) || current_document() != d) return;
      spell_check_words_examined_set(examined_before + spell_check_words_examined() - examined_search);
      commit_pending_edit();
      if (result != spell_check_finished) {
        stopped = true;
        break;
      }
    }
  }

  // 4. The summary.
  std::wstring text = std::to_wstring(spell_check_words_examined()) + L" words were spell checked.  ";
  if (fixing) text += std::to_wstring(spell_check_misspellings_fixed()) + L" misspelled words were fixed.";
  else text += L"No misspelled words found.";
  MessageBoxRequest box;
  box.kind = box_kind_ok;
  box.owner = this;
  box.style = box_icon_information;
  box.caption.assign_w(spell_title);
  box.text.assign_w(text.c_str(), static_cast<int>(text.size()));
  message_box_request_run(box);
}
