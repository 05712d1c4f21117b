// The CSV main window's small document commands on a hidden window: the
// file lock applied again, Explore Folder with its missing-folder offer,
// the column-header menu's export and print switches (kept across a save
// and a reopen), Jump To Row behind its guard, help on a menu, and the
// undoable change around the table's column tools.
#include <string>
#include <vector>

#include "editor/csv_edit_modes.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_verbs.h"
#include "qx/window/help_launcher.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

class SmallCommandsWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

std::vector<std::wstring> shell_opened;
// Stands in for ShellExecuteW and notes the verb and file as one line instead of opening anything.
// Null arguments become empty text, since a wstring can't be built from null. The result 42 means
// success, as ShellExecute reports errors with values up to 32.
HINSTANCE WINAPI shell_record(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  shell_opened.push_back(std::wstring(verb ? verb : L"") + L" " + (file ? file : L""));
  return reinterpret_cast<HINSTANCE>(42);
}

std::vector<std::wstring> help_lines;
// Notes the command line and reports a successful start, so no help program is launched.
bool help_record(const String& command_line_w, const String&) {
  help_lines.push_back(csv_wide_of(command_line_w));
  return true;
}

int number_answer = 0;
// Answers the number dialog at once with number_answer, as if the user had confirmed it. The
// request's limits are not applied, so a test must choose a number that suits its table.
bool number_ask_answer(FormWindow*, const NumberAskRequest&, int& value) {
  value = number_answer;
  return true;
}

class CsvSmallCommandsTest : public CsvWindowTest<SmallCommandsWindow> {
 protected:
  // Runs before the window exists, so even its creation meets the recorder. The dialog hooks are
  // copied as a whole, which lets a test replace a single one without restoring it.
  void before_create() override {
    shell_opened.clear();
    help_lines.clear();
    old_shell_ = shell_execute_w_function_set(shell_record);
    old_dialogs_ = dialog_hooks;
  }
  // The base class goes first, so that anything the window still does while closing reaches the
  // recorder and not the real shell.
  void TearDown() override {
    CsvWindowTest<SmallCommandsWindow>::TearDown();
    shell_execute_w_function_set(old_shell_);
    dialog_hooks = old_dialogs_;
  }

  String file_with(const std::wstring& name, const std::string& bytes) {
    EXPECT_TRUE(ScratchFolder::write(folder.file(name), bytes));
    return path_from_wide(folder.file(name).c_str());
  }
  // Whether another program could open the file for writing now.
  bool writable_elsewhere(const std::wstring& name) {
    // Shares reading and writing itself, so a refusal comes from how the other handle was opened
    // and not from this one. A file that doesn't exist gives false as well.
    HANDLE h = CreateFileW(folder.file(name).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
  }

  ScratchFolder folder;

 private:
  ShellExecuteWFunction old_shell_ = nullptr;
  DialogHooks old_dialogs_;
};

}  // namespace

TEST_F(CsvSmallCommandsTest, LockReapplyLocksAndReleasesEveryDocument) {
  ASSERT_EQ(w.document_open(file_with(L"one.csv", "a\r\n1\r\n"), 0), 0);
  ASSERT_EQ(w.document_open(file_with(L"two.csv", "b\r\n2\r\n"), 0), 0);
  w.document_new();  // an untitled document has nothing to lock
  ASSERT_EQ(w.csv_documents.size(), 3u);
  // Checked before the lock is applied, so the later refusals can be put down to lock_reapply().
  EXPECT_TRUE(writable_elsewhere(L"one.csv"));
  w.LockFile = true;
  // Changing LockFile alone touches no file; this call brings the open documents into line with
  // it, in both directions.
  w.lock_reapply();
  EXPECT_TRUE(w.csv_documents[0]->file.is_open());
  EXPECT_TRUE(w.csv_documents[1]->file.is_open());
  EXPECT_FALSE(w.csv_documents[2]->file.is_open());
  EXPECT_FALSE(writable_elsewhere(L"one.csv"));
  EXPECT_FALSE(writable_elsewhere(L"two.csv"));
  w.LockFile = false;
  w.lock_reapply();
  for (auto& d : w.csv_documents) EXPECT_FALSE(d->file.is_open());
  EXPECT_TRUE(writable_elsewhere(L"one.csv"));
  EXPECT_TRUE(writable_elsewhere(L"two.csv"));
}

