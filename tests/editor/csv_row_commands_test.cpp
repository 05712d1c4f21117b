// The CSV main window's row commands on a real hidden window: insert,
// delete, duplicate and move as a table of cases, each undone by one Undo;
// the questions of deleting and of a sorted table; Copy and Cut Row(s)
// through the real clipboard, Paste Row(s) with and without the mapping
// dialog, the mapping dialog's checks, Destructive Paste with a hidden
// column and rows beyond the last, and a dragged row dropped on the table.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor/csv_clipboard_formats.h"
#include "editor/csv_load_table.h"
#include "editor/csv_row_commands.h"
#include "editor/csv_row_paste.h"
#include "qx/controls/checkbox.h"
#include "qx/core/xml.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/clipboard.h"
#include "qx/window/ole_drag_drop.h"
#include "tests/editor/csv_window_fixture.h"

namespace {

class RowWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

std::function<void(FormDialog&)> row_dialog_run;
void row_dialog_started(FormDialog& dialog) {
  if (row_dialog_run) row_dialog_run(dialog);
}

String wide_string_of(const std::wstring& text) {
  String s;
  s.assign_w(text.c_str(), static_cast<int>(text.size()));
  return s;
}

std::string narrow_of(const String& w) {
  std::string out;
  for (int i = 0; i < w.length_w(); ++i) out += static_cast<char>(w.c_str_w()[i]);
  return out;
}

// Puts a text on the clipboard as CF_UNICODETEXT only (a foreign program's
// text).
void clipboard_foreign(const std::wstring& text) {
  String w;
  w.assign_w(text.c_str(), static_cast<int>(text.size()));
  ASSERT_TRUE(clipboard_set_text_w(w, 0));
}

enum RowCommand { row_cmd_create = 16155, row_cmd_before = 16156, row_cmd_after = 16157, row_cmd_delete = 16160,
                  row_cmd_duplicate = 16158, row_cmd_up = 11299, row_cmd_down = 11300 };

struct RowCase {
  const char* name;
  int command;
  int focus_row;
  std::vector<int> selected;
  std::vector<std::string> expected;  // column "a" in display order
  const wchar_t* description;
};

class CsvRowCommandsTest : public CsvWindowTest<RowWindow> {
 protected:
  void before_create() override {
    w.backups_enabled = false;
    old_start_ = csv_row_dialog_start_set(row_dialog_started);
    if (csv_clipboard_format == 0) csv_clipboard_formats_register();
  }
  void TearDown() override {
    CsvWindowTest<RowWindow>::TearDown();
    csv_row_dialog_start_set(old_start_);
    row_dialog_run = nullptr;
  }

  // A new 8-bit document with data columns named by `names` and rows of
  // "<name><row>".
  CSV_TableControl& document_with(int rows, std::vector<std::string> names = {"a", "b"}) {
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    for (const std::string& n : names) t.column_add(n.c_str(), csv_column_flags_8bit, 1.0);
    t.add_rows(rows, 0);
    for (int r = 0; r < rows; ++r)
      for (size_t c = 0; c < names.size(); ++c)
        t.cell_text_set(r, static_cast<int>(c + 1), (names[c] + std::to_string(r)).c_str());
    w.renumber_rows(0, rows - 1);
    t.multi_row_selection_mode_set();
    return t;
  }

  // The document's rows back to rows of "<name><row>", no history.
  void rows_reset(CSV_TableControl& t, int rows) {
    t.select_all(false, false);
    if (t.row_count() > 0) t.delete_rows(0, t.row_count() - 1, 0);
    t.add_rows(rows, 0);
    for (int r = 0; r < rows; ++r)
      for (int c = 1; c < t.column_count(); ++c)
        t.cell_text_set(r, c, (narrow_of(t.column_name_w(c)) + std::to_string(r)).c_str());
    w.renumber_rows(0, rows - 1);
    w.clear_undo();
  }

