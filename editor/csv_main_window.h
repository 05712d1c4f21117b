// CSV_MainWindow: the editor's main window, a document window whose
// documents are CSV files, and which takes part in the framework's
// out-of-memory recovery.
//
// It keeps the editor's program settings as fields (each exchanged under
// its settings key by exchange_settings) and two data files in its settings
// folder: the program data file, an XML document holding those settings,
// and the remembered per-file properties. The names of both and of the
// settings folder are virtual, so that the product's window can give its
// own. While it is being created it builds its start page, then loads its
// settings (the document window's commands).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/csv_format.h"
#include "editor/csv_load_file.h"
#include "editor/csv_load_table.h"
#include "editor/csv_load_text.h"
#include "editor/csv_instance.h"
#include "editor/document_window.h"
#include "editor/rfp_file.h"
#include "qx/composite/toolbar.h"
#include "qx/containers/deque.h"
#include "qx/core/memory.h"
#include "qx/core/string.h"
#include "qx/forms/search_replace.h"
#include "qx/window/menu.h"

class ButtonControl;
class ByteSink;
class CheckboxControl;
class CSV_CreateColumnDialog;
class StringStream;
class ComboboxControl;
class HistoryComboboxControl;
class NameValueList;
class ListboxControl;
class SettingsStore;
class TableFilter;
struct CSV_PasteRequest;

// The main window's share of the screen in both directions.
constexpr double main_window_screen_fraction = 0.9;
// Section names of the program data file.
constexpr const char* main_settings_section = "Settings";
constexpr const char* main_window_section = "Window";
constexpr const char* main_toolbar_section = "Toolbar";
constexpr const char* main_controls_section = "Controls";
// The window-state files whose saved position a positions reset removes.
constexpr const char* graph_state_file = "graph.xml";
constexpr const char* preferences_state_file = "preferences.xml";
constexpr const char* window_position_entry = "Window\\WindowPosition";

// ---- commands of the document view ----
constexpr int command_create_column = 16152;
// Create Column's offset: after the last column.
constexpr int column_create_at_end = 999999999;
constexpr int command_warnings_hide = 16163;
constexpr int command_warning_go = 16164;
constexpr int command_warning_dismiss = 16165;
constexpr int command_mode_leave = 16230;
// Bar folder flags of a CSV document.
constexpr uint32_t csv_bar_folder_flags = 12;
// The table's share of the height above the splitter.
constexpr double csv_splitter_default = 0.78;
// The notice's picture leaves this share of the notice free.
constexpr double csv_notice_picture_margin = 0.1;
// The sample file the start page offers on a first run.
constexpr const wchar_t* csv_example_file_name = L"Example.csv";

// ---- undo ----
constexpr int command_undo = 16233;
// Commands whose own records cover the cell edits they make.
constexpr int command_search_column = 11391;
constexpr int command_global_find = 16169;
// The other commands of the global search.
constexpr int command_global_replace = 16170;
constexpr int command_global_next = 16171;
constexpr int command_global_previous = 16209;
// begin_change flag: the table's cell editing stays as it is.
constexpr uint32_t change_keep_editing = 0x10000;
// end_change flags.
enum : uint32_t {
  change_not_modified = 0x1,  // the document is not marked modified
  change_renumber = 0x2,      // the index column renumbered for all rows
  change_keep_cursor = 0x4,   // the saved cursor is not restored
  change_resort = 0x8,        // sorted again when the table has a sort column
  change_keep_editor = 0x10,  // the multiline editor is not reloaded
};
// The end of the change a table operation of its own opened: the table
// placed its cursor itself (a moved row keeps it).
constexpr uint32_t change_table_operation_end = change_renumber | change_keep_cursor;
// The end of a cell swap.
constexpr uint32_t change_swap_end = change_keep_cursor | change_resort;
constexpr const wchar_t* undo_tooltip_none = L"Undo the last change.";
constexpr const wchar_t* undo_tooltip_prefix = L"Undo the last change (";
constexpr const wchar_t* undo_edit_cell = L"Edit Cell";
constexpr const wchar_t* undo_swap_cells = L"Swap Cells";

// ---- require_document flags ----
enum : uint32_t {
  require_focus_cell = 0x01,      // the focus cell is valid
  require_no_selection = 0x02,    // no row is selected
  require_cell_or_rows = 0x04,    // a valid focus cell or selected rows
  require_rows = 0x08,            // at least one row
  require_no_data_column = 0x10,  // the table may have no data column
  require_data_column = 0x20,     // the focused column is a data column
  require_offer_new = 0x40,       // the no-document box offers New File
  require_two_rows = 0x80,        // at least two rows
  require_continue = 0x100,       // go on with a document made from the box
  require_keep_mode = 0x200,      // leave no cell move, copy or swap mode
};

