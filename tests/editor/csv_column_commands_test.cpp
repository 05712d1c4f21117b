// The column structure commands of the CSV main window on a hidden window
// with a document: Create / Insert Column with its dialog, its name checks
// and Another, Delete and Cut Column with their lists, Copy then Paste
// Column through the real clipboard, Move Column over hidden neighbours,
// Rename Column and Paste New File. Each change is taken back by one Undo
// with names, widths, marks and cells.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "editor/csv_column_dialogs.h"
#include "editor/csv_load_table.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/group_box.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/clipboard.h"
#include "tests/editor/csv_dialog_scripts.h"
#include "tests/editor/csv_window_fixture.h"

namespace {

// The window type handed to the fixture. It replaces one virtual method, so the commands under
// test run the code of CSV_MainWindow itself.
class ColumnWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

// Each dialog run in order answered by the next script; a run without one
// is cancelled.
auto& scripts = csv_dialog_scripts;
// Both lists are shared by the whole test program and not owned by a fixture, so what one test
// leaves behind would reach the next one. The captions tell which dialogs ran and in which order,
// and tests compare the complete list to prove that no further dialog appeared.
auto& captions = csv_dialog_captions;

// Copies by the stored length and not up to the first zero byte, so a string with an embedded zero
// would fail a comparison instead of passing cut short.
std::string narrow(const String& s) { return std::string(s.c_str(), s.length); }

class CsvColumnCommandsTest : public CsvWindowTest<ColumnWindow> {
 protected:
  void before_create() override {
    // Cleared before the window exists, so scripts an earlier test left unused cannot answer a
    // dialog of this one.
    scripts.clear();
    captions.clear();
    // From here on column dialogs are started by the script runner. The previous start function is
    // kept because the setting is global and has to be put back.
    old_start_ = csv_column_dialog_start_set(csv_dialog_script_run);
  }
  void TearDown() override {
    // The base class goes first, so the script runner is still in place while the window is taken
    // down; only then does the former start function return.
    CsvWindowTest<ColumnWindow>::TearDown();
    csv_column_dialog_start_set(old_start_);
  }

  // A document with named data columns and cells "<name><row>".
  CSV_TableControl& table_of(const std::vector<std::string>& names, int rows) {
    // Each call makes a new document, so a test may call this in a loop and get a fresh table each
    // time. The returned reference is to the table that is current now, and has to be fetched
    // again after another call.
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    // The columns are added to the table control directly and not through a window command, so no
    // undo record arises. Tests rely on this when they expect records() to be 0 or 1 after a
    // single command.
    for (const std::string& n : names) t.column_add(n.c_str(), csv_column_flags_8bit, 1.0);
    t.add_rows(rows, 0);
    // Column 0 is the index column and gets no text here. Data column c therefore takes names[c -
    // 1]: with names A and B, row 0 holds "A0" in column 1 and "B0" in column 2.
    for (int r = 0; r < rows; ++r)
      for (int c = 1; c < t.column_count(); ++c) t.cell_text_set(r, c, (names[c - 1] + std::to_string(r)).c_str());
    // The focus starts on the first data column. The dialogs take their preset from the focused
    // column, so a test that needs another one moves the focus itself.
    t.focus_cell_set(0, 1, 0);
    return t;
  }
  std::string names() { return csv_column_names(*w.current_table()); }
  // Joins one column's cells from top to bottom with commas. Empty cells still count, so "A0,,"
  // means three rows of which the last two are empty.
  std::string column_cells(int c) { return csv_column_cells(*w.current_table(), c, ","); }
  // The number of undo records of the current document. It shows both that a change made exactly
  // one record and that a cancelled or refused command made none.
  int records() { return w.current_document()->undo.count; }
  std::string newest_description() { return csv_newest_description(w); }
  // Answers through the dialog's own OK command, so its checks run as well and may bring up a
  // message box and the dialog again.
  void ok(Dialog& d) { d.command_post(form_command_ok); }

