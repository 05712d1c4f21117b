// The documents' views in the CSV main window: making the controls of a
// document, laying them out, removing a document, setting up a new file,
// and the small operations the document window asks of its documents.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "editor/csv_main_window.h"
#include "editor/editor_pictures.h"
#include "editor/recent_files_panel.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"

namespace {

// The three-state value of a preference switch.
int32_t preference_switch(bool on) { return on ? 2 : 0; }

void controls_hide(CSV_Instance& d) {
  Control* controls[] = {&d.table, &d.splitter, &d.editor, &d.warnings_list, &d.mode_notice, &d.image};
  for (Control* c : controls) c->shown_set(false);
}

}  // namespace

// ---- making and removing views ----

void CSV_MainWindow::create_document_view(int index, DocumentInstance* instance, BarDrawerControl* bar) {
  // The documents and the bar's folders go in step: a view that cannot be
  // placed at the bar's index takes its folder away again.
  if (index != static_cast<int>(csv_documents.size())) {
    DocumentWindow::document_remove(index);
    return;
  }
  csv_documents.push_back(std::make_unique<CSV_Instance>());
  CSV_Instance& d = *csv_documents.back();
  if (bar) {
    if (DrawerFolder* folder = bar->folder_at(index)) folder->group->item_flags = csv_bar_folder_flags;
  }

  CSV_TableControl& table = d.table;
  table.main_window = this;
  table.window_set(this);
  table.alt_rows_mode = alternating_rows;
  table.row_divider_mode = row_dividers;
  table.font_step_set(table_font_size, true);
  // The cell editor lies over its cell alone, one row high, its text
  // unwrapped and without scroll bars (a word-wrapped editor would stand
  // three lines high over the rows around it); long texts and line breaks
  // have the multiline editing mode.
  table.editor_line_mode = 1;
  table.relayout();

  d.splitter.orientation_set(false);
  d.splitter.default_value = Var(csv_splitter_default);
  d.splitter.value = csv_splitter_default;
  d.splitter.window_set(this);

  d.editor.multi_line_set(true);
  d.editor.unicode_set();
  d.editor.window_set(this);

  d.mode_notice.command = command_mode_leave;
  d.mode_notice.window_set(this);
  d.image.window_set(this);

  ListboxControl& list = d.warnings_list;
  list.balloon_title.assign("Warnings");
  list.balloon_picture = editor_picture(2915);
  list.feature_button_add("Go", command_warning_go, "Go to the row where the warning occurs.", 4,
                          editor_picture(2912));
  list.feature_button_add("Dismiss", command_warning_dismiss, "Delete this warning.", 4, editor_picture(2913));
  list.feature_button_add("Hide", command_warnings_hide, "Hide the warnings list.", 0, editor_picture(2914));
  list.double_click_command = command_warning_go;
  list.window_set(this);

  controls_hide(d);
  relayout();
}

void CSV_MainWindow::document_remove(int index) {
  bool had_view = index >= 0 && index < document_count() && index < static_cast<int>(csv_documents.size());
  DocumentWindow::document_remove(index);
  if (had_view) csv_documents.erase(csv_documents.begin() + index);
  relayout();
}

// ---- layout ----

int CSV_MainWindow::arrange() {
  toolbar_arrange();
  if (start_page_showing()) {
    start_page->arrange();
    return 0;
  }
  CSV_Instance* current = current_document();
  for (auto& d : csv_documents)
    if (d.get() != current) controls_hide(*d);
  if (document_bar) document_bar->shown_set(true);
  arrange_bar();
  if (!current || !hwnd || !document_bar) return 0;

  CSV_Instance& d = *current;
  RECT client{};
  GetClientRect(hwnd, &client);
  int width = client.right;
  int top = document_bar->rect.bottom;
  int bottom = std::max(top, static_cast<int>(client.bottom));

  bool editor_shown = d.edit_mode == csv_mode_multiline;
  bool warnings_shown = d.warnings_visible;
  bool split = editor_shown || warnings_shown;
  bool notice_shown = d.edit_mode >= csv_mode_cell_move && d.edit_mode <= csv_mode_cell_swap;

  // The notice at the bottom, then the table and what lies under it.
  int notice_height = notice_shown ? std::min(bottom - top, d.mode_notice.height_preferred_get(width)) : 0;
  int rows_bottom = bottom - notice_height;
  int split_height = split ? std::max(4, d.splitter.height_preferred_get(width)) : 0;
  int room = std::max(0, rows_bottom - top - split_height);
  int table_height = split ? static_cast<int>(std::lround(room * d.splitter.value)) : room;

  d.table.shown_set(true);
  d.table.rect_set(Rect(0, top, width, top + table_height));
  d.splitter.shown_set(split);
  d.editor.shown_set(editor_shown);
  d.warnings_list.shown_set(warnings_shown);
  if (split) {
    int y = top + table_height;
    d.splitter.rect_set(Rect(0, y, width, y + split_height));
    y += split_height;
    int lower = rows_bottom - y;
    int editor_height = editor_shown && warnings_shown ? lower / 2 : lower;
    if (editor_shown) {
      d.editor.rect_set(Rect(0, y, width, y + editor_height));
      y += editor_height;
    }
    if (warnings_shown) d.warnings_list.rect_set(Rect(0, y, width, rows_bottom));
  }
  d.mode_notice.shown_set(notice_shown);
  Picture* notice_picture = d.image.picture_held();
  d.image.shown_set(notice_shown && notice_picture);
  if (notice_shown) {
    Rect area(0, rows_bottom, width, bottom);
    d.mode_notice.rect_set(area);
    if (notice_picture) d.image.rect_set(notice_picture_rect(area, *notice_picture));
  }
  return 0;
}