// The index column's flag word and width.
constexpr uint32_t csv_index_column_flags = 0x4121D09;
constexpr double csv_column_width = 1.0;
// Charset 1: the default (the control font's, then the ANSI code page's).
constexpr int32_t charset_default = 1;
// The first Charset menu command.
constexpr int command_charset_first = 15001;
constexpr int command_charset_last = 15100;


// ---- command table, toolbar, accelerators and menus ----
// Commands of the toolbar's filter controls and the menus filled when they
// open (their parent commands).
constexpr int command_filter_enabled = 16172;
constexpr int command_filter_text = 16173;
constexpr int command_filter_settings = 16226;
constexpr int command_menu_row = 16151;
constexpr int command_menu_column = 16175;
constexpr int command_menu_sort = 16219;
constexpr int command_menu_cell = 16220;
constexpr int command_menu_tools = 16234;
constexpr int command_display_warnings = 16180;
constexpr int command_multiline_mode = 16179;
constexpr int command_copy_rows_no_names = 16224;
constexpr int command_warn_too_few = 16225;
constexpr int command_column_no_html = 16218;
constexpr int command_column_no_print = 16227;
constexpr int command_warning_copy_data = 16206;
// "Sort on column": the value of "No sorting".
constexpr int sort_menu_none = -1;
// The filter box: its text limit and remembered entries; FilterWidth's range.
constexpr int filter_text_max = 1000;
constexpr int filter_history_max = 40;
constexpr int32_t filter_width_min = 4;
constexpr int32_t filter_width_max = 80;
// The repeat interval of Move Row Up and Down (ms).
constexpr int32_t move_row_repeat_ms = 100;
// Stock glyphs of Integer/Increment and Integer/Decrement.
constexpr int32_t glyph_integer_increment = 2;
constexpr int32_t glyph_integer_decrement = 3;
// Bits set on the focused editor while the Cell menu collects its entries.
constexpr uint32_t cell_menu_control_flag = 0x10000000;
constexpr uint32_t cell_menu_editor_flag = 0x2;  // the editor's tools in its context menu

// One entry of the toolbar's catalogue.
struct CSV_ToolEntry {
  const char* group;     // the label that starts its group; null inside a group
  int32_t command;
  const char* name;
  const char* caption;   // short label; null: the name
  const char* shortcut;  // null: none
  bool shown;            // on the toolbar by default
  const char* tooltip;
  bool group_end;        // an end-of-group mark follows
};
// The catalogue in toolbar order.
const CSV_ToolEntry* csv_tool_entries(int& count);
// The picture of a catalogue command; null for none.
Picture* csv_command_picture(int32_t command);
// One accelerator of the main window.
struct CSV_Accelerator {
  int32_t key;
  uint32_t modifiers;
  int command;
};
const CSV_Accelerator* csv_accelerators(int& count);

// The main window's toolbar: the filter box's feature button goes to the
// main window, everything else to the toolbar.
class CSV_Toolbar : public Toolbar {
 public:
  bool on_command(int id, LPARAM source) override;
};

class CSV_MainWindow : public DocumentWindow, public MemoryReleaser {
 public:
  CSV_MainWindow();
  ~CSV_MainWindow() override;

  // ---- window operations ----
  // Load (direction 1) or save the data files.
  bool settings_exchange(int direction, int flags) override;
  bool on_command(int id, LPARAM source) override;
  void on_after_create() override;
  // Removes the saved positions of the graph and preferences windows, then
  // the base's reset.
  void position_reset() override;
  // As the program's main window closes: its position and size go into the
  // settings file ("Window", "WindowPos"), every other value there stays.
  void position_save() override;

  // ---- document window operations (stand-ins until loading and saving
  // of CSV documents join the window) ----
  int document_open(const String& path, int flags) override;
  bool document_save_to(const String& path) override;

  // ---- the document view ----
  void create_document_view(int index, DocumentInstance* instance, BarDrawerControl* bar) override;
  int arrange() override;
  void document_remove(int index) override;
  void new_document_created() override;
  void table_event() override;
  // A document about to close or be left leaves its cell mode.
  void document_deactivating() override { mode_leave(); }
  void options_from_document() override;
  void history_changed() override;
  void document_open_request(const String& text_w) override;
  // The open-file text: the path, CR LF, then the options text; no CR LF:
  // the whole text is the path.
  virtual bool open_file(const wchar_t* text);
  // Loads a file into a new document with the options (updated by the
  // load); true when a document was made.
  bool load_file(CSV_FormatOptions& options, const wchar_t* caption);
  void reopen_document(const String& path);
  // The window's lines of debug information: the current document's last
  // load and save times.
  void debug_info_append(String& out);
  // Where the mode notice's picture goes inside the notice's area.
  static Rect notice_picture_rect(const Rect& area, Picture& picture);

  // ---- documents ----
  CSV_Instance* current_document() const;
  CSV_TableControl* current_table() const;
  // The document of a table; null when the table is none of them.
  CSV_Instance* document_of_table(const TableControl* table) const;
  int column_count() const;
  int row_count() const;
  bool is_unicode() const;

