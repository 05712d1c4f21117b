// FilePicker (file_picker.h): the context menus and what they run:
// creating and deleting folders, copying the file list, checking every
// row, the network search and Universal time; and the command routing.
#include "qx/forms/file_picker.h"

#include "qx/forms/input_dialog.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/clipboard.h"
#include "qx/system/folders.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/sound.h"
#include "qx/system/system_errors.h"
#include "qx/window/menu.h"
#include "qx/window/stock_pictures.h"

namespace {

// Turns menu picks, button presses and control events into work on the picker's tree, table and
// clipboard. Commands from controls enter through command_hook, which posts them; on_command later
// runs the matching action. The actions share one pattern: they note what they act on, ask the
// user or call something that may run messages, then check that the window still lives before
// touching members. Tree and table events take a shorter way, refreshing the file list or the edit
// box directly after the base class has had its turn.
constexpr const char* delete_permanently_tip =
    "Check this box to delete the files and folders permanently.  They are not moved to the Recycle Bin.";
constexpr const char* copy_list_question =
    "This tool will copy the names of all selected files to the clipboard (one filename per "
    "line).\r\n\r\nDo you want to include the full path to each file?";

// The new folder's name: the prompt (UTF-16 answer); false when cancelled.
bool folder_name_ask(FilePicker& picker, String& name_w) {
  // A set folder_name_prompt replaces the dialog entirely, and its false counts as a cancel.
  if (FilePicker::folder_name_prompt) return FilePicker::folder_name_prompt(picker, name_w);
  return prompt_for_text(&picker, "Please enter the name of the new folder:", "Create Folder", name_w,
                         file_picker_folder_name_max, file_picker_prompt_flags);
}

}  // namespace

// ---- creating and deleting folders ----

void FilePicker::folder_create() {
  TreeControlBranch* parent = tree.current;
  if (!parent) {
    sound_play_error();
    return;
  }
  const String folder = tree.branch_path_of(parent);
  // The serial and the branch pointer are noted together before the question; both are compared
  // afterwards, so parent is not used on a tree that has changed meanwhile.
  const int32_t tree_serial = tree.serial;
  String name_w;
  if (!folder_name_ask(*this, name_w)) return;
  // The question pumped messages: the window and the branch must still be
  // the ones asked about.
  if (!is_alive(this) || !hwnd || !control_is_alive(&tree) || tree.serial != tree_serial || tree.current != parent)
    return;
  String path = folder;
  // Joined before the name is checked, because the failure message shows the full path for a
  // refused name too.
  path_append_w(path, name_w);
  SetLastError(0);
  bool made = false;
  // Stays in place when the name is refused and create_folder_w is never called, so the message
  // still has a cause to show.
  DWORD error = ERROR_INVALID_NAME;
  if (folder_name_is_valid_w(name_w)) {
    made = create_folder_w(path);
    // Read at once, before the message is built, since later calls could replace the thread's last
    // error.
    error = GetLastError();
  }
  if (!made) {
    String message;
    message.format_set("Failed to create directory:\r\n%s\r\n\r\n%s", path_from_wide(path).c_str(),
                       system_error_text(error).c_str());
    WindowBase::error_show(this, message.c_str(), "Error");
    return;
  }
  // The tree is extended by hand with the one new branch. A null result just skips the new layout;
  // the folder on disk stays.
  TreeControlBranch* added = tree.branch_add_w(name_w, parent, 0, nullptr);
  if (added) tree.layout_invalidate();
}

