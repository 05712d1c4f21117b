// Loading CSV files into documents of the main window: the open-by-path
// entries, the load itself from the file on disk to a finished table, and
// the remembered per-file properties read before and stored after.
//
// The load runs as the window's command: the progress window pumps
// messages, so the bar refuses switching documents meanwhile, and open
// requests, change checks and commands that arrive wait until the load has
// ended.
// Rows always go into the document the load made.
#include <windows.h>

#include <algorithm>
#include <string>

#include "editor/csv_file_properties.h"
#include "editor/csv_main_window.h"
#include "editor/editor_pictures.h"
#include "qx/core/csv_text.h"
#include "qx/core/name_value_list.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/busy_state.h"
#include "qx/system/display_metrics.h"
#include "qx/system/environment.h"
#include "qx/system/message_pump.h"
#include "qx/window/error_box.h"
#include "qx/window/font_data.h"
#include "qx/window/string_messages.h"

namespace {

// The command number the load runs under.
constexpr int csv_load_command = command_document_open;
constexpr const wchar_t* lock_failure_title = L"Lock Failure";
constexpr const wchar_t* lock_failure_text =
    L"The file is locked by another application, although it can still be opened.  Changes cannot be saved until "
    L"the file is unlocked.";
constexpr const wchar_t* empty_file_title = L"File Empty";
constexpr const wchar_t* empty_file_text = L"The file is completely empty.";
// The empty-file box's second button.
constexpr int empty_file_create_column = 1;

CSV_LoadDefaults load_defaults_of(const CSV_MainWindow& w) {
  CSV_LoadDefaults d;
  d.no_column_names = w.pref_no_column_names;
  d.backslash_escape = w.pref_backslash_escape;
  d.ignore_comments = w.pref_ignore_comments;
  d.trim_cells = w.pref_trim_cells;
  d.warn_too_few = w.warn_too_few;
  d.unnamed_column_format = w.unnamed_column_format;
  return d;
}

// The table's output encoding of a code page: 0 ANSI, 1 UTF-8, 2 UTF-16
// LE, 3 UTF-16 BE.
int32_t output_encoding_of(int32_t code_page) {
  if (code_page == 0) return 0;
  if (code_page == 1200) return 2;
  if (code_page == 1201) return 3;
  return 1;
}

int average_char_width(TableControl& table) {
  if (!table.window) return 0;
  FontData* font = table.font_select(*table.window);
  return font ? font->average_width : 0;
}

// The row-number column as wide as the last row's number needs: the
// widths from the fields' lengths count no row numbers.
void index_column_fit(TableControl& table, int rows) {
  if (rows <= 0 || !table.window || table.column_count() < 1) return;
  FontData* font = table.font_select(*table.window);
  if (!font) return;
  String number = String::from_int64_grouped(rows);
  int width = font->text_width(number.c_str(), number.length) + 2 * table.cell_margin_pixels();
  table.window->font_restore();
  if (table.column_width(0) < width) table.column_width_set(0, width);
}

}  // namespace

// ---- the open entries ----

int CSV_MainWindow::document_open(const String& path, int flags) {
  if (!(flags & open_skip_already_open) && !check_already_open(path)) return open_prompt_cancelled;
  CSV_FormatOptions options;
  options.path = path;
  options.delimit = pref_delimit_all;
  options.code_page = pref_code_page;
  options.silent = (flags & open_silent) != 0;
  return open_with_remembered_properties(options) ? 0 : 1;
}

bool CSV_MainWindow::open_with_remembered_properties(CSV_FormatOptions& options) {
  NameValueList list;
  if (remembered_properties_find(options.path, list)) csv_options_from_properties(list, options);
  return load_file(options, L"Open File");
}

// ---- remembered properties ----

bool CSV_MainWindow::remembered_properties_find(const String& path, NameValueList& out) {
  const String* value = remembered_properties.find(path);
  if (!value) return false;
  out.clear();
  String text = *value;
  return out.parse_text(text) == NAME_VALUE_OK;
}

void CSV_MainWindow::save_file_properties(const String& path) {
  CSV_Instance* d = current_document();
  if (path.is_empty() || !d) return;
  remembered_properties.store(path, csv_file_properties_text(d->table, d->options, d->edit_mode));
}

// ---- what waits for a running load ----

