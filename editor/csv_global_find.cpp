// Global Find and Replace of the CSV main window: the window's own search
// engine run over every visible cell of the current document, row by row
// in display order and column by column, from the cursor, the first or the
// last cell. Finding opens the cell's editor with the match selected;
// replacing records every changed cell in one "Global Find & Replace"
// record, so that one Undo takes them all back.
//
// "The cell editor" is the document's active editor: the in-cell editor in
// table mode, the multiline editor in its mode.
#include <climits>

#include "editor/csv_main_window.h"
#include "editor/csv_undo.h"
#include "qx/forms/search_replace_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/window/error_box.h"

namespace {

constexpr uint32_t global_guard = require_rows;
constexpr const wchar_t* global_title = L"Global Find and Replace";
constexpr const wchar_t* global_find_title = L"Global Find";
constexpr const char* global_caption = "Global Find and Replace";
constexpr const wchar_t* global_undo_text = L"Global Find & Replace";
constexpr const wchar_t* regex_backward_text = L"Regular expressions are only supported in the forward direction.";
constexpr const wchar_t* nothing_found_text = L"No occurrences were found.";
constexpr int offset_end = INT_MAX;

// Where a walk starts: a display position, a column and an offset in the
// cell's text (offset_end: its end).
struct WalkStart {
  int position = 0;
  int column = 1;
  int offset = 0;
};

// How a walk ended.
struct WalkResult {
  bool found = false;          // stopped at a match (the editor shows it)
  int replaced_cells = 0;      // cells changed
  bool refused = false;        // the engine refused the search
  bool ended = false;          // the change was closed at the match
  bool prompted = false;       // an occurrence was offered for replacing
};

int box_run(WindowBase* owner, const wchar_t* title, const String& text_w, const String& buttons_w) {
  MessageBoxRequest request;
  request.kind = buttons_w.is_empty() ? box_kind_ok : box_kind_choice;
  request.owner = owner;
  request.caption.assign_w(title);
  request.text = text_w;
  request.style = box_icon_information;
  request.buttons = buttons_w;
  return message_box_request_run(request);
}

String wide_of(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

EditboxControl* editbox_of(Control* control) { return dynamic_cast<EditboxControl*>(control); }

}  // namespace

// The walk's steps, with access to the window.
class CSV_GlobalWalk {
 public:
  CSV_GlobalWalk(CSV_MainWindow& w, CSV_Instance& d, bool backward)
      : w_(w), d_(d), t_(d.table), e_(w.global_search), backward_(backward), wide_(w.is_unicode()),
        code_page_(w.charset_code_page()) {}

  WalkResult run(WalkStart start) {
    WalkResult result;
    const int step = backward_ ? -1 : 1;
    const int last_column = t_.column_count() - 1;
    int offset = start.offset;
    int column = start.column;
    for (int position = start.position; position >= 0; position += step) {
      const int row = t_.row_at_position(position);
      if (row < 0) break;
      if (!t_.is_row_hidden(row)) {
        for (; column >= 1 && column <= last_column; column += step) {
          if (t_.is_column_hidden(column)) {
            offset = backward_ ? offset_end : 0;
            continue;
          }
          if (cell(row, column, offset, result)) return result;
          offset = backward_ ? offset_end : 0;
        }
      }
      column = backward_ ? last_column : 1;
      offset = backward_ ? offset_end : 0;
    }
    return result;
  }

 private:
  String cell_text(int row, int column) { return wide_ ? t_.cell_text_w(row, column) : t_.cell_text(row, column); }

  int search(String& text, int& position, int& length, bool find_only) {
    const bool replacing = e_.replace_mode;
    if (find_only) e_.replace_mode = false;
    const int r = wide_ ? e_.replace_in_string_w(text, position, code_page_, length)
                        : e_.replace_in_string(text, position, code_page_, length);
    e_.replace_mode = replacing;
    return r;
  }

  // The record of the walk, pushed by the first change.
  CSV_UndoList* record() {
    if (!pushed_) {
      pushed_ = true;
      w_.push_undo(global_undo_text);
    }
    return w_.newest_record();
  }

  // The focus on the cell and its editor opened with the range selected.
  EditboxControl* editor_open(int row, int column, int anchor, int caret) {
    t_.focus_cell_set_guarded(row, column, 0);
    w_.focus_active_editor();
    EditboxControl* box = editbox_of(w_.active_editor());
    if (box) box->selection_set(anchor, caret);
    return box;
  }

  // One cell searched from the offset; true ends the walk.
  bool cell(int row, int column, int offset, WalkResult& result) {
    String text = cell_text(row, column);
    const bool find_only = !e_.replace_mode || e_.prompt_on_replace;
    int position = offset, length = 0;
    const int r = search(text, position, length, find_only);
    if (r == search_string_refused) {
      result.refused = true;
      return true;
    }
    if (r != search_string_found) return false;
    const int start = position - length;
    if (!e_.replace_mode) {
      w_.end_change_at(row, column, change_not_modified);
      editor_open(row, column, backward_ ? position : start, backward_ ? start : position);
      result.found = result.ended = true;
      return true;
    }
    if (!e_.prompt_on_replace) return replace_quietly(row, column, text, position, length, result);
    return prompt_replace(row, column, start, position, result);
  }