void FilePicker::folder_delete() {
  TreeControlBranch* branch = tree.current;
  // A drive or a network root is never offered for deletion.
  if (!branch || tree.is_root_branch(branch) || tree.network_record(branch)) {
    sound_play_error();
    return;
  }
  const String path = tree.branch_path_of(branch);
  const int32_t tree_serial = tree.serial;
  uint32_t delete_flags = 0;
  // An empty folder is deleted without a question and with delete_flags at 0. A folder with
  // contents needs a yes, and goes to the recycle bin unless the checkbox was ticked.
  if (!folder_is_empty_w(path)) {
    MessageBoxWindow box;
    box.buttons_yes_no_add();
    bool permanent = false;
    box.checkbox_add("Delete permanently", &permanent, delete_permanently_tip);
    String text;
    text.format_set("Are you sure that you want to delete the directory \"%s\" and all of its contents?",
                    path_from_wide(path).c_str());
    const int answer = message_box_run(box, this, "Delete Folder", text.c_str(), file_picker_delete_box_style);
    // Any answer but the first button, Yes, leaves the folder alone.
    if (answer != box_button_first) return;
    if (!is_alive(this) || !hwnd || !control_is_alive(&tree) || tree.serial != tree_serial ||
        tree.current != branch)
      return;
    if (!permanent) delete_flags |= file_picker_delete_to_bin;
  }
  // Cleared so that the message below cannot show an error left by an earlier call.
  SetLastError(0);
  if (!delete_folder_tree_w(path, delete_flags)) {
    String message("Failed to complete operation.\r\n\r\n");
    message.append(last_error_text());
    WindowBase::error_show(this, message.c_str());
    return;
  }
  // The deletion may have let messages through, so the tree is checked again before the saved
  // branch pointer is used.
  if (!is_alive(this) || !control_is_alive(&tree) || tree.serial != tree_serial) return;
  tree.branch_delete(branch);
}

// ---- the file list ----

void FilePicker::file_list_copy() {
  std::vector<String> names = selected_names();
  // Nothing selected: no question is asked and the clipboard keeps its contents.
  if (names.empty()) return;
  const bool full = ::message_box_yes_no("Copy File List To Clipboard", copy_list_question, 0, this);
  if (!is_alive(this) || !hwnd) return;
  String folder = folder_w();
  if (!folder.is_empty() && !folder.ends_with_w(L"\\")) folder.append_wchar(L'\\');
  String text;
  for (const String& name : names) {
    // With full paths a line reads "C:\data\a.txt", otherwise "a.txt"; each line, the last one
    // included, ends in CR LF.
    if (full) text.append_w(folder.c_str_w(), folder.length_w());
    text.append_w(name.c_str_w(), name.length_w());
    text.append_w(L"\r\n");
  }
  clipboard_set_text_w(text, 0);
}

void FilePicker::check_all(bool checked) {
  if (!multiple()) return;
  for (int position = 0; position < table.row_count(); ++position) {
    const int row = table.row_at_position(position);
    // Hidden rows keep their state, so "Select all files" reaches only the rows the user can see.
    if (table.is_valid_row(row) && !table.is_row_hidden(row)) table.row_selected_set(row, checked, 0);
  }
  current_path_refresh();
}

void FilePicker::network_search() {
  if (picker_flags & file_picker_no_network) return;
  const bool found = tree.browse_network(true);
  if (!is_alive(this) || !hwnd) return;
  // Set whether or not a drive was found: the search runs once per window, and the test at the top
  // turns away a command that arrives later.
  picker_flags |= file_picker_no_network;
  // Index 0 is the Network button, the one feature button that build adds.
  if (tree.feature_buttons.count > 0) tree.feature_button_remove(0);
  if (found) tree.scroll_to_bottom();
  layout_invalidate();
}

void FilePicker::utc_toggle() {
  utc = !utc;
  date_title_update();
  // The rows hold finished date texts, so the folder is scanned again with the new setting; the
  // rows come back with the posted fill.
  list_fill();
  current_path_refresh();
}

// ---- menus ----

void FilePicker::branch_menu_hook(Control* tree_control, ControlArg branch, Menu& menu) {
  FormWindow::branch_menu_hook(tree_control, branch, menu);
  // Other trees get just the base class's items, and without a current branch the two commands
  // would have nothing to act on.
  if (tree_control != &tree || !tree.current) return;
  menu.item_add("Create folder", file_picker_command_create_folder, stock_picture_named("Create Folder"));
  menu.item_add("Delete folder", file_picker_command_delete_folder, stock_picture_named("Delete"));
}

