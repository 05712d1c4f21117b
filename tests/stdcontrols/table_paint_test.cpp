// TableControl painting: pixels read back from the window's own device
// context under a fixed colour table (alternating rows, dividers, state
// backgrounds, check boxes), and the texts written, read from the records
// of an enhanced metafile the table is drawn into.
#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_settings.h"
#include "qx/window/canvas.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "table_window_fixture.h"
#include "tests/window/draw_test_support.h"

namespace {

// Plain skin colours for every element the table paints with.
class TableColors {
 public:
  TableColors() {
    for (int i = 0; i < 88; ++i) saved_[i] = *skin_element_surface(i);
    for (auto [element, color] : kColors) skin_element_surface(element)->color_set(color);
  }
  ~TableColors() {
    for (int i = 0; i < 88; ++i) *skin_element_surface(i) = saved_[i];
  }
  static constexpr std::pair<int, COLORREF> kColors[] = {
      {8, RGB(128, 128, 128)},  {9, RGB(60, 60, 60)},    {13, RGB(200, 220, 255)}, {14, RGB(0, 0, 90)},
      {21, RGB(255, 240, 200)}, {22, RGB(90, 0, 0)},     {52, RGB(250, 250, 250)}, {53, RGB(0, 0, 0)},
      {60, RGB(180, 180, 180)}, {61, RGB(170, 170, 170)}, {62, RGB(214, 0, 0)},     {63, RGB(0, 160, 0)},
      {69, RGB(0, 0, 200)},     {70, RGB(255, 255, 255)}, {79, RGB(0, 60, 0)},      {80, RGB(0, 220, 0)},
  };

 private:
  Surface saved_[88];
};

int CALLBACK collect_texts(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM out) {
  auto* texts = reinterpret_cast<std::vector<std::wstring>*>(out);
  if (record->iType == EMR_EXTTEXTOUTW) {
    auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
    auto* p = reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(r) + r->emrtext.offString);
    texts->emplace_back(p, r->emrtext.nChars);
  } else if (record->iType == EMR_EXTTEXTOUTA) {
    auto* r = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
    auto* p = reinterpret_cast<const char*>(r) + r->emrtext.offString;
    std::wstring text;
    for (DWORD i = 0; i < r->emrtext.nChars; ++i) text.push_back(static_cast<unsigned char>(p[i]));
    texts->push_back(text);
  }
  return 1;
}

class TablePaint : public TableInWindowTest {
 protected:
  void SetUp() override {
    TableInWindowTest::SetUp();
    EditboxSettings::values[setting_alternating_rows] = 1;
    EditboxSettings::values[setting_row_dividers] = 1;
    EditboxSettings::values[setting_divider_style] = 1;  // solid dividers: one exact colour
    EditboxSettings::values[setting_odd_row_brightness] = 0.95;
  }
  void host(int rows) {
    text = table->column_add_plain("text", 0, 1.0);
    check = table->column_add_checkbox("check", 0, 1.0);
    for (int c = 0; c < 2; ++c) table->column(c)->width = 60;
    if (rows > 0) table->add_rows(rows, TABLE_ROWS_NO_WINDOW);
    table_place();
  }
  // Draws the table into the window's DC over a red ground; the pixel at p.
  void paint() {
    RECT all{0, 0, 400, 300};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(w.hdc, &all, red);
    DeleteObject(red);
    table->draw(w);
  }
  COLORREF at(int x, int y) { return GetPixel(w.hdc, x, y); }
  // A point inside the text column's cell at display offset k.
  Point in_text_cell(int k) {
    return Point(table->inner_rect.left + 5, table->rows_top() + k * table->row_height + 2);
  }
  // The colour a solid surface takes at a brightness, drawn by the canvas.
  COLORREF at_brightness(COLORREF color, double brightness) {
    Surface s;
    s.color_set(color);
    w.surface_fill(Rect(380, 280, 390, 290), s, brightness);
    return at(385, 285);
  }
  std::vector<std::wstring> texts() {
    std::vector<std::wstring> out;
    painted_records_visit([&](Canvas& canvas) { table->draw(canvas); }, collect_texts, &out);
    return out;
  }
  int text = 0, check = 0;
};

