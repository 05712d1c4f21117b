// The column content tools of the CSV main window on a hidden window with
// a document: Combine Columns (the separator rule, deleting the source on
// either side, the refusals), Split Column (first and last occurrence,
// plain separators, the checks on OK), Search Column through the real
// engine and search window (find, replace-all, prompting, nothing
// replaced, the column question), Set Entire Column and Trim Column
// Whitespace through the table's dialog seams, and Column Settings. Each
// change is taken back by one Undo.
#include <functional>
#include <string>
#include <vector>

#include "editor/csv_column_dialogs.h"
#include "editor/csv_column_tool_dialogs.h"
#include "editor/csv_load_table.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/control_factory.h"
#include "qx/controls/control_error_box.h"
#include "qx/controls/radio.h"
#include "qx/core/xml.h"
#include "qx/forms/dialogs_install.h"
#include "qx/forms/search_replace.h"
#include "qx/forms/search_replace_window.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_list_editor.h"
#include "tests/editor/csv_dialog_scripts.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/forms/search_engine_reset.h"
#include "tests/forms/search_window_answer.h"

// A namespace of its own: the test files are compiled together.
namespace csv_column_tools_test {

// The tests' main window replaces the base class's settings folder with its own answer, so no test
// depends on the folder the base class would give.
class ToolsWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

// Each dialog run in order answered by the next script; a run without one
// is cancelled.
auto& scripts = csv_dialog_scripts;
auto& captions = csv_dialog_captions;

// Errors shown at a dialog's control.
struct ControlError {
  Control* control;
  std::wstring text;
};
// The recorder below fills this list and before_create empties it. A test can therefore compare
// its size directly with the number of refusals it provoked itself.
std::vector<ControlError> control_errors;
// Stands in for control_error_box_hooks.run, so its parameters must match that hook. It keeps the
// control and the widened message and shows nothing, which lets a test go on past a refused answer
// without anyone closing a box.
int control_error_record(WindowBase*, Control* control, const String&, const String& message_w, const String&,
                         Picture*, uint32_t) {
  control_errors.push_back({control, csv_wide_of(message_w)});
  return 0;
}

// The length is passed on explicitly, so the copy does not stop at a zero inside the text as a
// plain C string copy would.
std::string narrow(const String& s) { return std::string(s.c_str(), s.length); }
String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

// What the search window does when it opens.
struct SearchScript {
  // The search window's start hook is handed a plain static function, so its answers have to live
  // in static fields. They keep their values from one test to the next; search_installed sets only
  // the run counter back to zero.
  static inline const char* search = "";
  static inline const char* replacement = "";
  static inline bool replace = false;
  static inline bool prompt = false;
  static inline bool replace_all = false;
  static inline int runs = 0;
  // Replace All of SEARCH_TEXT by REPLACEMENT_TEXT, asking at each when PROMPTING.
  static void replace_every(const char* search_text, const char* replacement_text, bool prompting = false) {
    search = search_text;
    replacement = replacement_text;
    replace = true;
    prompt = prompting;
    replace_all = true;
  }
  // The counter rises before the answers are given, so it counts openings of the window whatever
  // the search then finds. Tests use it to tell a search through the window from a continuation
  // without it.
  static void run(SearchReplaceWindow& w) {
    ++runs;
    search_window_answer(w, search, replacement, replace, prompt, replace_all);
  }
};

// Fixture for the column tools. before_create saves the global hooks and puts the test versions in
// their place; TearDown puts the saved ones back. Tests may thus assign single hooks freely, as
// the fill and trim tests do.
class CsvColumnToolsTest : public CsvWindowTest<ToolsWindow> {
 protected:
  void before_create() override {
    // Scripts, captions and errors are globals shared by the tests, so anything left by an earlier
    // test is dropped before this one starts.
    scripts.clear();
    captions.clear();
    control_errors.clear();
    // The setter hands back the previous starter, which TearDown passes to the same setter again.
    old_start_ = csv_column_dialog_start_set(csv_dialog_script_run);
    old_error_ = control_error_box_hooks.run;
    control_error_box_hooks.run = control_error_record;
    // Both hook structures are copied whole, so whichever member a test replaces, one assignment
    // in TearDown restores it.
    saved_dialogs_ = dialog_hooks;
    saved_tools_ = editbox_tool_hooks;
    // The cells' editors, as the program's start gives them.
    old_list_editors_ = table_list_editor_hooks();
    combobox_table_hooks_install();
  }
  void TearDown() override {
    // The base fixture is torn down first, while the test hooks are still installed. Restoring
    // them earlier would let anything the base does here reach the real dialogs and error boxes.
    CsvWindowTest<ToolsWindow>::TearDown();
    csv_column_dialog_start_set(old_start_);
    control_error_box_hooks.run = old_error_;
    SearchReplaceWindow::start_script = nullptr;
    search_engine_reset(table_search_settings);
    dialog_hooks = saved_dialogs_;
    editbox_tool_hooks = saved_tools_;
    table_list_editor_hooks_set(old_list_editors_);
  }