  // Column c of every row in display order.
  std::vector<std::string> column_of(CSV_TableControl& t, int c = 1) {
    std::vector<std::string> out;
    for (int p = 0; p < t.row_count(); ++p) {
      String s = t.cell_text(t.row_at_position(p), c);
      out.push_back(std::string(s.c_str(), s.length));
    }
    return out;
  }
  // The index column numbers each row by its storage place.
  void expect_numbered(CSV_TableControl& t) {
    for (int r = 0; r < t.row_count(); ++r) EXPECT_EQ(t.cell_int(r, 0), r + 1) << "row " << r;
  }
  void select(CSV_TableControl& t, const std::vector<int>& rows) {
    t.select_all(false, false);
    for (int r : rows) t.row_selected_set(r, true, 0);
  }

 private:
  CSV_RowDialogStart old_start_ = nullptr;
};

}  // namespace

// ---- the structure commands and their one Undo ----

TEST_F(CsvRowCommandsTest, StructureCommandsAndOneUndo) {
  w.no_confirm_delete_row = true;
  const std::vector<RowCase> cases = {
      {"create", row_cmd_create, 1, {}, {"a0", "a1", "a2", "a3", "a4", "a5", ""}, L"Create Row"},
      {"before", row_cmd_before, 1, {}, {"a0", "", "a1", "a2", "a3", "a4", "a5"}, L"Insert Row Before"},
      {"after", row_cmd_after, 1, {}, {"a0", "a1", "", "a2", "a3", "a4", "a5"}, L"Insert Row After"},
      {"delete focus", row_cmd_delete, 1, {}, {"a0", "a2", "a3", "a4", "a5"}, L"Delete Row"},
      {"delete selected", row_cmd_delete, 3, {0, 2}, {"a1", "a3", "a4", "a5"}, L"Delete Rows"},
      {"duplicate focus", row_cmd_duplicate, 1, {}, {"a0", "a1", "a1", "a2", "a3", "a4", "a5"}, L"Duplicate Row"},
      {"duplicate selected", row_cmd_duplicate, 1, {0, 2}, {"a0", "a0", "a1", "a2", "a2", "a3", "a4", "a5"}, L"Duplicate Row"},
      {"up focus", row_cmd_up, 2, {}, {"a0", "a2", "a1", "a3", "a4", "a5"}, L"Move Row Up"},
      {"down selected", row_cmd_down, 0, {0, 1}, {"a2", "a0", "a1", "a3", "a4", "a5"}, L"Move Rows Down"},
      {"up 0 1 5", row_cmd_up, 0, {0, 1, 5}, {"a0", "a1", "a2", "a3", "a5", "a4"}, L"Move Rows Up"},
      {"down at the bottom", row_cmd_down, 0, {4, 5}, {"a0", "a1", "a2", "a3", "a4", "a5"}, L"Move Rows Down"},
  };
  CSV_TableControl& t = document_with(6);
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    rows_reset(t, 6);
    t.focus_cell_set(c.focus_row, 1, 0);
    select(t, c.selected);
    std::vector<std::string> before_rows = column_of(t);
    int records = w.current_document()->undo.count;
    w.on_command(c.command, 0);
    for (const CsvSeenBox& b : boxes) ADD_FAILURE() << narrow_of(wide_string_of(b.text));
    EXPECT_EQ(column_of(t), c.expected);
    expect_numbered(t);
    bool changed = c.expected != before_rows;
    ASSERT_EQ(w.current_document()->undo.count, records + (changed ? 1 : 0));
    if (!changed) continue;
    EXPECT_EQ(csv_wide_of(w.newest_record()->description), c.description);
    w.on_command(command_undo, 0);
    EXPECT_EQ(column_of(t), before_rows);
    EXPECT_EQ(column_of(t, 2)[0], "b0");
    expect_numbered(t);
    EXPECT_EQ(w.current_document()->undo.count, records);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CsvRowCommandsTest, DeleteAsksAndKeepsRowsOnCancel) {
  CSV_TableControl& t = document_with(4);
  // No selection and no focused row: nothing, no question.
  t.focus_cell_clear(0);
  t.focus_row = -1;
  w.delete_rows(false);
  EXPECT_EQ(t.row_count(), 4);
  EXPECT_TRUE(boxes.empty());
  // Two selected rows: the question names them; Cancel keeps them.
  t.focus_cell_set(0, 1, 0);
  select(t, {1, 2});
  box_answers = {box_button_second};
  w.on_command(row_cmd_delete, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Delete Rows");
  EXPECT_EQ(boxes[0].text, L"Delete the 2 selected rows?");
  EXPECT_EQ(boxes[0].buttons.substr(0, 2), L"OK");
  EXPECT_EQ(t.row_count(), 4);
  // One focused row.
  select(t, {});
  box_answers = {box_button_first};
  w.on_command(row_cmd_delete, 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, L"Delete Row");
  EXPECT_EQ(boxes[1].text, L"Delete the current row?");
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"a1", "a2", "a3"}));
}