 private:
  CSV_ColumnDialogStart old_start_ = nullptr;
};

// ---- Create / Insert Column ----

TEST_F(CsvColumnCommandsTest, CreateColumnMakesTheColumnAndOneUndoRemovesIt) {
  CSV_TableControl& t = table_of({"A", "B", "C"}, 2);
  bool has_another = false;
  scripts.push_back([&](Dialog& d) {
    auto& c = csv_dialog_as<CSV_CreateColumnDialog>(d);
    has_another = c.another_button != nullptr;
    EXPECT_EQ(c.after_box->selected_value(), 3);  // after the last column
    EXPECT_EQ(c.sort_box->list.current, 0);
    EXPECT_EQ(c.alignment(), TABLE_ALIGN_LEFT);
    // The after box takes column numbers: 1 means after column A, so the new column becomes column
    // 2 and the old B and C move to 3 and 4.
    c.name_box->text_set("N");
    c.after_box->select_by_id(1);
    c.alignment_box->select_by_id(TABLE_ALIGN_RIGHT);
    c.no_print_box->check_set(true, 0);
    ok(d);
  });
  EXPECT_TRUE(w.dispatch(command_create_column));
  EXPECT_EQ(captions, (std::vector<std::string>{"Create Column"}));
  EXPECT_TRUE(has_another);
  EXPECT_EQ(names(), "A,N,B,C");
  EXPECT_TRUE(t.is_column_not_printed(2));
  // Only the printing mark was checked in the dialog; the export mark is a separate one and must
  // stay off.
  EXPECT_FALSE(t.is_column_not_exported(2));
  EXPECT_EQ(t.column_alignment(2), TABLE_ALIGN_RIGHT);
  EXPECT_EQ(t.focus_column, 2);
  EXPECT_EQ(records(), 1);
  EXPECT_EQ(newest_description(), "Create Column");
  EXPECT_TRUE(w.modified_query());
  w.undo();
  EXPECT_EQ(names(), "A,B,C");
  // Names alone would not show that the cells moved back with them: column 2 has to hold the cells
  // of B again.
  EXPECT_EQ(column_cells(2), "B0,B1");
  EXPECT_EQ(records(), 0);
}

// "Before" is turned into "after the column to the left". With the focus on column 2, Before
// presets 1 and After presets 2. The header commands use context_column instead, here 1, and
// preset 0 and 1. Create ignores both and presets the last column, 3.
TEST_F(CsvColumnCommandsTest, InsertFormsPresetTheirPlaceAndTitle) {
  struct Case {
    int command;
    bool header;
    const char* caption;
    int preset;
  } cases[] = {
      {16152, false, "Create Column", 3},       {16153, false, "Insert Column Before", 1},
      {16154, false, "Insert Column After", 2}, {16185, true, "Insert Column Before", 0},
      {16186, true, "Insert Column After", 1},
  };
  CSV_TableControl& t = table_of({"A", "B", "C"}, 1);
  t.focus_cell_set(0, 2, 0);
  t.context_column = 1;
  for (const Case& k : cases) {
    captions.clear();
    // The script holds a reference to this local of the loop body, so it has to run inside the
    // dispatch below. The start value -1 is no column number and shows when no script ran.
    int preset = -1;
    scripts.push_back([&](Dialog& d) {
      preset = csv_dialog_as<CSV_CreateColumnDialog>(d).after_box->selected_value();
      d.command_post(form_command_cancel);
    });
    w.dispatch(k.command);
    EXPECT_EQ(captions, (std::vector<std::string>{k.caption})) << k.command;
    EXPECT_EQ(preset, k.preset) << k.command;
  }
  EXPECT_EQ(names(), "A,B,C");
  EXPECT_EQ(records(), 0);
}

TEST_F(CsvColumnCommandsTest, InsertOnATableWithOnlyTheIndexColumnRunsCreate) {
  table_of({}, 0);
  scripts.push_back([&](Dialog& d) {
    csv_dialog_as<CSV_CreateColumnDialog>(d).name_box->text_set("First");
    ok(d);
  });
  w.dispatch(command_insert_column_before);
  // The dialog is not run within the dispatch: no caption is there until the queued messages are
  // pumped.
  EXPECT_TRUE(captions.empty());
  pump();
  EXPECT_EQ(captions, (std::vector<std::string>{"Create Column"}));
  EXPECT_EQ(names(), "First");
  w.undo();
  // The one column left is the index column, which is part of the count.
  EXPECT_EQ(w.column_count(), 1);
}

// The dialog runs three times. The empty name gives a box and the dialog returns; the used name
// "A" gives a warning answered with Cancel, and it returns again; the same name answered with
// Ignore is accepted. Only the last run changes the table, hence three boxes but one undo record.
TEST_F(CsvColumnCommandsTest, AnEmptyOrUsedNameBringsTheDialogBack) {
  table_of({"A", "B"}, 1);
  auto named = [&](const char* name) {
    // The name is captured by value because the parameter is gone once named() has returned, while
    // the script runs later.
    return [&, name](Dialog& d) {
      csv_dialog_as<CSV_CreateColumnDialog>(d).name_box->text_set(name);
      ok(d);
    };
  };
  scripts = {named(""), named("A"), named("A")};
  box_answers = {0, 1, 0};  // the empty-name box; Cancel, then Ignore
  w.dispatch(command_create_column);
  EXPECT_EQ(captions.size(), 3u);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, L"Please specify the name of the column.");
  EXPECT_EQ(boxes[0].caption, L"Create Column");
  EXPECT_EQ(boxes[1].caption, L"Warning");
  EXPECT_EQ(boxes[1].text, L"There is already a column named \"A\".  Column names should be unique.");
  EXPECT_EQ(boxes[1].buttons, L"Ignore\nCancel");
  EXPECT_EQ(names(), "A,B,A");
  EXPECT_EQ(records(), 1);
}

