// The cell and table tools of the CSV main window on a hidden window with a
// document: the row shift as a table of cases and Shift Cells with its
// dialog, the cell modes entered and left by command, Escape and the
// notice, bookmarks, Deduplicate and Shuffle Rows, the scope dialog, Trim
// Whitespace, the warnings list's commands and the fixed-width font. Each
// change is taken back by one Undo.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/csv_cell_tools.h"
#include "editor/csv_edit_modes.h"
#include "editor/csv_load_table.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/control_factory.h"
#include "qx/controls/control_flags.h"
#include "qx/controls/radio.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_spell_check.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/stdcontrols/spell_check_window.h"
#include "qx/stdcontrols/table_list_editor.h"
#include "editor/editor_pictures.h"
#include "qx/system/clipboard.h"
#include "qx/system/image_library.h"
#include "qx/system/path_text.h"
#include "qx/system/speller.h"
#include "qx/system/vendor_info.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/font_faces.h"
#include "qx/window/key_tables.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_settings.h"
#include "tests/editor/csv_dialog_scripts.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/child_process.h"

namespace {

class CellToolsWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

// Each dialog run in order answered by the next script; a run without one
// is cancelled.
auto& tool_scripts = csv_dialog_scripts;
auto& tool_captions = csv_dialog_captions;

std::wstring tools_wide(const String& s) { return csv_wide_of(s); }

// A radio's caption (UTF-16 when set so).
std::wstring radio_caption(const RadioControl& r) {
  if (r.check_state & check_caption_wide) return csv_wide_of(r.caption);
  return std::wstring(r.caption.c_str(), r.caption.c_str() + r.caption.length);
}

std::wstring joined(const std::vector<std::wstring>& cells) {
  std::wstring out;
  for (size_t i = 0; i < cells.size(); ++i) out += (i ? L"," : L"") + cells[i];
  return out;
}

class CsvCellToolsTest : public CsvWindowTest<CellToolsWindow> {
 protected:
  static void SetUpTestSuite() {
    CsvWindowFixtureBase::SetUpTestSuite();
    // The kind of the cells' editors, as the program's start registers it
    // (an editor is a clone of its column's).
    control_factory_set(control_kind_combobox, control_maker<ComboboxControl>, control_copier<ComboboxControl>);
    key_tables_fill();
    program_pictures_load();
  }
  void before_create() override {
    tool_scripts.clear();
    tool_captions.clear();
    old_start_ = csv_cell_tool_dialog_start_set(csv_dialog_script_run);
    // The cells' editors, as the program's start gives them.
    old_list_editors_ = table_list_editor_hooks();
    combobox_table_hooks_install();
  }
  void TearDown() override {
    CsvWindowTest<CellToolsWindow>::TearDown();
    table_list_editor_hooks_set(old_list_editors_);
    csv_cell_tool_dialog_start_set(old_start_);
  }

  // A document whose rows hold the given cells (one string per row, cells
  // separated by commas; every row as wide as the first).
  CSV_TableControl& document_of(const std::vector<std::wstring>& rows, bool wide = false) {
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    std::vector<std::vector<std::wstring>> cells;
    for (const std::wstring& r : rows) {
      std::vector<std::wstring> row;
      size_t start = 0;
      for (;;) {
        size_t comma = r.find(L',', start);
        row.push_back(r.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos) break;
        start = comma + 1;
      }
      cells.push_back(row);
    }
    size_t columns = cells.empty() ? 1 : cells[0].size();
    for (size_t c = 0; c < columns; ++c) {
      std::string name(1, static_cast<char>('A' + c));
      t.column_add(name.c_str(), wide ? csv_column_flags_utf16 : csv_column_flags_8bit, 1.0);
    }
    t.add_rows(static_cast<int>(rows.size()), 0);
    for (size_t r = 0; r < cells.size(); ++r)
      for (size_t c = 0; c < cells[r].size() && c < columns; ++c) {
        const std::wstring& text = cells[r][c];
        if (wide) {
          String s;
          s.assign_w(text.c_str(), static_cast<int>(text.size()));
          t.cell_text_w_set(static_cast<int>(r), static_cast<int>(c) + 1, s);
        } else {
          t.cell_text_set(static_cast<int>(r), static_cast<int>(c) + 1, std::string(text.begin(), text.end()).c_str());
        }
      }
    w.renumber_rows(0, static_cast<int>(rows.size()) - 1);
    w.modified_set(false);
    w.arrange();
    pump();
    if (!rows.empty()) t.focus_cell_set(0, 1, 0);
    // No cell editor open until a test opens one.
    t.end_edit(true);
    return t;
  }

  CSV_Instance& doc() { return *w.current_document(); }
  std::wstring cell(int row, int column) { return tools_wide(w.current_table()->cell_text_w(row, column)); }
  // A row's data cells, comma-separated.
  std::wstring row_text(int row) {
    CSV_TableControl& t = *w.current_table();
    std::vector<std::wstring> cells;
    for (int c = 1; c < t.column_count(); ++c) cells.push_back(cell(row, c));
    return joined(cells);
  }
  // Every row in display order, separated by "|".
  std::wstring table_text() {
    CSV_TableControl& t = *w.current_table();
    std::wstring out;
    for (int p = 0; p < t.row_count(); ++p) out += (p ? L"|" : L"") + row_text(t.row_at_position(p));
    return out;
  }
  int records() { return doc().undo.count; }
  std::wstring newest_description() {
    CSV_UndoList* r = w.newest_record();
    return r ? tools_wide(r->description) : std::wstring();
  }
  bool tool_down(int command) {
    ToolItem* item = w.toolbar.item_by_command(command);
    EXPECT_NE(item, nullptr) << command;
    return item && item->is_down();
  }
  void ok(Dialog& d) { d.command_post(form_command_ok); }