TEST_F(TablePaint, AlternatingRowsCountFromTheFirstRow) {
  TableColors colors;
  host(20);
  paint();
  COLORREF odd = at_brightness(RGB(250, 250, 250), 0.95);
  ASSERT_NE(odd, RGB(250, 250, 250));
  Point p0 = in_text_cell(0), p1 = in_text_cell(1);
  EXPECT_EQ(at(p0.x, p0.y), RGB(250, 250, 250));
  EXPECT_EQ(at(p1.x, p1.y), odd);
  // Scrolled by one row, the first row on screen is odd.
  table->top_row_set(1, 0x1);
  paint();
  EXPECT_EQ(at(p0.x, p0.y), odd);
  EXPECT_EQ(at(p1.x, p1.y), RGB(250, 250, 250));
  // Suspended drawing leaves the background only.
  table->drawing_suspended = 1;
  paint();
  EXPECT_EQ(at(p0.x, p0.y), RGB(250, 250, 250));
}

TEST_F(TablePaint, RowAndColumnDividers) {
  TableColors colors;
  host(10);
  ASSERT_GT(table->row_divider_height, 0);
  ASSERT_GT(table->grid_width(), 0);
  table->row_selection_mode_set();
  ASSERT_TRUE(table->focus_row_set(2));
  paint();
  int x = table->inner_rect.left + 5;
  auto band_y = [&](int k) { return table->rows_top() + (k + 1) * table->row_height - 1; };
  EXPECT_EQ(at(x, band_y(0)), RGB(180, 180, 180));
  EXPECT_EQ(at(x, band_y(1)), RGB(214, 0, 0));  // just above the focus row
  EXPECT_EQ(at(x, band_y(2)), RGB(214, 0, 0));  // just below it
  EXPECT_EQ(at(x, band_y(3)), RGB(180, 180, 180));
  table->table_flags |= 0x20000;
  paint();
  EXPECT_EQ(at(x, band_y(1)), RGB(180, 180, 180));
  // Column dividers: through the header row only, the state colour over
  // the divider in the rows.
  int divider_x = table->inner_rect.left + 60;
  ASSERT_EQ(table->focus_column, text);
  EXPECT_EQ(at(divider_x, table->inner_rect.top + 1), RGB(0, 160, 0));  // beside the focus column
  table->table_flags |= 0x40000;
  paint();
  EXPECT_EQ(at(divider_x, table->inner_rect.top + 1), RGB(170, 170, 170));
  Point focus_row = in_text_cell(2);
  EXPECT_EQ(at(divider_x, focus_row.y), RGB(0, 0, 200));  // the selected row's background
  Point other = in_text_cell(4);
  EXPECT_EQ(at(divider_x, other.y), RGB(250, 250, 250));
  // Shown through the rows when asked.
  EditboxSettings::values[setting_show_column_dividers] = 1;
  paint();
  EXPECT_EQ(at(divider_x, other.y), RGB(170, 170, 170));
  // Disabled: the plain colours darkened.
  table->flags |= control_disabled;
  paint();
  EXPECT_EQ(at(divider_x, other.y), Color(RGB(170, 170, 170)).lightened(-0.15).value);
  table->flags &= ~control_disabled;
}