  // ---- the command guard and the table helpers ----
  // True when the command must stop (the user was told why).
  bool require_document(uint32_t flags, const wchar_t* title, Picture* icon);
  bool focus_cell_valid(int& row, int& column) const;
  void focus_cell_set(int row, int column);
  bool column_valid(int column) const;
  int header_column() const;
  void command_rows(Throng<int32_t>& rows, bool only_selected) const;
  void cell_text_set(int row, int column, const String* text);
  void combo_fill_columns(ComboboxControl& combo, bool include_index);
  void listbox_fill_columns(ListboxControl& list, bool include_index);
  void automatic_column_name(int index, String& name) const;
  void relabel_unnamed_columns();
  void renumber_rows(int first, int last);
  void add_index_column();
  void index_column_visibility_apply();
  int32_t charset() const;
  int32_t charset_code_page() const;
  void charset_set(int32_t value);
  // A command of the Charset menu (15001 + the place of an offered
  // character set): true when it chose one; false for a number beyond the
  // offered sets and for other commands.
  bool charset_command(int command);
  // The character set and the fixed pitch on every document's controls.
  void charset_apply_all();
  // A reloaded control-font character set applies to every document.
  void on_settings_notify(WPARAM code, LPARAM argument) override;
  void relayout();
  // Leaves a cell move, copy or swap mode (cell_mode_leave).
  virtual void mode_leave();

  // ---- undo records and the change protocol (csv_change.cpp) ----
  // Opens a change on the current document; answers the new record when a
  // description is given.
  CSV_UndoList* begin_change(uint32_t flags, const wchar_t* description);
  CSV_UndoList* push_undo(const wchar_t* description);
  void end_change(uint32_t flags);
  void end_change_at(int row, int column, uint32_t flags);
  // The current document's newest record; null without one.
  CSV_UndoList* newest_record() const;
  void record_cell(int row, int column);
  void record_column_cells(int column);
  void record_row_cells(int row);
  void record_column_removal(int column);
  // A committed cell edit; not while a command covering its edits runs.
  void record_cell_edit(int row, int column, const String& old_text);
  void drop_newest_record();
  void drop_empty_newest_record();
  void drop_newest_entry();
  void clear_undo();
  void undo();
  void update_undo_tooltip();
  // The Undo item of the Tools menu ("Undo <description>\tCtrl+Shift+Z").
  String undo_menu_text() const;
  // Whether Undo can run (the idle update of its command).
  bool undo_available() const;
  // Switches the current document's cell storage for a code page.
  void code_page_set(int32_t code_page);
  // The table's notifications: a cell edited in place, an operation of
  // its own begun or ended, two cells swapped.
  void table_cell_edited(TableControl* table, int row, int column, const String& old_text);
  void table_operation_begun(TableControl* table);
  void table_operation_ended(TableControl* table);
  void table_cells_swapped(TableControl* table, int row1, int column1, int row2, int column2);
  // A cell edited in place, passed to table_cell_edited.
  void cell_edited(Control* table, int row, int column, const String& old_text) override;
  // The Undo toolbar item's text (UTF-16).
  String undo_tooltip;

  // ---- saving (csv_save_file.cpp) ----
  // Saves the current document to the path; false when none is open or
  // the save failed.
  bool save_file(const String& path);

