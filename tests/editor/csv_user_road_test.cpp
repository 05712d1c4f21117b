// Small things a user meets in the CSV main window, each on a real hidden
// window: rows selected by Select All Rows and by Ctrl+click on the row
// numbers, Paste New File without a table on the clipboard, the website
// entry of a build without a page address, Destructive Paste of rows
// copied from the table itself, the multiline editor on an unchanged file,
// and the row-number column of a long file.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/csv_clipboard_formats.h"
#include "editor/csv_column_dialogs.h"
#include "editor/csv_row_commands.h"
#include "editor/csv_row_paste.h"
#include "editor/product_main_window.h"
#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/system/clipboard.h"
#include "qx/system/path_text.h"
#include "qx/system/vendor_info.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu_standard.h"
#include "tests/editor/csv_dialog_scripts.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

class RoadWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
};

std::function<void(FormDialog&)> road_dialog_run;
void road_dialog_started(FormDialog& dialog) {
  if (road_dialog_run) road_dialog_run(dialog);
}

DialogProgress* road_progress_show(FormWindow*, const wchar_t*, const wchar_t*, uint32_t) {
  static int token;
  return reinterpret_cast<DialogProgress*>(&token);
}
bool road_progress_set(DialogProgress*, double) { return false; }
void road_progress_close(DialogProgress*) {}

class CsvUserRoadTest : public CsvWindowTest<RoadWindow> {
 protected:
  void before_create() override {
    w.backups_enabled = false;
    old_start_ = csv_row_dialog_start_set(road_dialog_started);
    old_column_start_ = csv_column_dialog_start_set(csv_dialog_script_run);
    csv_dialog_scripts_clear();
    old_hooks_ = dialog_hooks;
    dialog_hooks.progress_show = road_progress_show;
    dialog_hooks.progress_set = road_progress_set;
    dialog_hooks.progress_close = road_progress_close;
    if (csv_clipboard_format == 0) csv_clipboard_formats_register();
  }
  void TearDown() override {
    CsvWindowTest<RoadWindow>::TearDown();
    csv_row_dialog_start_set(old_start_);
    csv_column_dialog_start_set(old_column_start_);
    csv_dialog_scripts_clear();
    dialog_hooks = old_hooks_;
    road_dialog_run = nullptr;
  }

  // A new 8-bit document with data columns "a" and "b" and rows of
  // "<name><row>", as the window makes it.
  CSV_TableControl& document_with(int rows) {
    w.document_new();
    pump();
    CSV_TableControl& t = *w.current_table();
    for (const char* n : {"a", "b"}) t.column_add(n, csv_column_flags_8bit, 1.0);
    t.add_rows(rows, 0);
    for (int r = 0; r < rows; ++r)
      for (int c = 1; c <= 2; ++c) t.cell_text_set(r, c, (std::string(c == 1 ? "a" : "b") + std::to_string(r)).c_str());
    w.renumber_rows(0, rows - 1);
    return t;
  }

  // Opens a file of these bytes in the window.
  void open_file(const std::wstring& name, const std::string& bytes) {
    std::wstring full = folder.file(name);
    ASSERT_TRUE(ScratchFolder::write(full, bytes));
    ASSERT_EQ(w.document_open(path_from_wide(full.c_str()), 0), 0);
    pump();
    ASSERT_NE(w.current_table(), nullptr);
  }

  std::vector<int> selected_rows(CSV_TableControl& t) {
    std::vector<int> out;
    for (int r = 0; r < t.row_count(); ++r)
      if (t.is_selected(r, 1)) out.push_back(r);
    return out;
  }

  std::vector<std::string> column_of(CSV_TableControl& t, int c) {
    std::vector<std::string> out;
    for (int p = 0; p < t.row_count(); ++p) out.push_back(t.cell_text(t.row_at_position(p), c).c_str());
    return out;
  }

  ScratchFolder folder;

