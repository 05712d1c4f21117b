// The CSV main window's edit modes on a hidden window with a document: the
// mode switch and the layout of each mode, the multiline editor (loading,
// committing with one "Edit Cell" record, in step with the cursor, the
// change-pending and Search Column rules, a stale cell), the change
// protocol's and saving's commits, closing, the clicks of the cell modes,
// marking a cell, the multiline mode remembered for a file, and the
// commands that reach them.
#include <string>
#include <vector>

#include "editor/csv_edit_modes.h"
#include "qx/core/name_value_list.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/system/path_text.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/scratch_folder.h"

namespace {

class ModesWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

std::wstring wide_of(const String& s) { return csv_wide_of(s); }

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

class CsvEditModesTest : public CsvWindowTest<ModesWindow> {
 protected:
  // The toolbar's mode buttons exist only with their pictures loaded.
  static void SetUpTestSuite() {
    // This function hides the base class's static one of the same name, so the base has to be
    // called explicitly for the shared setup to take place. GoogleTest runs it once, before the
    // suite's first test.
    CsvWindowFixtureBase::SetUpTestSuite();
    program_pictures_load();
  }
  // A document with data columns 1 and 2 holding "a<row>" and "b<row>",
  // laid out, the focus on (row, column).
  CSV_TableControl& document_at(int rows, int row, int column) {
    // Data columns as a loaded file has them (their cells hold line breaks).
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    t.column_add("a", csv_column_flags_8bit, 1.0);
    t.column_add("b", csv_column_flags_8bit, 1.0);
    t.add_rows(rows, 0);
    for (int r = 0; r < rows; ++r) {
      t.cell_text_set(r, 1, ("a" + std::to_string(r)).c_str());
      t.cell_text_set(r, 2, ("b" + std::to_string(r)).c_str());
    }
    w.renumber_rows(0, rows - 1);
    // Reset after the cells are filled, so that a modified state seen later comes from the test's
    // own steps.
    w.modified_set(false);
    w.arrange();
    // A negative row leaves the focus as the new table has it, without clearing it; a test that
    // needs no focus cell clears it itself.
    if (row >= 0) t.focus_cell_set(row, column, 0);
    return t;
  }

  // Dereferences the current document without a check, so a document must be open. The helpers
  // below that read the editor or the records share this condition.
  CSV_Instance& doc() { return *w.current_document(); }
  std::wstring cell(int row, int column) { return wide_of(w.current_table()->cell_text_w(row, column)); }
  std::wstring editor_text() { return wide_of(doc().editor.text_w()); }
  // Replaces the editor's whole text in place of keystrokes. The commits below treat it as an edit
  // because it differs from the cell.
  void type_in_editor(const wchar_t* text) { doc().editor.text_set_w(text); }
  int records() { return doc().undo.count; }
  // Gives empty text when there is no record, so a comparison fails cleanly instead of following a
  // null pointer.
  std::wstring newest_description() {
    CSV_UndoList* r = w.newest_record();
    return r ? wide_of(r->description) : std::wstring();
  }
  bool editor_enabled() { return !(doc().editor.flags & control_disabled); }
};

// The same on a shown window.
class CsvEditModesShownTest : public CsvEditModesTest {
 protected:
  CsvEditModesShownTest() { show_window = true; }
};

}  // namespace

// ---- the switch ----

TEST_F(CsvEditModesTest, MultilineNeedsAFocusCell) {
  CSV_TableControl& t = document_at(3, -1, -1);
  t.focus_cell_clear(0);
  w.edit_mode_set(csv_mode_multiline);
  // The refusal leaves the document in table mode; the box alone would not prove that.
  EXPECT_EQ(doc().edit_mode, csv_mode_table);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Please select a cell first.");
  EXPECT_EQ(boxes[0].caption, L"Error");
  // The same mode again, or a mode without a document: nothing.
  // The mode it is in already: nothing.
  w.edit_mode_set(csv_mode_table);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(doc().edit_mode, csv_mode_table);
}