// Another creates the column and opens the dialog once more. X goes after column 0 and becomes
// column 1, so the second dialog presets 1 and Y lands behind X. Each column has its own undo
// record, so two undos are needed.
TEST_F(CsvColumnCommandsTest, AnotherCreatesOneMoreAfterTheNewColumn) {
  table_of({"A", "B"}, 1);
  int preset_second = -1;
  std::string name_second = "?";
  scripts.push_back([&](Dialog& d) {
    auto& c = csv_dialog_as<CSV_CreateColumnDialog>(d);
    c.name_box->text_set("X");
    c.after_box->select_by_id(0);
    // Calls the dialog's button handler directly with the Another button, in place of a click.
    c.button_pressed_hook(c.another_button);
  });
  scripts.push_back([&](Dialog& d) {
    auto& c = csv_dialog_as<CSV_CreateColumnDialog>(d);
    preset_second = c.after_box->selected_value();
    name_second = narrow(c.name_box->text_get());
    c.name_box->text_set("Y");
    ok(d);
  });
  w.dispatch(command_create_column);
  EXPECT_EQ(preset_second, 1);
  EXPECT_EQ(name_second, "");
  EXPECT_EQ(names(), "X,Y,A,B");
  EXPECT_EQ(records(), 2);
  w.undo();
  w.undo();
  EXPECT_EQ(names(), "A,B");
}

// Two paths could open Create Column here: the command that goes on after New File, and the
// preference that opens the dialog for a new file. Together they must open it once.
TEST_F(CsvColumnCommandsTest, CreateWithoutADocumentGoesOnInTheNewFileOnce) {
  w.new_file_launches_create_column = true;
  box_answers = {0};  // New File
  scripts.push_back([&](Dialog& d) {
    csv_dialog_as<CSV_CreateColumnDialog>(d).name_box->text_set("Only");
    ok(d);
  });
  w.dispatch(command_create_column);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"You must first open a file or create a new one.");
  // Messages still queued are handled before the captions are compared, so a second dialog waiting
  // there would be seen.
  pump();
  EXPECT_EQ(captions, (std::vector<std::string>{"Create Column"}));
  EXPECT_EQ(names(), "Only");
  // The preference must have its old value afterwards, even if the command suppressed it for this
  // one file.
  EXPECT_TRUE(w.new_file_launches_create_column);
}

TEST_F(CsvColumnCommandsTest, ADocumentWithoutNamesGetsAutomaticNames) {
  table_of({"A", "B"}, 1);
  w.current_document()->options.no_names = 2;
  // The option alone is set on the document; this call then brings the column names in line with
  // it. The third data column later gets "C" from its place, following A and B.
  w.relabel_unnamed_columns();
  bool name_enabled = true;
  scripts.push_back([&](Dialog& d) {
    auto& c = csv_dialog_as<CSV_CreateColumnDialog>(d);
    name_enabled = !(c.name_box->flags & control_disabled);
    ok(d);
  });
  w.dispatch(command_create_column);
  EXPECT_FALSE(name_enabled);
  EXPECT_EQ(names(), "A,B,C");
}

// ---- Delete and Cut Column ----