  // ---- edit modes, the multiline editor and small commands ----
  // Switches the current document to a mode (csv_mode_*): the old mode is
  // left, the layout follows, the new mode is entered. Nothing without a
  // document or for the mode it is in; the multiline editor needs a focus
  // cell inside the table.
  void edit_mode_set(int32_t mode);
  // The multiline editor when the document is not in it, else the table.
  void toggle_multiline_editor();
  bool is_multiline_mode() const;
  // The editor of the mode: the table's in-cell editor (null while the
  // table does not edit), the multiline editor, or null in the cell modes.
  Control* active_editor() const;
  // Focuses the mode's editor; in the table, a focus cell without an open
  // editor starts editing.
  void focus_active_editor();
  // The text being edited goes into its cell (the multiline editor keeps
  // its highlight).
  void commit_pending_edit();
  // Commits and ends the editing of the mode; the multiline editor is
  // cleared with the table's focus cell.
  void end_editing();
  // Clears the table's focus cell, then disables and empties the editor.
  void editor_clear();
  // The multiline editor takes the table's focus cell (mode 1 only, not
  // while editor_updating): disabled and empty outside the data cells.
  void editor_load();
  // The multiline editor's text into its cell: a different text is stored,
  // recorded as "Edit Cell" and marks the document modified.
  void commit_editor(bool unhighlight);
  // The current document's multiline editor; null without a document.
  EditboxControl* multiline_editor() const;
  bool has_no_column_names() const;
  // The multiline editor in step with the table cursor: the focus leaving
  // a cell of the current document's table commits it, the focus arriving
  // loads the editor (see the .cpp for the change-pending rule).
  void cursor_leaving(TableControl* table);
  void cursor_arrived(TableControl* table);
  // A click on a cell of the table in a cell move, copy or swap mode: the
  // first picks the source, the second moves, copies or swaps. True when
  // the click was taken.
  bool cell_mode_click(TableControl* table, int row, int column);
  // Before the table marks a cell: the pending edit is committed (the
  // multiline editor is emptied as well).
  void cell_mark_prepare(TableControl* table);
  // The table's notifications that keep the multiline editor in step and
  // take the clicks of the cell modes (for the current document's table).
  bool cell_edit_query(Control* table, int row, int column, bool entering) override;
  void focus_cell_changed(Control* table, int row, int column, bool entering) override;
  bool cell_click_query(Control* table, int row, int column, const Point& p) override;
  // The commands of the modes, the editor and the small commands (a part
  // of dispatch); false for any other number.
  bool dispatch_edit_modes(int id);
  // Every open document's file opened again without sharing (LockFile on)
  // or closed (off); then the settings are saved and broadcast.
  void lock_reapply();
  // The current document's folder in the shell (LastDirectory without a
  // document); a missing folder is offered to be made.
  void explore_folder();
  // The column-header menu's switches on its column: left out of the HTML
  // export, left out of printing.
  void toggle_no_html_export();
  void toggle_no_print();
  void jump_to_row();
  // The window's help file at a topic.
  void menu_help(const char* topic);
  // The hooks of a document table's column tools: before a tool changes
  // column c of the current document the change opens with the tool's
  // description and records the column; afterwards it closes, the
  // document modified unless nothing changed.
  void column_tool_begin(TableControl* table, int column, const char* description);
  void column_tool_end(TableControl* table, int changed);
  // Before the current document closes: its pending edit is committed,
  // then its modified state answers whether to ask about saving.
  bool document_modified_query() override;
  // The Preferences dialog; true when it ended with OK (the settings then
  // apply to every document and are saved and broadcast).
  bool run_preferences();
  // Applies the table preferences to every document after they changed.
  void preferences_apply();
  // The Preferences dialog's own state file (position and controls).
  String preferences_state_path();

  // ---- dispatcher, keys and table notifications ----
  // (csv_main_window_dispatch.cpp, csv_main_window_keys.cpp,
  // csv_main_window_notify.cpp)
  // Commands the dispatcher runs itself.
  static constexpr int command_explore_settings = 11102;
  static constexpr int command_move_row_up = 11299;
  static constexpr int command_move_row_down = 11300;
  static constexpr int command_toolbar_customize = 11367;
  static constexpr int command_print = 11467;
  static constexpr int command_start_open = 12946;
  static constexpr int command_start_search = 16176;
  static constexpr int command_column_search = 16181;
  static constexpr int command_column_search_next = 16182;
  static constexpr int command_graph = 16214;
  // The title of the import's document guard.
  static constexpr const wchar_t* import_title = L"Import From CSV File";
  static constexpr const wchar_t* drop_one_file_text = L"Only one file can be dropped on the table.";

  // The command operation: a command that waits for a running load, the
  // editor's own commands, the current document's focused control, then
  // the document window (which ends in the standard window commands).
  // Runs one of the editor's own commands; false when the number is none
  // of them.
  bool dispatch(int id);
  // The control of the current document that takes the commands nobody
  // else took: the in-cell editor while a cell is edited (table mode), the
  // multiline editor in its mode; none in the cell modes.
  Control* document_focus_control() const;
  // The start page's selection before Print, Search and Graph: true when
  // opening the selection failed, and the command stops.
  bool start_page_selection_failed();
  // The toolbar's parts the dispatcher needs: its customisation dialog
  // (true when accepted; the dialog the toolbar's seam installs, over this
  // window) and ticking its "Filter:" checkbox (false when there is none).
  // Without a toolbar both do nothing.
  bool toolbar_customize_run();
  virtual bool filter_enabled_tick();

  // Keys no control took.
  bool on_key(int key, int flags) override;
  // Keys pressed in the current document's table or multiline editor.
  bool control_key_hook(Control* control, int key, int modifiers) override;
  // A key's command: true when some handler took it.
  bool key_command(int command);
  // The table cursor one step in a direction (TABLE_MOVE_*), repainted at
  // once.
  void cursor_step(int direction);