  // A document with named data columns and the given cells (row-major).
  CSV_TableControl& table_of(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows) {
    // Each call opens a new document and returns a reference to that document's table. Tests that
    // loop over cases close the document at the end of a pass and call this again, so a reference
    // must not be used in the next pass.
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    // Column 0 of a new document holds the row numbers, so the first name becomes column 1. Two
    // names give a column_count of 3, which is the figure the undo checks below expect.
    for (const std::string& n : names) t.column_add(n.c_str(), csv_column_flags_8bit, 1.0);
    t.add_rows(static_cast<int>(rows.size()), 0);
    // Text at index c of a row goes to table column c + 1, past the row numbers. The rows must
    // already exist, which is why add_rows comes before the loop.
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        t.cell_text_set(static_cast<int>(r), static_cast<int>(c + 1), rows[r][c].c_str());
    w.renumber_rows(0, t.row_count() - 1);
    // Starting in the first data column lets the commands pass their check for a focused data
    // column. It also fixes what the dialogs preset: column 1, unless the test moves the cursor.
    t.focus_cell_set(0, 1, 0);
    return t;
  }
  std::string names() { return csv_column_names(*w.current_table()); }
  std::string column_cells(int c) { return csv_column_cells(*w.current_table(), c, "|"); }
  // Number of steps on the current document's undo list. One after a command and zero after
  // w.undo() shows that the whole command was a single step.
  int records() { return w.current_document()->undo.count; }
  std::string newest_description() { return csv_newest_description(w); }
  void ok(Dialog& d) { d.command_post(form_command_ok); }
  // Column Settings run with the Hidden mark of the settings row checked, then OK.
  void column_settings_hide(int row) {
    // The script runs later, inside the dispatch below, so the row is captured by value. Rows of
    // the settings table count from 0 without the row-number column: row 1 stands for table column
    // 2.
    scripts.push_back([this, row](Dialog& dialog) {
      csv_dialog_as<CSV_ColumnSettingsDialog>(dialog).table->cell_checked_set(
          row, CSV_ColumnSettingsDialog::settings_hidden, true);
      ok(dialog);
    });
    w.dispatch(command_column_settings);
  }
  // The real engine and search window behind the table's column search.
  void search_installed() {
    // The engine's state for table searches is reset here and again in TearDown, so a search
    // neither starts from an earlier test's settings nor leaves its own behind.
    search_engine_reset(table_search_settings);
    search_dialogs_install();
    SearchReplaceWindow::start_script = SearchScript::run;
    SearchScript::runs = 0;
  }

 private:
  CSV_ColumnDialogStart old_start_ = nullptr;
  decltype(control_error_box_hooks.run) old_error_ = nullptr;
  DialogHooks saved_dialogs_;
  EditboxToolHooks saved_tools_;
  TableListEditorHooks old_list_editors_;
};

// ---- Combine Columns ----

// The dialog's answers: target, source, separator, always, delete.
std::function<void(Dialog&)> combine_answer(int target, int source, const wchar_t* separator, bool always,
                                            bool deleting) {
  // The closure outlives this call, so everything is copied. For the separator only the pointer is
  // copied, so callers must pass text that lives until the dialog has run; the tests pass
  // literals.
  return [=](Dialog& d) {
    auto& c = csv_dialog_as<CSV_CombineColumnsDialog>(d);
    // A negative id stands for no choice at all, which is how the refusal test leaves the target
    // empty.
    if (target < 0) c.target_box->choice_clear(0);
    else c.target_box->select_by_id(target);
    if (source < 0) c.source_box->choice_clear(0);
    else c.source_box->select_by_id(source);
    c.separator_box->text_set_w(separator);
    c.always_box->check_set(always, 0);
    c.delete_box->check_set(deleting, 0);
    d.command_post(form_command_ok);
  };
}

TEST_F(CsvColumnToolsTest, CombineAppendsTheSourceWithTheSeparatorRule) {
  // The four rows cover each mix of filled and empty cells. Without the always mark the separator
  // appears only between two filled cells: "a" and "b" give "a-b", while "a" and "" stay "a". With
  // the mark it is put in every row, so two empty cells give "-".
  struct Case {
    bool always;
    const char* target;
  } cases[] = {
      {false, "a|a-b|b|"},
      {true, "a-|a-b|-b|-"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.always);
    CSV_TableControl& t = table_of({"T", "S"}, {{"a", ""}, {"a", "b"}, {"", "b"}, {"", ""}});
    // Both start at -1, which is no column's number, so the checks below also fail if the script
    // never ran.
    int target_preset = -1, source_preset = -1;
    scripts.push_back([&](Dialog& d) {
      auto& c = csv_dialog_as<CSV_CombineColumnsDialog>(d);
      target_preset = c.target_box->selected_value();
      source_preset = c.source_box->selected_value();
      // The presets are read first, because the answer made and called here overwrites both boxes
      // on the same dialog.
      combine_answer(1, 2, L"-", k.always, false)(d);
    });
    EXPECT_TRUE(w.dispatch(command_combine_columns));
    EXPECT_EQ(captions.back(), "Combine Columns");
    // The target is preset to the cursor's column, 1, and the source to the column after it.
    EXPECT_EQ(target_preset, 1);
    EXPECT_EQ(source_preset, 2);
    EXPECT_EQ(column_cells(1), k.target);
    EXPECT_EQ(column_cells(2), "|b|b|");
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(newest_description(), "Combine Columns");
    EXPECT_TRUE(w.modified_query());
    // The choices stay for the next time.
    EXPECT_EQ(narrow(w.combine_separator), "-");
    EXPECT_EQ(w.combine_always_separate, k.always);
    w.undo();
    EXPECT_EQ(column_cells(1), "a|a||");
    EXPECT_EQ(records(), 0);
    EXPECT_FALSE(w.modified_query());
    EXPECT_EQ(t.column_count(), 3);
    // The next pass builds its own document, so this one is closed to keep text and undo steps
    // from carrying over.
    w.document_close();
  }
}

// The separator setting keeps any character through the settings file,
// and a separator an earlier version wrote in the ANSI code page still reads.
TEST_F(CsvColumnToolsTest, CombineSeparatorSettingKeepsEveryCharacter) {
  table_of({"T", "S"}, {{"a", "b"}});
  scripts.push_back(combine_answer(1, 2, L" \u2192 ", false, false));
  EXPECT_TRUE(w.dispatch(command_combine_columns));
  XML_Document document;
  document.writing = true;
  // The same call writes or reads the settings depending on document.writing. The setting is
  // overwritten between the two passes, so the arrow found afterwards must have come out of the
  // XML document.
  w.exchange_settings(document, 0);
  w.combine_separator = String();
  document.writing = false;
  // Reading starts again from the root, since the same document object has just been used for
  // writing.
  document.go_root();
  w.exchange_settings(document, 0);
  std::wstring preset;
  // Opening the dialog a second time shows the setting as the user would meet it, and cancelling
  // leaves the cells as they are.
  scripts.push_back([&](Dialog& d) {
    preset = csv_wide_of(csv_dialog_as<CSV_CombineColumnsDialog>(d).separator_box->text_w());
    d.command_post(form_command_cancel);
  });
  w.dispatch(command_combine_columns);
  EXPECT_EQ(preset, L" \u2192 ");
  EXPECT_EQ(csv_wide_of(setting_text_wide(String("\xE9-"))), L"\u00e9-");
  EXPECT_EQ(csv_wide_of(setting_text_wide(String("-"))), L"-");
}

TEST_F(CsvColumnToolsTest, DeletingTheSourceOnEitherSideAndOneUndoBringsItBack) {
  // Deleting the source can move the target. With target 1 and source 3 the result stays in column
  // 1; with target 3 and source 1 everything shifts left, so the result is found in column 2. The
  // target's text comes first in both cases: "a0+c0" and "c0+a0".
  struct Case {
    int target, source;
    const char* names_after;
    const char* combined;
    int combined_at;
  } cases[] = {
      {1, 3, "A,B", "a0+c0|a1+c1", 1},
      {3, 1, "B,C", "c0+a0|c1+a1", 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.source);
    CSV_TableControl& t = table_of({"A", "B", "C"}, {{"a0", "b0", "c0"}, {"a1", "b1", "c1"}});
    // The source gets a print mark and an alignment that it would not have by default, so the
    // checks after the undo show that the column's properties return along with its cells.
    t.column_not_printed_set(k.source, true);
    t.column_alignment_set(k.source, TABLE_ALIGN_RIGHT);
    t.focus_cell_set(1, 3, 0);
    scripts.push_back(combine_answer(k.target, k.source, L"+", false, true));
    w.dispatch(command_combine_columns);
    EXPECT_EQ(names(), k.names_after);
    EXPECT_EQ(column_cells(k.combined_at), k.combined);
    // The cursor column clamped into the smaller table.
    EXPECT_EQ(t.focus_column, 2);
    EXPECT_EQ(t.focus_row, 1);
    // Combining the cells and deleting the column count as one step, so a single undo has to
    // restore both.
    EXPECT_EQ(records(), 1);
    w.undo();
    EXPECT_EQ(names(), "A,B,C");
    EXPECT_EQ(column_cells(1), "a0|a1");
    EXPECT_EQ(column_cells(2), "b0|b1");
    EXPECT_EQ(column_cells(3), "c0|c1");
    EXPECT_TRUE(t.is_column_not_printed(k.source));
    EXPECT_EQ(t.column_alignment(k.source), TABLE_ALIGN_RIGHT);
    EXPECT_EQ(records(), 0);
    w.document_close();
  }
}

TEST_F(CsvColumnToolsTest, CombineRefusesAMissingColumnAndDeletingTheTargetItself) {
  table_of({"A", "B"}, {{"a", "b"}});
  Control* focused_second = nullptr;
  Control* focused_third = nullptr;
  // Three scripts answer three openings of the dialog: no target, then the same column as target
  // and source with deletion, then cancel. The dialog opens again after each refusal, and their
  // order matches the order of the two messages checked below.
  scripts = {combine_answer(-1, 2, L"-", false, false), [&](Dialog& d) {
               // The focus is read before the script changes anything, so it shows where the
               // refusal left the cursor when the dialog opened again.
               focused_second = d.form.focus_control;
               combine_answer(1, 1, L"-", false, true)(d);
             },
             [&](Dialog& d) {
               focused_third = d.form.focus_control;
               d.command_post(form_command_cancel);
             }};
  w.dispatch(command_combine_columns);
  EXPECT_EQ(captions.size(), 3u);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, L"Combine Columns");
  EXPECT_EQ(boxes[0].text, L"You must choose a target column.");
  EXPECT_EQ(boxes[1].text, L"You must choose a source column.");
  EXPECT_NE(focused_second, nullptr);
  EXPECT_NE(focused_third, nullptr);
  // The two refusals concern different boxes, so the focus must land on different controls. The
  // test does not fix which ones.
  EXPECT_NE(focused_second, focused_third);
  EXPECT_EQ(names(), "A,B");
  EXPECT_EQ(column_cells(1), "a");
  EXPECT_EQ(records(), 0);
}