 private:
  CSV_CellToolDialogStart old_start_ = nullptr;
  TableListEditorHooks old_list_editors_{};
};

}  // namespace

// ---- the row shift ----

TEST_F(CsvCellToolsTest, ShiftRowMovesTheCellsOfItsBounds) {
  struct Case {
    const char* name;
    bool left;
    int32_t scope;
    int pivot;
    const wchar_t* after;
  };
  const Case cases[] = {
      {"left, all", true, shift_scope_all, 1, L"b,c,d,e,"},
      {"right, all", false, shift_scope_all, 1, L",a,b,c,d"},
      {"right of pivot 3, right", false, shift_scope_right_of_pivot, 3, L"a,b,,c,d"},
      {"right of pivot 3, left", true, shift_scope_right_of_pivot, 3, L"a,b,d,e,"},
      {"left of pivot 3, left", true, shift_scope_left_of_pivot, 3, L"b,c,,d,e"},
      {"left of pivot 3, right", false, shift_scope_left_of_pivot, 3, L",a,b,d,e"},
      {"left of the last column, right", false, shift_scope_left_of_pivot, 5, L",a,b,c,d"},
      {"right of the last column, left", true, shift_scope_right_of_pivot, 5, L"a,b,c,d,"},
  };
  CSV_TableControl& t = document_of({L"a,b,c,d,e"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int col = 1; col <= 5; ++col) t.cell_text_set(0, col, std::string(1, static_cast<char>('a' + col - 1)).c_str());
    int low = 0, high = 0;
    shift_scope_bounds(c.scope, c.pivot, 1, low, high);
    shift_row(c.left, t, 0, low, high, 1);
    EXPECT_EQ(row_text(0), c.after);
    // The index column is never touched.
    EXPECT_EQ(t.cell_text(0, 0).to_int(), 1);
  }
  // The scopes' bounds from the pivot and the first column.
  int low = 0, high = 0;
  shift_scope_bounds(shift_scope_all, 4, 1, low, high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 2147483647);
  shift_scope_bounds(shift_scope_left_of_pivot, 4, 0, low, high);
  EXPECT_EQ(high, 3);
  shift_scope_bounds(shift_scope_right_of_pivot, 4, 1, low, high);
  EXPECT_EQ(low, 4);
  EXPECT_EQ(high, 2147483647);
}

// ---- Shift Cells ----

TEST_F(CsvCellToolsTest, ShiftCellsShiftsTheChosenRowsAsOneChange) {
  CSV_TableControl& t = document_of({L"a,b,c,d", L"e,f,g,h", L"i,j,k,l"});
  t.focus_cell_set(0, 3, 0);
  t.selection_mode = 2;
  t.row_selected_set(0, true, 0);
  t.row_selected_set(2, true, 0);
  w.shift_left = true;
  std::wstring preview_before, preview_after;
  bool pivot_enabled = false, pivot_enabled_all = true;
  tool_scripts.push_back([&](Dialog& d) {
    auto& s = csv_dialog_as<CSV_ShiftCellsDialog>(d);
    EXPECT_TRUE(s.left_radio->is_checked());
    EXPECT_TRUE(s.right_of_radio->is_checked());
    EXPECT_EQ(s.pivot(), 3);
    pivot_enabled = !(s.pivot_box->flags & control_disabled);
    // The preview: the chosen rows shifted left right of column 3.
    ASSERT_EQ(s.preview->row_count(), 2);
    ASSERT_EQ(s.preview->column_count(), 4);
    preview_before = tools_wide(s.preview->cell_text_w(1, 0)) + L"," + tools_wide(s.preview->cell_text_w(1, 2)) + L"," +
                     tools_wide(s.preview->cell_text_w(1, 3));
    s.right_radio->check_set(true, 0);
    s.all_radio->check_set(true, 0);
    s.preview_refresh();
    pivot_enabled_all = !(s.pivot_box->flags & control_disabled);
    preview_after = tools_wide(s.preview->cell_text_w(1, 0)) + L"," + tools_wide(s.preview->cell_text_w(1, 1));
    ok(d);
  });
  EXPECT_TRUE(w.dispatch(command_shift_cells));
  EXPECT_EQ(tool_captions, (std::vector<std::string>{"Shift Cells"}));
  EXPECT_TRUE(pivot_enabled);
  EXPECT_FALSE(pivot_enabled_all);
  EXPECT_EQ(preview_before, L"i,l,");
  EXPECT_EQ(preview_after, L",i");
  EXPECT_EQ(table_text(), L",a,b,c|e,f,g,h|,i,j,k");
  EXPECT_FALSE(w.shift_left);
  EXPECT_EQ(records(), 1);
  EXPECT_EQ(newest_description(), L"Shift Cells");
  EXPECT_TRUE(w.modified_query());
  EXPECT_TRUE(sounds.empty());
  w.undo();
  EXPECT_EQ(table_text(), L"a,b,c,d|e,f,g,h|i,j,k,l");
  EXPECT_FALSE(w.modified_query());
}