  // The table's notifications; each answers only for the current
  // document's table.
  // The current document's table when the control is it, else null.
  CSV_TableControl* notifying_table(const Control* control) const;
  bool files_drop_before(Control* control, DropRecord& record, Vector<String>& names_w) override;
  bool csv_export_hook(Control* table, uint32_t& field_flags, int& encoding, int separator,
                       const String& line_end) override;
  void rows_deleted(Control* table, int first, int last) override;
  bool import_command_hook(Control* table) override;
  bool import_hook(Control* table, const String& path_w, int64_t file_size, uint32_t& import_flags,
                   int& code_page) override;
  void row_moved(Control* table, int from, int to) override;
  // How the current document writes rows as CSV text in a table encoding
  // (TABLE_CSV_*): the writer flags, the separator and the newline, both
  // as the bytes of that encoding.
  struct CSV_WriteParameters {
    uint32_t flags = 0;
    String separator;
    String newline;
  };
  bool csv_write_parameters(const Control* table, int encoding, CSV_WriteParameters& out) const;
  // A warning text beginning with "Row <number>" with the number of the
  // (0-based) row; other texts unchanged. UTF-16 texts.
  static String warning_text_renumbered(const String& text_w, int row);
  // Commands that came while a load ran; posted again when it ends.
  std::vector<int> loads_deferred_commands;

  // ---- out-of-memory recovery ----
  // Trims the first document (in bar order) with more than one record to
  // its newest.
  bool release() override;

  // ---- the window's own virtual operations ----
  // The start page, a re-layout, then the document window's commands
  // (which load the settings).
  virtual void create_commands();
  virtual void exchange_settings(SettingsStore& store, int flags);
  // The folder of the data files (path text): the framework's per-user
  // settings folder.
  virtual String settings_folder();
  virtual String settings_file_path();
  virtual String remembered_properties_path();

  // Creates the Win32 window with the creation flags (building the
  // commands and loading the settings meanwhile), names it, then makes the
  // document bar; false when the window could not be made.
  using WindowBase::create_window;
  bool create_window(const wchar_t* name, uint32_t creation_flags);
  // Loads (true) or saves the program data file and the remembered
  // properties; false only when the settings file path is empty.
  bool data_exchange(bool load, int flags);
  // The start page for CSV files with the program picture.
  void build_recent_panel();
  // Opens a path with the options: the remembered properties of the file
  // fill the options the request left at their defaults; true when a
  // document was made.
  bool open_with_remembered_properties(CSV_FormatOptions& options);

  // ---- loading and the remembered properties (csv_main_window_load.cpp) ----
  // The properties remembered for a path, without changing their order;
  // false when there are none or they do not parse.
  bool remembered_properties_find(const String& path, NameValueList& out);
  // Remembers the current document's properties under the path (saving
  // calls it); nothing for an empty path or without a document.
  void save_file_properties(const String& path);
  // Open requests and change checks that came while a load ran wait for
  // its end.
  LRESULT on_string_message_w(WPARAM wparam, const String& text) override;
  void command_ended(int command) override;
  // True when the command waits for the running load.
  bool load_defers_command(int id);
  // Where the settings say so after loading: the toolbar's state and a
  // re-layout.
  void loaded_settings_apply();

  // ---- fields, in the order the settings table gives them ----
  bool toolbar_shown = true;
  bool shift_left = true;
  bool combine_always_separate = false;
  int32_t trim_leading = 1;
  int32_t trim_trailing = 1;
  bool trim_reduce = false;
  bool first_run = false;
  int32_t default_charset = 1;
  RememberedProperties remembered_properties;
  String combine_separator;
  int32_t paste_rows_location = 1;
  int32_t scope = 1;
  String export_html_path;  // UTF-16
  bool export_html_to_clipboard = true;
  int32_t split_where = 0;
  String split_separator;  // UTF-16
  CSV_FormatOptions default_options;
  int32_t alternating_rows = 1;
  int32_t row_dividers = 1;
  int32_t table_font_size = 0;
  int32_t filter_mode = 1;
  bool filter_case_sensitive = false;
  bool filter_whole_words = false;
  int32_t filter_width = 23;
  bool warn_too_few = true;
  bool copy_rows_no_names = false;
  bool fixed_pitch = false;
  int32_t pref_code_page = 0;
  bool pref_no_column_names = false;
  bool pref_backslash_escape = false;
  bool pref_ignore_comments = false;
  bool pref_delimit_all = false;
  bool pref_trim_cells = true;
  // Destructive Paste: the clipboard holds no column names (the dialog's
  // "Clipboard contains column names" left unchecked); kept as "DPNCN".
  bool pref_dpncn = true;
  bool new_file_launches_properties = true;
  bool new_file_launches_create_column = true;
  bool hide_index_column = false;
  bool no_confirm_delete_row = false;
  bool backups_enabled = true;
  int32_t unnamed_column_format = 0;
  bool graph_amount1_used = true;
  bool graph_amount2_used = false;
  String graph_amount_w;
  String graph_amount_w2;
  String graph_date;
  String graph_date_w;
  int32_t graph_division = 0;
  int32_t graph_date_format = 1;
  bool graph_title_used = false;
  String graph_title;  // UTF-16
  bool graph_label_x_used = false;
  String graph_label_x;  // UTF-16
  bool graph_label_y1_used = false;
  String graph_label_y1;  // UTF-16
  bool graph_label_y2_used = false;
  String graph_label_y2;  // UTF-16
  int32_t graph_appearance = 1;
  int32_t start_page_picture = -1;
  Deque<Menu> menu_bar;
  Menu* charset_menu = nullptr;
  // The start page's sort flag while the page does not exist yet.
  bool sort_recent_files = false;
  // The documents, in the order of the bar's folders.
  std::vector<std::unique_ptr<CSV_Instance>> csv_documents;
  // Loads running (a load may run inside another's message pump) and what
  // waits for their end.
  int loads_running = 0;
  std::vector<String> loads_deferred_requests;
  bool loads_deferred_change_check = false;