bool CSV_MainWindow::load_defers_command(int id) {
  if (loads_running == 0) return false;
  // The start page's own changes go on; they touch no document.
  if (id == command_start_page_change || id == command_start_page_refresh) return false;
  if (id == command_external_check) {
    loads_deferred_change_check = true;
    return true;
  }
  // Commands from the toolbar, the menus and the keys would act on the
  // half-built document: each runs once, after the load.
  if (std::find(loads_deferred_commands.begin(), loads_deferred_commands.end(), id) == loads_deferred_commands.end())
    loads_deferred_commands.push_back(id);
  return true;
}

LRESULT CSV_MainWindow::on_string_message_w(WPARAM wparam, const String& text) {
  if (wparam == instance_open_posted && loads_running > 0) {
    loads_deferred_requests.push_back(text);
    return 1;
  }
  return DocumentWindow::on_string_message_w(wparam, text);
}

void CSV_MainWindow::command_ended(int command) {
  DocumentWindow::command_ended(command);
  if (command == csv_load_command && loads_running == 0) loads_deferred_run();
}

void CSV_MainWindow::loads_deferred_run() {
  if (loads_deferred_change_check && hwnd) post_command(hwnd, command_external_check, 0);
  loads_deferred_change_check = false;
  std::vector<int> commands;
  commands.swap(loads_deferred_commands);
  for (int command : commands)
    if (hwnd) post_command(hwnd, command, 0);
  std::vector<String> requests;
  requests.swap(loads_deferred_requests);
  for (const String& text : requests)
    if (hwnd) hwnd_message_post_string_w(hwnd, instance_open_posted, text);
}

// ---- the load ----

bool CSV_MainWindow::load_file(CSV_FormatOptions& options, const wchar_t* caption) {
  DWORD started = GetTickCount();
  CSV_FileImage image;
  if (!load_read(options, caption, image)) return false;
  CSV_LoadText text;
  CSV_HeaderResult header = csv_load_header(image.text, options, load_defaults_of(*this), this, text);
  if (header == csv_header_no_names || header == csv_header_invalid) {
    if (!options.silent) message_show(header == csv_header_no_names ? no_column_names_text : not_valid_csv_text, caption);
    return false;
  }
  DocumentInstance* instance = nullptr;
  bool aborted = false;
  ++loads_running;
  bool made = load_into_document(options, caption, image, text, header == csv_header_empty_file, instance, aborted);
  --loads_running;
  if (made && !aborted && index_of_instance(instance) >= 0) {
    // The document window's record of the file: its time, the caption,
    // the history and the start page.
    instance->file_time = document_file_time(options.path);
    set_current_path(options.path);
    start_page_refresh();
    if (CSV_Instance* d = current_document()) d->open_ms = static_cast<int32_t>(GetTickCount() - started);
  }
  // An aborted load closes its own document, wherever the user went.
  int index = aborted ? index_of_instance(instance) : -1;
  if (index >= 0) {
    select(index);
    if (current_index() == index) {
      document_close();
    } else {  // switching refused by a command still running: by index
      document_remove(index);
      caption_update();
    }
  }
  if (loads_running == 0 && running_command == command_not_running) loads_deferred_run();
  if (made && !aborted && header == csv_header_empty_file) load_empty_file_box();
  return made;
}

// Opens and reads the file under the busy state; tells the user why not.
bool CSV_MainWindow::load_read(CSV_FormatOptions& options, const wchar_t* caption, CSV_FileImage& image) {
  BusyState busy;
  busy.begin();
  bool read = csv_file_read(options.path, LockFile, image);
  busy.end();
  if (!read && !options.silent) {
    String text = csv_load_failure_text_w(image.error);
    message_show(std::wstring(text.c_str_w(), text.length_w()), caption);
  }
  return read;
}