// The Preview group measures at its table's own height (its header and its
// rows): the dialog takes the height its rows measure, and a group that
// measured a table, which fills its row by its kind, at one font's height
// showed the preview squashed to a strip of its header.
TEST_F(CsvCellToolsTest, ShiftCellsPreviewGroupMeasuresItsTable) {
  CSV_TableControl& t = document_of({L"a,b,c,d", L"e,f,g,h", L"i,j,k,l"});
  t.focus_cell_set(0, 3, 0);
  int group = 0, table = 0;
  tool_scripts.push_back([&](Dialog& d) {
    auto& s = csv_dialog_as<CSV_ShiftCellsDialog>(d);
    d.arrange();
    Control* box = s.preview->owner();
    ASSERT_NE(box, nullptr);
    int width = box->rect.right - box->rect.left + 1;
    group = box->height_preferred_get(width);
    table = s.preview->height_preferred_get(s.preview->rect.right - s.preview->rect.left + 1);
    d.command_post(form_command_cancel);
  });
  w.dispatch(command_shift_cells);
  EXPECT_GT(table, 0);
  EXPECT_GT(group, table);
}

TEST_F(CsvCellToolsTest, ShiftCellsCancelledSoundsTheErrorARefusalDoesNot) {
  document_of({L"a,b", L"c,d"});
  w.dispatch(command_shift_cells);  // no script: cancelled
  EXPECT_EQ(tool_captions.size(), 1u);
  EXPECT_EQ(table_text(), L"a,b|c,d");
  EXPECT_EQ(records(), 0);
  EXPECT_EQ(sounds.size(), 1u);
  // Without a focus cell or selected rows the guard refuses with its box.
  sounds.clear();
  w.current_table()->focus_cell_clear(0);
  w.dispatch(command_shift_cells);
  EXPECT_EQ(tool_captions.size(), 1u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Shift Cells");
  EXPECT_TRUE(sounds.empty());
}

// ---- the cell modes ----

TEST_F(CsvCellToolsTest, CellModesAreEnteredByTheirCommandAndLeftByItAgain) {
  struct Case {
    int command;
    int32_t mode;
  };
  const Case cases[] = {{command_cell_move_mode, csv_mode_cell_move},
                        {command_cell_copy_mode, csv_mode_cell_copy},
                        {command_cell_swap_mode, csv_mode_cell_swap}};
  document_of({L"a,b", L"c,d"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    w.dispatch(c.command);
    EXPECT_EQ(doc().edit_mode, c.mode);
    EXPECT_EQ(doc().image.picture_held(), csv_command_picture(c.command));
    EXPECT_NE(doc().image.picture_held(), nullptr);
    EXPECT_TRUE(tool_down(c.command));
    EXPECT_FALSE(tool_down(command_multiline_toolbar));
    w.dispatch(c.command);
    EXPECT_EQ(doc().edit_mode, csv_mode_table);
    EXPECT_FALSE(tool_down(c.command));
  }
  // One cell mode to another keeps the mode to return to.
  w.edit_mode_set(csv_mode_multiline);
  w.dispatch(command_cell_move_mode);
  w.dispatch(command_cell_swap_mode);
  EXPECT_EQ(doc().edit_mode, csv_mode_cell_swap);
  EXPECT_TRUE(boxes.empty());
  w.dispatch(command_mode_leave);  // the notice's click
  EXPECT_EQ(doc().edit_mode, csv_mode_multiline);
  EXPECT_TRUE(tool_down(command_multiline_toolbar));
}

TEST_F(CsvCellToolsTest, EscapeAndTheGuardLeaveACellMode) {
  CSV_TableControl& t = document_of({L"a,b", L"c,d"});
  w.dispatch(command_cell_swap_mode);
  ASSERT_EQ(doc().edit_mode, csv_mode_cell_swap);
  // Two clicks swap, as one change.
  EXPECT_TRUE(w.cell_mode_click(&t, 0, 1));
  EXPECT_TRUE(w.cell_mode_click(&t, 1, 2));
  EXPECT_EQ(table_text(), L"d,b|c,a");
  // Escape as the window gets it.
  SendMessageW(w.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  pump();
  EXPECT_EQ(doc().edit_mode, csv_mode_table);
  // A command whose guard does not keep the mode leaves it; Bookmark/Set
  // keeps it.
  w.dispatch(command_cell_copy_mode);
  w.dispatch(command_bookmark_set);
  EXPECT_EQ(doc().edit_mode, csv_mode_cell_copy);
  w.dispatch(command_deduplicate_rows);
  EXPECT_EQ(doc().edit_mode, csv_mode_table);
}

TEST_F(CsvCellToolsTest, CellModesNeedRows) {
  document_of({});
  w.current_table()->column_add("A", csv_column_flags_8bit, 1.0);
  w.dispatch(command_cell_move_mode);
  EXPECT_EQ(doc().edit_mode, csv_mode_table);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Cell Move Mode");
  EXPECT_EQ(boxes[0].picture, csv_command_picture(command_cell_move_mode));
}

// ---- bookmarks ----

TEST_F(CsvCellToolsTest, BookmarksReturnToTheMarkedCell) {
  CSV_TableControl& t = document_of({L"a,b", L"c,d", L"e,f"});
  w.dispatch(command_bookmark_return);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Bookmark/Return");
  EXPECT_EQ(boxes[0].text, L"No bookmark is set.");
  t.focus_cell_set(1, 2, 0);
  w.dispatch(command_bookmark_set);
  t.focus_cell_set(0, 1, 0);
  w.dispatch(command_bookmark_return);
  EXPECT_EQ(t.focus_row, 1);
  EXPECT_EQ(t.focus_column, 2);
  EXPECT_TRUE(sounds.empty());
  // A hidden row or one gone sounds the error.
  t.row_hidden_set(1, true);
  t.focus_cell_set(0, 1, 0);
  w.dispatch(command_bookmark_return);
  EXPECT_EQ(sounds.size(), 1u);
  t.row_hidden_set(1, false);
  t.delete_rows(1, 2, 0);
  w.dispatch(command_bookmark_return);
  EXPECT_EQ(sounds.size(), 2u);
}

// ---- Deduplicate Rows ----

TEST_F(CsvCellToolsTest, DeduplicateKeepsTheFirstOfEqualRows) {
  struct Case {
    const char* name;
    std::vector<std::wstring> rows;
    bool wide;
    int duplicates;
    const wchar_t* after;
  };
  const Case cases[] = {
      {"three equal rows", {L"a,b", L"x,y", L"a,b", L"a,b"}, false, 2, L"a,b|x,y"},
      {"letter case differs", {L"a,b", L"A,b", L"a,B"}, false, 0, nullptr},
      {"same cells, other columns", {L"a,b", L"b,a"}, false, 0, nullptr},
      {"UTF-16 cells", {L"\u00e9,\u4e2d", L"e,\u4e2d", L"\u00e9,\u4e2d"}, true, 1, L"\u00e9,\u4e2d|e,\u4e2d"},
      {"empty cells", {L",", L"a,", L",", L","}, false, 2, L",|a,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    document_of(c.rows, c.wide);
    std::wstring before = table_text();
    w.dispatch(command_deduplicate_rows);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Deduplicate Rows");
    if (c.duplicates == 0) {
      EXPECT_EQ(boxes[0].text, L"There are no duplicate rows.");
      EXPECT_EQ(boxes[0].kind, box_kind_ok);
      EXPECT_EQ(records(), 0);
    } else {
      EXPECT_EQ(boxes[0].kind, box_kind_yes_no);
      EXPECT_EQ(boxes[0].text, L"There are " + std::to_wstring(c.duplicates) +
                                   L" rows that are duplicates of other rows.  Do you wish to discard them?");
      EXPECT_EQ(table_text(), c.after);
      EXPECT_EQ(records(), 1);
      EXPECT_EQ(newest_description(), L"Deduplicate Rows");
      // The index column renumbered.
      CSV_TableControl& t = *w.current_table();
      for (int r = 0; r < t.row_count(); ++r) EXPECT_EQ(t.cell_text(r, 0).to_int(), r + 1);
      w.undo();
    }
    EXPECT_EQ(table_text(), before);
    EXPECT_EQ(records(), 0);
    w.document_close();
  }
}

TEST_F(CsvCellToolsTest, DeduplicateAnsweredNoChangesNothingAndTheFocusFollows) {
  CSV_TableControl& t = document_of({L"a", L"a", L"b", L"a", L"c"});
  box_answers = {box_button_second};
  w.dispatch(command_deduplicate_rows);
  EXPECT_EQ(table_text(), L"a|a|b|a|c");
  EXPECT_EQ(records(), 0);
  // The focus on "c" stays on it with two rows gone above.
  t.focus_cell_set(4, 1, 0);
  w.dispatch(command_deduplicate_rows);
  EXPECT_EQ(table_text(), L"a|b|c");
  EXPECT_EQ(cell(t.focus_row, 1), L"c");
  // Without a focus cell none is made.
  w.undo();
  t.focus_cell_clear(0);
  w.dispatch(command_deduplicate_rows);
  EXPECT_EQ(table_text(), L"a|b|c");
  EXPECT_FALSE(t.focus_cell_is_set());
}

// Rows "i,x" for i below `kept`, each twice in a row: as many duplicates as
// kept rows, each a run of its own.
static std::vector<std::wstring> each_row_twice(int kept) {
  std::vector<std::wstring> rows;
  for (int i = 0; i < kept; ++i) {
    rows.push_back(std::to_wstring(i) + L",x");
    rows.push_back(std::to_wstring(i) + L",x");
  }
  return rows;
}

TEST_F(CsvCellToolsTest, DeduplicateMovesEachKeptRowOnce) {
  // Every other row repeats the one above it: as many duplicates as kept
  // rows, each a run of its own.
  const int kept = 1500;
  CSV_TableControl& t = document_of(each_row_twice(kept));
  std::wstring before = table_text();
  long long moved = t.rows_moved();
  w.dispatch(command_deduplicate_rows);
  ASSERT_EQ(t.row_count(), kept);
  EXPECT_LE(t.rows_moved() - moved, 2LL * kept);
  bool in_order = true;
  for (int r = 0; r < kept; ++r) in_order = in_order && cell(r, 1) == std::to_wstring(r) && t.cell_text(r, 0).to_int() == r + 1;
  EXPECT_TRUE(in_order);
  EXPECT_TRUE(t.invariants_hold());
  EXPECT_EQ(records(), 1);
  w.undo();
  EXPECT_EQ(table_text(), before);
  EXPECT_TRUE(t.invariants_hold());
}

TEST_F(CsvCellToolsTest, DeduplicateUndoMovesEachRowOnce) {
  // Every other row repeats the one above it; a few of the repeats are
  // selected. Undo puts every removed row back where it was, selected as it
  // was, in one pass: no row of the table moves more than twice (the rows
  // laid out afresh as the table grows, then each to its place), where
  // restoring them one by one moves the rows above each restored one.
  const int kept = 1500;
  CSV_TableControl& t = document_of(each_row_twice(kept));
  for (int r : {1, 7, 2999}) t.row_selected_set(r, true, 0);
  std::wstring before = table_text();
  w.dispatch(command_deduplicate_rows);
  ASSERT_EQ(t.row_count(), kept);
  long long moved = t.rows_moved();
  w.undo();
  EXPECT_LE(t.rows_moved() - moved, 2LL * t.row_count());
  EXPECT_EQ(table_text(), before);
  bool numbered = true;
  for (int r = 0; r < t.row_count(); ++r) numbered = numbered && t.cell_text(r, 0).to_int() == r + 1;
  EXPECT_TRUE(numbered);
  std::vector<int> selected;
  for (int r = 0; r < t.row_count(); ++r)
    if (t.is_row_selected(r)) selected.push_back(r);
  EXPECT_EQ(selected, (std::vector<int>{1, 7, 2999}));
  EXPECT_TRUE(t.invariants_hold());
  EXPECT_EQ(records(), 0);
}

// ---- Shuffle Rows ----

TEST_F(CsvCellToolsTest, ShuffleKeepsTheRowsAndClearsTheHistory) {
  std::vector<std::wstring> rows;
  for (int i = 0; i < 40; ++i) rows.push_back(std::to_wstring(i));
  CSV_TableControl& t = document_of(rows);
  t.focus_cell_set(3, 1, 0);
  w.begin_change(0, L"Edit Cell");
  w.record_cell(0, 1);
  w.end_change(0);
  ASSERT_EQ(records(), 1);
  t.selection_mode = 2;
  t.row_selected_set(5, true, 0);
  t.sort_set(1, true, true);
  w.dispatch(command_shuffle_rows);
  EXPECT_EQ(records(), 0);
  EXPECT_FALSE(w.undo_available());
  EXPECT_LT(t.sort_column, 0);
  EXPECT_FALSE(t.any_row_selected());
  EXPECT_FALSE(t.focus_cell_is_set());
  std::vector<std::wstring> after;
  for (int r = 0; r < t.row_count(); ++r) {
    after.push_back(cell(r, 1));
    EXPECT_EQ(t.cell_text(r, 0).to_int(), r + 1);
  }
  EXPECT_NE(after, rows);
  std::sort(after.begin(), after.end());
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(after, rows);
  // One row is no shuffle.
  document_of({L"a"});
  boxes.clear();
  w.dispatch(command_shuffle_rows);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Shuffle Rows");
}

// ---- the scope dialog ----

TEST_F(CsvCellToolsTest, TheScopeDialogOffersWhatTheDocumentHas) {
  CSV_TableControl& t = document_of({L"a,b", L"c,d", L"e,f"});
  t.focus_cell_set(1, 2, 0);
  struct Seen {
    std::vector<std::wstring> texts;
    std::vector<bool> enabled;
    int32_t checked = 0;
  };
  auto look = [](Seen& seen) {
    return [&seen](Dialog& d) {
      auto& s = csv_dialog_as<CSV_ScopeDialog>(d);
      for (RadioControl* r : s.scope_radios) {
        seen.texts.push_back(radio_caption(*r));
        seen.enabled.push_back(!(r->flags & control_disabled));
      }
      seen.checked = s.scope();
      d.command_post(form_command_cancel);
    };
  };
  // With a focus cell and no selection; the remembered Selected rows is
  // disabled, so Entire table is checked.
  Seen with_cell;
  w.scope = scope_selected_rows;
  tool_scripts.push_back(look(with_cell));
  w.dispatch(command_trim_whitespace);
  EXPECT_EQ(tool_captions, (std::vector<std::string>{"Trim Whitespace"}));
  EXPECT_EQ(with_cell.texts, (std::vector<std::wstring>{L"Entire table", L"Current row (2)", L"Current column (B)",
                                                        L"Selected rows (0)", L"Current cell"}));
  EXPECT_EQ(with_cell.enabled, (std::vector<bool>{true, true, true, false, true}));
  EXPECT_EQ(with_cell.checked, scope_entire_table);
  // Selected rows, no focus cell.
  Seen selected;
  t.selection_mode = 2;
  t.row_selected_set(0, true, 0);
  t.row_selected_set(2, true, 0);
  t.focus_cell_clear(0);
  tool_scripts.push_back(look(selected));
  w.dispatch(command_trim_whitespace);
  EXPECT_EQ(selected.texts, (std::vector<std::wstring>{L"Entire table", L"Current row", L"Current column",
                                                       L"Selected rows (2)", L"Current cell"}));
  EXPECT_EQ(selected.enabled, (std::vector<bool>{true, false, false, true, false}));
  EXPECT_EQ(selected.checked, scope_selected_rows);
  // Cancelled: the remembered scope stays.
  EXPECT_EQ(w.scope, scope_selected_rows);
}

// ---- Trim Whitespace ----

TEST_F(CsvCellToolsTest, TrimFlagsFollowTheChoices) {
  struct Case {
    int32_t leading, trailing;
    bool reduce;
    uint32_t flags;
  };
  const Case cases[] = {
      {0, 0, false, 0},  {1, 0, false, 1}, {2, 0, false, 4},  {0, 1, false, 2},
      {0, 2, false, 8},  {0, 0, true, 16}, {1, 2, true, 25}, {2, 1, false, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(trim_flags_of(c.leading, c.trailing, c.reduce), c.flags);
}

TEST_F(CsvCellToolsTest, TrimWhitespaceTrimsTheScopeAsOneChange) {
  struct Case {
    const char* name;
    int32_t scope;
    int32_t leading, trailing;
    bool reduce;
    const wchar_t* after;
    const wchar_t* message;
  };
  // The focus is on row 0, column B, whose cell holds a line break (CR LF,
  // as the cell editor keeps it).
  const Case cases[] = {
      {"entire table", scope_entire_table, 1, 1, false, L"a,b  \r\n  c|x,y|z,w",
       L"7 whitespace characters were trimmed from 5 cells."},
      {"current row", scope_current_row, 1, 0, false, L"a,b  \r\n  c| x , y| z ,w ",
       L"1 whitespace character was trimmed from 1 cell."},
      {"current column", scope_current_column, 2, 0, false, L" a,b  \r\nc| x ,y| z ,w ",
       L"3 whitespace characters were trimmed from 2 cells."},
      {"current cell", scope_current_cell, 2, 2, true, L" a,b\r\nc| x , y| z ,w ",
       L"4 whitespace characters were trimmed from 1 cell."},
      {"reduce spaces", scope_entire_table, 0, 0, true, L" a,b \r\n c| x , y| z ,w ",
       L"2 whitespace characters were trimmed from 1 cell."},
      {"nothing to trim", scope_current_cell, 0, 0, false, L" a,b  \r\n  c| x , y| z ,w ",
       L"No whitespace characters were found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    CSV_TableControl& t = document_of({L" a,b", L" x , y", L" z ,w "});
    t.cell_text_set(0, 2, "b  \r\n  c");
    w.modified_set(false);
    t.focus_cell_set(0, 2, 0);
    t.end_edit(true);
    w.scope = c.scope;
    tool_scripts.push_back([&](Dialog& d) {
      auto& trim = csv_dialog_as<CSV_TrimDialog>(d);
      EXPECT_EQ(trim.scope(), c.scope);
      trim.leading_box->select_by_id(c.leading);
      trim.trailing_box->select_by_id(c.trailing);
      trim.reduce_box->check_set(c.reduce, 0);
      ok(d);
    });
    std::wstring before = table_text();
    w.dispatch(command_trim_whitespace);
    EXPECT_EQ(table_text(), c.after);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Trim Whitespace");
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(w.trim_leading, c.leading);
    EXPECT_EQ(w.trim_trailing, c.trailing);
    EXPECT_EQ(w.trim_reduce, c.reduce);
    bool trimmed = before != c.after;
    EXPECT_EQ(records(), trimmed ? 1 : 0);
    EXPECT_EQ(w.modified_query(), trimmed);
    if (trimmed) {
      EXPECT_EQ(newest_description(), L"Trim Whitespace");
      w.undo();
      EXPECT_EQ(table_text(), before);
    }
    w.document_close();
  }
}

TEST_F(CsvCellToolsTest, TrimSkipsHiddenRowsAndColumns) {
  CSV_TableControl& t = document_of({L" a , b ", L" c , d ", L" e , f "});
  t.row_hidden_set(1, true);
  t.column_hidden_set(2, true);
  w.scope = scope_entire_table;
  tool_scripts.push_back([&](Dialog& d) { ok(d); });
  w.trim_leading = 1;
  w.trim_trailing = 1;
  w.dispatch(command_trim_whitespace);
  EXPECT_EQ(cell(0, 1), L"a");
  EXPECT_EQ(cell(2, 1), L"e");
  EXPECT_EQ(cell(1, 1), L" c ");
  EXPECT_EQ(cell(0, 2), L" b ");
}

// ---- the warnings list ----

TEST_F(CsvCellToolsTest, WarningsGoDismissCopyAndHide) {
  CSV_TableControl& t = document_of({L"a", L"b", L"c"});
  CSV_Instance& d = doc();
  const struct {
    int row;
    const wchar_t* text;
    const wchar_t* data;
  } warnings[] = {{2, L"Row 3: too few fields", L"extra \u00e9"}, {1, L"Row 2: a warning", L""}};
  for (const auto& item : warnings) {
    CSV_Warning warning;
    warning.row = item.row;
    d.warnings.add(warning);
    d.warnings_list.entry_add_data_w(item.text, d.warnings.count - 1, item.data);
  }
  w.dispatch(command_display_warnings);
  EXPECT_TRUE(d.warnings_visible);
  EXPECT_TRUE(tool_down(command_warnings_hide));

  d.warnings_list.current_entry_set(0, 0);
  w.dispatch(command_warning_go);
  EXPECT_EQ(t.focus_row, 2);
  EXPECT_EQ(t.focus_column, 1);
  // Copy extra data: the entry's data as UTF-16.
  ASSERT_TRUE(clipboard_set_text_w(String("before"), 0));
  w.dispatch(command_warning_copy_data);
  String text;
  ASSERT_TRUE(clipboard_get_text_w(text));
  EXPECT_EQ(tools_wide(text), L"extra \u00e9");
  // An entry without data copies nothing.
  d.warnings_list.current_entry_set(1, 0);
  w.dispatch(command_warning_copy_data);
  ASSERT_TRUE(clipboard_get_text_w(text));
  EXPECT_EQ(tools_wide(text), L"extra \u00e9");

  // Dismiss takes the entry and its row; the last one hides the pane.
  d.warnings_list.current_entry_set(0, 0);
  w.dispatch(command_warning_dismiss);
  ASSERT_EQ(d.warnings.count, 1);
  EXPECT_EQ(d.warnings.at(0)->row, 1);
  EXPECT_EQ(tools_wide(d.warnings_list.entry_text_w(0)), L"Row 2: a warning");
  EXPECT_TRUE(d.warnings_visible);
  d.warnings_list.current_entry_set(0, 0);
  w.dispatch(command_warning_go);
  EXPECT_EQ(t.focus_row, 1);
  w.dispatch(command_warning_dismiss);
  EXPECT_EQ(d.warnings.count, 0);
  EXPECT_FALSE(d.warnings_visible);
  EXPECT_FALSE(tool_down(command_warnings_hide));
  // The list's Hide and the menu item toggle the pane.
  w.dispatch(command_warnings_hide);
  EXPECT_TRUE(d.warnings_visible);
  w.dispatch(command_warnings_hide);
  EXPECT_FALSE(d.warnings_visible);
  // Nothing current: nothing happens.
  w.dispatch(command_warning_go);
  w.dispatch(command_warning_dismiss);
  EXPECT_TRUE(boxes.empty());
}

// ---- the fixed-width font ----

namespace {

// Whether the table's font draws narrow and wide letters alike.
bool draws_fixed_pitch(const TableControl& table) {
  BitmapCanvas canvas;
  if (!canvas.memory_dc_create() || !canvas.font_select(table.font)) return false;
  int narrow = canvas.text_width("iiii", 4), wide = canvas.text_width("WWWW", 4);
  canvas.font_restore();
  return narrow > 0 && narrow == wide;
}

}  // namespace

TEST_F(CsvCellToolsTest, FixedWidthFontFollowsTheSettingInEveryDocument) {
  document_of({L"a"});
  CSV_TableControl& first = *w.current_table();
  CSV_TableControl& second = document_of({L"b", L"c"});
  second.focus_cell_set_guarded(1, 1, 0);
  second.end_edit(false);
  pump();
  ASSERT_TRUE(second.begin_edit(1, 1));
  ASSERT_NE(second.cell_editor(), nullptr);
  w.fixed_pitch = true;  // as the menu item flips it
  w.dispatch(command_fixed_pitch);
  EXPECT_NE(first.flags2 & control2_fixed_pitch, 0u);
  EXPECT_NE(second.flags2 & control2_fixed_pitch, 0u);
  // What is drawn changes: a fixed-pitch face also where the configured
  // one is not installed.
  EXPECT_TRUE(draws_fixed_pitch(first)) << first.font.face.c_str();
  EXPECT_TRUE(draws_fixed_pitch(second)) << second.font.face.c_str();
  // The open editor came back on the focused cell.
  EXPECT_NE(second.cell_editor(), nullptr);
  EXPECT_TRUE(second.is_editing_cell(1, 1));
  w.fixed_pitch = false;
  w.dispatch(command_fixed_pitch);
  EXPECT_EQ(first.flags2 & control2_fixed_pitch, 0u);
  EXPECT_EQ(second.flags2 & control2_fixed_pitch, 0u);
  EXPECT_FALSE(draws_fixed_pitch(first)) << first.font.face.c_str();
}

TEST_F(CsvCellToolsTest, FixedWidthFontIsFixedAlsoWhenItsFaceIsMissing) {
  // The configured fixed face is not installed: an installed fixed-pitch
  // face draws the table, not the system's proportional stand-in.
  struct StoreBack {
    WindowSettingsStore saved = window_settings_store();
    ~StoreBack() { window_settings_store_set(&saved); }
  } back;
  WindowSettingsStore missing = back.saved;
  missing.fixed_font_face = [] { return String("Nowhere Mono Face"); };
  window_settings_store_set(&missing);
  font_faces_forget();
  CSV_TableControl& table = document_of({L"a"});
  w.fixed_pitch = true;
  w.dispatch(command_fixed_pitch);
  ASSERT_NE(table.flags2 & control2_fixed_pitch, 0u);
  EXPECT_TRUE(draws_fixed_pitch(table)) << table.font.face.c_str();
  w.fixed_pitch = false;
  w.dispatch(command_fixed_pitch);
}

// ---- Spell Check Table ----

namespace {

// Installs the test speller module for the test's life.
class TableSpellerInstalled {
 public:
  TableSpellerInstalled() {
    speller().unload();
    std::wstring folder = csv_wide_of(speller_folder());
    CreateDirectoryW(folder.substr(0, folder.rfind(L'\\')).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring source = csv_wide_of(program_folder_w()) + L"\\..\\system\\fake_speller_full.dll";
    copied_ = CopyFileW(source.c_str(), csv_wide_of(speller_dll_path()).c_str(), FALSE) != 0;
  }
  ~TableSpellerInstalled() {
    speller().unload();
    DeleteFileW(csv_wide_of(speller_dll_path()).c_str());
  }
  bool copied() const { return copied_; }

 private:
  bool copied_ = false;
};

// The spell check window's runs: each shown word logged, then answered by
// the next answer (the word typed first when given); none left: Stop.
struct TableSpellAnswer {
  const wchar_t* word;
  int32_t result;
};
std::vector<TableSpellAnswer> spell_answers;
std::vector<std::wstring> spell_shown;
int32_t table_spell_window(SpellCheckWindow& window, EditboxControl&) {
  spell_shown.push_back(csv_wide_of(window.misspelled_word));
  if (spell_answers.empty()) return spell_result_stop;
  TableSpellAnswer a = spell_answers.front();
  spell_answers.erase(spell_answers.begin());
  if (a.word) window.word_box.text_set_w(a.word);
  return a.result;
}

class CsvSpellCheckTableTest : public CsvCellToolsTest {
 protected:
  void SetUp() override {
    CsvCellToolsTest::SetUp();
    spell_answers.clear();
    spell_shown.clear();
    old_runner_ = spell_window_runner_set(table_spell_window);
    vendor_info.speller_page_address = "http://speller.invalid/";
  }
  void TearDown() override {
    vendor_info.speller_page_address = nullptr;
    spell_window_runner_set(old_runner_);
    CsvCellToolsTest::TearDown();
  }
  // Runs the tool with the scope chosen in its dialog.
  void run_with_scope(int32_t chosen) {
    tool_scripts.push_back([chosen](Dialog& d) {
      auto& s = csv_dialog_as<CSV_SpellCheckDialog>(d);
      s.scope_radios[chosen - 1]->check_set(true, 0);
      d.command_post(form_command_ok);
    });
    w.dispatch(command_spell_check_table);
  }

 private:
  SpellWindowRunner old_runner_ = nullptr;
};

}  // namespace

TEST_F(CsvSpellCheckTableTest, TextColumnsAreCheckedAndFixesAreEditCellRecords) {
  TableSpellerInstalled module;
  ASSERT_TRUE(module.copied());
  CSV_TableControl& t = document_of({L"hello wrld,caat", L"the cat,wrld", L"aple,1"});
  t.column_sort_type_set(2, sort_numeric_blank_zero);
  t.row_hidden_set(2, true);
  spell_answers = {{L"world", spell_result_change}};
  run_with_scope(scope_entire_table);
  EXPECT_EQ(tool_captions, (std::vector<std::string>{"Spell Check"}));
  // The number column and the hidden row are skipped.
  EXPECT_EQ(spell_shown, (std::vector<std::wstring>{L"wrld"}));
  EXPECT_EQ(table_text(), L"hello world,caat|the cat,wrld|aple,1");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Spell Check");
  EXPECT_EQ(boxes[0].text, L"4 words were spell checked.  1 misspelled words were fixed.");
  EXPECT_EQ(w.scope, scope_entire_table);
  EXPECT_EQ(records(), 1);
  EXPECT_EQ(newest_description(), L"Edit Cell");
  EXPECT_TRUE(w.modified_query());
  w.undo();
  EXPECT_EQ(cell(0, 1), L"hello wrld");
  EXPECT_FALSE(w.modified_query());
}

TEST_F(CsvSpellCheckTableTest, OneColumnIsCheckedWhateverItsSortAndStopEndsTheTool) {
  TableSpellerInstalled module;
  ASSERT_TRUE(module.copied());
  CSV_TableControl& t = document_of({L"hello,caat", L"the,wrld"});
  t.column_sort_type_set(2, sort_numeric_blank_zero);
  t.focus_cell_set(0, 2, 0);
  t.end_edit(true);
  spell_answers = {{L"cat", spell_result_change}};  // then Stop at "wrld"
  run_with_scope(scope_current_column);
  EXPECT_EQ(spell_shown, (std::vector<std::wstring>{L"caat", L"wrld"}));
  EXPECT_EQ(table_text(), L"hello,cat|the,wrld");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"2 words were spell checked.  1 misspelled words were fixed.");
}

TEST_F(CsvSpellCheckTableTest, NoMisspellingsAndTheCurrentCell) {
  TableSpellerInstalled module;
  ASSERT_TRUE(module.copied());
  CSV_TableControl& t = document_of({L"hello world,the", L"cat,wrld caat"});
  t.selection_mode = 2;
  t.row_selected_set(0, true, 0);
  run_with_scope(scope_selected_rows);
  EXPECT_TRUE(spell_shown.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"3 words were spell checked.  No misspelled words found.");
  EXPECT_EQ(records(), 0);
  // The current cell: the editor's own check and its own report.
  boxes.clear();
  t.row_selected_set(0, false, 0);
  t.focus_cell_set(1, 2, 0);
  t.end_edit(true);
  spell_answers = {{L"world", spell_result_change}, {nullptr, spell_result_ignore}};
  run_with_scope(scope_current_cell);
  EXPECT_EQ(spell_shown, (std::vector<std::wstring>{L"wrld", L"caat"}));
  EXPECT_EQ(cell(1, 2), L"world caat");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"Spell Check");
  EXPECT_EQ(boxes[0].text.rfind(L"Spell check completed on ", 0), 0u);
  EXPECT_EQ(newest_description(), L"Edit Cell");
}

TEST_F(CsvSpellCheckTableTest, WithoutTheSpellerNothingStarts) {
  {
    TableSpellerInstalled removed;  // gone again at once
  }
  document_of({L"wrld"});
  w.dispatch(command_spell_check_table);
  EXPECT_TRUE(tool_captions.empty());
  EXPECT_TRUE(spell_shown.empty());
  EXPECT_EQ(cell(0, 1), L"wrld");
}
