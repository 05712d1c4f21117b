// FilePicker (file_picker.h): building, the layout, the start, the file
// list, the current path, Accept, the settings and the run.
#include "qx/forms/file_picker.h"

#include "qx/system/busy_state.h"
#include "qx/system/file_associations.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/window/stock_pictures.h"

namespace {

// Runs a modal file chooser in a fixed order: setup stores the caller's path and flags, build
// attaches the controls and loads the settings, and run_loop waits for accept or a close. A folder
// change leads to list_fill, which scans the folder into files and posts one command; rows_fill
// then turns files into table rows. Table events lead to current_path_refresh, which rebuilds the
// edit box from the selection and sets the Accept button's state. These steps share picker_flags,
// files and current_name_w. The caller's string is written in accept.
void attach(FormWindow* window, Control& control) {
  control.window_set(window);
  control.shown_set(true);
}

// The table's column flags.
constexpr uint32_t file_column_text_flags = COLUMN_UTF16 | COLUMN_READ_ONLY;
// Size cells hold grouped text, so the sort must be numeric: compared as text, "1,234" would come
// before "999".
constexpr uint32_t file_column_size_flags = COLUMN_NUMERIC_SORT | COLUMN_READ_ONLY | COLUMN_RIGHT_ALIGNED;
// Size and date lack COLUMN_UTF16 because rows_fill writes them with cell_text_set; name and type
// go through cell_text_w_set.
constexpr uint32_t file_column_date_flags = COLUMN_READ_ONLY;

}  // namespace

// ---- the table ----

FileTable::FileTable(bool multiple) {
  name.assign("FileTable");
  table_flags |= TABLE_NO_EDITOR;
  if (multiple)
    multi_row_selection_mode_set();
  else
    row_selection_mode_set();
  // The columns are added in the order of FileTableColumn, since cells are addressed by those
  // numbers later: Filename must be 0 and Date 3.
  column_add("Filename", file_column_text_flags, 2.75);
  column_add("Type", file_column_text_flags, 2.75);
  column_add("Size", file_column_size_flags, 1.4);
  column_add("Date", file_column_date_flags, 2.5);
  sort_set(file_column_name, true, false);
}

void FileTable::rows_clear() {
  // With no rows the range below would run from 0 to -1.
  if (row_count() == 0) return;
  focus_cell_clear(0);
  delete_rows(0, row_count() - 1, 0);
}

// Changes the heading alone. The cells keep the times they were scanned with, so a switch also
// needs list_fill, as in utc_toggle.
void FileTable::date_title_set(bool utc) { column_name_set(file_column_date, utc ? "Date (UTC)" : "Date"); }

// ---- the window ----

FilePicker::FilePicker() : table(false) {
  screen_fraction_set(file_picker_screen_share);
  framework_help_file_set(file_picker_help_topic);
  icon_set(stock_picture_named("Folder"));
  splitter.name.assign("Splitter");
  splitter.default_value.double_set(file_picker_splitter_default);
  splitter.value = file_picker_splitter_default;
  status.name.assign("Status");
  path_box.name.assign("CurrentFilepath");
}

FilePicker::~FilePicker() {
  // The controls are members and are destroyed after this body, so the window is closed and the
  // controls detached while they still exist.
  if (hwnd) close_now(close_no_ask);
  controls_detach();
}

void FilePicker::build() {
  // Reads picker_flags, so setup must have stored them before it calls build.
  const bool several = multiple();
  const char* plural = several ? "(s)" : "";
  path_label.text_set("Current filepath:");
  attach(this, path_label);
  path_box.unicode_enable(1);
  attach(this, path_box);
  path_box.balloon_help_set("Current Filepath",
                            several ? "This is the current directory that is selected."
                                    : "The file listed here is used when the 'Accept' button is clicked.",
                            nullptr, nullptr);
  String tip;
  tip.format_set("Accept the chosen file%s.", plural);
  accept_button.setup("Accept", stock_picture_named("OK"), file_picker_command_accept, tip.c_str());
  accept_button.balloon_title = String("Accept");
  accept_button.name.assign("AcceptButton");
  attach(this, accept_button);
  tip.format_set("Close this window.  No file%s will be chosen.", plural);
  cancel_button.setup("Cancel", stock_picture_named("Cancel"), file_picker_command_cancel, tip.c_str());
  cancel_button.balloon_title = String("Cancel");
  cancel_button.name.assign("CancelButton");
  attach(this, cancel_button);
  attach(this, tree);
  if (!(picker_flags & file_picker_no_network))
    tree.feature_button_add("Network", file_picker_command_network, "Search for all network drives.", 0,
                            stock_picture_named("Network"));
  attach(this, splitter);
  // The constructor made the table for single rows, because the flags are not known until setup;
  // the mode is changed here.
  if (several) table.multi_row_selection_mode_set();
  attach(this, table);
  table.column_widths_from_ratios(0);
  attach(this, status);
  // Loaded before the date title is set, since the stored UTC choice decides that title.
  settings_exchange_now(true);
  date_title_update();
  layout_invalidate();
}

