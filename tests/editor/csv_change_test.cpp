// The CSV main window's change protocol and saving: records pushed and
// dropped, the caps at the end of a change, Undo (command 16233) with its
// tooltip and menu text, the table's notifications (cell edited, its own
// operation, two cells swapped), the storage switch of code_page_set, the
// memory releaser, and save_file with its messages, on documents of a real
// window.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "qx/controls/control_factory.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/table_list_editor.h"
#include "qx/system/path_text.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

std::wstring change_wide_of(const String& s) { return csv_wide_of(s); }

String change_wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

class ChangeMainWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
  void mode_leave() override { ++modes_left; }
  int modes_left = 0;
};

// A file of a scratch folder to open and save.
struct SavedFile {
  ScratchFolder scratch;
  std::wstring file = scratch.file(L"saved.csv");
  String path() const { return path_from_wide(change_wide(file.c_str())); }
};

class CsvChangeTest : public CsvWindowTest<ChangeMainWindow> {
 protected:
  void before_create() override { w.backups_enabled = false; }

  // A new 8-bit document with data columns "a", "b" and rows of "<column><row>".
  CSV_TableControl& document_with(int rows) {
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    t.column_add("a", 0, 1.0);
    t.column_add("b", 0, 1.0);
    t.add_rows(rows, 0);
    for (int r = 0; r < rows; ++r) {
      t.cell_text_set(r, 1, ("a" + std::to_string(r)).c_str());
      t.cell_text_set(r, 2, ("b" + std::to_string(r)).c_str());
    }
    w.renumber_rows(0, rows - 1);
    return t;
  }

  std::wstring tooltip() const { return change_wide_of(w.undo_tooltip); }

  // Writes these bytes to the file and opens it through the window's load:
  // the new document's table, null when the file could not be written or
  // opened.
  CSV_TableControl* file_opened(const SavedFile& f, const std::string& bytes) {
    if (!ScratchFolder::write(f.file, bytes)) return nullptr;
    CSV_FormatOptions options;
    options.path = f.path();
    if (!w.load_file(options, L"Open File")) return nullptr;
    pump();
    return w.current_table();
  }
};

// The same on a shown window whose tables edit their cells in place with
// combo boxes, as the program's do.
class CsvCellEditTest : public CsvChangeTest {
 protected:
  static void SetUpTestSuite() {
    CsvChangeTest::SetUpTestSuite();
    control_factory_set(control_kind_combobox, control_maker<ComboboxControl>, control_copier<ComboboxControl>);
  }
  void before_create() override {
    CsvChangeTest::before_create();
    show_window = true;
    old_list_editors_ = table_list_editor_hooks();
    combobox_table_hooks_install();
  }
  void TearDown() override {
    CsvChangeTest::TearDown();
    table_list_editor_hooks_set(old_list_editors_);
  }

 private:
  TableListEditorHooks old_list_editors_{};
};

TEST_F(CsvChangeTest, EditCellRecordAndUndo) {
  CSV_TableControl& t = document_with(3);
  t.focus_cell_set(1, 1, 0);
  EXPECT_FALSE(w.undo_available());
  // An edit committed in place: recorded, the document modified.
  String old_text = t.cell_text_raw(1, 2);
  t.cell_text_set(1, 2, "changed");
  w.cell_edited(&t, 1, 2, old_text);
  EXPECT_TRUE(w.modified_query());
  EXPECT_TRUE(w.undo_available());
  EXPECT_EQ(tooltip(), L"Undo the last change (Edit Cell)");
  EXPECT_EQ(change_wide_of(w.undo_menu_text()), L"Undo Edit Cell\tCtrl+Shift+Z");
  CSV_UndoList* record = w.newest_record();
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->was_modified);
  EXPECT_EQ(record->row, 1);
  EXPECT_EQ(record->column, 1);
  // Undo through the command: the text, the modified state, the tooltip.
  EXPECT_TRUE(w.on_command(command_undo, 0));
  EXPECT_EQ(t.cell_text(1, 2), String("b1"));
  EXPECT_FALSE(w.modified_query());
  EXPECT_FALSE(w.undo_available());
  EXPECT_EQ(tooltip(), L"Undo the last change.");
  EXPECT_EQ(w.modes_left, 1);
  // Nothing left: the error sound only.
  w.undo();
  EXPECT_EQ(sounds, std::vector<std::string>{"SystemHand"});
}