  bool replace_quietly(int row, int column, const String& replaced, int position, int length,
                       WalkResult& result) {
    if (CSV_UndoList* r = record()) r->add_cell_text(row, column, t_.cell_text_raw(row, column));
    if (wide_)
      t_.cell_text_w_set(row, column, replaced);
    else
      t_.cell_text_set(row, column, replaced);
    ++result.replaced_cells;
    if (!e_.replace_all) {
      w_.end_change_at(row, column, 0);
      const int start = position - length;
      editor_open(row, column, start, position);
      result.found = result.ended = true;
      return true;
    }
    d_.editor_row = row;
    d_.editor_column = column;
    return false;
  }

  // The engine's prompting pass over the cell's editor from the match;
  // true ends the walk, false goes on with the next cell.
  bool prompt_replace(int row, int column, int start, int end, WalkResult& result) {
    const String old_text = t_.cell_text_raw(row, column);
    EditboxControl* box = editor_open(row, column, backward_ ? end : start, backward_ ? end : start);
    if (!box) return true;
    e_.report = false;
    e_.wrap = false;
    e_.offer_revise = false;
    e_.undo_all_allowed = true;
    e_.undo_all_earlier = pushed_;
    result.prompted = true;
    const int code = e_.run_on_control(*box, false);
    e_.undo_all_earlier = false;
    if (!control_is_alive(box)) return true;
    if (code == search_run_undone) {
      // The editor holds the cell's old text again; the cells changed
      // before it go back too, and the walk leaves no step to undo.
      w_.commit_pending_edit();
      undo_walk();
      result.replaced_cells = 0;
      result.found = true;
      return true;
    }
    if (e_.replacements > 0) {
      if (CSV_UndoList* r = record()) r->add_cell_text(row, column, old_text);
      w_.commit_pending_edit();
      w_.modified_set(true);
      ++result.replaced_cells;
    }
    if (!e_.replace_all || code == search_run_stopped_after_replacing || code == search_run_stopped ||
        code == search_run_undone) {
      result.found = true;
      return true;
    }
    // The pass went to the cell's end: the walk goes on with the next cell.
    return code != search_run_done && code != search_run_nothing_found;
  }

  // Puts back every cell the walk changed and removes its record.
  void undo_walk() {
    if (!pushed_) return;
    CSV_UndoList* r = w_.newest_record();
    if (!r) return;
    const bool was_modified = r->was_modified;
    CSV_UndoReplay replay;
    undo_record_replay(t_, *r, wide_, replay);
    w_.drop_newest_record();
    pushed_ = false;
    w_.modified_set(was_modified);
    t_.invalidate();
  }