 private:
  CSV_RowDialogStart old_start_ = nullptr;
  CSV_ColumnDialogStart old_column_start_ = nullptr;
  DialogHooks old_hooks_;
};

class CsvUserRoadShownTest : public CsvUserRoadTest {
 protected:
  CsvUserRoadShownTest() { show_window = true; }
};

}  // namespace

// ---- whole rows ----

// Select All Rows (Table menu) marks every row, Deselect All Rows none.
TEST_F(CsvUserRoadShownTest, SelectAllRowsSelectsEveryRow) {
  CSV_TableControl& t = document_with(3);
  w.on_command(11212, 0);
  EXPECT_EQ(selected_rows(t), (std::vector<int>{0, 1, 2}));
  int one = -1;
  EXPECT_EQ(t.selected_row_count(one), 3);
  w.on_command(11152, 0);
  EXPECT_TRUE(selected_rows(t).empty());
}

// Ctrl+click on the "#" cells adds rows to the selection and takes one out
// again; Shift+click selects the run up to the clicked row.
TEST_F(CsvUserRoadShownTest, CtrlClickOnRowNumbersSelectsRows) {
  CSV_TableControl& t = document_with(5);
  w.relayout();
  pump();
  auto click = [&](int row, int keys) {
    Rect r = t.cell_rect(row, 0);
    ASSERT_FALSE(r.is_empty()) << "row " << row;
    t.mouse_left_click((r.left + r.right) / 2, (r.top + r.bottom) / 2, keys);
  };
  click(1, input_ctrl);
  click(3, input_ctrl);
  EXPECT_EQ(selected_rows(t), (std::vector<int>{1, 3}));
  click(1, input_ctrl);
  EXPECT_EQ(selected_rows(t), (std::vector<int>{3}));
  click(0, input_shift);
  EXPECT_EQ(selected_rows(t), (std::vector<int>{0, 1, 2, 3}));
  // The row commands take the selected rows.
  Throng<int32_t> rows;
  w.command_rows(rows, true);
  EXPECT_EQ(rows.count, 4);
}

// ---- Paste New File ----

// Without a table on the clipboard the box says so and no empty new
// document stays behind; nor when the Paste Column dialog is cancelled.
// With a table the new document holds it.
TEST_F(CsvUserRoadTest, PasteNewFileWithoutATableLeavesNoDocument) {
  document_with(1);
  const int before = w.document_count();
  ASSERT_TRUE(clipboard_clear());
  w.on_command(command_paste_new_file, 0);
  pump();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"The clipboard does not contain a column.");
  EXPECT_EQ(w.document_count(), before);

  ASSERT_TRUE(clipboard_set_text(String("x,y\r\n1,2\r\n"), 0));
  w.on_command(command_paste_new_file, 0);  // no script: the dialog is cancelled
  pump();
  EXPECT_EQ(csv_dialog_captions, (std::vector<std::string>{"Paste Column"}));
  EXPECT_EQ(w.document_count(), before);

  csv_dialog_scripts.push_back([](Dialog& d) { d.command_post(form_command_ok); });
  w.on_command(command_paste_new_file, 0);
  pump();
  ASSERT_EQ(w.document_count(), before + 1);
  EXPECT_EQ(w.current_table()->column_count(), 3);
}

// ---- the Help menu ----

// The website entry of a build that knows no page address says so.
TEST_F(CsvUserRoadTest, WebsiteWithoutAnAddressSaysSo) {
  const char* saved = vendor_info.product_page_address;
  vendor_info.product_page_address = nullptr;
  {
    ProductMainWindow product;
    EXPECT_TRUE(product.on_command(menu_command_website, 0));
  }
  vendor_info.product_page_address = saved;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Sorry, this feature is not available.");
}

// ---- Destructive Paste ----