TEST_F(CsvRowCommandsTest, SortedTableAsksToUnsort) {
  CSV_TableControl& t = document_with(3);
  t.sort_set(1, false, true);
  ASSERT_EQ(column_of(t), (std::vector<std::string>{"a2", "a1", "a0"}));
  t.focus_cell_set(1, 1, 0);
  // Unsort, then No: unsorted, no row made.
  box_answers = {box_button_first, box_button_second};
  w.on_command(row_cmd_before, 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, L"Insert Row Before");
  EXPECT_EQ(boxes[0].text,
            L"Rows cannot be inserted when the table is sorted.  To unsort the table, right click on a column heading "
            L"and choose \"Don't sort rows\".");
  EXPECT_EQ(boxes[0].buttons, L"`Unsort~!~Disable the table's sorting so that a row can be inserted.\nOK");
  EXPECT_EQ(boxes[1].text, L"The table is now unsorted.  Do you still want to insert a new row before this one?");
  EXPECT_LT(t.sort_column, 0);
  EXPECT_EQ(t.row_count(), 3);
  EXPECT_EQ(w.current_document()->undo.count, 0);
  // Moving on a sorted table: OK stops, nothing moves.
  t.sort_set(1, false, true);
  boxes.clear();
  box_answers = {box_button_second};
  w.on_command(row_cmd_up, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].buttons, L"`Unsort~!~Disable the table's sorting so that the row can be moved.\nOK");
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"a2", "a1", "a0"}));
}

// ---- the row clipboard ----

TEST_F(CsvRowCommandsTest, CopyThenPasteInTheSameDocument) {
  CSV_TableControl& t = document_with(3);
  t.cell_text_set(1, 2, "b,1");
  t.focus_cell_set(1, 1, 0);
  w.on_command(row_command_copy, 0);
  String text8, text_w, marker;
  ASSERT_TRUE(clipboard_get_text(text8));
  EXPECT_EQ(std::string(text8.c_str(), text8.length), "a,b\r\na1,\"b,1\"\r\n");
  ASSERT_TRUE(clipboard_get_text_w(text_w));
  EXPECT_EQ(narrow_of(text_w), "a,b\r\na1,\"b,1\"\r\n");
  ASSERT_TRUE(clipboard_get(marker, csv_clipboard_format));
  EXPECT_EQ(std::string(marker.c_str(), 1), "1");
  ASSERT_TRUE(clipboard_get(marker, register_clipboard_format_csv()));
  EXPECT_EQ(std::string(marker.c_str(), marker.length), "a,b\r\na1,\"b,1\"\r\n");
  // The 8-bit text carries the character set's locale.
  EXPECT_NE(clipboard_get_locale(), 0);
  // Paste at the beginning: no mapping, only the where-question.
  std::vector<std::string> seen;
  row_dialog_run = [&](FormDialog& d) {
    seen.push_back(dynamic_cast<CSV_PasteWhereDialog*>(&d) ? "where" : "other");
    d.command_post(form_command_ok);
  };
  w.paste_rows_location = paste_beginning;
  w.on_command(row_command_paste, 0);
  EXPECT_EQ(seen, std::vector<std::string>{"where"});
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"a1", "a0", "a1", "a2"}));
  EXPECT_EQ(column_of(t, 2)[0], "b,1");
  expect_numbered(t);
  EXPECT_EQ(csv_wide_of(w.newest_record()->description), L"Paste Row(s)");
  w.on_command(command_undo, 0);
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"a0", "a1", "a2"}));
}