  CSV_MainWindow& w_;
  CSV_Instance& d_;
  CSV_TableControl& t_;
  SearchReplace& e_;
  bool backward_;
  bool wide_;
  int code_page_;
  bool pushed_ = false;
};

namespace {

// The start of a "from here" walk: the focus cell, at the active editor's
// selection when it is open (forward after it, backward at its start).
WalkStart start_from_here(CSV_MainWindow& w, CSV_TableControl& t, bool backward) {
  WalkStart start;
  start.offset = backward ? offset_end : 0;
  const int position = t.is_valid_row(t.focus_row) ? t.physical_row(t.focus_row) : -1;
  if (position < 0) return start;  // from the first row
  start.position = position;
  start.column = t.focus_column >= 1 && t.focus_column < t.column_count() ? t.focus_column
                 : backward                                              ? t.column_count() - 1
                                                                         : 1;
  if (EditboxControl* box = editbox_of(w.active_editor())) {
    if (!(box->flags & control_disabled)) start.offset = backward ? box->selection_start() : box->selection_end();
  }
  return start;
}

WalkStart start_at_end(CSV_TableControl& t) {
  WalkStart start;
  start.position = t.visible_row_count - 1;
  start.column = t.column_count() - 1;
  start.offset = offset_end;
  return start;
}

// Whether a walk from the start covers the whole table.
bool covers_table(CSV_TableControl& t, const WalkStart& start, bool backward) {
  if (!backward) return start.position == 0 && start.column == 1 && start.offset == 0;
  const WalkStart end = start_at_end(t);
  return start.position == end.position && start.column == end.column && start.offset == offset_end;
}

}  // namespace

void CSV_MainWindow::global_find_replace(int mode, bool backward) {
  const int command = mode == 0 ? command_global_find : mode == 1 ? command_global_replace : command_global_find;
  if (require_document(global_guard, global_title, csv_command_picture(command))) return;
  CSV_Instance* d = current_document();
  if (!d || !command_begin(command_global_find, 0)) return;
  const bool wide = is_unicode();
  SearchReplace& e = global_search;
  bool go = true;
  bool walk_backward = false;
  int32_t direction = search_forward;
  if (mode == 2 && d->global_search_done) {
    walk_backward = d->global_search_backward != backward;
  } else {
    uint32_t flags = search_window_from_here;
    if (mode == 1) flags |= search_window_replace;
    if (wide || charset() != charset_default) flags |= search_window_wide;
    SearchReplaceWindow window;
    go = window.run(this, e, flags, global_caption, String());
    if (go) {
      direction = e.direction;
      walk_backward = e.is_backward();
      d->global_search_done = true;
      d->global_search_backward = walk_backward;
    }
  }
  if (go) global_walk_run(direction, walk_backward);
  // Edits the walk left in the editor go into their cells while the scope
  // still keeps them from recording an "Edit Cell" of their own; the editor
  // stays open on the match.
  if (CSV_Instance* now = current_document()) {
    if (now->edit_mode == csv_mode_table && now->table.cell_editor()) now->table.commit_edit();
    else if (now->edit_mode == csv_mode_multiline) commit_editor(false);
  }
  command_end(command_global_find);
}

void CSV_MainWindow::global_walk_run(int32_t direction, bool backward) {
  CSV_Instance* d = current_document();
  if (!d) return;
  CSV_TableControl& t = d->table;
  SearchReplace& e = global_search;
  const wchar_t* title = e.replace_mode ? global_title : global_find_title;
  // Nothing to look for (Next before any text was given) finds nothing.
  if (e.search_text.is_empty()) return;
  if (e.mode == search_mode_regex && backward) {
    box_run(this, title, wide_of(regex_backward_text), String());
    return;
  }
  WalkStart start;
  if (direction == search_forward_from_start) start = WalkStart();
  else if (direction == search_backward_from_end) start = start_at_end(t);
  else start = start_from_here(*this, t, backward);
  // The active editor's selection, put back when nothing is found.
  EditboxControl* editor = editbox_of(active_editor());
  int anchor = -1, caret = -1;
  if (editor) editor->selection_get(anchor, caret);
  const bool editor_open = editor && !(editor->flags & control_disabled);

  // The walk goes by the engine's plain direction from here on.
  e.direction = backward ? search_backward : search_forward;
  e.replacements = 0;
  e.ignored = 0;
  begin_change(0, nullptr);
  CSV_GlobalWalk walk(*this, *d, backward);
  const WalkResult result = walk.run(start);
  if (result.ended) return;  // the match is shown
  if (result.found) {
    // A prompting pass stopped: the cursor stays where it left off.
    const uint32_t modified = result.replaced_cells > 0 ? 0u : uint32_t{change_not_modified};
    end_change(change_keep_cursor | change_keep_editor | modified);
    return;
  }
  const bool changed = e.replace_mode && result.replaced_cells > 0;
  end_change(changed ? 0u : uint32_t{change_not_modified});
  if (editor_open && anchor >= 0) {
    focus_active_editor();
    if (EditboxControl* box = editbox_of(active_editor())) box->selection_set(anchor, caret);
  }
  if (result.refused) return;
  // Occurrences offered and each declined: they were found all the same.
  if (result.prompted && result.replaced_cells == 0) return;
  if (result.replaced_cells > 0) {
    if (!e.prompt_on_replace) {
      String text = String::from_int_w(result.replaced_cells);
      text.append_w(L" cells were changed.");
      box_run(this, title, text, String());
    }
    return;
  }
  global_nothing_found(covers_table(t, start, backward), backward);
}

void CSV_MainWindow::global_nothing_found(bool whole_table, bool backward) {
  SearchReplace& e = global_search;
  const wchar_t* title = e.replace_mode ? global_title : global_find_title;
  String buttons;
  buttons.assign_w(L"OK\n");
  if (whole_table) {
    buttons.append_w(L"Revise");
    buttons.append_w(box_balloon_marker_w);
    buttons.append_w(L"Edit the search options and try again.");
  } else {
    buttons.append_w(backward ? L"Restart at end" : L"Restart at beginning");
    buttons.append_w(box_balloon_marker_w);
    buttons.append_w(backward ? L"Restart the search from the last cell in the table."
                              : L"Restart the search from the first cell in the table.");
  }
  if (box_run(this, title, wide_of(nothing_found_text), buttons) != box_button_second) return;
  if (whole_table) {
    command_post(e.replace_mode ? command_global_replace : command_global_find);
    return;
  }
  // Restart: the focus and the caret at the first (last) cell, then the
  // walk again in the same direction.
  CSV_Instance* d = current_document();
  if (!d) return;
  CSV_TableControl& t = d->table;
  const WalkStart start = backward ? start_at_end(t) : WalkStart();
  const int row = t.row_at_position(start.position);
  if (row < 0) return;
  t.focus_cell_set_guarded(row, start.column, 0);
  focus_active_editor();
  if (EditboxControl* box = editbox_of(active_editor())) {
    const int at = backward ? box->text_length() : 0;
    box->selection_set(at, at);
  }
  global_walk_run(search_forward, backward);
}