TEST_F(TablePaint, StateBackgrounds) {
  TableColors colors;
  host(6);
  table->cell_enabled_set(1, text, false);
  table->hot_row = 3;
  table->hot_column = text;
  table->table_flags |= 0x400;  // drawn as focused
  ASSERT_TRUE(table->focus_cell_set(4, check, TABLE_FOCUS_NO_EDITOR));
  paint();
  Point disabled = in_text_cell(1), hot = in_text_cell(3);
  EXPECT_EQ(at(disabled.x, disabled.y), RGB(128, 128, 128));
  EXPECT_EQ(at(hot.x, hot.y), RGB(255, 240, 200));
  // The focus checkbox cell: focus colours, the box lightened inside.
  Rect box_cell = table->cell_rect(4, check);
  EXPECT_EQ(at(box_cell.left + 1, box_cell.top + 1), RGB(200, 220, 255));
  int cx = (box_cell.left + box_cell.right) / 2, cy = (box_cell.top + box_cell.bottom) / 2;
  EXPECT_EQ(at(cx, cy), Color(RGB(200, 220, 255)).lightened(0.13).value);
  Rect plain_box = table->cell_rect(0, check);
  cx = (plain_box.left + plain_box.right) / 2;
  cy = (plain_box.top + plain_box.bottom) / 2;
  EXPECT_EQ(at(cx, cy), Color(RGB(250, 250, 250)).lightened(0.13).value);
}

// Each cell is drawn on one line: a line break (CR LF counting once) as one
// space, a password as one '*' per stored character, in 8-bit and UTF-16
// cells alike (the system would draw a line break as a box).
TEST_F(TablePaint, TextsAsShown) {
  TableColors colors;
  struct Case {
    const char* what;
    bool utf16;
    bool password;
    const wchar_t* stored;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {"8-bit breaks", false, false, L"a\r\nb\nc", L"a b c"},
      {"8-bit lone CR and LF CR", false, false, L"x\ry\n\rz", L"x y  z"},
      {"8-bit password", false, true, L"abcde", L"*****"},
      {"UTF-16 breaks", true, false, L"two\r\nlines", L"two lines"},
      {"UTF-16 every kind", true, false, L"\x65E5\r\n\x672C\nx\ry\n\r", L"\x65E5 \x672C x y  "},
      {"UTF-16 without a break", true, false, L"caf\xE9", L"caf\xE9"},
      {"UTF-16 password", true, true, L"p\x00E4ss", L"****"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table = std::make_unique<TableControl>();
    host(1);
    const int flags = c.password ? COLUMN_MULTI_LINE | COLUMN_PASSWORD : COLUMN_MULTI_LINE;
    int column = table->column_add_plain("cell", flags, 1.0);
    table->column(column)->width = 60;
    String stored;
    if (c.utf16) {
      stored.assign_w(c.stored);
      table->cell_text_w_set(0, column, stored);
    } else {
      std::string bytes(c.stored, c.stored + wcslen(c.stored));
      table->cell_text_set(0, column, bytes.c_str());
    }
    ASSERT_EQ(table->store().text(0, column).utf16, c.utf16);
    std::vector<std::wstring> drawn = texts();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::wstring(c.shown)), drawn.end());
    if (std::wstring(c.stored) != c.shown) {
      EXPECT_EQ(std::find(drawn.begin(), drawn.end(), std::wstring(c.stored)), drawn.end());
    }
    for (const std::wstring& d : drawn) EXPECT_EQ(d.find_first_of(L"\r\n"), std::wstring::npos) << "a break drawn";
  }
}

TEST_F(TablePaint, EmptyTableMessage) {
  TableColors colors;
  host(0);
  table->empty_text.assign("Nothing here");
  std::vector<std::wstring> drawn = texts();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], L"Nothing here");
  table->add_rows(1, TABLE_ROWS_NO_WINDOW);
  EXPECT_TRUE(texts().empty());
}

TEST_F(TablePaint, BigTableDrawsTheRowsOnScreenOnly) {
  host(0);
  table->add_rows(1000000, TABLE_ROWS_NO_WINDOW);
  table->top_row_set(500000, 0);
  for (int r = 0; r < 1000000; r += 1) {
    if (r == 10 || (r >= 500000 && r < 500000 + 40)) table->cell_text_set(r, text, "x");
  }
  std::vector<std::wstring> drawn = texts();
  EXPECT_EQ(static_cast<int>(drawn.size()), std::min(40, table->rows_shown()));
}

}  // namespace