TEST_F(CsvRowCommandsTest, CutDeletesOnlyOnceTheClipboardTookTheRows) {
  CSV_TableControl& t = document_with(3);
  t.focus_cell_set(0, 1, 0);
  select(t, {0, 2});
  // Another thread holds the clipboard open: nothing is cut.
  HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    OpenClipboard(nullptr);
    SetEvent(opened);
    WaitForSingleObject(release, 5000);
    CloseClipboard();
  });
  WaitForSingleObject(opened, 5000);
  w.on_command(row_command_cut, 0);
  SetEvent(release);
  holder.join();
  CloseHandle(opened);
  CloseHandle(release);
  EXPECT_EQ(t.row_count(), 3);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Failed to access the clipboard.");
  EXPECT_EQ(boxes[0].caption, L"Cut Rows");
  // Now the cut goes through, without a question, as one change.
  boxes.clear();
  w.on_command(row_command_cut, 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(column_of(t), std::vector<std::string>{"a1"});
  EXPECT_EQ(csv_wide_of(w.newest_record()->description), L"Cut Rows");
  String text8;
  ASSERT_TRUE(clipboard_get_text(text8));
  EXPECT_EQ(std::string(text8.c_str(), text8.length), "a,b\r\na0,b0\r\na2,b2\r\n");
  w.on_command(command_undo, 0);
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"a0", "a1", "a2"}));
}

TEST_F(CsvRowCommandsTest, ForeignTextRunsTheMappingDialog) {
  CSV_TableControl& t = document_with(2, {"name", "city"});
  clipboard_foreign(L"Paris;France\r\nRome;Italy\r\n");
  // No focused row: the rows go to the end without the where-question.
  t.focus_cell_clear(0);
  t.focus_row = -1;
  std::vector<std::string> seen;
  row_dialog_run = [&](FormDialog& d) {
    auto* m = dynamic_cast<CSV_PasteMappingDialog*>(&d);
    ASSERT_NE(m, nullptr);
    seen.push_back(m->names_box->is_checked() ? "checked" : "unchecked");
    seen.push_back(narrow_of(m->table->cell_text_w(0, 0)));
    seen.push_back(narrow_of(m->table->cell_text_w(1, 1)));
    // Two rows on one column: refused, the dialog stays.
    m->mapping_row_set(1, 1);
    EXPECT_TRUE(m->on_ok());
    // None: refused.
    m->on_command(command_paste_mapping_reset, 0);
    EXPECT_TRUE(m->on_ok());
    // Checking the box shows the fields themselves.
    m->names_box->check_set(true, 0);
    m->check_changed_hook(m->names_box, true);
    seen.push_back(narrow_of(m->table->cell_text_w(0, 0)));
    m->names_box->check_set(false, 0);
    m->on_command(command_paste_mapping_same_order, 0);
    d.command_post(form_command_ok);
  };
  w.on_command(row_command_paste, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"unchecked", "Column 1 (Paris)", "city", "Paris"}));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, L"Paste Row(s)");
  EXPECT_EQ(boxes[0].text, L"Two Clipboard Columns cannot map to the same Table Column.");
  EXPECT_EQ(boxes[1].text, L"You must choose at least one column to import.");
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"name0", "name1", "Paris", "Rome"}));
  EXPECT_EQ(column_of(t, 2), (std::vector<std::string>{"city0", "city1", "France", "Italy"}));
  expect_numbered(t);
}

TEST_F(CsvRowCommandsTest, EmptyClipboardIsNoCsv) {
  document_with(1);
  ASSERT_TRUE(clipboard_clear());
  w.on_command(row_command_paste, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"The clipboard does not contain CSV records.");
  EXPECT_EQ(boxes[0].caption, L"Paste Row(s)");
}