// The document, its columns and rows, the widths and the remembered
// properties; false when no document could be made.
bool CSV_MainWindow::load_into_document(CSV_FormatOptions& options, const wchar_t* caption, CSV_FileImage& image,
                                        CSV_LoadText& text, bool empty, DocumentInstance*& instance,
                                        bool& aborted) {
  document_add(options.path);
  CSV_Instance* d = current_document();
  instance = current_instance();
  if (!d || !instance) return false;
  relayout();
  bool own_command = command_begin(csv_load_command, 0);
  d->warnings.clear();
  d->warnings_list.entries_clear();
  d->leading_comments.take(text.leading_comments);
  csv_comments_widen(d->leading_comments, text.format != TEXT_ANSI, options.code_page);
  if (LockFile) d->file.take(image.file);
  d->separator[0] = text.separator;
  d->separator[1] = 0;

  std::wstring message = L"Opening " + document_file_name(options.path);
  DialogProgress* progress = dialog_progress_show(this, caption, message.c_str(), 0);

  CSV_TableControl& table = d->table;
  table.clear_all();
  add_index_column();
  csv_load_columns(table, text, charset());
  CSV_LoadRows rows;
  if (options.no_names != 2) csv_duplicate_name_warnings(text, rows.warnings);
  NameValueList remembered;
  bool have_remembered = remembered_properties_find(options.path, remembered);
  bool widths_remembered = have_remembered && csv_properties_have_widths(remembered, table);
  csv_load_rows(table, text, options, load_defaults_of(*this), progress, rows);
  d->trailing_comments.take(rows.trailing_comments);
  if (!widths_remembered) {
    int room = 0;
    if (hwnd) {
      RECT client{};
      GetClientRect(hwnd, &client);
      room = client.right - 2 * border_width - table.scrollbar_width_get();
    }
    index_column_fit(table, rows.rows);
    csv_column_widths_auto(table, rows.longest, average_char_width(table), primary_monitor_width() / 2, room);
  }
  CSV_AppliedProperties applied;
  if (have_remembered) {
    remembered_properties.touch(options.path);
    csv_properties_apply(remembered, table, options, applied);
  }
  load_table_finish(*d, options, text);
  aborted = rows.aborted;
  if (!aborted) {
    if (image.lock_failed) {
      if (hwnd) SetForegroundWindow(hwnd);
      message_show(lock_failure_text, lock_failure_title);
    }
    load_warnings_show(*d, rows.warnings);
    // The focus goes only into a shown table; the layout that places it is
    // still to come.
    if (applied.flags_present || applied.focus_present) table.shown_set(true);
    if (applied.flags_present && (applied.flags & csv_property_multiline_mode)) table.focus_cell_set_guarded(0, 1, 0);
    if (applied.focus_present) table.focus_cell_set_guarded(applied.focus_row, applied.focus_column, 0);
    bool multiline = applied.flags_present && (applied.flags & csv_property_multiline_mode);
    if (multiline && current_document() == d && table.is_valid_cell(table.focus_row, table.focus_column))
      edit_mode_set(csv_mode_multiline);
  }
  if (empty) dialog_progress_hide(progress);
  dialog_progress_close(progress);
  if (own_command) command_end(csv_load_command);
  // The opened document takes the keys: its table has the focus (given
  // back by the window when it is active again after a dialog).
  if (!aborted && current_document() == d && d->edit_mode == csv_mode_table) d->table.focus_set(true);
  return true;
}

// Display order, sort, row numbers, scrolling and the options with the
// code page applied to the table.
void CSV_MainWindow::load_table_finish(CSV_Instance& d, const CSV_FormatOptions& options, const CSV_LoadText& text) {
  CSV_TableControl& table = d.table;
  table.positions_reset();
  if (table.sort_column >= 0) table.sort(0);
  renumber_rows(0, table.row_count() - 1);
  table.scroll_home(0);
  table.layout_refresh(0);
  d.options = options;
  table.value_text_encoding = output_encoding_of(options.code_page);
  table.import_column_flags = static_cast<int32_t>(text.cells_utf16 ? csv_column_flags_utf16 : csv_column_flags_8bit);
}

void CSV_MainWindow::load_warnings_show(CSV_Instance& d, std::vector<CSV_LoadWarning>& warnings) {
  for (size_t i = 0; i < warnings.size(); i++) {
    CSV_Warning w;
    w.row = warnings[i].row;
    d.warnings.add(w);
    d.warnings_list.entry_add_data_w(warnings[i].text.c_str_w(), static_cast<int32_t>(i),
                                     warnings[i].data.c_str_w());
  }
  if (!warnings.empty()) {
    d.warnings_visible = true;
    relayout();
  }
}

void CSV_MainWindow::load_empty_file_box() {
  if (system_shutting_down()) return;
  MessageBoxRequest request;
  request.kind = box_kind_choice;
  request.owner = this;
  request.caption.assign_w(empty_file_title);
  request.text.assign_w(empty_file_text);
  request.picture = &csv_document_picture();
  std::wstring buttons = std::wstring(L"OK\n") + L"Create Column" + box_balloon_marker_w + L"Create the file's first column.";
  request.buttons.assign_w(buttons.c_str());
  if (message_box_request_run(request) == empty_file_create_column && hwnd)
    post_command(hwnd, command_create_column, 0);
}