TEST_F(CsvChangeTest, EditsOfSearchCommandsAreNotRecordedTwice) {
  CSV_TableControl& t = document_with(2);
  for (int command : {command_search_column, command_global_find}) {
    w.running_command = command;
    w.record_cell_edit(0, 1, String("x"));
    EXPECT_FALSE(w.undo_available()) << command;
  }
  w.running_command = command_not_running;
  w.record_cell_edit(0, 1, String("x"));
  EXPECT_TRUE(w.undo_available());
  EXPECT_EQ(t.row_count(), 2);
}

TEST_F(CsvChangeTest, AChangeRecordingNothingLeavesNoRecord) {
  CSV_TableControl& t = document_with(2);
  CSV_UndoList* first = w.begin_change(0, L"Rename");
  ASSERT_NE(first, nullptr);
  first->add_column_name(1, t.column(1)->header_text);
  t.column_name_set(1, "renamed");
  w.end_change(0);
  EXPECT_TRUE(w.begin_change(0, L"Replace") != nullptr);
  EXPECT_EQ(tooltip(), L"Undo the last change (Replace)");
  w.end_change(0);
  EXPECT_EQ(w.current_document()->undo.count, 1);
  EXPECT_EQ(tooltip(), L"Undo the last change (Rename)");
  EXPECT_FALSE(w.current_document()->change_pending);
  w.undo();
  EXPECT_EQ(t.column_name(1), String("a"));
}

TEST_F(CsvChangeTest, HugeRecordIsDroppedAtTheEndOfItsOwnChange) {
  document_with(1);
  CSV_UndoList* record = w.begin_change(0, L"Huge");
  record->add_column_remove(1)->texts.count_set(900000);
  EXPECT_EQ(tooltip(), L"Undo the last change (Huge)");
  w.end_change(0);
  EXPECT_FALSE(w.undo_available());
  EXPECT_EQ(tooltip(), L"Undo the last change.");
  EXPECT_TRUE(w.modified_query());
}

TEST_F(CsvChangeTest, TwentySixthRecordDropsTheOldest) {
  document_with(1);
  for (int i = 1; i <= 26; ++i) {
    std::wstring name = L"Step " + std::to_wstring(i);
    w.begin_change(0, name.c_str())->add_cell_text(0, 1, String("x"));
    w.end_change(change_not_modified);
  }
  EXPECT_EQ(w.current_document()->undo.count, undo_records_max);
  EXPECT_EQ(change_wide_of(w.current_document()->undo.first()->description), L"Step 2");
  EXPECT_FALSE(w.modified_query());
}

TEST_F(CsvChangeTest, EndChangeFlags) {
  CSV_TableControl& t = document_with(3);
  t.focus_cell_set(2, 2, 0);
  w.begin_change(0, nullptr);
  t.focus_cell_set(0, 1, 0);
  // The saved cursor comes back unless flag 4.
  w.end_change(change_not_modified);
  EXPECT_EQ(t.focus_row, 2);
  EXPECT_EQ(t.focus_column, 2);
  w.begin_change(0, nullptr);
  t.focus_cell_set(0, 1, 0);
  w.end_change(change_keep_cursor | change_not_modified);
  EXPECT_EQ(t.focus_row, 0);
  EXPECT_FALSE(w.modified_query());
  // Flag 2 renumbers the index column.
  t.cell_int_set(1, 0, 77);
  w.begin_change(0, nullptr);
  w.end_change_at(1, 1, change_renumber);
  EXPECT_EQ(t.cell_text(1, 0), String("2"));
  EXPECT_EQ(t.focus_row, 1);
  EXPECT_TRUE(w.modified_query());
}

TEST_F(CsvChangeTest, RowDeletionAndColumnDeletionComeBack) {
  CSV_TableControl& t = document_with(4);
  // Rows 1 and 2 deleted in one change.
  CSV_UndoList* record = w.begin_change(0, L"Delete Rows");
  record->replay_reverse = true;
  for (int row : {2, 1}) {
    w.record_row_cells(row);
    record->add_row_restore(row, false);
    t.delete_rows(row, row, 0);
  }
  w.end_change(change_renumber);
  ASSERT_EQ(t.row_count(), 2);
  // Then column "a" with its marks.
  record = w.begin_change(0, L"Delete Column");
  record->replay_reverse = true;
  t.column_hidden_set(1, true);
  w.record_column_cells(1);
  w.record_column_removal(1);
  t.delete_column(1);
  w.end_change(0);
  ASSERT_EQ(t.column_count(), 2);
  w.undo();
  ASSERT_EQ(t.column_count(), 3);
  EXPECT_EQ(t.column_name(1), String("a"));
  EXPECT_TRUE(t.is_column_user_hidden(1));
  EXPECT_EQ(t.cell_text(1, 1), String("a3"));
  w.undo();
  ASSERT_EQ(t.row_count(), 4);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(t.cell_text(r, 1), String(("a" + std::to_string(r)).c_str()));
    EXPECT_EQ(t.cell_text(r, 0), String::from_int(r + 1));
  }
}