TEST_F(CsvRowCommandsTest, DestructivePasteSkipsHiddenColumnsAndAppends) {
  CSV_TableControl& t = document_with(3, {"a", "b", "c", "d", "e"});
  t.column_hidden_set(3, true);
  clipboard_foreign(L"x1,y1,z1\r\nx2,y2,z2\r\nx3,y3,z3\r\n");
  t.focus_cell_set(1, 2, 0);
  std::vector<std::string> marked;
  row_dialog_run = [&](FormDialog& d) {
    auto* p = dynamic_cast<CSV_DestructivePasteDialog*>(&d);
    ASSERT_NE(p, nullptr);
    // The preview starts one row above the focused one and marks the cells
    // to change.
    TableControl& v = *p->preview;
    // The document's rows 0 .. 2 (5 asked), and the row the paste adds.
    EXPECT_EQ(v.row_count(), 4);
    EXPECT_EQ(p->focus_preview_row, 1);
    for (int c = 1; c < v.column_count(); ++c)
      marked.push_back(std::string(v.cell_text(1, c).c_str()) +
                       ((v.store().flags(1, c) & CELL_MARKED) ? "*" : ""));
    // With the names box checked the first line is left out of the preview.
    p->names_box->check_set(true, 0);
    p->check_changed_hook(p->names_box, true);
    marked.push_back(v.cell_text(v.row_at_position(1), 2).c_str());
    p->names_box->check_set(false, 0);
    p->check_changed_hook(p->names_box, false);
    d.command_post(form_command_ok);
  };
  w.on_command(row_command_destructive_paste, 0);
  EXPECT_EQ(marked, (std::vector<std::string>{"a1", "x1*", "c1", "y1*", "z1*", "x2"}));
  EXPECT_TRUE(w.pref_dpncn);
  EXPECT_EQ(column_of(t, 2), (std::vector<std::string>{"b0", "x1", "x2", "x3"}));
  EXPECT_EQ(column_of(t, 3), (std::vector<std::string>{"c0", "c1", "c2", ""}));
  EXPECT_EQ(column_of(t, 4), (std::vector<std::string>{"d0", "y1", "y2", "y3"}));
  EXPECT_EQ(column_of(t, 5), (std::vector<std::string>{"e0", "z1", "z2", "z3"}));
  expect_numbered(t);
  w.on_command(command_undo, 0);
  EXPECT_EQ(column_of(t, 2), (std::vector<std::string>{"b0", "b1", "b2"}));
  EXPECT_EQ(column_of(t, 4), (std::vector<std::string>{"d0", "d1", "d2"}));
}

// With the filter on, the hidden rows follow the shown ones in display
// order: pastes past the last shown row add rows right after it and never
// write into the hidden rows.
TEST_F(CsvRowCommandsTest, PastesWithAFilterOnLeaveHiddenRowsAlone) {
  CSV_TableControl& t = document_with(6);
  for (int r = 0; r < 6; ++r) t.cell_text_set(r, 2, r % 2 == 0 ? "keep" : "drop");
  ASSERT_NE(w.filter_text_box, nullptr);
  w.filter_text_box->text_set("keep");
  w.toolbar.key_to_control(w.filter_text_box, VK_RETURN, 0);
  pump();
  ASSERT_EQ(t.visible_row_count, 3);
  ASSERT_EQ(column_of(t), (std::vector<std::string>{"a0", "a2", "a4", "a1", "a3", "a5"}));
  auto storage_of = [&](int c) {
    std::vector<std::string> out;
    for (int r = 0; r < t.row_count(); ++r) out.push_back(t.cell_text(r, c).c_str());
    return out;
  };
  row_dialog_run = [](FormDialog& d) { d.command_post(form_command_ok); };
  const std::vector<std::string> before = storage_of(1);

  // Paste Row(s) after the last shown row: right after it.
  clipboard_foreign(L"a,b\r\nx,keep\r\n");
  t.focus_cell_set(4, 1, 0);
  w.paste_rows_location = paste_after_current;
  w.on_command(row_command_paste, 0);
  EXPECT_EQ(storage_of(1), (std::vector<std::string>{"a0", "a1", "a2", "a3", "a4", "x", "a5"}));
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"a0", "a2", "a4", "x", "a1", "a3", "a5"}));
  w.on_command(command_undo, 0);
  EXPECT_EQ(storage_of(1), before);

  // Destructive Paste from the last shown row: it is overwritten, the next
  // record makes a new row; the hidden rows keep their cells.
  clipboard_foreign(L"y1\r\ny2\r\n");
  w.pref_dpncn = true;
  t.focus_cell_set(4, 1, 0);
  w.on_command(row_command_destructive_paste, 0);
  EXPECT_EQ(storage_of(1), (std::vector<std::string>{"a0", "a1", "a2", "a3", "y1", "a5", "y2"}));
  EXPECT_EQ(storage_of(2), (std::vector<std::string>{"keep", "drop", "keep", "drop", "keep", "drop", ""}));
  w.on_command(command_undo, 0);
  EXPECT_EQ(storage_of(1), before);
  for (const CsvSeenBox& b : boxes) ADD_FAILURE() << narrow_of(wide_string_of(b.text));
}