// Rows copied from the table carry the column names as their first line:
// Destructive Paste starts with "Clipboard contains column names" checked
// and pastes no header as data; a foreign text starts from the remembered
// choice.
TEST_F(CsvUserRoadTest, DestructivePasteOfCopiedRowsSkipsTheirNames) {
  CSV_TableControl& t = document_with(3);
  w.copy_rows_no_names = false;
  t.focus_cell_set(2, 1, 0);
  w.on_command(row_command_copy, 0);  // Copy row
  std::vector<std::string> seen;
  road_dialog_run = [&](FormDialog& d) {
    auto* p = dynamic_cast<CSV_DestructivePasteDialog*>(&d);
    ASSERT_NE(p, nullptr);
    seen.push_back(p->names_box->is_checked() ? "checked" : "unchecked");
    d.command_post(form_command_ok);
  };
  w.pref_dpncn = true;
  t.focus_cell_set(0, 1, 0);
  w.on_command(row_command_destructive_paste, 0);
  EXPECT_EQ(column_of(t, 1), (std::vector<std::string>{"a2", "a1", "a2"}));
  EXPECT_EQ(column_of(t, 2), (std::vector<std::string>{"b2", "b1", "b2"}));

  String text;
  text.assign_w(L"x,y\r\n");
  ASSERT_TRUE(clipboard_set_text_w(text, 0));
  w.pref_dpncn = true;
  w.on_command(row_command_destructive_paste, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"checked", "unchecked"}));
}

// ---- the multiline editor ----

// Switching to the multiline editor, walking over cells and back changes
// nothing: the document stays unmodified and its cells keep their bytes,
// whatever line breaks and characters they hold.
TEST_F(CsvUserRoadShownTest, MultilineModeLeavesAnUnchangedFileUnmodified) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"plain", "a,b\r\n1,2\r\n3,4\r\n"},
      {"empty cells", "a,b\r\n,\r\n3,\r\n"},
      {"LF in a cell", "a,b\r\n\"x\ny\",2\r\n3,4\r\n"},
      {"CR LF in a cell", "a,b\r\n\"x\r\ny\",2\r\n3,4\r\n"},
      {"LF lines", "a,b\n1,2\n3,4\n"},
      {"UTF-8", "\xEF\xBB\xBF" "a,b\r\n\xC3\xA4,2\r\n3,\xE2\x82\xAC\r\n"},
      {"trailing spaces", "a,b\r\n1 ,  2\r\n\" 3 \",4\t\r\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_file(L"m" + std::to_wstring(n++) + L".csv", c.bytes);
    CSV_TableControl& t = *w.current_table();
    std::vector<std::string> before[3];
    for (int col = 1; col <= 2; ++col) before[col] = column_of(t, col);
    ASSERT_FALSE(w.document_modified_query());
    t.focus_cell_set(0, 1, 0);
    w.on_command(command_multiline_mode, 0);
    pump();
    ASSERT_TRUE(w.is_multiline_mode());
    for (int row = 0; row < t.row_count(); ++row)
      for (int col = 1; col <= 2; ++col) {
        t.focus_cell_set(row, col, 0);
        pump();
      }
    w.on_command(command_multiline_mode, 0);
    pump();
    EXPECT_FALSE(w.is_multiline_mode());
    EXPECT_FALSE(w.document_modified_query());
    for (int col = 1; col <= 2; ++col) EXPECT_EQ(column_of(t, col), before[col]) << "column " << col;
    w.document_close();
    pump();
  }
}

// ---- the row-number column ----

// A long file: the "#" column is wide enough for its last row's number.
TEST_F(CsvUserRoadShownTest, RowNumberColumnFitsTheLastNumber) {
  std::string bytes = "a\r\n";
  for (int r = 0; r < 20000; ++r) bytes += "x\r\n";
  open_file(L"long.csv", bytes);
  CSV_TableControl& t = *w.current_table();
  ASSERT_EQ(t.row_count(), 20000);
  EXPECT_EQ(std::string(t.cell_text(19999, 0).c_str()), "20,000");
  EXPECT_GE(t.column_width(0), t.widest_cell_width(0) + 2 * t.cell_margin_pixels());
}