bool FilePicker::setup(WindowBase* parent, String& path, const String& title_w, uint32_t flags, Picture* icon) {
  caller_path = &path;
  // The pending bit is internal. If a caller's value let it in, list_fill would take a fill as
  // already posted and the table would stay empty.
  picker_flags = flags & ~file_picker_fill_pending;
  result = 0;
  if (parent && is_alive(parent)) owner_set(parent->owner_outermost());
  if (icon) icon_set(icon);
  if (!title_w.is_empty())
    caption_set_w(title_w.c_str_w());
  else
    caption_set(multiple() ? "Choose Files" : "Choose File");
  if (!create_with_style(file_picker_style) || !hwnd) return false;
  build();
  if (!hwnd) return false;
  show(true);
  activate();
  // The columns share the table's width once it has one (unless the saved
  // widths came back).
  arrange();
  if (!(table.table_flags & TABLE_WIDTHS_RESTORED)) table.column_widths_from_ratios(0);
  String start_w = (picker_flags & file_picker_wide_path) ? path : path_to_wide(path);
  if (!start_w.is_empty() && !start_w.ends_with_w(L"\\")) {
    // In single mode "C:\data\a.txt" leaves "a.txt" here before the folder is selected, so that
    // rows_fill can look for its row.
    if (!multiple()) current_name_w = path_name_part_w(start_w);
    tree.folder_select_w(start_w, file_picker_select_flags, tree_change_plain);
    if (!hwnd || !is_alive(this)) return false;
  }
  // Without a selected folder this puts the caller's own path in the edit box.
  current_path_refresh();
  return hwnd != nullptr;
}

bool FilePicker::run_loop() {
  if (!hwnd) return result != 0;
  control_focus(&tree);
  if (run_start) run_start(*this);
  // run_start may already have accepted or closed the window; the loop is then skipped and result
  // still gives the answer.
  if (hwnd && is_alive(this)) message_loop();
  return result != 0;
}

int FilePicker::arrange() {
  if (!hwnd) return 0;
  ArrangeList list;
  list.add(&path_label, arrange_new_row | arrange_fixed | arrange_centre_vertical);
  list.add(&path_box, 0);
  list.add(&accept_button, arrange_fixed);
  list.add(&cancel_button, arrange_fixed);
  list.add(&tree, arrange_new_row | arrange_fills_height);
  list.add(&splitter, 0);
  list.add(&table, arrange_fills_height);
  list.add(&status, arrange_new_row);
  return controls_arrange_list(0, list);
}

// ---- the file list ----

String FilePicker::folder_w() const { return tree.current ? tree.branch_path_w() : String(); }

// First half of a fill: the folder is read into files, with no rows made yet. Without a folder the
// table and the status stay empty and nothing is posted.
void FilePicker::list_fill() {
  BusyCursor busy;
  busy.begin();
  table.rows_clear();
  files.clear();
  status.text_set("");
  String folder = folder_w();
  if (folder.is_empty()) return;
  String pattern = folder;
  // "C:\data" needs the backslash and "C:\" has it, giving "C:\data\*.*" and "C:\*.*". On Windows
  // *.* also matches names without a dot.
  if (!pattern.ends_with_w(L"\\")) pattern.append_wchar(L'\\');
  pattern.append_w(L"*.*");
  FolderScanner scanner;
  scanner.utc_times = utc_in_use();
  FileInfoW entry;
  for (bool more = scanner.find_first_w(pattern, entry); more; more = scanner.find_next_w(entry)) {
    if (entry.is_folder() || entry.name.equals_w(L".") || entry.name.equals_w(L"..")) continue;
    files.push_back(entry);
  }
  // Several calls before the posted command runs share one fill. That is enough, because rows_fill
  // reads files when it runs and so shows the latest scan.
  if (!(picker_flags & file_picker_fill_pending)) {
    picker_flags |= file_picker_fill_pending;
    command_post(file_picker_command_fill);
  }
}

void FilePicker::rows_fill() {
  // Cleared first, so that a list_fill from here on can post a new command.
  picker_flags &= ~file_picker_fill_pending;
  table.rows_clear();
  int64_t total = 0;
  const int count = static_cast<int>(files.size());
  // Without files, first is -1 and the loop is skipped; the same test stops it when the rows could
  // not be added.
  int first = count > 0 ? table.add_rows(count, 0) : -1;
  for (int i = 0; i < count && first >= 0; ++i) {
    const FileInfoW& f = files[static_cast<size_t>(i)];
    const int row = first + i;
    table.cell_text_w_set(row, file_column_name, f.name);
    table.cell_text_w_set(row, file_column_type, file_type_description(path_extension_w(f.name)));
    String size = String::from_uint64(f.size);
    size.group_thousands(true);
    table.cell_text_set(row, file_column_size, size);
    table.cell_text_set(row, file_column_date, f.modified.to_text());
    table.row_data_set(row, i);
    total += static_cast<int64_t>(f.size);
  }
  // Sorted before the search below, so that the scroll goes to the row's final place.
  table.sort(0);
  // The name is kept after a match, so a later fill, such as the one after a UTC switch, focuses
  // that file again.
  if (!current_name_w.is_empty()) {
    for (int row = 0; row < table.row_count(); ++row) {
      if (row_name_w(row).compare_w(current_name_w, false) != 0) continue;
      table.focus_cell_set(row, file_column_name, 0);
      // In multiple mode focus alone is no choice: selected_names tests the selected state there.
      if (multiple()) table.row_selected_set(row, true, 0);
      table.scroll_to_row(row, 0);
      break;
    }
  }
  status.text_set(file_count_status(count, total).c_str());
  current_path_refresh();
}

