// FilePicker: the framework's own file-selection window ("Choose File",
// or "Choose Files" when several may be chosen): the current file path in
// an edit box with Accept and Cancel, a folder tree (FolderTree) beside the
// selected folder's files in a table (FileTable), and a status line. The
// window also creates and deletes folders, copies the names of the
// selected files to the clipboard, shows times as local time or UTC and
// searches the network. run_file_picker opens it; the caller's path holds
// the choice only after Accept. Settings: section "FilePicker".
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/controls/button.h"
#include "qx/controls/form_window.h"
#include "qx/controls/slider.h"
#include "qx/core/string.h"
#include "qx/forms/folder_tree.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/text_control.h"
#include "qx/system/folder_scan.h"

class Picture;

// Picker flags.
enum FilePickerFlag : uint32_t {
  file_picker_multiple = 0x1,      // several files (checkbox rows)
  file_picker_fill_pending = 0x2,  // (internal) a list fill is posted
  file_picker_no_network = 0x4,    // no network button (also after a search)
  file_picker_utc_always = 0x8,    // times always UTC, no "Universal time" item
  file_picker_wide_path = 0x10,    // the caller's path is UTF-16
};

// Commands of the window.
enum FilePickerCommand : int {
  file_picker_command_accept = 11021,
  file_picker_command_cancel = 11022,
  file_picker_command_delete_folder = 11095,
  file_picker_command_create_folder = 11096,
  file_picker_command_deselect_all = 11152,
  file_picker_command_select_all = 11212,
  file_picker_command_copy_list = 11216,
  file_picker_command_network = 11235,
  file_picker_command_fill = 11332,
  file_picker_command_utc = 11443,
};

constexpr const char* file_picker_settings_section = "FilePicker";
constexpr const char* file_picker_help_topic = "file picker";
constexpr double file_picker_screen_share = 0.8;
// Framework creation style: caption, system menu, boxes, sizable, owned.
constexpr uint32_t file_picker_style = 0x3F;
constexpr double file_picker_splitter_default = 0.4;
// The select flag of the start path (each step announced).
constexpr uint32_t file_picker_select_flags = 512;
// The longest folder name the create prompt takes, and its flags.
constexpr int file_picker_folder_name_max = 0x7FFF;
constexpr uint32_t file_picker_prompt_flags = 128;
// The delete question's box style, and the recycle-bin delete flag.
constexpr uint32_t file_picker_delete_box_style = 0x3000000;
constexpr uint32_t file_picker_delete_to_bin = 128;

// The columns of the file table.
enum FileTableColumn : int {
  file_column_name = 0,
  file_column_type = 1,
  file_column_size = 2,
  file_column_date = 3,
};

// The file list: rows never edited.
class FileTable : public TableControl {
 public:
  explicit FileTable(bool multiple);
  // Every row gone, without asking.
  void rows_clear();
  // "Date (UTC)" or "Date".
  void date_title_set(bool utc);
};

class FilePicker : public FormWindow {
 public:
  FilePicker();
  ~FilePicker() override;

  // Stores path and flags; owner, icon, caption; builds and shows the
  // window; selects the start path. False when no window could be made.
  bool setup(WindowBase* parent, String& path, const String& title_w, uint32_t flags, Picture* icon);
  // The modal loop; true after Accept (the path then holds the choice).
  bool run_loop();

  // ---- what the window shows ----
  bool multiple() const { return (picker_flags & file_picker_multiple) != 0; }
  bool utc_in_use() const { return utc || (picker_flags & file_picker_utc_always); }
  // The selected folder (UTF-16, no trailing backslash except a drive's);
  // empty without one.
  String folder_w() const;
  // Fills the file list for the selected folder (the rows follow by the
  // posted fill command).
  void list_fill();
  // The rows of the file list (the posted fill).
  void rows_fill();
  // The edit box from the selection, then the enable states.
  void current_path_refresh();
  void states_update();
  // The result of Accept before trimming: the checked files' full paths
  // (multiple mode), else the edit box's text.
  String accept_text_w();
  void accept();
  void date_title_update();

  // ---- actions (file_picker_actions.cpp) ----
  void folder_create();
  void folder_delete();
  void file_list_copy();
  void check_all(bool checked);
  void network_search();
  void utc_toggle();
  // The file names (UTF-16) of the checked rows (multiple) or the focused
  // row (single), in display order.
  std::vector<String> selected_names() const;

  // ---- window operations ----
  int arrange() override;
  bool on_command(int id, LPARAM source) override;
  bool command_hook(Control* control, int command) override;
  bool branch_change_notify_hook(Control* tree_control, int code, ControlArg branch, uint32_t select_flags) override;
  void branch_menu_hook(Control* tree_control, ControlArg branch, Menu& menu) override;
  void table_menu_hook_begin(Control* table_control) override;
  void context_menu_end_hook(Control* control, Menu& menu) override;
  void focus_cell_changed(Control* table_control, int row, int column, bool entering) override;
  bool row_selection_changed(Control* table_control, int row, int column, int state) override;
  bool cell_double_click_hook(Control* table_control, int row, int column) override;
  void closing_hook() override;

  // Runs once the window is up, before the modal loop (tests drive the
  // window through it); null: nothing.
  static inline void (*run_start)(FilePicker& picker) = nullptr;
  // Asks for a new folder's name (UTF-16) in place of the text prompt
  // (tests); false when cancelled. Null: the prompt.
  static inline bool (*folder_name_prompt)(FilePicker& picker, String& name_w) = nullptr;

  // ---- fields ----
  String* caller_path = nullptr;
  uint32_t picker_flags = 0;
  int32_t result = 0;
  bool utc = false;
  // The name part of the start path: that file's row is selected.
  String current_name_w;
  std::vector<FileInfoW> files;
  TextControl path_label;
  EditboxControl path_box;
  ButtonControl accept_button;
  ButtonControl cancel_button;
  FolderTree tree;
  SliderControl splitter;
  FileTable table;
  TextControl status;

 private:
  void build();
  void settings_exchange_now(bool load);
  // The row's file name (UTF-16).
  String row_name_w(int row);
};

// Runs the picker over the parent: the path (path text; UTF-16 for the _w
// form, which sets file_picker_wide_path) is where it starts and, after
// Accept (true), the choice; title empty: "Choose File(s)"; icon null: the
// folder picture.
bool run_file_picker(WindowBase* parent, String& path, const char* title, uint32_t flags, Picture* icon);
bool run_file_picker_w(WindowBase* parent, String& path_w, const String& title_w, uint32_t flags, Picture* icon);

// The ChooserHooks entry: in paths_w the start folder, out the chosen
// files (UTF-16, each followed by CR LF in multiple mode).
bool file_picker_hook(WindowBase* parent, bool multiple, const String& caption_w, String& paths_w);

// ---- rules the window applies (file_picker_rules.cpp) ----
// A name the create prompt accepts: not blank, not "." or "..", no
// \ / : * ? " < > | and no control character.
bool folder_name_is_valid_w(const String& name_w);
// Blanks (spaces and tabs) trimmed at both ends of a UTF-16 text.
void trim_blanks_w(String& text_w);
// "<count> files containing <long size>".
String file_count_status(int64_t count, int64_t total_bytes);