  // ---- command table, toolbar, accelerators and menus ----
  // Steps of create_commands.
  void start_buttons_create();
  void toolbar_create();
  void toolbar_entries_add();
  void filter_controls_add();
  void accelerators_add();
  // The menu bar (File, Options, Cell, Column, Row, Table, Tools, then the
  // Interface and Window menus).
  virtual void build_menus();
  virtual void file_menu_build();
  // The product adds its own File items before "Exit".
  virtual void file_menu_extend(Menu& menu) {}
  void on_menu_open(Menu* menu) override;
  void on_menu_open2(WindowBase* menu_window, Menu* menu) override;
  bool menu_radio_chosen(WindowBase* menu_window, MenuOption* option) override;
  // A menu choice with a value ("Sort on column").
  void menu_value_command(int command, int value);
  void row_menu_fill(Menu& menu);
  void column_menu_fill(Menu& menu);
  void sort_menu_fill(Menu& menu);
  void cell_menu_fill(Menu& menu);
  void tools_menu_fill(Menu& menu);
  // The separator and "Help - <name> menu" item, only with a help file.
  void help_item_add(Menu& menu, const char* text, int command);
  // The current column's own check items (also the header's menu).
  void column_check_items_add(TableControl& table, Menu& menu, int column);
  // The table's column context menu for its context column.
  void column_context_menu_add(TableControl& table, Menu& menu);
  // The warnings list's entries, before the list's own.
  bool context_menu_begin_hook(Control* control, Menu& menu, int x, int y) override;
  // The Charset menu's radio item of the current character set checked.
  void charset_menu_check();
  // The Undo entry: enabled with a record, its tooltip the record's.
  bool idle() override;
  void undo_state_update();
  void toolbar_arrange();
  // After the settings loaded: the filter box's width (FilterWidth clamped).
  void toolbar_settings_apply();
  // The pressed entries of the current document's mode and warnings.
  void toolbar_states_update();
  // After a document closed: "Filter:" unticked, the start page rebuilt.
  void start_page_build() override;
  bool has_help_file();

  // ---- row commands and the row clipboard (csv_row_commands.cpp,
  // csv_row_clipboard.cpp, csv_row_paste.cpp) ----
  // The row commands of the dispatcher; false for any other number.
  bool dispatch_row_commands(int id);
  // Copies the command rows to the clipboard as CSV text (the column names
  // first unless copy_rows_no_names); cut then deletes them without asking,
  // only once the clipboard took the text.
  void cut_or_copy_rows(bool cut);
  // Deletes the command rows as one change (asking unless cut or
  // no_confirm_delete_row).
  void delete_rows(bool cut);
  // An empty row before (0) or after (1) the focused row, or at the end
  // (999999999).
  void insert_row(int offset, const wchar_t* title);
  void duplicate_rows();
  // The selected rows (or the focused row) one place up or down; quiet
  // (the table's Ctrl+Alt keys) skips the guard while rows are selected.
  void move_rows(bool up, bool quiet);
  // A row dragged by its row-number cell and dropped on row `to`: moved,
  // or copied there.
  void row_drag(int from, int to, bool move);
  void paste_rows(bool destructive);
  // The paste core: the request's records into its table (see
  // csv_row_paste.h); answers the rows pasted.
  int paste_records(CSV_PasteRequest& request);
  // The 8-bit and UTF-16 CSV texts of the rows (storage indexes) with the
  // column names first when names is set, by the document's writer.
  void rows_csv_texts(const std::vector<int>& rows, bool names, String& text8, String& text_w);
  // A sorted table asks to be unsorted before rows are inserted or moved:
  // true when the command goes on (the table then unsorted).
  bool rows_unsort_asked(const wchar_t* title, const wchar_t* refusal, const wchar_t* unsort_tip,
                         const wchar_t* question);
  CSV_Toolbar toolbar;
  CheckboxControl* filter_enabled_box = nullptr;
  HistoryComboboxControl* filter_text_box = nullptr;
  std::vector<std::unique_ptr<ButtonControl>> start_buttons;
  Menu* sort_menu = nullptr;