TEST_F(CsvColumnCommandsTest, DeletingTwoColumnsAndOneUndoRestoresBoth) {
  // Deletes two columns that are not neighbours, each with its own width and mark, so an undo that
  // put them back in the wrong place or mixed up their settings would show.
  CSV_TableControl& t = table_of({"A", "B", "C", "D", "E"}, 3);
  t.column_width_set(2, 77);
  t.column_width_set(4, 91);
  t.column_not_printed_set(2, true);
  t.column_not_exported_set(4, true);
  t.focus_cell_set(1, 5, 0);
  std::string status_first, status_after;
  bool ok_enabled_empty = true;
  scripts.push_back([&](Dialog& d) {
    auto& l = csv_dialog_as<CSV_ColumnListDialog>(d);
    status_first = narrow(l.status_text->text_get());
    l.list->deselect_all(false);
    // The list is changed from code here, so the dialog is told to bring its status text and the
    // OK button up to date.
    l.choice_refresh();
    ok_enabled_empty = !(l.ok_button->flags & control_disabled);
    // List entries count from 0 and leave out the index column: entries 1 and 3 are table columns
    // 2 and 4, B and D.
    l.list->select(1);
    l.list->select(3);
    l.choice_refresh();
    status_after = narrow(l.status_text->text_get());
    ok(d);
  });
  w.dispatch(command_delete_column);
  EXPECT_EQ(captions, (std::vector<std::string>{"Delete Column"}));
  EXPECT_EQ(status_first, "1 of 5 columns selected");
  EXPECT_FALSE(ok_enabled_empty);
  EXPECT_EQ(status_after, "2 of 5 columns selected");
  EXPECT_EQ(names(), "A,C,E");
  // Both deleted columns lie left of the focused column 5, so the focus goes to 5 - 2 = 3 and
  // stays on E.
  EXPECT_EQ(t.focus_column, 3);  // E moved left by two
  EXPECT_EQ(newest_description(), "Delete Column");
  w.undo();
  EXPECT_EQ(names(), "A,B,C,D,E");
  EXPECT_EQ(column_cells(2), "B0,B1,B2");
  EXPECT_EQ(column_cells(4), "D0,D1,D2");
  EXPECT_EQ(t.column_width(2), 77);
  EXPECT_EQ(t.column_width(4), 91);
  EXPECT_TRUE(t.is_column_not_printed(2));
  EXPECT_TRUE(t.is_column_not_exported(4));
  EXPECT_EQ(records(), 0);
}

TEST_F(CsvColumnCommandsTest, TheHeaderFormListsTheHeaderColumnAndCancelChangesNothing) {
  CSV_TableControl& t = table_of({"A", "B"}, 1);
  t.context_column = 2;
  std::vector<int> chosen;
  scripts.push_back([&](Dialog& d) {
    chosen = csv_dialog_as<CSV_ColumnListDialog>(d).chosen_columns();
    d.command_post(form_command_cancel);
  });
  w.dispatch(command_header_delete_column);
  EXPECT_EQ(chosen, (std::vector<int>{2}));
  // Column 0 is the index column, which cannot be deleted, so the list opens with nothing
  // selected. Since chosen still holds 2 from the first dialog, finding it empty also proves that
  // the second script ran.
  t.context_column = 0;
  scripts.push_back([&](Dialog& d) {
    chosen = csv_dialog_as<CSV_ColumnListDialog>(d).chosen_columns();
    d.command_post(form_command_cancel);
  });
  w.dispatch(command_header_delete_column);
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(names(), "A,B");
  EXPECT_EQ(records(), 0);
}

// The focused column B is already selected when the dialog opens, and entry 3 adds D. The text
// must be the same in all three clipboard formats: UTF-16, 8-bit and the registered CSV format.
TEST_F(CsvColumnCommandsTest, CutPutsTheColumnsOnTheClipboardAndOneUndoBringsThemBack) {
  CSV_TableControl& t = table_of({"A", "B", "C", "D"}, 2);
  t.focus_cell_set(0, 2, 0);
  std::string heading;
  scripts.push_back([&](Dialog& d) {
    auto& l = csv_dialog_as<CSV_ColumnListDialog>(d);
    heading = narrow(l.form.control_at(0)->text_get());
    l.list->select(3);
    // Puts the column names in a first line, "B,D", ahead of the two rows.
    l.names_box->check_set(true, 0);
    ok(d);
  });
  w.dispatch(command_cut_column);
  EXPECT_EQ(heading, "Choose which columns should be cut.");
  EXPECT_EQ(names(), "A,C");
  String text_w, text, csv;
  ASSERT_TRUE(clipboard_get_text_w(text_w));
  EXPECT_EQ(csv_wide_of(text_w), L"B,D\r\nB0,D0\r\nB1,D1\r\n");
  ASSERT_TRUE(clipboard_get_text(text));
  EXPECT_EQ(narrow(text), "B,D\r\nB0,D0\r\nB1,D1\r\n");
  ASSERT_TRUE(clipboard_get(csv, register_clipboard_format_csv()));
  // Read up to the terminating zero and not by length, so that bytes a clipboard block may have
  // after it do not count.
  EXPECT_EQ(std::string(csv.c_str()), "B,D\r\nB0,D0\r\nB1,D1\r\n");
  EXPECT_EQ(newest_description(), "Cut Column");
  w.undo();
  EXPECT_EQ(names(), "A,B,C,D");
  EXPECT_EQ(column_cells(4), "D0,D1");
}

