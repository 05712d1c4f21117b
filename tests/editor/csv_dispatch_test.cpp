// The CSV main window's command operation, its keys and its answers to the
// notifications of the current document's table, on a real hidden window:
// the dispatcher as a table of commands and what each did, keys through the
// window's key dispatch, and the notifications as the table sends them.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "editor/csv_column_dialogs.h"
#include "editor/csv_main_window.h"
#include "editor/recent_files_panel.h"
#include "tests/editor/csv_window_fixture.h"
#include "qx/composite/toolbar.h"
#include "qx/containers/deque.h"
#include "qx/controls/control_factory.h"
#include "qx/core/charset_names.h"
#include "qx/core/csv_text.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_export.h"
#include "qx/stdcontrols/table_list_editor.h"
#include "qx/system/main_thread.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_verbs.h"
#include "qx/window/error_box.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_settings.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string dispatch_bytes_of(const String& s) { return std::string(s.c_str(), s.length); }

String dispatch_wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// The editbox's "clear" command: a command only the focused editor knows.
constexpr int editbox_clear_command = 11075;
// A standard window command no editor layer knows.
constexpr int window_nothing_command = 11229;

// A CSV window that records its commands, settings saves, imports and open
// prompts, and stands in for the toolbar's parts.
class DispatchMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return folder; }
  bool settings_exchange(int direction, int flags) override {
    if (direction == 0) ++saves;
    return CSV_MainWindow::settings_exchange(direction, flags);
  }
  bool on_command(int id, LPARAM source) override {
    commands.push_back(id);
    return CSV_MainWindow::on_command(id, source);
  }
  int document_open_prompt() override {
    ++open_prompts;
    if (open_answer.empty()) return open_prompt_cancelled;
    CSV_FormatOptions options;
    options.path = path_from_wide(open_answer.c_str());
    return load_file(options, L"Open File") ? 0 : 1;
  }
  void mode_leave() override { ++modes_left; }
  // Whether a change was open while the table moved a row.
  void row_moved(Control* table, int from, int to) override {
    CSV_MainWindow::row_moved(table, from, to);
    pending_at_move.push_back(current_document()->change_pending);
  }
  std::vector<bool> pending_at_move;
  bool filter_enabled_tick() override {
    ++filter_ticks;
    return filter_box;
  }
  bool import_hook(Control* table, const String& path_w, int64_t size, uint32_t& flags, int& code_page) override {
    CSV_MainWindow::import_hook(table, path_w, size, flags, code_page);
    imports.push_back(csv_wide_of(path_w));
    import_code_pages.push_back(code_page);
    // The test stops here: the table's own import asks for its dialogs.
    return true;
  }
  bool ran(int id) const {
    for (int c : commands)
      if (c == id) return true;
    return false;
  }

  String folder;
  std::vector<int> commands;
  std::wstring open_answer;
  std::vector<std::wstring> imports;
  std::vector<int> import_code_pages;
  int saves = 0;
  int open_prompts = 0;
  int modes_left = 0;
  int filter_ticks = 0;
  bool filter_box = false;
};

// The toolbar's customisation dialog, scripted: counts its runs, keeps the
// window it was opened over and answers as told.
struct ScriptedCustomize {
  static inline int runs = 0;
  static inline bool accepted = false;
  static inline WindowBase* over = nullptr;
  static bool run(Toolbar& toolbar, WindowBase* top) {
    ++runs;
    over = top;
    return accepted;
  }
};

class CsvDispatchTest : public CsvWindowTest<DispatchMainWindow> {
 protected:
  CsvDispatchTest() { show_window = true; }

  static void SetUpTestSuite() {
    CsvWindowFixtureBase::SetUpTestSuite();
    // The kind of the cells' editors, as the program's start registers it
    // (an editor is a clone of its column's).
    control_factory_set(control_kind_combobox, control_maker<ComboboxControl>, control_copier<ComboboxControl>);
  }

  struct ShellCall {
    std::wstring verb, file;
  };
  static inline std::vector<ShellCall> shell_calls;
  static HINSTANCE WINAPI shell_record(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
    shell_calls.push_back({verb ? verb : L"", file ? file : L""});
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
  }