  // ---- column structure commands (csv_column_commands.cpp,
  // csv_column_clipboard.cpp, dialogs in csv_column_dialogs.cpp) ----
  // Runs one of the column commands; false for any other number.
  bool dispatch_column_commands(int id);
  // Create Column (offset column_create_at_end), Insert Column Before (0)
  // or After (1) the header column or the focused one.
  void create_column(bool from_header, int offset);
  // The Delete Column dialog with the column chosen first.
  void delete_columns(int column);
  // Removes the columns (ascending) as one change; the focus column
  // follows the columns left of it.
  void remove_columns(const std::vector<int>& columns, int focus_column, const wchar_t* title);
  void copy_or_cut_columns(bool from_header, bool cut);
  void paste_columns();
  void move_column(bool from_header, bool left);
  void rename_column(bool from_header);
  // The clipboard as the columns of a new document.
  void paste_new_file();
  // Whether a data column other than `except` has the name (in the
  // document's storage form: UTF-16 for a Unicode document).
  bool column_name_taken(const String& name, int except) const;
  // The duplicate-name warning: true to go on (Ignore), false to return
  // to the dialog.
  bool column_name_duplicate_ignored(const String& name);
  // A new data column at the index (clamped to 1 .. count) named in the
  // storage form; answers where it went, -1 when it could not be made.
  int column_make(int index, const String& name);
  // Create Column's change: the column after the dialog's choices at the
  // index; answers where it went, -1 when none was made.
  int column_create_apply(CSV_CreateColumnDialog& dialog, int index, const String& name, const wchar_t* title);
  // Paste Column's cells: the stream's records from row 0 into the new
  // columns from first_column, rows appended as needed.
  void paste_cells_fill(StringStream& stream, uint32_t flags, const char* separators, int first_column, int columns);
  // The chosen columns as CSV records in UTF-16: the names first when
  // asked, then every row the filter shows, in storage order.
  String columns_csv_text(const std::vector<int>& columns, bool names);
  // The clipboard's columns in the document's storage form; false when
  // there is nothing to read.
  bool columns_clipboard_read(String& text);

  // ---- cell and table tools (csv_cell_tools.cpp, csv_table_tools.cpp,
  // csv_scope_tools.cpp, csv_warning_commands.cpp; constants and dialogs
  // in csv_cell_tools.h) ----
  // Runs one of the tools; false for any other number.
  bool dispatch_cell_tools(int id);
  // Shift Cells: false when it could not run or was cancelled (the
  // command then sounds the error); true when done or refused by the guard.
  bool shift_cells();
  // Enters a cell mode (csv_mode_cell_*), or leaves it when the document
  // is already in it.
  void cell_mode_toggle(int32_t mode);
  // Back to the mode saved when the cell mode was entered.
  void cell_mode_leave();
  void bookmark_set();
  void bookmark_retrieve();
  void deduplicate_rows();
  void shuffle_rows();
  // Runs a scope dialog (built by its caller): the chosen scope (1-5),
  // stored in `scope`; 0 when cancelled.
  int32_t run_scope_dialog(class CSV_ScopeDialog& dialog, const char* caption);
  void spell_check_table();
  void trim_whitespace();
  // The warnings list's commands on its current entry.
  void go_to_warning();
  void dismiss_warning();
  void copy_warning();
  void toggle_warnings();
  // Every table's fixed pitch made to follow fixed_pitch.
  void apply_fixed_pitch();
  // Changes a table's font (its size step, or its fixed pitch with
  // step_changed false) and lays the table out for it: the header and row
  // heights, the rows shown and the scroll range follow the new font at
  // once (and again when a hidden document's tab shows), and an open cell
  // editor is closed, its text kept, and opened again over its cell.
  void table_font_change(CSV_TableControl& table, int step, bool step_changed);

