// TableControl widths measured in a shown window through the font seam:
// every character 10 pixels wide, lines 16 pixels high.
#include <gtest/gtest.h>

#include "editbox_fixture.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_list_editor.h"
#include "qx/system/display_metrics.h"
#include "qx/window/font_gdi.h"

namespace {

// Static functions rather than methods of an object, because FontGdi takes plain function
// pointers.
struct TenPixelFont {
  static BOOL metrics(HDC, TEXTMETRICA* out) {
    *out = TEXTMETRICA{};
    out->tmHeight = 16;
    out->tmAscent = 13;
    out->tmDescent = 3;
    out->tmAveCharWidth = 10;
    out->tmMaxCharWidth = 10;
    out->tmPitchAndFamily = 0;  // fixed widths: every character the average
    return TRUE;
  }
  // The text itself is never read. Only its length counts, so 15 characters always measure 150
  // pixels and the expected widths below can be worked out by hand.
  static BOOL extent(HDC, const wchar_t*, int length, SIZE* size) {
    size->cx = 10 * length;
    size->cy = 16;
    return TRUE;
  }
  // Reporting no kerning pairs means no pair can shift a width away from 10 pixels per character.
  static DWORD kerning(HDC, DWORD, KERNINGPAIR*) { return 0; }
};

class TableMeasure : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    FontGdi calls;
    calls.text_metrics = TenPixelFont::metrics;
    calls.text_extent_w = TenPixelFont::extent;
    calls.kerning_pairs = TenPixelFont::kerning;
    previous_ = font_gdi_set(&calls);
  }
  void TearDown() override {
    // A saved table without text_metrics means no replacement was set before this one, so null is
    // passed instead of a table of empty pointers. This runs before the base class tears down.
    font_gdi_set(previous_.text_metrics ? &previous_ : nullptr);
    EditboxTest::TearDown();
  }
  FontGdi previous_;
};

TEST_F(TableMeasure, WidestCellAndMeasuredWidths) {
  FormWindow w;
  open(w);
  TableControl t;
  int text = t.column_add("", 0, 1.0);
  int number = t.column_add_integer("", 0, 1.0, "");
  int check = t.column_add_checkbox("", 0, 1.0);
  int wide = t.column_add("", COLUMN_UTF16, 1.0);
  t.add_rows(3, TABLE_ROWS_NO_WINDOW);
  EXPECT_EQ(t.widest_cell_width(text), 0);  // no window yet
  t.window_set(&w);
  t.rect_set(Rect(0, 0, 390, 280));
  t.cell_text_set(0, text, "123456789012345");  // 150 px
  t.cell_text_set(1, text, "1234567");
  // At 20 characters this is the longest text, 200 pixels. The expected 150 therefore holds only
  // if hiding row 2 really takes it out of the measurement.
  t.cell_text_set(2, text, "12345678901234567890");
  t.row_hidden_set(2, true);  // hidden rows are not measured
  for (int r = 0; r < 3; ++r) t.cell_int_set(r, number, 123456789);
  t.cell_text_w_set(1, wide, wide_string(L"\u4e2d\u4e2d\u4e2d"));
  EXPECT_EQ(t.widest_cell_width(text), 150);
  EXPECT_EQ(t.widest_cell_width(number), 0);  // integers keep no text
  EXPECT_EQ(t.widest_cell_width(check), 0);
  EXPECT_EQ(t.widest_cell_width(wide), 30);
  // The table has columns 0 to 3 at this point. An index past the end gives 0 rather than an
  // error.
  EXPECT_EQ(t.widest_cell_width(9), 0);
  // A margin of 3 pixels.
  for (double m = 0.0; m < 2.0 && t.cell_margin_pixels() != 3; m += 0.005) t.cell_margin = m;
  // The margin is set in its own unit but needed in pixels, so the loop raises it in steps of
  // 0.005 until it comes out at 3. This stops the test if the loop ended without reaching it.
  ASSERT_EQ(t.cell_margin_pixels(), 3);
  // The measured width should be 150 for the text plus 3 on either side, 156. The best width must
  // be smaller, or it could decide the result in place of the text.
  ASSERT_LT(t.column_best_width_get(text, 0), 156);
  EXPECT_TRUE(t.measure_column_width(text, 0x2));
  EXPECT_EQ(t.column_width(text), 156);
  EXPECT_TRUE(t.measure_column_width(number, 0x2));
  // With no text to measure, only the two margins remain, 2 * 3 = 6, and the column's best width
  // wins if it is larger.
  EXPECT_EQ(t.column_width(number), std::max(6, t.column_best_width_get(number, 0)));
  EXPECT_FALSE(t.measure_column_width(7, 0x2));
  // A list editor's buttons and a file-path column's browse button add room
  // (not with 0x40).
  TableListEditorHooks hooks;
  hooks.create = [](uint32_t) -> Control* { return new EditboxControl(); };
  hooks.buttons_width = [](Control*) { return 17; };
  TableListEditorHooks before = table_list_editor_hooks_set(hooks);
  int listed = t.column_add("", 0, 1.0);
  t.cell_text_set(0, listed, "123456789012345");
  EXPECT_TRUE(t.measure_column_width(listed, 0x2));
  EXPECT_EQ(t.column_width(listed), 156 + 17);
  EXPECT_TRUE(t.measure_column_width(listed, 0x2 | 0x40));
  EXPECT_EQ(t.column_width(listed), 156);
  int path = t.column_add("", COLUMN_FILE_PATH, 1.0);
  t.cell_text_set(0, path, "123456789012345");
  t.row_height = 19;
  EXPECT_TRUE(t.measure_column_width(path, 0x2));
  // The browse button takes as much width as the row is high, here 19, giving 175.
  EXPECT_EQ(t.column_width(path), 156 + 19);
  table_list_editor_hooks_set(before);
  // Measuring every column, then spreading the free width over them.
  t.flags |= control_shown;
  EXPECT_TRUE(t.column_widths_update(0x2));
  // The three columns with 15-character texts need at least 3 * 156 = 468 pixels, more than the
  // 390 of the table, so no free width is left to enlarge this one.
  EXPECT_EQ(t.column_width(text), 156);
  t.window_set(nullptr);
  DestroyWindow(w.hwnd);
}