// The Destructive Paste choice "Clipboard contains column names" is the
// program setting kept in the settings file: the next paste, and the next
// start, begin from it.
TEST_F(CsvRowCommandsTest, DestructivePasteKeepsTheNamesChoice) {
  CSV_TableControl& t = document_with(2);
  clipboard_foreign(L"x,y\r\nx1,y1\r\n");
  w.pref_dpncn = true;
  std::vector<std::string> seen;
  row_dialog_run = [&](FormDialog& d) {
    auto* p = dynamic_cast<CSV_DestructivePasteDialog*>(&d);
    ASSERT_NE(p, nullptr);
    seen.push_back(p->names_box->is_checked() ? "checked" : "unchecked");
    p->names_box->check_set(true, 0);
    p->check_changed_hook(p->names_box, true);
    d.command_post(form_command_ok);
  };
  t.focus_cell_set(0, 1, 0);
  w.on_command(row_command_destructive_paste, 0);
  EXPECT_FALSE(w.pref_dpncn);
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"x1", "a1"}));
  XML_Document document;
  document.writing = true;
  w.exchange_settings(document, 0);
  w.pref_dpncn = true;
  document.writing = false;
  document.go_root();
  w.exchange_settings(document, 0);
  EXPECT_FALSE(w.pref_dpncn);
  w.on_command(row_command_destructive_paste, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"unchecked", "checked"}));
}

TEST_F(CsvRowCommandsTest, DroppedRowMovesOrCopies) {
  CSV_TableControl& t = document_with(4);
  DataObjectHold data(new DataObject());
  data->format_add(static_cast<uint16_t>(csv_row_clipboard_format), String("x"), 0);
  t.drag_row = 0;
  t.rows_dragging = true;
  // Move row 0 onto row 2.
  EXPECT_TRUE(t.row_drop(data.get(), 2, 0));
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"a1", "a2", "a0", "a3"}));
  expect_numbered(t);
  EXPECT_EQ(csv_wide_of(w.newest_record()->description), L"Row Drag");
  w.on_command(command_undo, 0);
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"a0", "a1", "a2", "a3"}));
  // Ctrl only copies it there.
  t.drag_row = 3;
  EXPECT_TRUE(t.row_drop(data.get(), 1, MK_CONTROL));
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"a0", "a3", "a1", "a2", "a3"}));
  expect_numbered(t);
  w.on_command(command_undo, 0);
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"a0", "a1", "a2", "a3"}));
  // On itself or outside the rows: nothing.
  int records = w.current_document()->undo.count;
  EXPECT_TRUE(t.row_drop(data.get(), 3, 0));
  EXPECT_TRUE(t.row_drop(data.get(), -1, 0));
  EXPECT_EQ(w.current_document()->undo.count, records);
  EXPECT_FALSE(t.drag_accept_row(data.get(), 3));
  EXPECT_TRUE(t.drag_accept_row(data.get(), 1));
  // The drag's end deletes nothing: the drop moved the row already.
  t.row_selected_set(3, true, 0);
  t.drag_done(DROPEFFECT_MOVE);
  EXPECT_EQ(t.row_count(), 4);
  // Without a drag of this table's own the row format is not taken.
  EXPECT_TRUE(t.row_drop(data.get(), 1, 0));
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"a0", "a1", "a2", "a3"}));
}