// The picture's place in the notice: the notice less 10 per cent, the
// picture's aspect kept, at the left end of the notice.
Rect CSV_MainWindow::notice_picture_rect(const Rect& area, Picture& picture) {
  int height = static_cast<int>((area.bottom - area.top) * (1.0 - csv_notice_picture_margin));
  int picture_width = picture.is_empty() ? 0 : picture.image.width();
  int picture_height = picture.is_empty() ? 0 : picture.image.height();
  if (picture_width <= 0 || picture_height <= 0 || height <= 0) return Rect(area.left, area.top, area.left, area.top);
  int width = static_cast<int>(std::lround(static_cast<double>(height) * picture_width / picture_height));
  int margin = (area.bottom - area.top - height) / 2;
  Rect r(area.left + margin, area.top + margin, area.left + margin + width, area.top + margin + height);
  return r;
}

// ---- new files and the document window's questions ----

void CSV_MainWindow::new_document_created() {
  CSV_Instance* d = current_document();
  if (!d) return;
  d->options.defaults_set();
  d->options.code_page = pref_code_page;
  d->options.delimit = pref_delimit_all;
  d->separator[0] = ',';
  d->separator[1] = 0;
  modified_set(false);
  add_index_column();
  relabel_unnamed_columns();
  relayout();
  if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
  // The switches follow the preferences before the New File review, so
  // that what the user chooses there stands.
  d->options.no_names = preference_switch(pref_no_column_names);
  d->options.backslash = preference_switch(pref_backslash_escape);
  d->options.trim = preference_switch(pref_trim_cells);
  d->options.comments = preference_switch(pref_ignore_comments);
  if (new_file_launches_properties) file_properties(true);
  if (new_file_launches_create_column && hwnd) post_command(hwnd, command_create_column, 0);
}

void CSV_MainWindow::options_from_document() {
  if (CSV_Instance* d = current_document())
    default_options = d->options;
  else
    default_options.defaults_set();
}

void CSV_MainWindow::history_changed() {
  String name;
  name.assign_w(csv_example_file_name);
  String example_w = path_join_w(program_folder_w(), name);
  if (GetFileAttributesW(example_w.c_str_w()) == INVALID_FILE_ATTRIBUTES) return;
  recent_file_add(path_from_wide(example_w), 0);
  start_page_refresh();
}

void CSV_MainWindow::table_event() {
  undo_state_update();
  toolbar_states_update();
  relayout();
}

void CSV_MainWindow::debug_info_append(String& out) {
  CSV_Instance* d = current_document();
  out.append_format("Last file open time: %d ms\n", d ? d->open_ms : 0);
  out.append_format("Last file save time: %d ms\n", d ? d->save_ms : 0);
}

void CSV_MainWindow::reopen_document(const String& path) {
  CSV_FormatOptions options = default_options;
  options.path = path;
  options.silent = false;
  load_file(options, L"Reopen Document");
}

// ---- the documents ----

CSV_Instance* CSV_MainWindow::current_document() const {
  int index = current_index();
  if (index < 0 || index >= static_cast<int>(csv_documents.size())) return nullptr;
  return csv_documents[index].get();
}

CSV_TableControl* CSV_MainWindow::current_table() const {
  CSV_Instance* d = current_document();
  return d ? &d->table : nullptr;
}

CSV_Instance* CSV_MainWindow::document_of_table(const TableControl* table) const {
  for (auto& d : csv_documents)
    if (&d->table == table) return d.get();
  return nullptr;
}

void CSV_MainWindow::relayout() { relayout_post(); }

void CSV_MainWindow::table_font_change(CSV_TableControl& t, int step, bool step_changed) {
  // An editor placed for the old row height would lie over the rows
  // around its cell: it is closed (its text kept) and opened again.
  const int row = t.focus_row, column = t.focus_column;
  const bool editing = t.cell_editor() != nullptr;
  if (editing) t.end_edit(false);
  if (step_changed)
    t.font_step_set(step, true);
  else
    t.font_update();
  t.metrics_update(0);
  // The row height is measured when the table is laid out: now for a shown
  // table, and for a hidden one when its tab shows (the stale metrics make
  // its next placing lay it out even at the same rectangle).
  t.flags2 |= control2_metrics_stale;
  t.relayout();
  if (editing) t.begin_edit(row, column);
}