void FilePicker::table_menu_hook_begin(Control* table_control) {
  FormWindow::table_menu_hook_begin(table_control);
  if (table_control != &table) return;
  if (table.any_row_selected()) table.menu.item_add("Copy file list to clipboard", file_picker_command_copy_list);
  if (!multiple()) return;
  if (table.any_row_selected()) table.menu.item_add("Deselect all files", file_picker_command_deselect_all);
  // Offered while at least one row is still unchecked, so both items can appear together when only
  // some rows are checked.
  if (table.row_count() > 0 && !table.all_rows_selected_as(true))
    table.menu.item_add("Select all files", file_picker_command_select_all);
}

void FilePicker::context_menu_end_hook(Control* control, Menu& menu) {
  FormWindow::context_menu_end_hook(control, menu);
  if (picker_flags & file_picker_utc_always) return;
  // The item may come back null, in which case there is no check mark to set.
  if (MenuOption* option = menu.check_item_add("Universal time", file_picker_command_utc, 0u))
    option->check_set(utc);
}

// ---- events ----

bool FilePicker::branch_change_notify_hook(Control* tree_control, int code, ControlArg branch,
                                           uint32_t select_flags) {
  const bool taken = FormWindow::branch_change_notify_hook(tree_control, code, branch, select_flags);
  if (tree_control == &tree) {
    list_fill();
    // The refresh empties the edit box of the old folder's names at once, without waiting for the
    // posted fill.
    if (is_alive(this)) current_path_refresh();
  }
  return taken;
}

void FilePicker::focus_cell_changed(Control* table_control, int row, int column, bool entering) {
  FormWindow::focus_cell_changed(table_control, row, column, entering);
  // In multiple mode moving the focus chooses nothing; row_selection_changed does the refresh
  // there.
  if (table_control == &table && !multiple()) current_path_refresh();
}

bool FilePicker::row_selection_changed(Control* table_control, int row, int column, int state) {
  const bool taken = FormWindow::row_selection_changed(table_control, row, column, state);
  if (table_control == &table) current_path_refresh();
  return taken;
}

bool FilePicker::cell_double_click_hook(Control* table_control, int row, int column) {
  if (table_control != &table) return FormWindow::cell_double_click_hook(table_control, row, column);
  // Only a single choice is accepted by a double click.
  if (!multiple() && table.is_valid_row(row)) accept();
  // A double click on this table is taken even when it accepts nothing, so the base class does not
  // act on it.
  return true;
}

// ---- commands ----

bool FilePicker::command_hook(Control* control, int command) {
  switch (command) {
    case file_picker_command_accept:
    case file_picker_command_cancel:
    case file_picker_command_delete_folder:
    case file_picker_command_create_folder:
    case file_picker_command_deselect_all:
    case file_picker_command_select_all:
    case file_picker_command_copy_list:
    case file_picker_command_network:
    case file_picker_command_utc:
      // Posted rather than run, so the control's own call has returned before an action closes the
      // window or removes the button that was pressed.
      command_post(command);
      return true;
    default:
      return FormWindow::command_hook(control, command);
  }
}

bool FilePicker::on_command(int id, LPARAM source) {
  switch (id) {
    case file_picker_command_accept:
      // Tested again here, because the selection may have changed between the press and the posted
      // command.
      if (table.any_row_selected()) accept();
      return true;
    case file_picker_command_cancel:
      close(close_no_ask);
      return true;
    case file_picker_command_delete_folder: folder_delete(); return true;
    case file_picker_command_create_folder: folder_create(); return true;
    case file_picker_command_deselect_all: check_all(false); return true;
    case file_picker_command_select_all: check_all(true); return true;
    case file_picker_command_copy_list: file_list_copy(); return true;
    case file_picker_command_network: network_search(); return true;
    // Posted by list_fill itself, which is why command_hook does not list it.
    case file_picker_command_fill: rows_fill(); return true;
    case file_picker_command_utc:
      if (!(picker_flags & file_picker_utc_always)) utc_toggle();
      return true;
    default:
      return FormWindow::on_command(id, source);
  }
}