// ---- Copy and Paste Column ----

TEST_F(CsvColumnCommandsTest, CopyThenPasteDuplicatesAColumn) {
  CSV_TableControl& t = table_of({"A", "B", "C"}, 3);
  t.row_hidden_set(1, true);  // the filter hides it: not copied
  scripts.push_back([&](Dialog& d) {
    csv_dialog_as<CSV_ColumnListDialog>(d).names_box->check_set(true, 0);
    ok(d);
  });
  w.dispatch(command_copy_column);
  EXPECT_EQ(names(), "A,B,C");
  EXPECT_EQ(records(), 0);
  t.row_hidden_set(1, false);
  int preset = -1;
  scripts.push_back([&](Dialog& d) {
    auto& p = csv_dialog_as<CSV_PasteColumnDialog>(d);
    preset = p.after_box->selected_value();
    EXPECT_EQ(p.name_boxes.size(), 1u);
    // Takes the first pasted line as the column name; it then does not count as a row, and two
    // rows of text fit into the three rows of the table without adding one.
    p.first_row_box->check_set(true, 0);
    p.after_box->select_by_id(3);
    ok(d);
  });
  w.dispatch(command_paste_column);
  EXPECT_EQ(preset, 1);
  EXPECT_EQ(names(), "A,B,C,A");
  EXPECT_EQ(column_cells(4), "A0,A2,");
  EXPECT_EQ(t.row_count(), 3);
  EXPECT_EQ(newest_description(), "Paste Column");
  w.undo();
  EXPECT_EQ(names(), "A,B,C");
}

// The text has semicolons and a blank line. It is split into two fields, the blank line is
// dropped, and three lines remain for a table of one row, so two rows are added. Undo removes the
// pasted columns but keeps those rows, empty in column A.
TEST_F(CsvColumnCommandsTest, PastedRowsStayAfterUndoWithoutThePastedText) {
  CSV_TableControl& t = table_of({"A"}, 1);
  ASSERT_TRUE(clipboard_set_text(String("x;1\r\ny;2\r\n\r\nz;3\r\n"), 0));
  scripts.push_back([&](Dialog& d) {
    auto& p = csv_dialog_as<CSV_PasteColumnDialog>(d);
    // A failed ASSERT returns from this script alone and not from the test. It stands before the
    // indexing below, so name_boxes is not read past its end.
    ASSERT_EQ(p.name_boxes.size(), 2u);
    p.name_boxes[0]->text_set("P");
    p.name_boxes[1]->text_set("Q");
    ok(d);
  });
  w.dispatch(command_paste_column);
  EXPECT_EQ(names(), "A,P,Q");
  EXPECT_EQ(column_cells(2), "x,y,z");
  EXPECT_EQ(column_cells(3), "1,2,3");
  EXPECT_EQ(t.row_count(), 3);
  // Column 0 shows the row number counted from 1, so the row with index 2 reads "3". The added
  // rows must be numbered like the others, also after the undo.
  EXPECT_EQ(narrow(t.cell_text(2, 0)), "3");
  w.undo();
  EXPECT_EQ(names(), "A");
  EXPECT_EQ(t.row_count(), 3);
  EXPECT_EQ(column_cells(1), "A0,,");
  EXPECT_EQ(narrow(t.cell_text(2, 0)), "3");
}