TEST_F(CsvEditModesTest, EachModeLaysOutItsControls) {
  struct Case {
    int32_t mode;
    bool editor, splitter, notice, no_editor_bit;
    const wchar_t* notice_text;
    const char* name;
  };
  // The order matters, since each case starts from the mode before it: multiline to a cell mode,
  // from one cell mode to the next, and back to the table at the end, where the notice must be
  // gone and the no-editor bit cleared.
  const Case cases[] = {
      {csv_mode_multiline, true, true, false, true, nullptr, nullptr},
      {csv_mode_cell_move, false, false, true, true,
       L"Click on the cell you wish to move, then click the target cell.  Click here to exit this mode.",
       "cell move mode"},
      {csv_mode_cell_copy, false, false, true, true,
       L"Click on the cell you wish to copy, then click the target cell.  Click here to exit this mode.",
       "cell copy mode"},
      {csv_mode_cell_swap, false, false, true, true,
       L"Click on the two cells that you wish to swap.  Click here to exit this mode.", "cell swap mode"},
      {csv_mode_table, false, false, false, false, nullptr, nullptr},
  };
  CSV_TableControl& t = document_at(3, 1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Switched on before every change of mode, so that finding it off afterwards shows that a cell
    // mode closed the warnings.
    doc().warnings_visible = true;
    w.edit_mode_set(c.mode);
    CSV_Instance& d = doc();
    ASSERT_EQ(d.edit_mode, c.mode);
    if (c.notice) {
      EXPECT_FALSE(d.warnings_visible);
    }
    // The splitter is also shown for the warnings list. With the warnings off, its visibility
    // depends on the multiline editor alone.
    d.warnings_visible = false;
    w.arrange();
    EXPECT_EQ(d.editor.is_shown(), c.editor);
    EXPECT_EQ(d.splitter.is_shown(), c.splitter);
    EXPECT_EQ(d.mode_notice.is_shown(), c.notice);
    EXPECT_EQ((t.table_flags & TABLE_NO_EDITOR) != 0, c.no_editor_bit);
    if (c.notice_text) {
      EXPECT_EQ(wide_of(d.mode_notice.text_w()), c.notice_text);
      EXPECT_EQ(std::string(d.mode_notice.help_topic.c_str()), c.name);
      EXPECT_EQ(d.first_cell_picked, 0);
    }
    // The toolbar's mode buttons: the one of the mode pressed.
    const struct {
      // Table mode has no button in this list, so in that case the loop checks that none of the
      // four is down.
      int command;
      int32_t mode;
    } buttons[] = {{command_multiline_toolbar, csv_mode_multiline},
                   {command_cell_move_mode, csv_mode_cell_move},
                   {command_cell_copy_mode, csv_mode_cell_copy},
                   {command_cell_swap_mode, csv_mode_cell_swap}};
    for (const auto& b : buttons) {
      ToolItem* item = w.toolbar.item_by_command(b.command);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->is_down(), c.mode == b.mode) << b.command;
    }
  }
  // The mode to return to: the table or the multiline editor before a cell mode.
  w.edit_mode_set(csv_mode_cell_move);
  // The loop ended in table mode, so that is the mode recorded on entering the cell move mode.
  // Further down the multiline editor is on before the swap mode starts, and it is recorded
  // instead.
  EXPECT_EQ(doc().return_mode, csv_mode_table);
  w.edit_mode_set(csv_mode_table);
  w.toggle_multiline_editor();
  EXPECT_TRUE(w.is_multiline_mode());
  w.edit_mode_set(csv_mode_cell_swap);
  EXPECT_EQ(doc().return_mode, csv_mode_multiline);
  // In a cell mode neither the table's cell editor nor the multiline editor takes text, so there
  // is no active one.
  EXPECT_EQ(w.active_editor(), nullptr);
}

TEST_F(CsvEditModesTest, TheActiveEditorFollowsTheMode) {
  document_at(3, 1, 1);
  EXPECT_EQ(w.multiline_editor(), &doc().editor);
  w.edit_mode_set(csv_mode_multiline);
  EXPECT_EQ(w.active_editor(), &doc().editor);
  w.edit_mode_set(csv_mode_table);
  EXPECT_EQ(w.active_editor(), doc().table.cell_editor());
  EXPECT_FALSE(w.has_no_column_names());
  doc().options.no_names = 2;
  EXPECT_TRUE(w.has_no_column_names());
}

// ---- the multiline editor ----