  void before_create() override {
    shell_calls.clear();
    old_shell_ = shell_execute_w_function_set(shell_record);
    // The cells' editors, as the program's start gives them.
    old_list_editors_ = table_list_editor_hooks();
    combobox_table_hooks_install();
  }

  void SetUp() override {
    CsvWindowTest<DispatchMainWindow>::SetUp();
    w.saves = 0;
    w.commands.clear();
  }

  void TearDown() override {
    CsvWindowTest<DispatchMainWindow>::TearDown();
    table_list_editor_hooks_set(old_list_editors_);
    shell_execute_w_function_set(old_shell_);
  }

  // A new document with two data columns, its rows numbered, the focus on
  // (focus_row, 2).
  CSV_TableControl& document_with(int rows, int focus_row = 0) {
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    t.column_add("a", csv_column_flags_8bit, 1.0);
    t.column_add("b", csv_column_flags_8bit, 1.0);
    t.add_rows(rows, 0);
    for (int r = 0; r < rows; ++r) t.cell_text_set(r, 1, ("a" + std::to_string(r)).c_str());
    w.renumber_rows(0, rows - 1);
    w.arrange();
    pump();
    if (rows > 0) t.focus_cell_set_guarded(focus_row, 2, 0);
    // No cell editor open until a test opens one.
    t.end_edit(false);
    w.commands.clear();
    return t;
  }

  String file_with(const std::wstring& name, const std::string& bytes) {
    EXPECT_TRUE(ScratchFolder::write(folder.file(name), bytes));
    return path_from_wide(folder.file(name).c_str());
  }

  ScratchFolder folder;

 private:
  ShellExecuteWFunction old_shell_ = nullptr;
  TableListEditorHooks old_list_editors_{};
};

// ---- the dispatcher ----

