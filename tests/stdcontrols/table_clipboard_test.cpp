// The table's cell clipboard: the context cell's text in its own encoding,
// and clipboard lines pasted into a column as new rows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "qx/core/string.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/clipboard.h"
#include "qx/system/display_metrics.h"

namespace {

// A plain window is the program's main window (the clipboard owner).
class TableClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindowW(L"STATIC", L"clip", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Read before the new window is set, so that TearDown() can put the earlier one back.
    previous_ = main_window_handle();
    main_window_handle_set(window_);
    text = t.column_add("text", 0, 1.0);
    wide = t.column_add("wide", COLUMN_UTF16, 1.0);
    t.code_page = 1252;
  }
  void TearDown() override {
    // Done before the window is destroyed, so that the main window handle never names a dead
    // window.
    main_window_handle_set(previous_);
    DestroyWindow(window_);
  }
  static std::wstring clipboard_w() {
    String s;
    // The marker tells a clipboard without text from one holding an empty text.
    if (!clipboard_get_text_w(s)) return L"<none>";
    return std::wstring(reinterpret_cast<const wchar_t*>(s.data), s.length_w());
  }
  static void clipboard_put_w(const wchar_t* text) {
    String s;
    s.assign_w(text);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(clipboard_set_text_w(s, 0));
  }
  std::string text_at(int row, int column) {
    String s = t.cell_text(row, column);
    return std::string(s.data ? s.data : "", s.length);
  }
  HWND window_ = nullptr, previous_ = nullptr;
  TableControl t;
  int text = 0, wide = 0;
};

TEST_F(TableClipboard, ContextCellCopyKeepsTheCellsEncoding) {
  t.add_rows(2, 0);
  t.cell_text_set(0, text, "caf\xE9");
  String w;
  w.assign_w(L"\x65E5\x672C");
  t.cell_text_w_set(1, wide, w);

  t.context_row = 0;
  t.context_column = text;
  ASSERT_TRUE(t.context_cell_copy());
  EXPECT_EQ(clipboard_w(), L"caf\xE9");
  t.context_row = 1;
  t.context_column = wide;
  ASSERT_TRUE(t.context_cell_copy());
  EXPECT_EQ(clipboard_w(), L"\x65E5\x672C") << "a UTF-16 cell is not squeezed through the code page";

  // A known text on the clipboard shows that the refused copy, for a row past the two that exist,
  // leaves it untouched.
  clipboard_put_w(L"kept");
  t.context_row = 5;
  EXPECT_FALSE(t.context_cell_copy());
  EXPECT_EQ(clipboard_w(), L"kept");
}

TEST_F(TableClipboard, PasteRowsAppendsOneTrimmedRowPerLine) {
  t.add_rows(1, 0);
  // Both kinds of line end split, and the last one starts no further row: 1 row + 3 lines = 4.
  clipboard_put_w(L"  one \r\ntwo\n\tthree\t\r\n");
  ASSERT_TRUE(t.column_paste_rows(text));
  ASSERT_EQ(t.row_count(), 4);
  EXPECT_EQ(text_at(1, text), "one");
  EXPECT_EQ(text_at(2, text), "two");
  EXPECT_EQ(text_at(3, text), "three");
  EXPECT_EQ(t.positions.size(), 4u);

  // This character is not in code page 1252, so it survives only if the paste keeps it as UTF-16.
  clipboard_put_w(L"\x65E5 ");
  ASSERT_TRUE(t.column_paste_rows(wide));
  ASSERT_EQ(t.row_count(), 5);
  String w = t.cell_text_w(4, wide);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(w.data), w.length_w()), L"\x65E5");

  // Only columns 0 and 1 exist; the refused paste must not leave an empty row behind.
  EXPECT_FALSE(t.column_paste_rows(7));
  EXPECT_EQ(t.row_count(), 5);
}

}  // namespace