TEST_F(CsvEditModesTest, AnEditStoredWhenSwitchingBackIsOneRecord) {
  CSV_TableControl& t = document_at(3, 1, 2);
  w.toggle_multiline_editor();
  ASSERT_TRUE(w.is_multiline_mode());
  EXPECT_TRUE(editor_enabled());
  EXPECT_EQ(editor_text(), L"b1");
  EXPECT_TRUE(t.is_cell_selected(1, 2));
  // Back without a change: no record, not modified.
  w.toggle_multiline_editor();
  // Leaving the editor with unchanged text must not write a record, or an undo step that does
  // nothing would appear and the document would count as modified.
  EXPECT_EQ(records(), 0);
  EXPECT_FALSE(w.modified_query());
  EXPECT_FALSE(t.is_cell_selected(1, 2));
  // Again with a change: stored, one "Edit Cell" record, modified.
  w.toggle_multiline_editor();
  type_in_editor(L"line one\r\nline two");
  w.toggle_multiline_editor();
  EXPECT_EQ(cell(1, 2), L"line one\r\nline two");
  EXPECT_EQ(records(), 1);
  EXPECT_EQ(newest_description(), L"Edit Cell");
  EXPECT_TRUE(w.modified_query());
  EXPECT_EQ(t.focus_row, 1);
  EXPECT_EQ(t.focus_column, 2);
  // Undo brings the old text back.
  w.undo();
  EXPECT_EQ(cell(1, 2), L"b1");
  // Undoing the one edit also takes back the modified state, not just the text.
  EXPECT_FALSE(w.modified_query());
}

TEST_F(CsvEditModesTest, MovingTheCursorCommitsAndLoads) {
  CSV_TableControl& t = document_at(3, 0, 1);
  w.edit_mode_set(csv_mode_multiline);
  type_in_editor(L"first");
  // Moving the focus does two things in order: the typed text goes to the cell the editor was
  // loaded from, (0, 1), and then the new cell is loaded. In the other order "b2" would overwrite
  // the typed text before it was stored.
  t.focus_cell_set(2, 2, 0);
  EXPECT_EQ(cell(0, 1), L"first");
  EXPECT_EQ(records(), 1);
  EXPECT_EQ(editor_text(), L"b2");
  // These fields remember which cell the editor's text belongs to. They are separate from the
  // table's focus, which has already moved when a commit needs to know the old cell.
  EXPECT_EQ(doc().editor_row, 2);
  EXPECT_EQ(doc().editor_column, 2);
  EXPECT_FALSE(t.is_cell_selected(0, 1));
  EXPECT_TRUE(t.is_cell_selected(2, 2));
  // Moving on without typing records nothing more.
  t.focus_cell_set(1, 1, 0);
  EXPECT_EQ(records(), 1);
  EXPECT_EQ(editor_text(), L"a1");
}

TEST_F(CsvEditModesTest, OutsideTheDataCellsTheEditorIsDisabled) {
  CSV_TableControl& t = document_at(3, 1, 1);
  w.edit_mode_set(csv_mode_multiline);
  struct Case {
    int row, column;
  };
  // In turn: the index column, no row, a row beyond the three there are, and a column beyond the
  // last.
  for (Case c : {Case{1, 0}, Case{-1, 1}, Case{7, 1}, Case{1, 9}}) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    // The focus fields are written directly so that editor_load itself meets a position outside
    // the data cells. Setting a real cell afterwards must bring the editor back to life.
    t.focus_row = c.row;
    t.focus_column = c.column;
    w.editor_load();
    EXPECT_FALSE(editor_enabled());
    EXPECT_EQ(editor_text(), L"");
    t.focus_cell_set(1, 1, 0);
    EXPECT_TRUE(editor_enabled());
    EXPECT_EQ(editor_text(), L"a1");
  }
}

TEST_F(CsvEditModesTest, AStaleCellIsNotWritten) {
  document_at(3, 2, 1);
  w.edit_mode_set(csv_mode_multiline);
  type_in_editor(L"lost row");
  // The edited row went without the cursor leaving it.
  doc().editor_row = 3;
  // Rows are 0 to 2, so editor_row 3 points past the end. The commit must drop the text without
  // writing to another row or adding a record, and it leaves the editor disabled.
  w.commit_editor(true);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(cell(r, 1), L"a" + std::to_wstring(r));
  EXPECT_EQ(records(), 0);
  EXPECT_FALSE(editor_enabled());
}