// Choosing one column as both target and source is refused only together with deletion. Without it
// the cell is joined to itself: "a", "-" and "a" give "a-a".
TEST_F(CsvColumnToolsTest, CombineWithTheSameColumnAndNoDeletionDoublesIt) {
  table_of({"A", "B"}, {{"a", "b"}});
  scripts.push_back(combine_answer(1, 1, L"-", false, false));
  w.dispatch(command_combine_columns);
  EXPECT_EQ(column_cells(1), "a-a");
}

TEST_F(CsvColumnToolsTest, CombineGuardsAndTheHeaderForm) {
  CSV_TableControl& t = table_of({"A", "B"}, {{"a", "b"}});
  // The focused column is the row numbers: the guard tells why.
  t.focus_column = 0;
  w.dispatch(command_combine_columns);
  EXPECT_TRUE(captions.empty());
  EXPECT_EQ(boxes.size(), 1u);
  // The header form skips the guard; on the row numbers it only sounds.
  t.context_column = 0;
  w.dispatch(command_header_combine_columns);
  EXPECT_TRUE(captions.empty());
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(sounds.size(), 1u);
  // On a data column it presets that column.
  t.context_column = 2;
  int preset = -1;
  scripts.push_back([&](Dialog& d) {
    preset = csv_dialog_as<CSV_CombineColumnsDialog>(d).target_box->selected_value();
    d.command_post(form_command_cancel);
  });
  w.dispatch(command_header_combine_columns);
  EXPECT_EQ(preset, 2);
  EXPECT_EQ(records(), 0);
}

TEST_F(CsvColumnToolsTest, AnEightBitDocumentGetsTheSeparatorInItsCodePage) {
  table_of({"A", "B"}, {{"a", "b"}});
  scripts.push_back(combine_answer(1, 2, L"\u00e9\u4e2d", false, false));
  w.dispatch(command_combine_columns);
  String expected = wide(L"a\u00e9?b");
  expected.to_multibyte(w.charset_code_page());
  EXPECT_EQ(column_cells(1), narrow(expected));
}