TEST_F(CsvChangeTest, TableOperationsAndSwaps) {
  CSV_TableControl& t = document_with(2);
  w.begin_change(0, L"Edit")->add_cell_text(0, 1, String("a0"));
  w.end_change(0);
  // The table's own operation: the history goes, the rows are renumbered.
  w.table_operation_begun(&t);
  EXPECT_TRUE(w.current_document()->change_pending);
  t.cell_int_set(0, 0, 9);
  w.table_operation_ended(&t);
  EXPECT_FALSE(w.current_document()->change_pending);
  EXPECT_FALSE(w.undo_available());
  EXPECT_EQ(tooltip(), L"Undo the last change.");
  EXPECT_EQ(t.cell_text(0, 0), String("1"));
  // A swap records both cells.
  t.swap_with_anchor(0, 1, 1, 2);
  EXPECT_EQ(t.cell_text(0, 1), String("b1"));
  EXPECT_EQ(tooltip(), L"Undo the last change (Swap Cells)");
  ASSERT_EQ(w.newest_record()->count, 2);
  w.undo();
  EXPECT_EQ(t.cell_text(0, 1), String("a0"));
  EXPECT_EQ(t.cell_text(1, 2), String("b1"));
}

TEST_F(CsvChangeTest, CodePageSwitchConvertsAndClearsTheHistory) {
  CSV_TableControl& t = document_with(1);
  t.cell_text_set(0, 1, "\xE9t\xE9");
  w.begin_change(0, L"Edit")->add_cell_text(0, 1, String("x"));
  w.end_change(change_not_modified);
  // Unchanged: nothing.
  w.code_page_set(0);
  EXPECT_TRUE(w.undo_available());
  w.code_page_set(65001);
  EXPECT_FALSE(w.undo_available());
  EXPECT_TRUE(w.modified_query());
  EXPECT_EQ(w.current_document()->options.code_page, 65001);
  EXPECT_EQ(t.value_text_encoding, 1);
  EXPECT_TRUE(t.is_cell_utf16(0, 1));
  EXPECT_TRUE(t.is_column_utf16(1));
  EXPECT_EQ(change_wide_of(t.cell_text_raw(0, 1)), L"\u00E9t\u00E9");
  EXPECT_EQ(change_wide_of(t.column_name_w(1)), L"a");
  // Between two Unicode code pages nothing converts.
  w.code_page_set(1201);
  EXPECT_EQ(t.value_text_encoding, 3);
  EXPECT_TRUE(t.is_cell_utf16(0, 1));
  // Back to 8-bit: "?" for what the code page cannot hold.
  t.cell_text_w_set(0, 2, change_wide(L"\u4E00"));
  w.code_page_set(0);
  EXPECT_FALSE(t.is_cell_utf16(0, 1));
  EXPECT_FALSE(t.is_column_utf16(1));
  EXPECT_EQ(t.cell_text_raw(0, 1), String("\xE9t\xE9"));
  EXPECT_EQ(t.cell_text_raw(0, 2), String("?"));
  w.undo();
  EXPECT_EQ(sounds, std::vector<std::string>{"SystemHand"});
}

TEST_F(CsvChangeTest, MemoryReleaserTrimsTheFirstLongHistory) {
  document_with(1);
  w.begin_change(0, L"One")->add_cell_text(0, 1, String("x"));
  w.end_change(0);
  document_with(1);
  for (const wchar_t* name : {L"A", L"B", L"C"}) {
    w.begin_change(0, name)->add_cell_text(0, 1, String("x"));
    w.end_change(0);
  }
  EXPECT_TRUE(w.release());
  EXPECT_EQ(w.csv_documents[0]->undo.count, 1);
  ASSERT_EQ(w.csv_documents[1]->undo.count, 1);
  EXPECT_EQ(change_wide_of(w.csv_documents[1]->undo.last()->description), L"C");
  EXPECT_FALSE(w.release());
}

// ---- saving ----