TEST_F(CsvEditModesTest, AnOpenChangeHoldsTheEditorExceptForSearchColumn) {
  struct Case {
    const char* what;
    int command;
    bool replace, prompt;
    bool committed;
  };
  // While a change is open, a move of the cursor stores the typed text only during Search Column,
  // and there only for a plain find or a replace that asks. Replace all does not store it,
  // although the editor still loads the cell it arrives at.
  const Case cases[] = {
      {"change pending", command_not_running, false, false, false},
      {"search column, find", command_search_column, false, false, true},
      {"search column, replace asking", command_search_column, true, true, true},
      {"search column, replace all", command_search_column, true, false, false},
  };
  // Static because the hook's lambda captures nothing: it can read a static local, but not an
  // ordinary one.
  static TableSearchState state;
  DialogHooks old = dialog_hooks;
  dialog_hooks.search_state_get = [](TableSearchState& out) { out = state; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSV_TableControl& t = document_at(3, 0, 1);
    w.edit_mode_set(csv_mode_multiline);
    state.replace = c.replace;
    state.prompt = c.prompt;
    // Opened with change_keep_editing and before the text is typed, so the commit checked below
    // can only come from moving the cursor.
    w.begin_change(change_keep_editing, nullptr);
    type_in_editor(L"typed");
    w.running_command = c.command;
    t.focus_cell_set(1, 2, 0);
    EXPECT_EQ(cell(0, 1), c.committed ? L"typed" : L"a0");
    // Arriving loads during Search Column, not in another open change.
    EXPECT_EQ(editor_text(), c.command == command_search_column ? L"b1" : L"typed");
    w.running_command = command_not_running;
    w.end_change(change_keep_cursor);
    w.document_close();
  }
  dialog_hooks = old;
}

TEST_F(CsvEditModesTest, TheChangeProtocolCommitsAndReloads) {
  CSV_TableControl& t = document_at(3, 1, 1);
  w.edit_mode_set(csv_mode_multiline);
  type_in_editor(L"before the command");
  // Opening a change commits the editor's text first (its own record).
  CSV_UndoList* record = w.begin_change(0, L"Command");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(cell(1, 1), L"before the command");
  // Two records: the editor's text was stored under its own, and the command's followed. Undoing
  // the command therefore does not lose what was typed before it.
  EXPECT_EQ(records(), 2);
  // Called before the write, while the cell still holds the text that undo has to bring back.
  w.record_cell(1, 1);
  t.cell_text_set(1, 1, "by the command");
  // Closing reloads the editor from the focus cell, unless told not to.
  w.end_change(0);
  EXPECT_EQ(editor_text(), L"by the command");
  w.begin_change(0, L"Other");
  w.record_cell(1, 1);
  t.cell_text_set(1, 1, "again");
  w.end_change(change_keep_editor);
  // The cell now reads "again", but change_keep_editor leaves the older text in the editor.
  EXPECT_EQ(editor_text(), L"by the command");
}

TEST_F(CsvEditModesTest, UndoCommitsTheTypedTextFirst) {
  document_at(3, 1, 1);
  w.edit_mode_set(csv_mode_multiline);
  type_in_editor(L"typed");
  // The typed text first becomes a record and that record is then undone, so the cell is back at
  // "a1" and the count at 0. Without the commit there would be nothing to undo and the text would
  // still be pending.
  w.undo();
  EXPECT_EQ(cell(1, 1), L"a1");
  EXPECT_EQ(records(), 0);
}

TEST_F(CsvEditModesTest, PendingEditsAreCommittedAndEnded) {
  CSV_TableControl& t = document_at(3, 1, 1);
  w.edit_mode_set(csv_mode_multiline);
  type_in_editor(L"kept highlighted");
  // Stores the text but keeps the editing going: the cell stays highlighted and can be typed into
  // again. end_editing below also stores, then drops the highlight, the focus cell and the
  // editor's text. Each makes one record.
  w.commit_pending_edit();
  EXPECT_EQ(cell(1, 1), L"kept highlighted");
  EXPECT_TRUE(t.is_cell_selected(1, 1));
  type_in_editor(L"ended");
  w.end_editing();
  EXPECT_EQ(cell(1, 1), L"ended");
  EXPECT_FALSE(t.is_cell_selected(1, 1));
  EXPECT_FALSE(t.focus_cell_is_set());
  EXPECT_FALSE(editor_enabled());
  EXPECT_EQ(editor_text(), L"");
  EXPECT_EQ(records(), 2);
}

TEST_F(CsvEditModesTest, ClosingAsksAboutTextTypedInTheEditor) {
  struct Case {
    const char* what;
    bool multiline, typed, modified;
    size_t boxes;
  };
  // The second case is the subtle one: the document is not marked as modified, but text waiting in
  // the editor differs from its cell, so closing has to ask all the same.
  const Case cases[] = {
      {"nothing changed", true, false, false, 0},
      {"typed in the multiline editor", true, true, false, 1},
      {"a modified document", false, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    document_at(2, 0, 1);
    if (c.multiline) w.edit_mode_set(csv_mode_multiline);
    if (c.typed) type_in_editor(L"typed");
    if (c.modified) w.modified_set(true);
    box_answers.push_back(1);  // No: closed without saving
    w.on_command(command_document_close, 0);
    EXPECT_EQ(w.document_count(), 0);
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes[0].caption, L"Close");
    }
    // The first case asks nothing and so leaves its answer in the queue, where the next case would
    // find it.
    box_answers.clear();
  }
}