TEST_F(CsvColumnToolsTest, AUnicodeDocumentCombinesInUtf16) {
  CSV_TableControl& t = table_of({"A", "B"}, {{"a", "b"}});
  // Code page 1200 is UTF-16 in Windows. The switch comes before the omega is written, so that the
  // cell can hold it; the separator that became a question mark in the test above is now kept
  // whole.
  w.code_page_set(1200);
  t.cell_text_w_set(0, 2, wide(L"\u03c9"));
  scripts.push_back(combine_answer(1, 2, L"\u4e2d", false, false));
  w.dispatch(command_combine_columns);
  EXPECT_EQ(csv_wide_of(t.cell_text_w(0, 1)), L"a\u4e2d\u03c9");
}

// ---- Split Column ----

std::function<void(Dialog&)> split_answer(const wchar_t* separator, int where, int column, const char* name) {
  return [=](Dialog& d) {
    auto& s = csv_dialog_as<CSV_SplitColumnDialog>(d);
    s.separator_box->text_set_w(separator);
    s.where_box->select_by_id(where);
    s.column_box->select_by_id(column);
    // A null name leaves the box untouched, for documents without column names, where the box is
    // disabled.
    if (name) s.name_box->text_set(name);
    d.command_post(form_command_ok);
  };
}

TEST_F(CsvColumnToolsTest, SplitTakesWhatFollowsTheSeparatorIntoANewColumn) {
  // The separator itself is dropped. "a b c" gives "a" and "b c" at the first space, but "a b" and
  // "c" at the last. "%s" and "*" are taken as plain text: the first splits only "x%sy", the
  // second matches nothing. A cell without the separator stays whole and its new cell is empty.
  struct Case {
    const wchar_t* separator;
    int where;
    const char* kept;
    const char* moved;
  } cases[] = {
      {L" ", split_where_first, "John|a|NoSpace|x%sy", "Smith|b c||"},
      {L" ", split_where_last, "John|a b|NoSpace|x%sy", "Smith|c||"},
      {L"%s", split_where_first, "John Smith|a b c|NoSpace|x", "|||y"},
      {L"*", split_where_first, "John Smith|a b c|NoSpace|x%sy", "|||"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(narrow(wide(k.separator)));
    CSV_TableControl& t =
        table_of({"Name", "Other"}, {{"John Smith", "o"}, {"a b c", "o"}, {"NoSpace", "o"}, {"x%sy", "o"}});
    scripts.push_back(split_answer(k.separator, k.where, 1, "Last"));
    w.dispatch(command_split_column);
    EXPECT_EQ(captions.back(), "Split Column");
    // The new column goes directly after the one that was split, so Other moves from column 2 to
    // column 3.
    EXPECT_EQ(names(), "Name,Last,Other");
    EXPECT_EQ(column_cells(1), k.kept);
    EXPECT_EQ(column_cells(2), k.moved);
    EXPECT_EQ(column_cells(3), "o|o|o|o");
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(newest_description(), "Split Column");
    // An accepted dialog stores its separator and its choice of occurrence in the window, from
    // where the next one is preset.
    EXPECT_EQ(csv_wide_of(w.split_separator), k.separator);
    EXPECT_EQ(w.split_where, k.where);
    w.undo();
    EXPECT_EQ(names(), "Name,Other");
    EXPECT_EQ(column_cells(1), "John Smith|a b c|NoSpace|x%sy");
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(t.column_count(), 3);
    w.document_close();
  }
}

TEST_F(CsvColumnToolsTest, SplitPresetsFromTheSettingsAndTheFocusedColumn) {
  CSV_TableControl& t = table_of({"A", "B"}, {{"1-2", "3-4"}});
  // The cursor is put in the second data column, so the preset cannot be mistaken for the first
  // column taken as a default.
  t.focus_cell_set(0, 2, 0);
  w.split_separator = wide(L"-");
  w.split_where = split_where_last;
  std::wstring separator;
  int where = -1, column = -1;
  scripts.push_back([&](Dialog& d) {
    auto& s = csv_dialog_as<CSV_SplitColumnDialog>(d);
    separator = csv_wide_of(s.separator_box->text_w());
    where = s.where_box->selected_value();
    column = s.column_box->selected_value();
    d.command_post(form_command_cancel);
  });
  w.dispatch(command_split_column);
  EXPECT_EQ(separator, L"-");
  EXPECT_EQ(where, split_where_last);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(names(), "A,B");
  EXPECT_EQ(records(), 0);
}

TEST_F(CsvColumnToolsTest, SplitChecksEachAnswerAtItsControl) {
  table_of({"A", "B"}, {{"x y", ""}});
  struct Case {
    const wchar_t* separator;
    int column;
    const char* name;
    const wchar_t* message;  // null: accepted
  } cases[] = {
      {L"", 1, "N", L"You must specify the separator."},
      {L" ", 1, "", L"You must specify the name of the new column."},
      {L" ", 1, "B", L"The name of the new column is already being used."},
      {L" ", -1, "N", L"You must choose the column to split."},
      {L" ", 1, "N", nullptr},
  };
  std::vector<bool> kept;
  std::vector<Control*> expected_controls;
  // All the answers are tried inside one opening of the dialog by calling on_ok directly. It
  // returns true when the dialog has to stay open, so the refused cases give true and the accepted
  // one false.
  scripts.push_back([&](Dialog& d) {
    auto& s = csv_dialog_as<CSV_SplitColumnDialog>(d);
    // Each refused case has just one wrong answer: an empty separator, an empty name, a name
    // already taken by column B, or no column. The message can then be tied to a single control.
    for (const Case& k : cases) {
      s.separator_box->text_set_w(k.separator);
      if (k.column < 0) s.column_box->choice_clear(0);
      else s.column_box->select_by_id(k.column);
      s.name_box->text_set(k.name);
      kept.push_back(s.on_ok());
      // An accepted answer reports no error, so it has no expected control and the lists keep the
      // same order.
      if (!k.message) continue;
      Control* at = wcscmp(k.message, L"You must specify the separator.") == 0 ? static_cast<Control*>(s.separator_box)
                    : k.column < 0                                          ? static_cast<Control*>(s.column_box)
                                                                           : static_cast<Control*>(s.name_box);
      expected_controls.push_back(at);
    }
    // The boxes still hold the last, accepted case, so this OK performs the split: "x y" leaves
    // "x" in A and puts "y" in the new column N.
    d.command_post(form_command_ok);
  });
  w.dispatch(command_split_column);
  EXPECT_EQ(kept, (std::vector<bool>{true, true, true, true, false}));
  ASSERT_EQ(control_errors.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(control_errors[i].text, cases[i].message);
    EXPECT_EQ(control_errors[i].control, expected_controls[i]);
  }
  EXPECT_EQ(names(), "A,N,B");
  EXPECT_EQ(column_cells(2), "y");
}

TEST_F(CsvColumnToolsTest, SplitWithoutNamesGivesTheNewColumnAnAutomaticName) {
  table_of({"A", "B"}, {{"x y", "z"}});
  w.current_document()->options.no_names = 2;
  w.relabel_unnamed_columns();
  // Starts as true, so the check for a disabled box fails if the script never runs.
  bool name_enabled = true;
  scripts.push_back([&](Dialog& d) {
    name_enabled = !(csv_dialog_as<CSV_SplitColumnDialog>(d).name_box->flags & control_disabled);
    split_answer(L" ", split_where_first, 1, nullptr)(d);
  });
  w.dispatch(command_split_column);
  EXPECT_FALSE(name_enabled);
  EXPECT_TRUE(control_errors.empty());
  // Automatic names follow the position. The new column becomes B, and the former B, which holds
  // "z", moves on and is now called C.
  EXPECT_EQ(names(), "A,B,C");
  EXPECT_EQ(column_cells(1), "x");
  EXPECT_EQ(column_cells(2), "y");
  EXPECT_EQ(column_cells(3), "z");
}

// ---- Search Column ----

TEST_F(CsvColumnToolsTest, SearchColumnReplaceAllIsOneChangeThatOneUndoTakesBack) {
  // Only column A is searched. "cat" counts as one change and "cat cat" as two, which makes three
  // changes in two cells; the "cat" in column B must survive.
  CSV_TableControl& t = table_of({"A", "B"}, {{"cat", "cat"}, {"dog", "x"}, {"cat cat", "y"}});
  search_installed();
  SearchScript::replace_every("cat", "cow");
  w.dispatch(CSV_MainWindow::command_column_search);
  EXPECT_EQ(SearchScript::runs, 1);
  EXPECT_EQ(column_cells(1), "cow|dog|cow cow");
  EXPECT_EQ(column_cells(2), "cat|x|y");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, L"3 changes in 2 cells were made.");
  EXPECT_EQ(records(), 1);
  EXPECT_EQ(newest_description(), "Search Column");
  EXPECT_TRUE(w.modified_query());
  // The window must be marked as idle again once the search is over.
  EXPECT_EQ(w.running_command, command_not_running);
  w.undo();
  EXPECT_EQ(column_cells(1), "cat|dog|cat cat");
  EXPECT_EQ(records(), 0);
  EXPECT_FALSE(w.modified_query());
  (void)t;
}