TEST_F(CsvChangeTest, SaveWritesTheDocumentAndClearsModified) {
  CSV_TableControl& t = document_with(2);
  SavedFile f;
  ASSERT_TRUE(w.save_file(f.path()));
  EXPECT_EQ(ScratchFolder::read(f.file), "a,b\r\na0,b0\r\na1,b1\r\n");
  t.cell_text_set(0, 1, "x");
  w.modified_set(true);
  ASSERT_TRUE(w.save_file(f.path()));
  EXPECT_FALSE(w.modified_query());
  EXPECT_EQ(ScratchFolder::read(f.file), "a,b\r\nx,b0\r\na1,b1\r\n");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CsvChangeTest, LostCharactersOfferUtf8) {
  for (int answer : {0, 1}) {
    boxes.clear();
    document_with(1);
    w.code_page_set(1252);
    w.current_table()->cell_text_w_set(0, 1, change_wide(L"\u4E00"));
    SavedFile f;
    box_answers = {answer};
    ASSERT_TRUE(w.save_file(f.path()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Save File");
    EXPECT_EQ(boxes[0].text,
              L"The file was saved successfully.  However, some unicode characters were outside the file's character "
              L"set and could not be converted.  Recommend you switch to UTF-8 encoding.");
    EXPECT_EQ(boxes[0].buttons.substr(0, 10), L"Ignore~!~I");
    EXPECT_NE(boxes[0].buttons.find(L"\nSave as UTF-8~!~Save the file again"), std::wstring::npos);
    if (answer == 0) {
      EXPECT_EQ(ScratchFolder::read(f.file), "a,b\r\n?,b0\r\n");
      EXPECT_EQ(w.current_document()->options.code_page, 1252);
    } else {
      EXPECT_EQ(ScratchFolder::read(f.file), "\xEF\xBB\xBF" "a,b\r\n\xE4\xB8\x80,b0\r\n");
      EXPECT_EQ(w.current_document()->options.code_page, 65001);
    }
    EXPECT_FALSE(w.modified_query());
  }
}

TEST_F(CsvChangeTest, FailedSaveTellsWhyAndKeepsTheFile) {
  document_with(1);
  SavedFile f;
  ScratchFolder::write(f.file, "old\r\n");
  w.modified_set(true);
  HANDLE held = CreateFileW(f.file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(w.save_file(f.path()));
  CloseHandle(held);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Save File");
  EXPECT_EQ(boxes[0].text.substr(0, 31), L"Failed to replace the file.\r\n\r\n");
  EXPECT_EQ(ScratchFolder::read(f.file), "old\r\n");
  EXPECT_TRUE(w.modified_query());
  EXPECT_EQ(f.scratch.names(), std::vector<std::wstring>{L"saved.csv"});
}

// Files in the writer's own form, opened through the window's load and
// saved again: the same bytes; an edit undone saves the same bytes too.
TEST_F(CsvChangeTest, OpenedFilesSaveByteForByte) {
  auto utf16 = [](const std::string& text, bool big_endian) {
    std::string out;
    for (char c : text) {
      if (big_endian) out += '\0';
      out += c;
      if (!big_endian) out += '\0';
    }
    return out;
  };
  const std::string body = "h,g\r\n1,\"a\r\nb\"\r\n\"x,y\",\"say \"\"hi\"\"\"\r\n";
  struct OpenCase {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"8-bit", "h,g\r\n1,\"a\nb\"\r\n\xE9t\xE9,2\r\n"},
      {"8-bit, LF", "h;g\n1;\"a;b\"\n"},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + body},
      {"UTF-8 with mark, CJK", "\xEF\xBB\xBFh\r\n\xE4\xB8\x80\r\n"},
      {"UTF-16 LE", "\xFF\xFE" + utf16(body, false)},
      {"UTF-16 BE", "\xFE\xFF" + utf16(body, true)},
      {"tabs", "a\tb\r\n1\t\"2\t3\"\r\n"},
  };
  for (const OpenCase& c : cases) {
    SavedFile f;
    ASSERT_NE(file_opened(f, c.bytes), nullptr) << c.name;
    ASSERT_TRUE(w.save_file(f.path())) << c.name;
    EXPECT_EQ(ScratchFolder::read(f.file), c.bytes) << c.name;
    // Edit a cell, undo it, save: the same bytes again.
    CSV_TableControl& t = *w.current_table();
    String old_text = t.cell_text_raw(0, 1);
    t.cell_string_set(0, 1, w.is_unicode() ? change_wide(L"edited") : String("edited"));
    w.cell_edited(&t, 0, 1, old_text);
    ASSERT_TRUE(w.save_file(f.path())) << c.name;
    EXPECT_NE(ScratchFolder::read(f.file), c.bytes) << c.name;
    w.on_command(command_undo, 0);
    ASSERT_TRUE(w.save_file(f.path())) << c.name;
    EXPECT_EQ(ScratchFolder::read(f.file), c.bytes) << c.name;
    EXPECT_TRUE(boxes.empty()) << c.name;
    w.document_close();
    pump();
  }
}

// The save point: after an Undo the document is modified exactly when the
// table differs from what was last saved, and the caption's " *" follows.
TEST_F(CsvCellEditTest, UndoPastASaveLeavesTheDocumentModified) {
  const std::string saved = "a,b\r\nold,b0\r\n";
  SavedFile f;
  CSV_TableControl* opened = file_opened(f, saved);
  ASSERT_NE(opened, nullptr);
  CSV_TableControl& t = *opened;
  auto caption_marked = [&] {
    wchar_t text[512] = {};
    GetWindowTextW(w.hwnd, text, 512);
    std::wstring caption(text);
    return caption.size() >= 2 && caption.compare(caption.size() - 2, 2, L" *") == 0;
  };
  auto edit = [&](const char* text) {
    ASSERT_TRUE(t.begin_edit(0, 1));
    ASSERT_NE(t.cell_editor(), nullptr);
    static_cast<EditboxControl*>(t.cell_editor())->text_set(text);
    t.end_edit(false);
  };
  // Edit, save, undo: the table is back to what the file no longer holds.
  edit("Zed");
  ASSERT_TRUE(w.save_file(f.path()));
  EXPECT_EQ(ScratchFolder::read(f.file), "a,b\r\nZed,b0\r\n");
  EXPECT_FALSE(w.modified_query());
  EXPECT_FALSE(caption_marked());
  w.on_command(command_undo, 0);
  EXPECT_EQ(t.cell_text(0, 1), String("old"));
  EXPECT_TRUE(w.modified_query());
  EXPECT_TRUE(caption_marked());
  ASSERT_TRUE(w.save_file(f.path()));
  EXPECT_EQ(ScratchFolder::read(f.file), saved);
  // Edit, save, edit, undo: back at the save point, unmodified; one more
  // undo goes past it.
  edit("one");
  ASSERT_TRUE(w.save_file(f.path()));
  edit("two");
  EXPECT_TRUE(w.modified_query());
  w.on_command(command_undo, 0);
  EXPECT_EQ(t.cell_text(0, 1), String("one"));
  EXPECT_FALSE(w.modified_query());
  EXPECT_FALSE(caption_marked());
  w.on_command(command_undo, 0);
  EXPECT_EQ(t.cell_text(0, 1), String("old"));
  EXPECT_TRUE(w.modified_query());
  EXPECT_TRUE(caption_marked());
}

// The cursor passing through a cell whose line breaks are LF (the editor
// opens on it and closes again) leaves the cell's bytes and makes no
// record: an edit elsewhere, undone, saves the file's own bytes.
TEST_F(CsvCellEditTest, PassingThroughACellKeepsItsLineBreaks) {
  const std::string bytes = "h,g\r\n1,\"a\nb\nc\"\r\n2,\"d\re\"\r\n";
  SavedFile f;
  CSV_TableControl* opened = file_opened(f, bytes);
  ASSERT_NE(opened, nullptr);
  CSV_TableControl& t = *opened;
  for (int row : {0, 1}) {
    ASSERT_TRUE(t.begin_edit(row, 2));
    ASSERT_NE(t.cell_editor(), nullptr);
    t.end_edit(false);
  }
  EXPECT_FALSE(w.undo_available());
  EXPECT_FALSE(w.modified_query());
  ASSERT_TRUE(t.begin_edit(0, 1));
  static_cast<EditboxControl*>(t.cell_editor())->text_set("edited");
  ASSERT_TRUE(t.begin_edit(1, 2));
  t.end_edit(false);
  w.on_command(command_undo, 0);
  EXPECT_FALSE(w.undo_available());
  EXPECT_FALSE(w.modified_query());
  ASSERT_TRUE(w.save_file(f.path()));
  EXPECT_EQ(ScratchFolder::read(f.file), bytes);
}

TEST_F(CsvChangeTest, NoDocumentNothingToSave) {
  SavedFile f;
  EXPECT_FALSE(w.save_file(f.path()));
  EXPECT_FALSE(ScratchFolder::exists(f.file));
}

}  // namespace