TEST_F(CsvEditModesTest, SavingCommitsTheEditorText) {
  ScratchFolder folder;
  document_at(2, 0, 1);
  w.backups_enabled = false;
  w.edit_mode_set(csv_mode_multiline);
  type_in_editor(L"saved");
  String path = path_from_wide(folder.file(L"s.csv").c_str());
  ASSERT_TRUE(w.save_file(path));
  std::string bytes = ScratchFolder::read(folder.file(L"s.csv"));
  // Row 0 was "a0,b0". The text was still in the editor when save_file was called, so finding
  // "saved" in the file shows that it was committed before the rows were written.
  EXPECT_NE(bytes.find("saved,b0"), std::string::npos) << bytes;
}

TEST_F(CsvEditModesTest, AUnicodeDocumentEditsUtf16) {
  CSV_TableControl& t = document_at(2, 0, 1);
  // Set before any text goes in, so the document is a Unicode one by the time the editor loads the
  // cell and stores it back.
  w.code_page_set(65001);
  t.cell_text_w_set(0, 1, wide(L"\u00e9t\u00e9"));
  w.edit_mode_set(csv_mode_multiline);
  EXPECT_EQ(editor_text(), L"\u00e9t\u00e9");
  type_in_editor(L"\u4e2d\u6587");
  w.edit_mode_set(csv_mode_table);
  EXPECT_EQ(cell(0, 1), L"\u4e2d\u6587");
  EXPECT_TRUE(t.is_cell_utf16(0, 1));
}

// ---- the cell modes ----