TEST_F(CsvRowCommandsTest, UnicodeDocumentCopiesUtf8AfterItsMark) {
  w.document_new();
  pump();
  CSV_Instance& d = *w.current_document();
  d.options.code_page = 65001;
  CSV_TableControl& t = d.table;
  t.column_add_w(L"a", csv_column_flags_utf16, 1.0);
  t.column_add_w(L"b", csv_column_flags_utf16, 1.0);
  t.add_rows(1, 0);
  t.cell_text_w_set(0, 1, wide_string_of(L"\u00e9\u4e2d"));
  t.cell_text_w_set(0, 2, wide_string_of(L"x"));
  t.focus_cell_set(0, 1, 0);
  w.on_command(row_command_copy, 0);
  String text8, text_w;
  ASSERT_TRUE(clipboard_get(text8, register_clipboard_format_csv()));
  EXPECT_EQ(std::string(text8.c_str(), text8.length), "\xEF\xBB\xBF" "a,b\r\n\xC3\xA9\xE4\xB8\xAD,x\r\n");
  ASSERT_TRUE(clipboard_get_text_w(text_w));
  EXPECT_EQ(csv_wide_of(text_w), L"a,b\r\n\u00e9\u4e2d,x\r\n");
  // Pasted back after the row: the same texts.
  w.paste_rows_location = paste_after_current;
  row_dialog_run = [](FormDialog& dialog) { dialog.command_post(form_command_ok); };
  w.on_command(row_command_paste, 0);
  ASSERT_EQ(t.row_count(), 2);
  EXPECT_EQ(csv_wide_of(t.cell_text_w(1, 1)), L"\u00e9\u4e2d");
  EXPECT_EQ(csv_wide_of(t.cell_text_w(1, 2)), L"x");
}

TEST_F(CsvRowCommandsTest, MappingNamesBoxFollowsTheClipboard) {
  // Rows this editor copied without their names: checked.
  CSV_TableControl& t = document_with(2, {"name", "city"});
  w.copy_rows_no_names = true;
  select(t, {0, 1});
  w.on_command(row_command_copy, 0);
  std::vector<std::string> seen;
  row_dialog_run = [&](FormDialog& d) {
    if (auto* m = dynamic_cast<CSV_PasteMappingDialog*>(&d)) {
      seen.push_back(std::string(m->names_box->is_checked() ? "checked" : "unchecked") +
                     ((m->names_box->flags & control_disabled) ? " disabled" : ""));
      d.command_post(form_command_cancel);
      return;
    }
    d.command_post(form_command_ok);
  };
  w.on_command(row_command_paste, 0);
  // One line from elsewhere: unchecked and disabled.
  clipboard_foreign(L"one;two");
  w.on_command(row_command_paste, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"checked", "unchecked disabled"}));
  EXPECT_EQ(t.row_count(), 2);
}

namespace {

// The window shown, so that the table has its rows laid out for a drop
// at a point.
class CsvRowDropTest : public CsvRowCommandsTest {
 protected:
  void before_create() override {
    CsvRowCommandsTest::before_create();
    show_window = true;
  }
};

}  // namespace

TEST_F(CsvRowDropTest, DropAtAPointThroughTheTable) {
  CSV_TableControl& t = document_with(4);
  w.arrange();
  pump();
  DataObjectHold data(new DataObject());
  data->format_add(static_cast<uint16_t>(csv_row_clipboard_format), String("x"), 0);
  Rect target = t.cell_rect(t.row_at_position(3), 1);
  ASSERT_GT(target.bottom, target.top);
  DropRecord record;
  record.object = data.get();
  record.x = (target.left + target.right) / 2;
  record.y = (target.top + target.bottom) / 2;
  t.drag_row = 0;
  t.rows_dragging = true;
  w.drop_target.keys = MK_CONTROL;
  EXPECT_TRUE(t.data_drop(record));
  EXPECT_EQ(column_of(t), (std::vector<std::string>{"a0", "a1", "a2", "a0", "a3"}));
  // Text without the row format is the table's own business.
  DataObjectHold text(new DataObject());
  text->format_add(CF_TEXT, String("x"), 0);
  record.object = text.get();
  w.drop_target.keys = 0;
  int rows = t.row_count();
  t.data_drop(record);
  EXPECT_EQ(t.row_count(), rows);
}