TEST_F(CsvColumnCommandsTest, PasteWithoutAColumnOnTheClipboardSaysSo) {
  table_of({"A"}, 1);
  ASSERT_TRUE(clipboard_clear());
  w.dispatch(command_paste_column);
  EXPECT_TRUE(captions.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Paste Column");
  EXPECT_EQ(boxes[0].text, L"The clipboard does not contain a column.");
}

// Both preferences would open a dialog for a new file. Here the paste dialog has to be the only
// one, and both must still be set when the command is done.
TEST_F(CsvColumnCommandsTest, PasteNewFileOpensNoOtherDialogAndKeepsThePreferences) {
  w.new_file_launches_create_column = true;
  w.new_file_launches_properties = true;
  ASSERT_TRUE(clipboard_set_text(String("h1,h2\r\na,b\r\n"), 0));
  scripts.push_back([&](Dialog& d) {
    csv_dialog_as<CSV_PasteColumnDialog>(d).first_row_box->check_set(true, 0);
    ok(d);
  });
  w.dispatch(command_paste_new_file);
  pump();
  EXPECT_EQ(captions, (std::vector<std::string>{"Paste Column"}));
  EXPECT_EQ(names(), "h1,h2");
  EXPECT_EQ(column_cells(2), "b");
  EXPECT_TRUE(w.new_file_launches_create_column);
  EXPECT_TRUE(w.new_file_launches_properties);
}

// ---- Move Column ----

TEST_F(CsvColumnCommandsTest, MovingRightJumpsHiddenColumnsAndOneUndoRestoresTheOrder) {
  CSV_TableControl& t = table_of({"A", "B", "C", "D", "E"}, 1);
  t.column_hidden_set(3, true);
  t.column_hidden_set(4, true);
  t.focus_cell_set(0, 2, 0);
  w.dispatch(command_move_column_right);
  // B passes the hidden C and D and the shown E: one step among the
  // shown columns, three swaps.
  EXPECT_EQ(names(), "A,C,D,E,B");
  ASSERT_NE(w.newest_record(), nullptr);
  // The column moves by swaps of neighbours: A,C,B,D,E, then A,C,D,B,E, then A,C,D,E,B. All three
  // swaps sit in one record, which is why a single undo restores the order.
  EXPECT_EQ(w.newest_record()->count, 3);
  EXPECT_EQ(newest_description(), "Move Column Right");
  EXPECT_EQ(t.focus_column, 5);
  w.undo();
  EXPECT_EQ(names(), "A,B,C,D,E");
}

// The header field is the value for context_column, with 0 for the index column. The header
// commands must follow it and not the focus: with the focus on 1 and the header on 2, it is B that
// moves right.
TEST_F(CsvColumnCommandsTest, MoveEdgesAndGuards) {
  struct Case {
    int command;
    int focus;
    int header;
    const char* names;
    int sounds;
  } cases[] = {
      {16177, 1, 0, "A,B,C", 0},   // left of the first: nothing
      {16178, 3, 0, "A,B,C", 0},   // right of the last: nothing
      {16187, 2, 0, "A,B,C", 1},   // header "#": the error sound
      {16188, 1, 2, "A,C,B", 0},   // the header column, not the focused one
      {16177, 2, 0, "B,A,C", 0},
  };
  CSV_TableControl& t = table_of({"A", "B", "C"}, 1);
  for (const Case& k : cases) {
    // An earlier case may have left the columns in another order, so they are named A, B, C by
    // position again. Undo records and sounds are cleared too, so each case counts only its own.
    for (int c = 1; c <= 3; ++c) t.column_name_set(c, std::string(1, static_cast<char>('A' + c - 1)).c_str());
    w.clear_undo();
    t.focus_cell_set(0, k.focus, 0);
    t.context_column = k.header;
    sounds.clear();
    w.dispatch(k.command);
    EXPECT_EQ(names(), k.names) << k.command;
    EXPECT_EQ(static_cast<int>(sounds.size()), k.sounds) << k.command;
    // An expected order of "A,B,C" means that nothing moved, and then no record may exist either;
    // a move makes exactly one.
    EXPECT_EQ(records(), std::string(k.names) == "A,B,C" ? 0 : 1) << k.command;
  }
  EXPECT_TRUE(boxes.empty());
}

// ---- Rename Column ----

TEST_F(CsvColumnCommandsTest, RenameSetsTheNameAndOneUndoTakesItBack) {
  CSV_TableControl& t = table_of({"A", "B"}, 1);
  t.focus_cell_set(0, 2, 0);
  std::string preset;
  scripts.push_back([&](Dialog& d) {
    auto& r = csv_dialog_as<CSV_RenameColumnDialog>(d);
    // Joins the preset name and the chosen column number, so "B@2" checks that the two boxes agree
    // on the focused column.
    preset = narrow(r.name_box->text_get()) + "@" + std::to_string(r.column_box->selected_value());
    r.name_box->text_set("A");
    ok(d);
  });
  scripts.push_back([&](Dialog& d) {
    csv_dialog_as<CSV_RenameColumnDialog>(d).name_box->text_set("Z");
    ok(d);
  });
  box_answers = {1};  // the used name: Cancel, back to the dialog
  w.dispatch(command_rename_column);
  EXPECT_EQ(preset, "B@2");
  EXPECT_EQ(captions.size(), 2u);
  EXPECT_EQ(names(), "A,Z");
  EXPECT_EQ(newest_description(), "Rename Column");
  EXPECT_TRUE(w.modified_query());
  w.undo();
  EXPECT_EQ(names(), "A,B");
}

TEST_F(CsvColumnCommandsTest, RenameWithoutNamesOffersTheFileProperties) {
  table_of({"A"}, 1);
  w.current_document()->options.no_names = 2;
  box_answers = {0};
  w.dispatch(command_header_rename_column);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Rename Column");
  EXPECT_EQ(boxes[0].text, L"Columns do not have names.  This can be changed in the File Properties.");
  EXPECT_NE(boxes[0].buttons.find(L"File Properties~!~Open the File Properties window."), std::wstring::npos);
  MSG msg;
  bool posted = false;
  // The command is only posted, so it is still in the queue as long as nothing is pumped before
  // this loop. PeekMessageW takes it out without dispatching it, and the properties window does
  // not open during the test.
  while (PeekMessageW(&msg, w.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
    if (LOWORD(msg.wParam) == 16205) posted = true;
  EXPECT_TRUE(posted);
  EXPECT_TRUE(captions.empty());
  EXPECT_EQ(records(), 0);
}

TEST_F(CsvColumnCommandsTest, RenameWithNoColumnChosenLeavesNoRecord) {
  CSV_TableControl& t = table_of({"A"}, 1);
  t.context_column = 1;
  // Cleared first, so that the check at the end can only fail through the rename command.
  w.modified_set(false);
  scripts.push_back([&](Dialog& d) {
    auto& r = csv_dialog_as<CSV_RenameColumnDialog>(d);
    // -1 stands for no selection in the column list, so OK is given without a column.
    r.column_box->list.current = -1;
    ok(d);
  });
  w.dispatch(command_header_rename_column);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"No column was chosen.");
  EXPECT_EQ(records(), 0);
  EXPECT_FALSE(w.modified_query());
}

}  // namespace

namespace {

// ---- the document's storage form ----

// Puts the registered CSV format's bytes and, when given, a UTF-16 text.
void clipboard_put(const std::string& csv_bytes, const wchar_t* unicode) {
  // ASSERT in a helper leaves only the helper; the calling test records the failure but continues.
  ASSERT_TRUE(clipboard_open());
  String bytes;
  bytes.assign(csv_bytes.c_str(), static_cast<int>(csv_bytes.size()));
  // Both formats are written while the clipboard is open once, which the ALREADY_OPEN flag tells
  // the helpers. The second write must also keep the content, or the bytes stored here would be
  // lost.
  clipboard_set(bytes, register_clipboard_format_csv(), CLIPBOARD_ALREADY_OPEN);
  if (unicode) {
    String w;
    w.assign_w(unicode);
    clipboard_set_text_w(w, CLIPBOARD_ALREADY_OPEN | CLIPBOARD_KEEP_CONTENT);
  }
  CloseClipboard();
}

TEST_F(CsvColumnCommandsTest, PasteTakesTheClipboardInTheDocumentsStorageForm) {
  // The byte order mark is written as a literal of its own because a hex escape takes every hex
  // digit that follows: joined with "caf", the letters c, a and f would become part of the last
  // byte.
  struct Case {
    bool unicode_document;
    std::string csv;
    const wchar_t* unicode_text;
    std::wstring cell;  // as the document shows it (UTF-16)
  } cases[] = {
      {true, "\xEF\xBB\xBF" "caf\xC3\xA9\r\n", nullptr, L"caf\u00e9"},   // UTF-8 with its mark
      {true, "plain\r\n", L"\u03c9mega\r\n", L"\u03c9mega"},              // the UTF-16 text wins
      {true, "plain\r\n", nullptr, L"plain"},                              // no UTF-16 text
      {false, "\xEF\xBB\xBF" "caf\xC3\xA9\r\n", nullptr, L"caf\u00e9"},  // to the character set
      {false, "plain\r\n", L"ignored\r\n", L"plain"},                      // 8-bit takes the bytes
  };
  for (const Case& k : cases) {
    CSV_TableControl& t = table_of({"A"}, 1);
    // 1200 is the Windows code page number of UTF-16, so this makes the document a Unicode one. It
    // happens before the paste because the document's form decides which clipboard format is used
    // and how it is converted.
    if (k.unicode_document) w.code_page_set(1200);
    ASSERT_EQ(w.is_unicode(), k.unicode_document);
    clipboard_put(k.csv, k.unicode_text);
    scripts.push_back([&](Dialog& d) { ok(d); });
    w.dispatch(command_paste_column);
    // The index column, A and the pasted one. With the focus on column 1 the new column is number
    // 2, which is the one read below.
    ASSERT_EQ(t.column_count(), 3);
    String shown = t.cell_text_w(0, 2);
    if (!k.unicode_document) {
      // An 8-bit cell reads back through the character set's code page.
      shown = t.cell_text(0, 2);
      shown.to_wide(w.charset_code_page());
    }
    EXPECT_EQ(csv_wide_of(shown), k.cell) << k.csv;
  }
}

TEST_F(CsvColumnCommandsTest, CopyFromAUnicodeDocumentKeepsItsTextInUtf16) {
  CSV_TableControl& t = table_of({"A"}, 1);
  w.code_page_set(1200);
  String cell;
  cell.assign_w(L"\u03c9, \"q\"");
  t.cell_text_w_set(0, 1, cell);
  scripts.push_back([&](Dialog& d) { ok(d); });
  w.dispatch(command_copy_column);
  String text_w, text;
  ASSERT_TRUE(clipboard_get_text_w(text_w));
  // The cell holds a comma and quotes, so it is put in quotes and each inner quote is doubled: the
  // part "q" becomes ""q"" inside the outer pair.
  EXPECT_EQ(csv_wide_of(text_w), L"\"\u03c9, \"\"q\"\"\"\r\n");
  ASSERT_TRUE(clipboard_get_text(text));
  String expected;
  expected.assign_w(L"\"\u03c9, \"\"q\"\"\"\r\n");
  // The expected 8-bit text is converted here and not written out, because whether the character
  // set has the omega, and what replaces it if not, depends on the code page.
  expected.to_multibyte(w.charset_code_page());
  EXPECT_EQ(narrow(text), narrow(expected));
}

}  // namespace

namespace {

// Up to eight name boxes stand in the dialog directly; from the ninth field on they sit in a group
// with a limited height. Both runs are cancelled, so the second case finds the same one-column
// table.
TEST_F(CsvColumnCommandsTest, ManyPastedFieldsGetTheirNamesInALimitedGroup) {
  struct Case {
    const char* csv;
    size_t edits;
    bool grouped;
  } cases[] = {
      {"1,2,3,4,5,6,7,8\r\n", 8, false},
      {"1,2,3,4,5,6,7,8,9\r\n", 9, true},
  };
  table_of({"A"}, 1);
  for (const Case& k : cases) {
    ASSERT_TRUE(clipboard_set_text(String(k.csv), 0));
    size_t edits = 0;
    bool grouped = false;
    int limit = 0;
    scripts.push_back([&](Dialog& d) {
      auto& p = csv_dialog_as<CSV_PasteColumnDialog>(d);
      edits = p.name_boxes.size();
      grouped = p.names_group != nullptr;
      if (grouped) limit = p.names_group->maximum_height;
      d.command_post(form_command_cancel);
    });
    w.dispatch(command_paste_column);
    EXPECT_EQ(edits, k.edits) << k.csv;
    EXPECT_EQ(grouped, k.grouped) << k.csv;
    if (k.grouped) {
      EXPECT_GT(limit, 0);
      // INT_MAX would mean no limit at all, so the height has to be a real one.
      EXPECT_LT(limit, INT_MAX);
    }
  }
  EXPECT_EQ(names(), "A");
}

TEST_F(CsvColumnCommandsTest, ACopyWhileAnotherWindowHoldsTheClipboardIsTold) {
  table_of({"A"}, 1);
  // A message-only window is enough to hold the clipboard. While it has the clipboard open,
  // opening it for another window fails, even within the same thread.
  HWND holder = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(OpenClipboard(holder));
  scripts.push_back([&](Dialog& d) { ok(d); });
  w.dispatch(command_copy_column);
  // The clipboard is released before the checks, as a failing ASSERT would otherwise return with
  // it still open and disturb the tests that follow.
  CloseClipboard();
  DestroyWindow(holder);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Copy Column");
  EXPECT_EQ(boxes[0].text, L"Failed to access the clipboard.");
}

}  // namespace