String FilePicker::row_name_w(int row) { return table.cell_text_w(row, file_column_name); }

std::vector<String> FilePicker::selected_names() const {
  auto& t = const_cast<FileTable&>(table);
  std::vector<String> names;
  for (int position = 0; position < t.row_count(); ++position) {
    // Walking positions instead of row numbers gives the names in the order shown after sorting.
    const int row = t.row_at_position(position);
    const bool chosen = multiple() ? t.is_row_selected(row) : row == t.focus_row_get();
    if (chosen && t.is_valid_row(row)) names.push_back(t.cell_text_w(row, file_column_name));
  }
  return names;
}

// ---- the current path ----

void FilePicker::current_path_refresh() {
  String folder = folder_w();
  String text;
  if (folder.is_empty()) {
    // The caller's path is converted unless it is already UTF-16; a null caller_path gives an
    // empty text.
    text = (picker_flags & file_picker_wide_path) || !caller_path ? (caller_path ? *caller_path : String())
                                                                  : path_to_wide(*caller_path);
  } else {
    // The folder is written once, as in "C:\data\a.txt;b.txt". This form is for display:
    // accept_text_w builds the full paths anew from the checked rows.
    text = folder;
    if (!text.ends_with_w(L"\\")) text.append_wchar(L'\\');
    std::vector<String> names = selected_names();
    for (size_t i = 0; i < names.size(); ++i) {
      if (multiple() && i > 0) text.append_wchar(L';');
      text.append_w(names[i].c_str_w(), names[i].length_w());
      if (!multiple()) break;
    }
  }
  path_box.text_set_w(text.c_str_w());
  states_update();
}

void FilePicker::states_update() { accept_button.enable(table.any_row_selected()); }

void FilePicker::date_title_update() { table.date_title_set(utc_in_use()); }

// ---- Accept ----

String FilePicker::accept_text_w() {
  String text;
  if (multiple()) {
    String folder = folder_w();
    if (!folder.is_empty() && !folder.ends_with_w(L"\\")) folder.append_wchar(L'\\');
    for (const String& name : selected_names()) {
      text.append_w(folder.c_str_w(), folder.length_w());
      text.append_w(name.c_str_w(), name.length_w());
      text.append_w(L"\r\n");
    }
  }
  // Single mode comes here every time, so a path typed over the shown one is what gets accepted.
  if (text.is_empty()) text = path_box.text_w();
  return text;
}

void FilePicker::accept() {
  String text = accept_text_w();
  // Only spaces and tabs go, so the CR LF after the last file stays in multiple mode.
  trim_blanks_w(text);
  if (caller_path) *caller_path = (picker_flags & file_picker_wide_path) ? text : path_from_wide(text);
  // Set before the close, because run_loop reads it after the message loop ends.
  result = 1;
  close(close_no_ask);
}

// ---- settings ----

void FilePicker::settings_exchange_now(bool load) {
  INI_SettingsStore store;
  store.set_path(file_picker_settings_section);
  store.writing = !load;
  state_exchange(store, state_store_as_is);
  // With forced UTC the stored choice is neither read nor overwritten.
  if (!(picker_flags & file_picker_utc_always)) store.exchange_bool("UTC", &utc);
}

void FilePicker::closing_hook() {
  FormWindow::closing_hook();
  settings_exchange_now(false);
}

// ---- running ----

bool run_file_picker_w(WindowBase* parent, String& path_w, const String& title_w, uint32_t flags, Picture* icon) {
  FilePicker picker;
  if (!picker.setup(parent, path_w, title_w, flags | file_picker_wide_path, icon)) return false;
  return picker.run_loop();
}

bool run_file_picker(WindowBase* parent, String& path, const char* title, uint32_t flags, Picture* icon) {
  FilePicker picker;
  // A null title becomes an empty one, for which setup picks the default caption.
  String title_w = path_to_wide(title ? title : "");
  if (!picker.setup(parent, path, title_w, flags & ~file_picker_wide_path, icon)) return false;
  return picker.run_loop();
}

bool file_picker_hook(WindowBase* parent, bool multiple, const String& caption_w, String& paths_w) {
  // The picker works on a copy, so a cancel leaves paths_w as it was.
  String chosen = paths_w;
  if (!run_file_picker_w(parent, chosen, caption_w, multiple ? static_cast<uint32_t>(file_picker_multiple) : 0u, nullptr)) return false;
  paths_w = chosen;
  return true;
}