TEST_F(CsvColumnToolsTest, SearchColumnThatChangesNothingLeavesNoRecord) {
  struct Case {
    const char* what;
    const char* search;
    bool replace;
  } cases[] = {
      {"find", "dog", false},
      {"replace, nothing found", "bird", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    table_of({"A"}, {{"cat"}, {"dog"}});
    search_installed();
    SearchScript::replace_every(k.search, "cow");
    // This has to follow replace_every, which switches replacing on; the case then decides. The
    // plain search finds "dog" yet changes nothing, and the replacing run looks for "bird", which
    // no cell has.
    SearchScript::replace = k.replace;
    w.dispatch(CSV_MainWindow::command_column_search);
    EXPECT_EQ(column_cells(1), "cat|dog");
    EXPECT_EQ(records(), 0);
    EXPECT_FALSE(w.modified_query());
    w.document_close();
  }
}

// A prompting run edits in the cells' editor, which needs a shown table
// and the factory rows of the edit and combo boxes (as the program's start
// gives them; emptied again afterwards when they were empty before).
class CsvColumnToolsShownTest : public CsvColumnToolsTest {
 protected:
  // The mark belongs to the base fixture and has to be set before the window is created, so the
  // constructor is the place for it.
  CsvColumnToolsShownTest() { show_window = true; }
  void before_create() override {
    // Trying to create a control shows whether its factory row is filled. The answer is kept in
    // was_filled, so TearDown empties only the rows that were empty before; deleting a null probe
    // does nothing.
    for (Row& row : rows_) {
      Control* probe = control_create(row.kind);
      row.was_filled = probe != nullptr;
      delete probe;
    }
    control_factory_set(control_kind_editbox, control_maker<EditboxControl>, control_copier<EditboxControl>);
    control_factory_set(control_kind_combobox, control_maker<ComboboxControl>, control_copier<ComboboxControl>);
    CsvColumnToolsTest::before_create();
  }
  void TearDown() override {
    // The window and its editors go first. Only then are the factory rows emptied, so nothing
    // still in use loses its maker.
    CsvColumnToolsTest::TearDown();
    for (const Row& row : rows_)
      if (!row.was_filled) control_factory_set(row.kind, nullptr, nullptr);
  }

 private:
  struct Row {
    int kind;
    bool was_filled;
  };
  Row rows_[2] = {{control_kind_editbox, false}, {control_kind_combobox, false}};
};

TEST_F(CsvColumnToolsShownTest, APromptingRunKeepsWhatWasAnsweredYes) {
  table_of({"A"}, {{"cat"}, {"cat"}, {"cat"}});
  search_installed();
  SearchScript::replace_every("cat", "cow", true);
  // Each number is the position of the button pressed, one for each match. Refusing the middle one
  // leaves row 1 alone, and the two accepted replacements still form a single undo step.
  box_answers = {0, 1, 0};  // Yes, No, Yes
  w.dispatch(CSV_MainWindow::command_column_search);
  EXPECT_EQ(column_cells(1), "cow|cat|cow");
  EXPECT_EQ(records(), 1);
  EXPECT_EQ(newest_description(), "Search Column");
  // The run edits through a cell editor, which must be closed again when it ends.
  EXPECT_EQ(w.current_table()->cell_editor(), nullptr);
  w.undo();
  EXPECT_EQ(column_cells(1), "cat|cat|cat");
  EXPECT_EQ(records(), 0);
}

TEST_F(CsvColumnToolsTest, WithoutAFocusedColumnTheUserChooses) {
  CSV_TableControl& t = table_of({"A", "B"}, {{"cat", "cat"}});
  search_installed();
  SearchScript::replace_every("cat", "cow");
  // With the cursor on the row numbers there is no column to search, so the command has to ask for
  // one.
  t.focus_column = 0;
  // A specific column: the second.
  int preset = -1;
  scripts.push_back([&](Dialog& d) {
    auto& s = csv_dialog_as<CSV_SearchColumnDialog>(d);
    preset = s.column_box->selected_value();
    EXPECT_TRUE(s.specific_radio->is_checked());
    s.column_box->select_by_id(2);
    ok(d);
  });
  w.dispatch(CSV_MainWindow::command_column_search);
  EXPECT_EQ(captions, std::vector<std::string>{"Search Column"});
  // Column 0 cannot be searched, so the dialog falls back to the first data column.
  EXPECT_EQ(preset, 1);
  EXPECT_EQ(column_cells(1), "cat");
  EXPECT_EQ(column_cells(2), "cow");
  // All columns: Global Find is posted instead.
  scripts.push_back([&](Dialog& d) {
    auto& s = csv_dialog_as<CSV_SearchColumnDialog>(d);
    // Both radios are set by hand, so exactly one is checked when OK is handled.
    s.all_radio->check_set(true, 0);
    s.specific_radio->check_set(false, 0);
    ok(d);
  });
  SearchScript::runs = 0;
  w.dispatch(CSV_MainWindow::command_column_search);
  EXPECT_EQ(SearchScript::runs, 0);
  // The command is posted to the window, not run at once, so the test looks for it in the message
  // queue. The low word of wParam holds the command number. Removing the messages also keeps
  // Global Find from starting at a later pump.
  MSG msg;
  bool posted = false;
  while (PeekMessageW(&msg, w.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
    if (LOWORD(msg.wParam) == command_global_find) posted = true;
  EXPECT_TRUE(posted);
}

TEST_F(CsvColumnToolsTest, InTheMultilineModeTheEditorShowsTheReplacedCell) {
  CSV_TableControl& t = table_of({"A"}, {{"cat"}, {"cat"}});
  w.edit_mode_set(csv_mode_multiline);
  // The cursor stands on the second cell, so the multiline editor shows a cell that the search
  // will change. The editor must follow the replacement instead of keeping the old "cat".
  t.focus_cell_set(1, 1, 0);
  search_installed();
  SearchScript::replace_every("cat", "cow");
  w.dispatch(CSV_MainWindow::command_column_search);
  EXPECT_EQ(column_cells(1), "cow|cow");
  EXPECT_EQ(csv_wide_of(w.current_document()->editor.text_w()), L"cow");
  EXPECT_EQ(records(), 1);
  w.undo();
  EXPECT_EQ(column_cells(1), "cat|cat");
}

TEST_F(CsvColumnToolsTest, EachCommandNumberReachesItsTool) {
  // The search commands run without a column: the column question comes
  // first.
  struct Case {
    int command;
    int column;
    const char* caption;
  } cases[] = {
      {command_combine_columns, 1, "Combine Columns"},
      {command_header_combine_columns, 1, "Combine Columns"},
      {command_split_column, 1, "Split Column"},
      {command_column_settings, 1, "Column Settings"},
      {CSV_MainWindow::command_column_search, 0, "Search Column"},
      {CSV_MainWindow::command_column_search_next, 0, "Search Column"},
      {command_header_search_column, 0, "Search Column"},
      {command_header_search_continue, 0, "Search Column"},
  };
  CSV_TableControl& t = table_of({"A", "B"}, {{"a", "b"}});
  for (const Case& k : cases) {
    // The menu commands go by the focused column and the header commands by the context column.
    // Setting both lets one table of cases serve the two kinds.
    t.focus_column = k.column;
    t.context_column = k.column;
    // No scripts are queued, so each dialog is cancelled and the next command starts from an
    // unchanged table. Clearing the list lets the exact comparison show that one dialog opened and
    // no other.
    captions.clear();
    EXPECT_TRUE(w.dispatch(k.command)) << k.command;
    EXPECT_EQ(captions, std::vector<std::string>{k.caption}) << k.command;
  }
  // The counter is static because the lambdas capture nothing. Each one counts the question and
  // returns false, which declines it, so no undo step may appear.
  static int asked = 0;
  dialog_hooks.fill_column_ask = [](TableControl&, TableFillChoice&) { return ++asked, false; };
  dialog_hooks.trim_column_ask = [](TableControl&, TableTrimChoice&) { return ++asked, false; };
  t.focus_cell_set(0, 1, 0);
  EXPECT_TRUE(w.dispatch(command_set_entire_column));
  EXPECT_TRUE(w.dispatch(command_trim_column_whitespace));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(records(), 0);
}

// The continuation goes on after the match the cell's editor shows.
TEST_F(CsvColumnToolsShownTest, ContinuingFindsTheNextOccurrenceWithoutTheWindow) {
  // "cat" stands in rows 0 and 2 with "dog" between them. The first search stops at row 0 and the
  // continuation must pass over row 1.
  CSV_TableControl& t = table_of({"A", "B"}, {{"cat", "x"}, {"dog", "x"}, {"cat", "x"}});
  search_installed();
  SearchScript::search = "cat";
  SearchScript::replace = false;
  w.dispatch(CSV_MainWindow::command_column_search);
  EXPECT_EQ(SearchScript::runs, 1);
  EXPECT_EQ(t.focus_row, 0);
  // Ctrl+N goes on from there; the header form searches the header column.
  w.dispatch(CSV_MainWindow::command_column_search_next);
  // The counter still stands at 1, so the continuation reused the stored search without opening
  // the window.
  EXPECT_EQ(SearchScript::runs, 1);
  EXPECT_EQ(t.focus_row, 2);
  EXPECT_EQ(t.focus_column, 1);
  // The header column differs from the focused one, so the cursor landing in column 2 shows that
  // the header command went by the context column.
  t.context_column = 2;
  SearchScript::search = "x";
  w.dispatch(command_header_search_column);
  EXPECT_EQ(SearchScript::runs, 2);
  EXPECT_EQ(t.focus_column, 2);
  EXPECT_EQ(records(), 0);
  EXPECT_FALSE(w.modified_query());
}

// ---- Set Entire Column and Trim Column Whitespace ----

TEST_F(CsvColumnToolsTest, TheTablesColumnToolsAreOneRecordEach) {
  dialog_hooks.fill_column_ask = [](TableControl&, TableFillChoice& choice) {
    choice.content = table_fill_text;
    // The text must be in the form the table asks for: UTF-16 when choice.utf16 is set, otherwise
    // 8-bit.
    choice.text = choice.utf16 ? wide(L"z") : String("z");
    choice.scope = table_fill_all_cells;
    return true;
  };
  dialog_hooks.trim_column_ask = [](TableControl&, TableTrimChoice& choice) {
    choice.leading = 1;
    choice.trailing = 1;
    return true;
  };
  // Two cases change both cells and two end with the text already there. Filling "z" over "z" is
  // accepted by the dialog like any other choice, yet it must neither mark the document as
  // modified nor add an undo step.
  struct Case {
    const char* what;
    int command;
    std::vector<std::vector<std::string>> cells;
    const char* after;
    bool changed;
  } cases[] = {
      {"set", command_set_entire_column, {{" a"}, {"b "}}, "z|z", true},
      {"trim", command_trim_column_whitespace, {{" a"}, {"b "}}, "a|b", true},
      {"trim, nothing to trim", command_trim_column_whitespace, {{"a"}, {"b"}}, "a|b", false},
      {"set, nothing to set", command_set_entire_column, {{"z"}, {"z"}}, "z|z", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    table_of({"A"}, k.cells);
    w.dispatch(k.command);
    EXPECT_EQ(column_cells(1), k.after);
    EXPECT_EQ(w.modified_query(), k.changed);
    if (k.changed) {
      EXPECT_EQ(records(), 1);
      w.undo();
      EXPECT_EQ(column_cells(1), k.cells[0][0] + "|" + k.cells[1][0]);
      EXPECT_EQ(records(), 0);
    } else {
      // No change, no step to undo.
      EXPECT_EQ(records(), 0);
    }
    w.document_close();
  }
}

TEST_F(CsvColumnToolsTest, TheTablesToolsNeedRowsAndSetNeedsADataColumn) {
  bool asked = false;
  static bool* asked_at = &asked;
  dialog_hooks.fill_column_ask = [](TableControl&, TableFillChoice&) { return *asked_at = true, false; };
  dialog_hooks.trim_column_ask = [](TableControl&, TableTrimChoice&) { return *asked_at = true, false; };
  // Without rows both commands are refused with a box before their question is asked, which makes
  // two boxes.
  table_of({"A"}, {});
  w.dispatch(command_set_entire_column);
  w.dispatch(command_trim_column_whitespace);
  EXPECT_FALSE(asked);
  EXPECT_EQ(boxes.size(), 2u);
  // Now there is a row but the cursor is on the row numbers, so filling is refused as well; the
  // third box adds to the earlier two.
  CSV_TableControl& t = table_of({"A"}, {{"a"}});
  t.focus_column = 0;
  w.dispatch(command_set_entire_column);
  EXPECT_FALSE(asked);
  EXPECT_EQ(boxes.size(), 3u);
}

// ---- Column Settings ----

TEST_F(CsvColumnToolsTest, ColumnSettingsShowsEveryColumnAndAppliesTheChanges) {
  CSV_TableControl& t = table_of({"A", "B", "C"}, {{"1", "2", "3"}});
  // Each row of the settings dialog describes one data column, one number lower: the centred
  // column 2 is read from row 1, and the export mark of column 3 from row 2. For the same reason
  // the cursor in column 2 must give focus row 1.
  t.column_alignment_set(2, TABLE_ALIGN_CENTRE);
  t.column_not_exported_set(3, true);
  t.focus_cell_set(0, 2, 0);
  std::vector<std::string> shown;
  int focus_row = -1;
  std::string shown_alignment;
  bool shown_no_export = false;
  scripts.push_back([&](Dialog& d) {
    auto& s = csv_dialog_as<CSV_ColumnSettingsDialog>(d);
    TableControl& g = *s.table;
    for (int r = 0; r < g.row_count(); ++r) shown.push_back(narrow(g.cell_text(r, 0)));
    focus_row = g.focus_row;
    shown_alignment = narrow(g.cell_text(1, CSV_ColumnSettingsDialog::settings_alignment));
    shown_no_export = g.is_cell_checked(2, CSV_ColumnSettingsDialog::settings_no_export);
    // Two names are changed in the one dialog, and together they must still make a single undo
    // step.
    g.cell_text_w_set(0, CSV_ColumnSettingsDialog::settings_name, wide(L"First"));
    g.cell_text_w_set(2, CSV_ColumnSettingsDialog::settings_name, wide(L"Third"));
    // Alignments are edited as words in the grid, and OK turns the word back into the alignment
    // value.
    g.cell_text_set(0, CSV_ColumnSettingsDialog::settings_alignment, "Right");
    g.cell_checked_set(1, CSV_ColumnSettingsDialog::settings_no_print, true);
    g.cell_checked_set(2, CSV_ColumnSettingsDialog::settings_no_export, false);
    ok(d);
  });
  w.dispatch(command_column_settings);
  EXPECT_EQ(captions, std::vector<std::string>{"Column Settings"});
  EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(focus_row, 1);
  EXPECT_EQ(shown_alignment, "Center");
  EXPECT_TRUE(shown_no_export);
  EXPECT_EQ(names(), "First,B,Third");
  EXPECT_EQ(t.column_alignment(1), TABLE_ALIGN_RIGHT);
  EXPECT_TRUE(t.is_column_not_printed(2));
  EXPECT_FALSE(t.is_column_not_exported(3));
  EXPECT_EQ(records(), 1);
  EXPECT_EQ(newest_description(), "Rename Column");
  w.undo();
  // The names come back; the marks and alignments stay.
  EXPECT_EQ(names(), "A,B,C");
  EXPECT_EQ(t.column_alignment(1), TABLE_ALIGN_RIGHT);
  EXPECT_TRUE(t.is_column_not_printed(2));
  EXPECT_EQ(records(), 0);
}

TEST_F(CsvColumnToolsTest, ColumnSettingsWithoutRenamesOrCancelledLeavesNoRecord) {
  CSV_TableControl& t = table_of({"A", "B"}, {{"1", "2"}});
  int command = 0;
  int32_t numeric = 0;
  // The call returns the display name of the sort type at this index and fills command and numeric
  // by reference.
  const char* numeric_name = table_sort_type_info(1, command, numeric);
  std::string shown_sort;
  scripts.push_back([&](Dialog& d) {
    auto& s = csv_dialog_as<CSV_ColumnSettingsDialog>(d);
    shown_sort = narrow(s.table->cell_text(0, CSV_ColumnSettingsDialog::settings_sort));
    s.table->cell_text_set(0, CSV_ColumnSettingsDialog::settings_sort, numeric_name);
    ok(d);
  });
  w.dispatch(command_column_settings);
  EXPECT_EQ(shown_sort, table_sort_type_info(0, command, numeric));
  // The check above asked for index 0 and so overwrote numeric. It is fetched again for index 1
  // before being compared with the column's sort type.
  table_sort_type_info(1, command, numeric);
  EXPECT_EQ(t.column_sort_type(1), numeric);
  // A new sort type alone adds no undo step; in this dialog only renaming columns does.
  EXPECT_EQ(records(), 0);
  // Cancel changes nothing.
  scripts.push_back([&](Dialog& d) {
    auto& s = csv_dialog_as<CSV_ColumnSettingsDialog>(d);
    s.table->cell_text_w_set(1, CSV_ColumnSettingsDialog::settings_name, wide(L"Gone"));
    s.table->cell_checked_set(1, CSV_ColumnSettingsDialog::settings_hidden, true);
    d.command_post(form_command_cancel);
  });
  w.dispatch(command_column_settings);
  EXPECT_EQ(names(), "A,B");
  EXPECT_FALSE(t.is_column_hidden(2));
  EXPECT_EQ(records(), 0);
}

// The row filter searches the shown columns: hiding the only column that
// matched a row hides that row at once.
TEST_F(CsvColumnToolsTest, HidingAColumnAppliesTheRowFilterAgain) {
  CSV_TableControl& t = table_of({"A", "B"}, {{"x", "keep"}, {"y", "z"}});
  ASSERT_NE(w.filter_text_box, nullptr);
  // Setting the text does not apply the filter yet; the Return key sent through the toolbar does.
  // Row 0 then stays because column B holds "keep", and row 1 is hidden.
  w.filter_text_box->text_set("keep");
  w.toolbar.key_to_control(w.filter_text_box, VK_RETURN, 0);
  pump();
  ASSERT_FALSE(t.is_row_hidden(0));
  ASSERT_TRUE(t.is_row_hidden(1));
  // Settings row 1 is column B. Once it is hidden only "x" and "y" are left to search, so row 0 no
  // longer matches either.
  column_settings_hide(1);
  EXPECT_TRUE(t.is_column_hidden(2));
  EXPECT_TRUE(t.is_row_hidden(0));
  EXPECT_TRUE(t.is_row_hidden(1));
}

TEST_F(CsvColumnToolsTest, HidingTheColumnOfTheCursorClearsIt) {
  CSV_TableControl& t = table_of({"A", "B"}, {{"1", "2"}});
  t.focus_cell_set(0, 2, 0);
  CSV_Instance& d = *w.current_document();
  // The position of the document's editor is set by hand to the cell in column 2. Hiding that
  // column must clear both numbers to -1 and move the cursor elsewhere, so that later edits are
  // not aimed at a hidden cell.
  d.editor_row = 0;
  d.editor_column = 2;
  column_settings_hide(1);
  EXPECT_TRUE(t.is_column_hidden(2));
  EXPECT_EQ(d.editor_row, -1);
  EXPECT_EQ(d.editor_column, -1);
  EXPECT_NE(t.focus_column, 2);
  EXPECT_EQ(records(), 0);
}

TEST_F(CsvColumnToolsTest, WithoutNamesTheNameColumnIsReadOnly) {
  table_of({"A", "B"}, {{"1", "2"}});
  w.current_document()->options.no_names = 2;
  w.relabel_unnamed_columns();
  bool read_only = false;
  scripts.push_back([&](Dialog& d) {
    auto& s = csv_dialog_as<CSV_ColumnSettingsDialog>(d);
    read_only = s.table->is_column_read_only(CSV_ColumnSettingsDialog::settings_name);
    // The script writes the name from code in spite of the read-only mark. The document must keep
    // its names all the same, without an undo step.
    s.table->cell_text_w_set(0, CSV_ColumnSettingsDialog::settings_name, wide(L"X"));
    ok(d);
  });
  w.dispatch(command_column_settings);
  EXPECT_TRUE(read_only);
  EXPECT_EQ(names(), "A,B");
  EXPECT_EQ(records(), 0);
}

}  // namespace csv_column_tools_test