// The table's own commands, with a document: the column commands act on the
// focus column as their header column.
TEST_F(CsvDispatchTest, TableCommandsGoToTheTableWithTheFocusColumnAsHeaderColumn) {
  CSV_TableControl& t = document_with(3);
  t.multi_row_selection_mode_set();
  struct Case {
    int command;
    const char* what;
  } cases[] = {{11440, "sort method 3 on the focus column"},
               {11499, "right alignment of the focus column"},
               {11212, "every row selected"},
               {11152, "no row selected"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t.context_column = -1;
    EXPECT_TRUE(w.on_command(c.command, 0));
    switch (c.command) {
      case 11440:
        EXPECT_EQ(t.context_column, 2);
        EXPECT_EQ(t.column(2)->sort_type, 3);
        EXPECT_NE(t.column(1)->sort_type, 3);
        break;
      case 11499:
        EXPECT_EQ(t.context_column, 2);
        EXPECT_EQ(t.column_alignment(2), TABLE_ALIGN_RIGHT);
        break;
      case 11212:
        EXPECT_EQ(t.context_column, -1);
        for (int r = 0; r < 3; ++r) EXPECT_TRUE(t.is_row_selected(r));
        break;
      case 11152:
        EXPECT_FALSE(t.any_row_selected());
        break;
    }
  }
}

// Without a document the table's commands, the filter text and the toolbar
// commands do nothing and go no further.
TEST_F(CsvDispatchTest, DocumentCommandsWithoutADocumentAreIgnored) {
  for (int command : {11144, 11437, 11450, 11500, 11145, 11151, 11152, 11212, 11297, 11456,
                      command_filter_text}) {
    SCOPED_TRACE(command);
    w.commands.clear();
    EXPECT_TRUE(w.on_command(command, 0));
    EXPECT_EQ(w.commands.size(), 1u);
  }
  EXPECT_EQ(w.filter_ticks, 0);
  EXPECT_TRUE(boxes.empty());
}

// Commands that change settings save them and tell the other instances;
// the menu item flips a bound value before its command comes.
TEST_F(CsvDispatchTest, SettingsCommandsSaveAndBroadcast) {
  int offered = 0;
  CollectionPosition cursor{};
  for (const CharsetData* e = codepage_choice_first(cursor); e; e = codepage_choice_next(cursor))
    if (e->flags & CHARSET_CHOICE_OFFERED) ++offered;
  ASSERT_GT(offered, 1);
  // 11367 runs the real path: the toolbar's customize, through its seam.
  ScriptedCustomize::runs = 0;
  ScriptedCustomize::over = nullptr;
  ToolbarCustomizeDialog previous_dialog = toolbar_customize_dialog_set(ScriptedCustomize::run);
  struct Case {
    int command;
    bool accepted;  // the customisation dialog's answer
    int saves;
  } cases[] = {{command_copy_rows_no_names, false, 1},
               {command_warn_too_few, false, 1},
               {command_charset_first + 1, false, 1},
               {command_charset_first + offered, false, 0},  // beyond the offered sets
               {command_charset_last, false, 0},
               {CSV_MainWindow::command_toolbar_customize, false, 0},
               {CSV_MainWindow::command_toolbar_customize, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    w.saves = 0;
    ScriptedCustomize::accepted = c.accepted;
    w.default_charset = charset_default;
    bool copy_rows = w.copy_rows_no_names, warn = w.warn_too_few;
    EXPECT_TRUE(w.on_command(c.command, 0));
    EXPECT_EQ(w.saves, c.saves);
    // The dispatcher leaves the bound values to the menu.
    EXPECT_EQ(w.copy_rows_no_names, copy_rows);
    EXPECT_EQ(w.warn_too_few, warn);
    if (c.command >= command_charset_first && c.command <= command_charset_last) {
      EXPECT_EQ(w.default_charset != charset_default, c.saves == 1);
    }
  }
  w.on_command(command_charset_first + 1, 0);
  EXPECT_EQ(codepage_choice_index(w.default_charset), 1);
  EXPECT_EQ(ScriptedCustomize::runs, 2);
  EXPECT_EQ(ScriptedCustomize::over, static_cast<WindowBase*>(&w));
  toolbar_customize_dialog_set(previous_dialog);
}

TEST_F(CsvDispatchTest, ExploreSettingsOpensTheSettingsFolder) {
  w.folder = path_from_wide(folder.path().c_str());
  EXPECT_TRUE(w.on_command(CSV_MainWindow::command_explore_settings, 0));
  ASSERT_EQ(shell_calls.size(), 1u);
  EXPECT_EQ(shell_calls[0].verb, L"explore");
  EXPECT_EQ(shell_calls[0].file, folder.path() + L"\\");
}

// The filter text ticks "Filter:" only with a document and the box, then
// runs as Filter Enabled.
TEST_F(CsvDispatchTest, FilterTextTicksTheFilterBoxWithADocument) {
  document_with(1);
  w.filter_box = false;
  EXPECT_TRUE(w.on_command(command_filter_text, 0));
  EXPECT_EQ(w.filter_ticks, 1);
  w.filter_box = true;
  EXPECT_TRUE(w.on_command(command_filter_text, 0));
  EXPECT_EQ(w.filter_ticks, 2);
}

// Open, Print, Search and Graph from the start page: the selection first
// (here none, so the open dialog asks); Open stops on any answer but 0, the
// others on a failure.
TEST_F(CsvDispatchTest, StartPageCommandsOpenTheSelectionFirst) {
  ASSERT_TRUE(w.start_page_showing());
  for (int command : {CSV_MainWindow::command_start_open, CSV_MainWindow::command_print,
                      CSV_MainWindow::command_start_search, CSV_MainWindow::command_graph}) {
    SCOPED_TRACE(command);
    w.open_prompts = 0;
    w.commands.clear();
    EXPECT_TRUE(w.on_command(command, 0));
    // Cancelled: one question, nothing else runs.
    EXPECT_EQ(w.open_prompts, 1);
    EXPECT_EQ(w.commands.size(), 1u);
    EXPECT_EQ(w.document_count(), 0);
  }
  // A file chosen in the dialog is opened, and Open asks no more.
  w.open_answer = folder.file(L"s.csv");
  file_with(L"s.csv", "a,b\r\n1,2\r\n");
  w.open_prompts = 0;
  EXPECT_TRUE(w.on_command(CSV_MainWindow::command_start_open, 0));
  pump();
  EXPECT_EQ(w.open_prompts, 1);
  EXPECT_EQ(w.document_count(), 1);
  // With a document the page is gone: Open asks through the open dialog,
  // Print goes on without asking.
  ASSERT_FALSE(w.start_page_showing());
  w.open_answer.clear();
  w.open_prompts = 0;
  EXPECT_TRUE(w.on_command(CSV_MainWindow::command_start_open, 0));
  EXPECT_EQ(w.open_prompts, 1);
  w.open_prompts = 0;
  // (Print then asks for its options: cancelled here.)
  CSV_ColumnDialogStart old_start =
      csv_column_dialog_start_set([](Dialog& d) { d.command_post(form_command_cancel); });
  EXPECT_TRUE(w.on_command(CSV_MainWindow::command_print, 0));
  csv_column_dialog_start_set(old_start);
  EXPECT_EQ(w.open_prompts, 0);
}

// Other commands: the current document's focused control (the in-cell
// editor in the table mode, the multiline editor in its mode, none in the
// cell modes), then the document window and the standard window commands.
TEST_F(CsvDispatchTest, OtherCommandsGoToTheFocusedControlThenTheDocumentWindow) {
  CSV_TableControl& t = document_with(2);
  CSV_Instance& d = *w.current_document();
  // Table mode without an open cell editor: nobody takes the command.
  EXPECT_EQ(w.document_focus_control(), nullptr);
  EXPECT_FALSE(w.on_command(editbox_clear_command, 0));
  // The in-cell editor.
  ASSERT_TRUE(t.begin_edit(0, 1));
  ASSERT_NE(t.cell_editor(), nullptr);
  t.cell_editor()->text_set("cell");
  ASSERT_NE(t.cell_editor(), nullptr);
  EXPECT_EQ(w.document_focus_control(), t.cell_editor());
  EXPECT_TRUE(w.on_command(editbox_clear_command, 0));
  EXPECT_TRUE(t.cell_editor()->text_is_empty());
  t.end_edit(false);
  // The multiline editor.
  d.edit_mode = csv_mode_multiline;
  d.editor.text_set_w(L"multi");
  EXPECT_EQ(w.document_focus_control(), &d.editor);
  EXPECT_TRUE(w.on_command(editbox_clear_command, 0));
  EXPECT_EQ(d.editor.text_length(), 0);
  // The cell modes have none.
  d.edit_mode = csv_mode_cell_swap;
  EXPECT_EQ(w.document_focus_control(), nullptr);
  EXPECT_FALSE(w.on_command(editbox_clear_command, 0));
  // The document window's commands and the standard window commands.
  EXPECT_TRUE(w.on_command(window_nothing_command, 0));
  EXPECT_TRUE(w.on_command(command_document_close_silent, 0));
  EXPECT_EQ(w.document_count(), 0);
}

// Commands that come while a load runs wait for its end and then run once.
TEST_F(CsvDispatchTest, CommandsDuringALoadWaitForItsEnd) {
  CSV_TableControl& t = document_with(2);
  t.multi_row_selection_mode_set();
  w.loads_running = 1;
  EXPECT_TRUE(w.on_command(11212, 0));
  EXPECT_TRUE(w.on_command(11212, 0));
  EXPECT_FALSE(t.any_row_selected());
  // The start page's own changes do not wait.
  EXPECT_FALSE(w.load_defers_command(command_start_page_change));
  w.loads_running = 0;
  w.commands.clear();
  w.command_ended(command_document_open);
  pump();
  EXPECT_TRUE(t.is_row_selected(0));
  EXPECT_EQ(std::count(w.commands.begin(), w.commands.end(), 11212), 1);
}

// ---- keys ----

TEST_F(CsvDispatchTest, WindowKeys) {
  CSV_TableControl& t = document_with(5, 2);
  CSV_Instance& d = *w.current_document();
  // Alt+arrows step the table's cursor in the multiline editing mode only.
  struct Case {
    int32_t mode, key;
    int row, column;
  } cases[] = {{csv_mode_multiline, key_arrow_down, 3, 2}, {csv_mode_multiline, key_arrow_up, 2, 2},
               {csv_mode_multiline, key_arrow_left, 2, 1}, {csv_mode_multiline, key_arrow_right, 2, 2},
               {csv_mode_table, key_arrow_down, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key - key_code_base);
    d.edit_mode = c.mode;
    // No control has the key first (a step may open the cell's editor).
    t.end_edit(false);
    w.focus_control = nullptr;
    w.key_dispatch(c.key, input_alt);
    EXPECT_EQ(t.focus_row, c.row);
    EXPECT_EQ(t.focus_column, c.column);
  }
  // Escape leaves a cell mode, and only a cell mode.
  d.edit_mode = csv_mode_table;
  w.key_dispatch(key_escape, 0);
  EXPECT_EQ(w.modes_left, 0);
  d.edit_mode = csv_mode_cell_copy;
  EXPECT_TRUE(w.key_dispatch(key_escape, 0));
  EXPECT_EQ(w.modes_left, 1);
  d.edit_mode = csv_mode_table;
  // The keys of commands run them.
  w.commands.clear();
  w.key_dispatch('N', input_ctrl | input_shift);
  w.key_dispatch(key_page_up, input_alt);
  w.key_dispatch(key_page_down, input_alt);
  EXPECT_EQ(w.commands, (std::vector<int>{CSV_MainWindow::command_column_search, CSV_MainWindow::command_move_row_up,
                                          CSV_MainWindow::command_move_row_down}));
}

TEST_F(CsvDispatchTest, WindowKeysGoToTheStartPageWithoutADocument) {
  ASSERT_TRUE(w.start_page_showing());
  w.recent_file_add(file_with(L"r.csv", "a\r\n1\r\n"), 0);
  w.start_page_refresh();
  ASSERT_EQ(w.start_page->list.count(), 1);
  ASSERT_FALSE(w.start_page->list.has_current());
  // Down on the page makes its first entry current.
  EXPECT_TRUE(w.key_dispatch(key_arrow_down, 0));
  EXPECT_TRUE(w.start_page->list.has_current());
}

TEST_F(CsvDispatchTest, TableKeys) {
  CSV_TableControl& t = document_with(60, 1);
  ASSERT_TRUE(t.focus_set(true));
  ASSERT_EQ(w.focus_control, &t);
  // Alt+arrows step the cursor.
  w.key_dispatch(key_arrow_down, input_alt);
  EXPECT_EQ(t.focus_row, 2);
  w.key_dispatch(key_arrow_left, input_alt);
  EXPECT_EQ(t.focus_column, 1);
  // Ctrl+Alt+Up and Ctrl+Alt+Down are swallowed.
  w.commands.clear();
  EXPECT_TRUE(w.control_key_hook(&t, key_arrow_up, input_ctrl | input_alt));
  EXPECT_TRUE(w.key_dispatch(key_arrow_down, input_ctrl | input_alt));
  EXPECT_EQ(t.focus_row, 2);
  EXPECT_TRUE(w.commands.empty());
  // PageDown and PageUp step a page.
  w.key_dispatch(key_page_down, 0);
  int page = t.focus_row - 2;
  EXPECT_GT(page, 1);
  w.key_dispatch(key_page_up, 0);
  EXPECT_EQ(t.focus_row, 2);
  // Row moves and the column search run their commands; Ctrl+Alt moves
  // the row quietly without the command.
  w.commands.clear();
  w.control_key_hook(&t, key_page_up, input_alt);
  EXPECT_EQ(t.focus_row, 1);
  w.control_key_hook(&t, key_page_down, input_ctrl | input_alt);
  EXPECT_EQ(t.focus_row, 2);
  w.control_key_hook(&t, 'N', input_ctrl);
  EXPECT_EQ(w.commands, (std::vector<int>{CSV_MainWindow::command_move_row_up,
                                          CSV_MainWindow::command_column_search_next}));
  // Inside the multiline editor only Ctrl+N.
  CSV_Instance& d = *w.current_document();
  w.commands.clear();
  EXPECT_FALSE(w.control_key_hook(&d.editor, key_page_down, 0));
  EXPECT_FALSE(w.control_key_hook(&d.editor, key_arrow_down, input_alt));
  w.control_key_hook(&d.editor, 'N', input_ctrl);
  EXPECT_EQ(w.commands, std::vector<int>{CSV_MainWindow::command_column_search_next});
  EXPECT_EQ(t.focus_row, 2);
  // Another control's keys are not the window's.
  EXPECT_FALSE(w.control_key_hook(&d.warnings_list, key_page_down, 0));
}

// ---- notifications ----

TEST_F(CsvDispatchTest, FilesDroppedOnTheTable) {
  CSV_TableControl& t = document_with(1);
  CSV_Instance& d = *w.current_document();
  String one = dispatch_wide(folder.file(L"one.csv").c_str());
  String two = dispatch_wide(folder.file(L"two.csv").c_str());
  ScratchFolder::write(folder.file(L"one.csv"), "a\r\n1\r\n");
  DropRecord record;
  // More than one file: the message, nothing imported.
  Deque<String> list;
  Vector<String>* names = &list;
  names->add(one);
  names->add(two);
  EXPECT_TRUE(w.files_drop_before(&t, record, *names));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Error");
  EXPECT_EQ(boxes[0].text, L"Only one file can be dropped on the table.");
  EXPECT_TRUE(w.imports.empty());
  // Another control's drop is not the window's.
  EXPECT_FALSE(w.files_drop_before(&d.warnings_list, record, *names));
  // One file: imported into the table.
  names->remove_last();
  EXPECT_TRUE(w.files_drop_before(&t, record, *names));
  ASSERT_EQ(w.imports.size(), 1u);
  EXPECT_EQ(w.imports[0], folder.file(L"one.csv"));
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(CsvDispatchTest, CsvWritingParameters) {
  CSV_TableControl& t = document_with(1);
  CSV_Instance& d = *w.current_document();
  struct Case {
    int32_t backslash;
    bool preference, delimit;
    char separator;
    const char* newline;
    int encoding;
    uint32_t flags;
    std::string separator_bytes, newline_bytes;
  } cases[] = {
      {0, true, false, ',', "\r\n", TABLE_CSV_ANSI, 0, ",", "\r\n"},
      {2, false, false, ';', "\n", TABLE_CSV_UTF8, CSV_BACKSLASH, ";", "\n"},
      {1, true, true, '\t', "\r\n", TABLE_CSV_ANSI, CSV_BACKSLASH | CSV_DELIMIT_ALL, "\t", "\r\n"},
      {1, false, true, '|', "\r", TABLE_CSV_UTF16LE, CSV_DELIMIT_ALL, std::string("|\0", 2), std::string("\r\0", 2)},
      {0, false, false, ',', "\r\n", TABLE_CSV_UTF16BE, 0, std::string("\0,", 2), std::string("\0\r\0\n", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    d.options.backslash = c.backslash;
    w.pref_backslash_escape = c.preference;
    d.options.delimit = c.delimit;
    d.separator[0] = c.separator;
    d.options.newline.assign(c.newline);
    CSV_MainWindow::CSV_WriteParameters p;
    ASSERT_TRUE(w.csv_write_parameters(&t, c.encoding, p));
    EXPECT_EQ(p.flags, c.flags);
    EXPECT_EQ(dispatch_bytes_of(p.separator), c.separator_bytes);
    EXPECT_EQ(dispatch_bytes_of(p.newline), c.newline_bytes);
    // The table's export takes the flags, keeping its own, from the
    // window, and the document's separator and newline in the units of the
    // encoding from the document table's own hook.
    uint32_t field_flags = CSV_KEEP_BREAKS | CSV_BACKSLASH;
    int encoding = c.encoding;
    EXPECT_FALSE(w.csv_export_hook(&t, field_flags, encoding, ',', String("\r\n")));
    EXPECT_EQ(field_flags, CSV_KEEP_BREAKS | c.flags);
    EXPECT_EQ(encoding, c.encoding);
    TableCsvFrame frame = table_csv_frame(c.encoding);
    EXPECT_FALSE(t.export_cell_hook(field_flags, encoding, frame.separator, frame.line_end));
    EXPECT_EQ(dispatch_bytes_of(frame.separator), c.separator_bytes);
    EXPECT_EQ(dispatch_bytes_of(frame.line_end), c.newline_bytes);
  }
  // A document without a separator yet writes commas.
  d.separator[0] = 0;
  CSV_MainWindow::CSV_WriteParameters comma;
  ASSERT_TRUE(w.csv_write_parameters(&t, TABLE_CSV_ANSI, comma));
  EXPECT_EQ(dispatch_bytes_of(comma.separator), ",");
  CSV_MainWindow::CSV_WriteParameters p;
  EXPECT_FALSE(w.csv_write_parameters(&d.warnings_list, TABLE_CSV_ANSI, p));
}

// The table's own export of a document's table writes the document's
// separator, newline and quoting in each encoding, the mark first.
TEST_F(CsvDispatchTest, TableExportWritesTheDocumentsSeparatorAndNewline) {
  CSV_TableControl& t = document_with(2);
  CSV_Instance& d = *w.current_document();
  t.cell_text_set(0, 1, "x;y");
  d.separator[0] = ';';
  d.options.newline.assign("\n");
  static int chosen_encoding;
  DialogHooks saved = dialog_hooks;
  dialog_hooks.table_csv_export_ask = [](TableControl&, TableCsvExportChoice& choice) {
    choice.encoding = chosen_encoding;
    choice.export_flags |= TABLE_EXPORT_NO_NAMES;
    return true;
  };
  dialog_hooks.export_result_report = [](FormWindow*, const String&, const String&, const String&) {};
  // The "#" column is never exported; column "b" is empty.
  const std::string text = "\"x;y\";\na1;\n";
  auto utf16 = [&](bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char ch : text) {
      if (big_endian) out.push_back('\0');
      out.push_back(ch);
      if (!big_endian) out.push_back('\0');
    }
    return out;
  };
  struct Case {
    int encoding;
    std::string bytes;
  } cases[] = {
      {TABLE_CSV_ANSI, text},
      {TABLE_CSV_UTF8, "\xEF\xBB\xBF" + text},
      {TABLE_CSV_UTF16LE, utf16(false)},
      {TABLE_CSV_UTF16BE, utf16(true)},
  };
  std::wstring path = folder.file(L"export.csv");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    chosen_encoding = c.encoding;
    t.export_csv(dispatch_wide(path.c_str()), TABLE_EXPORT_DIALOG_FLAGS);
    EXPECT_EQ(ScratchFolder::read(path), c.bytes);
  }
  dialog_hooks = saved;
}

// Keys typed in the cell editor leave the history alone (their commit is
// one "Edit Cell"); a row moved by the table's own command opens a change
// without description and ends it: history cleared, "#" renumbered, the
// cursor on the moved row, the document modified.
TEST_F(CsvDispatchTest, TypingKeepsTheHistoryATableOperationClearsIt) {
  CSV_TableControl& t = document_with(3);
  auto tooltip = [&] { return csv_wide_of(w.undo_tooltip); };
  w.begin_change(0, L"Edit")->add_cell_text(0, 1, String("a0"));
  w.end_change(change_not_modified);
  ASSERT_TRUE(t.begin_edit(1, 1));
  ASSERT_NE(t.cell_editor(), nullptr);
  EditboxControl* editor = static_cast<EditboxControl*>(t.cell_editor());
  editor->text_set("");
  for (int ch : {'x', 'y', 'z'}) EXPECT_TRUE(editor->key_down(ch, 0));
  EXPECT_FALSE(w.current_document()->change_pending);
  EXPECT_TRUE(w.undo_available());
  EXPECT_EQ(tooltip(), L"Undo the last change (Edit)");
  // The commit is one record.
  t.end_edit(false);
  EXPECT_EQ(t.cell_text(1, 1), String("xyz"));
  EXPECT_EQ(tooltip(), L"Undo the last change (Edit Cell)");
  w.undo();
  EXPECT_EQ(t.cell_text(1, 1), String("a1"));
  EXPECT_EQ(tooltip(), L"Undo the last change (Edit)");

  // The table's own row move.
  w.modified_set(false);
  ASSERT_TRUE(t.focus_cell_set(2, 1, 0));
  t.end_edit(false);
  EXPECT_TRUE(t.menu_command(CSV_MainWindow::command_move_row_up));
  EXPECT_EQ(w.pending_at_move, std::vector<bool>{true});
  EXPECT_FALSE(w.current_document()->change_pending);
  EXPECT_FALSE(w.undo_available());
  EXPECT_EQ(tooltip(), L"Undo the last change.");
  EXPECT_TRUE(w.modified_query());
  EXPECT_EQ(t.cell_text(1, 1), String("a2"));
  EXPECT_EQ(t.focus_row, 1);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(t.cell_text(r, 0), String::from_int(r + 1)) << r;
  // A command that changes no rows is no operation: the history stays.
  w.begin_change(0, L"Edit")->add_cell_text(0, 1, String("a0"));
  w.end_change(0);
  EXPECT_TRUE(t.menu_command(11212));
  EXPECT_TRUE(w.undo_available());
}

TEST_F(CsvDispatchTest, WarningTextsRenumbered) {
  struct Case {
    const wchar_t* text;
    int row;
    const wchar_t* expected;
  } cases[] = {{L"Row 5 only contains 1 column.", 2, L"Row 3 only contains 1 column."},
               {L"Row 12,346 has 2 extra columns: x, y", 12342, L"Row 12,343 has 2 extra columns: x, y"},
               {L"Row 10 has 1 extra column: 7", 9998, L"Row 9999 has 1 extra column: 7"},
               {L"2 columns have the same name: a", 0, L"2 columns have the same name: a"},
               {L"Rows differ", 0, L"Rows differ"},
               {L"Row 7", 0, L"Row 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.text));
    EXPECT_EQ(csv_wide_of(CSV_MainWindow::warning_text_renumbered(dispatch_wide(c.text), c.row)), c.expected);
  }
}

TEST_F(CsvDispatchTest, RowsDeletedMoveTheWarnings) {
  CSV_TableControl& t = document_with(8);
  CSV_Instance& d = *w.current_document();
  struct Seed {
    int row;
    const wchar_t* text;
  } seeds[] = {{-1, L"2 columns have the same name: a"},
               {1, L"Row 2 only contains 1 column."},
               {3, L"Row 4 has 1 extra column: x"},
               {4, L"Row 5 only contains 1 column."},
               {6, L"Row 7 has 2 extra columns: x, y"}};
  for (int i = 0; i < 5; ++i) {
    CSV_Warning warning;
    warning.row = seeds[i].row;
    d.warnings.add(warning);
    d.warnings_list.entry_add_data_w(seeds[i].text, i, L"");
  }
  ASSERT_TRUE(t.delete_rows(3, 4, 0));
  struct Left {
    int row;
    const wchar_t* text;
  } expected[] = {{-1, L"2 columns have the same name: a"},
                  {1, L"Row 2 only contains 1 column."},
                  {4, L"Row 5 has 2 extra columns: x, y"}};
  ASSERT_EQ(d.warnings.count, 3);
  ASSERT_EQ(d.warnings_list.count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.warnings.at(i)->row, expected[i].row);
    EXPECT_EQ(csv_wide_of(d.warnings_list.entry_text_w(i)), expected[i].text);
  }
}

TEST_F(CsvDispatchTest, ImportAsksForADocumentAndTheRememberedCodePage) {
  CSV_TableControl& t = document_with(1);
  CSV_Instance& d = *w.current_document();
  // The import runs on the current table, also one without data columns.
  EXPECT_FALSE(w.import_command_hook(&t));
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(w.import_command_hook(&d.warnings_list));
  // The code page remembered for the file, else the table's own.
  String path = file_with(L"imp.csv", "a\r\n1\r\n");
  w.remembered_properties.store(path, String("Flags=0;CodePage=1251"));
  int64_t size = 6;
  uint32_t flags = 0;
  int code_page = 0;
  w.CSV_MainWindow::import_hook(&t, path_to_wide(path), size, flags, code_page);
  EXPECT_EQ(code_page, 1251);
  code_page = 0;
  String other = file_with(L"other.csv", "a\r\n1\r\n");
  w.CSV_MainWindow::import_hook(&t, path_to_wide(other), size, flags, code_page);
  EXPECT_EQ(code_page, 0);
  // Through the table.
  code_page = 0;
  t.import_csv_file(path_to_wide(path), 0);
  ASSERT_EQ(w.import_code_pages.size(), 1u);
  EXPECT_EQ(w.import_code_pages[0], 1251);
}

TEST_F(CsvDispatchTest, ARowMovedByTheTableRenumbersTheIndexColumn) {
  CSV_TableControl& t = document_with(5);
  ASSERT_TRUE(t.move_row(0, 3, 0));
  for (int r = 0; r < 5; ++r) EXPECT_EQ(t.cell_text(r, 0), String::from_int64(r + 1)) << r;
  EXPECT_EQ(t.cell_text(3, 1), String("a0"));
}

}  // namespace