// One monitor of 1200 x 800 pixels whose work area is 1000 pixels wide.
struct OneMonitor {
  // Only the two screen sizes are replaced. Other indexes go to the real system.
  static int WINAPI metrics(int index) {
    if (index == SM_CXSCREEN) return 1200;
    if (index == SM_CYSCREEN) return 800;
    return GetSystemMetrics(index);
  }
  // The work area is narrower than the screen, 1000 against 1200, so the test can tell which of
  // the two a width was halved from.
  static BOOL WINAPI parameters(UINT action, UINT a, void* out, UINT b) {
    if (action != SPI_GETWORKAREA) return SystemParametersInfoA(action, a, out, b);
    *static_cast<RECT*>(out) = RECT{0, 0, 1000, 760};
    return TRUE;
  }
};

TEST(TableRatioWidth, AtMostHalfTheWorkArea) {
  DisplaySource source = display_source_system();
  source.enum_display_monitors = nullptr;
  source.get_system_metrics = OneMonitor::metrics;
  source.system_parameters_info = OneMonitor::parameters;
  const DisplaySource* before = display_source_set(&source);
  // The metrics are read again after the source changes, here and at the end, so that neither this
  // test nor a later one works with sizes from the other source.
  refresh_display_metrics();
  TableControl t;
  // The weight is far too large on purpose: the result is then set by the upper limit and not by
  // the title.
  int c = t.column_add("a", 0, 1000.0);
  EXPECT_EQ(t.column_ratio_width(c), 600);  // without a window: half the primary monitor
  FormWindow w;
  t.window_set(&w);
  t.rect_set(Rect(0, 0, 100, 100));
  EXPECT_EQ(t.column_ratio_width(c), 500);  // half the work area
  t.column(c)->width_weight = 0.001;
  // A tiny weight meets the lower limit instead, 20 pixels.
  EXPECT_EQ(t.column_ratio_width(c), 20);
  EXPECT_TRUE(t.column_ratio_width_apply(c));
  EXPECT_EQ(t.column_width(c), 20);
  t.window_set(nullptr);
  // When the system's own source was active before, null is passed to go back to it. The local
  // source must be replaced before it goes out of scope.
  display_source_set(before == &display_source_system() ? nullptr : before);
  refresh_display_metrics();
}

}  // namespace