TEST_F(CsvEditModesTest, CellModesMoveCopyAndSwap) {
  struct Case {
    int32_t mode;
    const wchar_t* description;
    const wchar_t* source_after;
    const wchar_t* target_after;
  };
  // The source is (0, 1) with "a0" and the target (2, 2) with "b2". In all three modes the target
  // ends up with "a0"; they differ in the source, which becomes empty, keeps its text or receives
  // "b2".
  const Case cases[] = {
      {csv_mode_cell_move, L"Move Cell", L"", L"a0"},
      {csv_mode_cell_copy, L"Copy Cell", L"a0", L"a0"},
      {csv_mode_cell_swap, L"Swap Cell", L"b2", L"a0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CSV_TableControl& t = document_at(3, 1, 1);
    w.edit_mode_set(c.mode);
    // The index column and a row outside the table are not taken.
    EXPECT_FALSE(w.cell_mode_click(&t, 0, 0));
    EXPECT_FALSE(w.cell_mode_click(&t, -1, 1));
    EXPECT_TRUE(w.cell_mode_click(&t, 0, 1));
    EXPECT_TRUE(t.is_cell_selected(0, 1));
    // The first click just picks and highlights the source. The cells change with the second
    // click, as one record that a single undo takes back for both cells.
    EXPECT_EQ(records(), 0);
    EXPECT_TRUE(w.cell_mode_click(&t, 2, 2));
    EXPECT_EQ(cell(0, 1), c.source_after);
    EXPECT_EQ(cell(2, 2), c.target_after);
    EXPECT_FALSE(t.is_cell_selected(0, 1));
    EXPECT_EQ(doc().first_cell_picked, 0);
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(newest_description(), c.description);
    EXPECT_TRUE(w.modified_query());
    // The cursor stays where it was.
    EXPECT_EQ(t.focus_row, 1);
    EXPECT_EQ(t.focus_column, 1);
    w.undo();
    EXPECT_EQ(cell(0, 1), L"a0");
    EXPECT_EQ(cell(2, 2), L"b2");
    w.document_close();
  }
}

TEST_F(CsvEditModesTest, APickedCellIsDroppedOnItselfOrWhenTheModeEnds) {
  CSV_TableControl& t = document_at(3, 1, 1);
  w.edit_mode_set(csv_mode_cell_move);
  EXPECT_TRUE(w.cell_mode_click(&t, 0, 1));
  // The second click on the picked cell is taken, so it returns true, but it cancels the pick: no
  // text moves and no record is made.
  EXPECT_TRUE(w.cell_mode_click(&t, 0, 1));
  EXPECT_EQ(cell(0, 1), L"a0");
  EXPECT_FALSE(t.is_cell_selected(0, 1));
  EXPECT_EQ(records(), 0);
  EXPECT_TRUE(w.cell_mode_click(&t, 0, 2));
  // Ending the mode must drop a half-finished pick, or its highlight would stay and a later mode
  // would start with a source already chosen.
  w.edit_mode_set(csv_mode_table);
  EXPECT_FALSE(t.is_cell_selected(0, 2));
  EXPECT_EQ(doc().first_cell_picked, 0);
  // Outside the cell modes clicks go to the table.
  EXPECT_FALSE(w.cell_mode_click(&t, 0, 1));
}

TEST_F(CsvEditModesTest, MarkingACellCommitsTheMultilineEditor) {
  CSV_TableControl& t = document_at(3, 1, 1);
  w.edit_mode_set(csv_mode_multiline);
  type_in_editor(L"marked");
  // Marking a cell moves the highlight away from the edited one, so the typed text is stored first
  // and the editor is then emptied.
  t.swap_anchor_set(2, 2);
  EXPECT_EQ(cell(1, 1), L"marked");
  EXPECT_EQ(editor_text(), L"");
  EXPECT_TRUE(t.is_cell_selected(2, 2));
  EXPECT_FALSE(t.is_cell_selected(1, 1));
}

// ---- a remembered multiline mode ----

TEST_F(CsvEditModesTest, ARememberedMultilineModeComesBackWithTheFile) {
  ScratchFolder folder;
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"m.csv"), "a,b\r\nx,y\r\nz,w\r\n"));
  String path = path_from_wide(folder.file(L"m.csv").c_str());
  // Stored before the file is opened, because opening is when the remembered properties are
  // applied.
  w.remembered_properties.store(path, String("Flags=1"));
  ASSERT_EQ(w.document_open(path, 0), 0);
  EXPECT_TRUE(w.is_multiline_mode());
  // No focus cell was remembered, yet the multiline editor needs one, so the first data cell is
  // taken: row 0 and column 1, since column 0 is the index.
  EXPECT_EQ(doc().table.focus_row, 0);
  EXPECT_EQ(doc().table.focus_column, 1);
  EXPECT_EQ(editor_text(), L"x");
  // With a remembered focus cell too: the editor shows that one.
  ASSERT_TRUE(ScratchFolder::write(folder.file(L"n.csv"), "a,b\r\nx,y\r\nz,w\r\n"));
  String second = path_from_wide(folder.file(L"n.csv").c_str());
  NameValueList remembered;
  // The pair is row, then column, both counted from 0 with the index column included. The file's
  // first line gives the names, so row 1 is "z,w" and column 2 of it is "w".
  remembered.set("FocusCell", Var(String("1,2")));
  remembered.set("Flags", Var(1));
  String remembered_text;
  remembered.write(remembered_text);
  w.remembered_properties.store(second, remembered_text);
  ASSERT_EQ(w.document_open(second, 0), 0);
  EXPECT_EQ(doc().table.focus_row, 1);
  EXPECT_EQ(doc().table.focus_column, 2);
  EXPECT_EQ(w.current_index(), 1);
  EXPECT_TRUE(w.is_multiline_mode());
  EXPECT_EQ(editor_text(), L"w");
}

// ---- the commands ----

TEST_F(CsvEditModesTest, TheMultilineCommandsToggleTheEditor) {
  CSV_TableControl& t = document_at(3, 1, 1);
  w.on_command(command_multiline_toolbar, 0);
  EXPECT_TRUE(w.is_multiline_mode());
  // The toolbar's command switched the editor on and this one switches it off, so both act on the
  // same state.
  w.on_command(command_multiline_mode, 0);
  EXPECT_FALSE(w.is_multiline_mode());
  // The cell clicks reach the cell modes through the table's notification.
  w.edit_mode_set(csv_mode_cell_copy);
  EXPECT_TRUE(w.cell_click_query(&t, 0, 1, Point(0, 0)));
  EXPECT_TRUE(w.cell_click_query(&t, 2, 1, Point(0, 0)));
  EXPECT_EQ(cell(2, 1), L"a0");
  CSV_TableControl other;
  // A table that does not belong to the current document is turned away, even though the window is
  // in a cell mode.
  EXPECT_FALSE(w.cell_click_query(&other, 0, 1, Point(0, 0)));
}