TEST_F(CsvSmallCommandsTest, ExploreFolderOpensTheDocumentsFolder) {
  ASSERT_EQ(w.document_open(file_with(L"x.csv", "a\r\n1\r\n"), 0), 0);
  // Points somewhere else on purpose: the document's own folder has to win over the last one used.
  w.last_directory = path_from_wide(L"C:\\elsewhere");
  w.explore_folder();
  ASSERT_EQ(shell_opened.size(), 1u);
  EXPECT_EQ(shell_opened[0], L"explore " + folder.path() + L"\\");
  EXPECT_TRUE(boxes.empty());
  // Without a document: the last folder; a missing one is offered to be
  // made (declined here: nothing opens).
  w.document_close();
  ASSERT_EQ(w.document_count(), 0);
  std::wstring missing = folder.file(L"gone");
  w.last_directory = path_from_wide(missing.c_str());
  // Queued before the command because the box is answered inside the call. 0 declines and 1,
  // further down, accepts.
  box_answers.push_back(0);
  w.explore_folder();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(missing), std::wstring::npos);
  EXPECT_NE(boxes[0].buttons.find(L"Create"), std::wstring::npos);
  // Still the one entry from the first part, so declining opened nothing.
  EXPECT_EQ(shell_opened.size(), 1u);
  // Accepted: made, then opened.
  box_answers.push_back(1);
  w.explore_folder();
  EXPECT_NE(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(shell_opened.size(), 2u);
  EXPECT_EQ(shell_opened[1], L"explore " + missing + L"\\");
}

TEST_F(CsvSmallCommandsTest, ColumnSwitchesSurviveASaveAndAReopen) {
  String path = file_with(L"c.csv", "a,b,c\r\n1,2,3\r\n");
  ASSERT_EQ(w.document_open(path, 0), 0);
  CSV_TableControl* t = w.current_table();
  // Stands for the column whose header menu is open. Column 0 holds the row numbers, so 1 to 3 are
  // a, b and c.
  t->context_column = 1;
  w.toggle_no_html_export();
  t->context_column = 3;
  w.toggle_no_print();
  // Both switches are used on column 3, and the second one twice, to show that each keeps its own
  // state: print stays off while export returns to on.
  w.toggle_no_html_export();
  w.toggle_no_html_export();  // twice: off again
  EXPECT_TRUE(t->is_column_not_exported(1));
  EXPECT_FALSE(t->is_column_not_printed(1));
  EXPECT_TRUE(t->is_column_not_printed(3));
  EXPECT_FALSE(t->is_column_not_exported(3));
  // The table has columns 0 to 3, so the command must check the index before it uses it.
  t->context_column = 9;  // no such column: nothing
  w.toggle_no_print();
  w.backups_enabled = false;
  ASSERT_TRUE(w.save_file(path));
  w.document_close();
  ASSERT_EQ(w.document_open(path, 0), 0);
  // Fetched again because the earlier pointer belonged to the document that was closed.
  t = w.current_table();
  EXPECT_TRUE(t->is_column_not_exported(1));
  EXPECT_FALSE(t->is_column_not_exported(2));
  EXPECT_TRUE(t->is_column_not_printed(3));
  EXPECT_FALSE(t->is_column_not_printed(1));
}

// A guard box is expected when there is no document or no row to jump to. With four rows the
// answer 3 leads to focus row 2, since the user counts from 1 and the table from 0.
TEST_F(CsvSmallCommandsTest, JumpToRowRunsBehindItsGuard) {
  struct Case {
    const char* what;
    int rows;  // -1: no document
    size_t boxes;
    int focus_row;
  };
  const Case cases[] = {
      {"no document", -1, 1, -1},
      {"no rows", 0, 1, -1},
      {"rows", 4, 0, 2},
  };
  dialog_hooks.number_ask = number_ask_answer;
  number_answer = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    while (w.document_count() > 0) w.document_close();
    // -1 leaves the window without a document, while 0 builds a table that has columns but no
    // rows; the two reach the guard in different states.
    if (c.rows >= 0) {
      table_with(2, c.rows);
      w.arrange();
    }
    // Answers the guard's box in the first two cases. With rows no box appears and the answer
    // stays unused, so the queue is emptied at the end of the round.
    box_answers.push_back(box_cancelled);
    w.jump_to_row();
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes[0].caption, L"Jump To Row");
    }
    if (c.rows > 0) {
      EXPECT_EQ(w.current_table()->focus_row, c.focus_row);
    }
    box_answers.clear();
  }
}

TEST_F(CsvSmallCommandsTest, MenuHelpOpensTheWindowsHelpAtTheTopic) {
  HelpLaunchHooks hooks;
  hooks.process_start = help_record;
  // The hooks are passed by address, so the local object must stay alive until the old ones are
  // put back at the end of the test.
  HelpLaunchHooks old = help_launch_hooks_set(&hooks);
  w.help_file_set(String("tabrellex.nqfc"), String("contents"));
  // Goes through the whole topic table, so a topic added there is tested without a change here.
  // For each one exactly one help start is expected, with the topic in quotes after /k.
  for (const CSV_MenuHelpTopic& t : csv_menu_help_topics) {
    help_lines.clear();
    w.menu_help(csv_menu_help_topic(t.command));
    ASSERT_EQ(help_lines.size(), 1u);
    std::wstring topic(t.topic, t.topic + strlen(t.topic));
    EXPECT_NE(help_lines[0].find(L"tabrellex.nqfc"), std::wstring::npos);
    EXPECT_NE(help_lines[0].find(L"/k\"" + topic + L"\""), std::wstring::npos) << help_lines[0];
  }
  // A command without an entry in the table gives null instead of some default topic.
  EXPECT_EQ(csv_menu_help_topic(command_explore_folder), nullptr);
  help_launch_hooks_set(&old);
}