  // ---- column content tools and Column Settings (csv_column_tools.cpp,
  // csv_column_settings.cpp, dialogs in csv_column_tool_dialogs.cpp) ----
  // Runs one of the column tools; false for any other number.
  bool dispatch_column_tools(int id);
  // Combine Columns on the header column or the focused one.
  void combine_columns(bool from_header);
  // The combine as one change: each target cell gets the separator (UTF-16;
  // always, or when both cells have text) and the source cell appended;
  // deleting removes the source so that Undo brings it back.
  void combine_apply(int target, int source, const String& separator_w, bool always, bool deleting);
  void split_column();
  // The split as one change: a new column named `name` (storage form)
  // right after `column` takes what follows the first (or last) plain
  // occurrence of the separator (UTF-16) in each cell.
  void split_apply(int column, const String& separator_w, bool last, const String& name);
  // Search Column (or its continuation) on the header column or the
  // focused one; without one the user chooses.
  void search_column(bool from_header, bool continue_search);
  // The column chosen in the Search Column dialog; -1 when cancelled or
  // when all columns were chosen (Global Find is posted then).
  int search_column_ask();
  // The table's column search on a data column as one change, dropped
  // when nothing was replaced.
  void search_column_run(int column, bool continue_search);
  void set_entire_column();
  void trim_column_whitespace();
  void column_settings();
  // The Column Settings dialog's table (row i for column i + 1) applied.
  void column_settings_apply(TableControl& settings);
  // A cell's text in the document's storage form.
  String column_tool_cell(int row, int column);
  // ---- row filter and Global Find and Replace (csv_row_filter.cpp,
  // csv_global_find.cpp) ----
  // The filter's and the global search's commands; false for any other
  // number.
  bool dispatch_filter_commands(int id);
  // Applies the toolbar's filter to the current document (nothing without
  // a document or the "Filter:" checkbox); the cursor is kept unless its
  // row is now hidden.
  void apply_row_filter();
  // The filter of the toolbar's box and checkbox and the settings.
  void build_table_filter(TableFilter& filter);
  // The Filter Settings dialog; on OK the settings are stored, the box
  // resized, the filter applied and the settings saved.
  void filter_settings();
  // Global Find (mode 0), Global Find/Replace (1), Next/Previous (2, with
  // backward) over every visible cell, one Undo for its replacements.
  void global_find_replace(int mode, bool backward);
  // The walk of a global search in the direction (search_* of the engine:
  // from here, from the first or from the last cell), then its messages.
  void global_walk_run(int32_t direction, bool backward);
  void global_nothing_found(bool whole_table, bool backward);
  // The engine of the global searches (its options persist through its own
  // settings).
  SearchReplace global_search;

  // ---- export and table printing (csv_export_commands.cpp; the printing
  // itself in csv_table_print.h) ----
  // Export HTML, Export Select Columns and Print; false for any other
  // number.
  bool dispatch_export_commands(int id);
  void export_html();
  // The current table as an HTML table into the sink: a pending cell edit
  // committed, the index column marked not exported, the columns with any
  // bit of exclude_mask in their output options left out; false when a
  // write failed or there is no document.
  bool write_table_html(ByteSink& sink, uint32_t exclude_mask);
  // Export HTML's file: written (replacing), then the size and line report.
  void export_html_file_write(const String& path_w);
  void export_select_columns();
  void print_table();
  // ---- Open Nonstandard File, File Properties and Restore Backup
  // (csv_file_dialog_commands.cpp; dialogs in csv_file_dialogs.h, the
  // window in backups_window.h) ----
  // Their commands; false for any other number.
  bool dispatch_file_dialogs(int id);
  // Opens a file with options chosen in the dialog; use_current: the start
  // page's selected file when no document is open. True when it loaded.
  bool open_nonstandard_file(bool use_current);
  // The current document's format changed in the dialog (new_file: the
  // New File review of a new document); true after OK.
  bool file_properties(bool new_file);
  // Asks about saving each modified document; false when one answer was
  // Cancel or a save failed.
  bool modified_documents_asked(const wchar_t* title);
  // The Restore Backup window; the restored file opened (again) as a
  // document. True when a file was restored.
  bool restore_backup();

  // ---- the Graph command (graph_command.cpp; the dialog in
  // graph_options_dialog.h, the window in graph_window.h) ----
  // 16214 once the start page's selection did not fail; false for any
  // other number.
  bool dispatch_graph(int id);
  // The options dialog, then on OK the graph of the chosen columns.
  void graph_command();
  // The totals of the current document by the graph settings' division
  // in the graph window: run until closed, or with an image path (path
  // text) saved as a picture of it. Columns are data columns or -1 (none);
  // amount2 counts only together with amount1. False when no window was
  // shown or the picture was not saved.
  bool build_graph(int date_column, int amount1, int amount2, const String* image_path);
  // The graph window's state file in the settings folder; empty without
  // a settings folder.
  String graph_settings_path();
  // A data column of the current document.
  bool graph_data_column(int column) const;
  // Both passes over the rows the filter shows, then the gaps filled;
  // false (the user told) when the date column holds no valid date.
  bool graph_totals_make(int date_column, int amount1, int amount2, class GraphTotals& first,
                         class GraphTotals& second);

 private:
  bool load_read(CSV_FormatOptions& options, const wchar_t* caption, CSV_FileImage& image);
  bool load_into_document(CSV_FormatOptions& options, const wchar_t* caption, CSV_FileImage& image,
                          CSV_LoadText& text, bool empty, DocumentInstance*& instance, bool& aborted);
  void load_table_finish(CSV_Instance& d, const CSV_FormatOptions& options, const CSV_LoadText& text);
  void load_warnings_show(CSV_Instance& d, std::vector<CSV_LoadWarning>& warnings);
  void load_empty_file_box();
  void loads_deferred_run();

  // ---- interface defaults restored (csv_main_window_defaults.cpp) ----
  void interface_defaults_restored() override;
};