TEST_F(CsvSmallCommandsTest, ColumnToolsRunAsOneChange) {
  CSV_TableControl& t = table_with(2, 3);
  // The leading blank in " v0" to " v2" gives the trim at the end something to remove and lets the
  // undo check see the exact old text.
  for (int r = 0; r < 3; ++r) t.cell_text_set(r, 1, (" v" + std::to_string(r)).c_str());
  w.arrange();
  // Building the table may count as a change, so the flag is cleared here and what follows is due
  // to the tools.
  w.modified_set(false);
  // The row-number column is no column for the tools.
  EXPECT_TRUE(t.column_participates_query(0, 0));
  // The query answers true for a column that is kept out, so a data column gives false.
  EXPECT_FALSE(t.column_participates_query(1, 0));
  // A fill: one record holding the column's old texts, modified.
  TableFillChoice fill;
  fill.content = table_fill_text;
  fill.text = String("x");
  EXPECT_EQ(t.fill_column(1, fill), 3);
  ASSERT_NE(w.newest_record(), nullptr);
  EXPECT_EQ(csv_wide_of(w.newest_record()->description), L"Set Entire Column");
  // Three cells were filled, yet the record has a single entry for the whole column, so one undo
  // brings all three texts back.
  ASSERT_EQ(w.newest_record()->count, 1);
  EXPECT_EQ(w.newest_record()->first()->kind, undo_column_cells);
  EXPECT_TRUE(w.modified_query());
  EXPECT_FALSE(w.current_document()->change_pending);
  w.undo();
  EXPECT_EQ(csv_wide_of(t.cell_text_w(2, 1)), L" v2");
  EXPECT_FALSE(w.modified_query());
  // A trim or a fill that changes nothing leaves no undo step and the
  // document unmodified.
  const int records = w.current_document()->undo.count;
  EXPECT_EQ(t.trim_column(2, nullptr, TABLE_TRIM_LEADING), 0);
  EXPECT_EQ(w.current_document()->undo.count, records);
  EXPECT_FALSE(w.modified_query());
  // After the undo the cells hold " v0" to " v2" again. None is blank, so this scope finds nothing
  // to fill.
  fill.scope = table_fill_blank_cells;
  EXPECT_EQ(t.fill_column(1, fill), 0);
  EXPECT_EQ(w.current_document()->undo.count, records);
  EXPECT_FALSE(w.modified_query());
  // One that trims marks it.
  EXPECT_EQ(t.trim_column(1, nullptr, TABLE_TRIM_LEADING), 3);
  EXPECT_TRUE(w.modified_query());
  EXPECT_EQ(csv_wide_of(t.cell_text_w(0, 1)), L"v0");
}

// Sends the commands through on_command() to check the dispatch; the operations themselves are
// covered in the tests above.
TEST_F(CsvSmallCommandsTest, TheCommandsReachTheirOperations) {
  HelpLaunchHooks hooks;
  hooks.process_start = help_record;
  HelpLaunchHooks old = help_launch_hooks_set(&hooks);
  w.help_file_set(String("tabrellex.nqfc"), String("contents"));
  ASSERT_EQ(w.document_open(file_with(L"d.csv", "a,b\r\n1,2\r\n3,4\r\n"), 0), 0);
  CSV_TableControl* t = w.current_table();
  // Help on the menus.
  w.on_command(command_help_table_menu, 0);
  ASSERT_EQ(help_lines.size(), 1u);
  EXPECT_NE(help_lines[0].find(L"/k\"table menu\""), std::wstring::npos);
  // The column switches on the menu's column.
  t->context_column = 2;
  w.on_command(command_column_no_html, 0);
  w.on_command(command_column_no_print, 0);
  EXPECT_TRUE(t->is_column_not_exported(2));
  EXPECT_TRUE(t->is_column_not_printed(2));
  // Explore Folder.
  w.on_command(command_explore_folder, 0);
  ASSERT_EQ(shell_opened.size(), 1u);
  // Lock file: the menu flipped the setting before the command came.
  w.LockFile = true;
  // The command applies the setting as it finds it. If it flipped LockFile once more, the lock
  // would be released and the check below would fail.
  w.on_command(command_lock_file, 0);
  EXPECT_TRUE(w.current_document()->file.is_open());
  // Jump To Row.
  dialog_hooks.number_ask = number_ask_answer;
  number_answer = 2;
  w.on_command(command_jump_to_row, 0);
  // The answer 2 counts from 1, so the focus lands on row index 1.
  EXPECT_EQ(t->focus_row, 1);
  help_launch_hooks_set(&old);
}
