// TableControl painting of what cells hold: a glyph cell's glyph inside its
// inset square, a meter's filled part, the picture or glyph square that moves
// a text cell's text (or a checkbox cell's box) to the right, marked cells in
// bold and the three alignments by the cell margin. Pixels are read back
// from the window's own device context, texts from the records of an
// enhanced metafile.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "qx/stdcontrols/table_control.h"
#include "qx/window/canvas.h"
#include "qx/window/picture.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "table_window_fixture.h"
#include "tests/window/draw_test_support.h"

namespace {

// Plain colours: a light table background, black table text.
class GlyphCellColors {
 public:
  GlyphCellColors() {
    for (int i = 0; i < 88; ++i) saved_[i] = *skin_element_surface(i);
    skin_element_surface(52)->color_set(RGB(250, 250, 250));
    skin_element_surface(53)->color_set(RGB(0, 0, 0));
    skin_element_surface(13)->color_set(RGB(200, 220, 255));
    skin_element_surface(14)->color_set(RGB(0, 0, 90));
    skin_element_surface(79)->color_set(RGB(0, 60, 0));
    skin_element_surface(80)->color_set(RGB(0, 220, 0));
  }
  ~GlyphCellColors() {
    for (int i = 0; i < 88; ++i) *skin_element_surface(i) = saved_[i];
  }

 private:
  Surface saved_[88];
};

// Each text output's string and reference x, and the weight of the font
// last created before it.
struct GlyphCellsText {
  std::wstring text;
  int x;
  int weight;
  COLORREF color;
};

int CALLBACK glyph_cells_collect_texts(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM out) {
  auto* texts = reinterpret_cast<std::vector<GlyphCellsText>*>(out);
  static int weight = 0;
  static COLORREF color = 0;
  if (record->iType == EMR_SETTEXTCOLOR) {
    color = reinterpret_cast<const EMRSETTEXTCOLOR*>(record)->crColor;
  } else if (record->iType == EMR_EXTCREATEFONTINDIRECTW) {
    weight = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record)->elfw.elfLogFont.lfWeight;
  } else if (record->iType == EMR_EXTTEXTOUTW) {
    auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
    auto* p = reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(r) + r->emrtext.offString);
    texts->push_back({std::wstring(p, r->emrtext.nChars), static_cast<int>(r->emrtext.ptlReference.x), weight, color});
  } else if (record->iType == EMR_EXTTEXTOUTA) {
    auto* r = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
    auto* p = reinterpret_cast<const char*>(r) + r->emrtext.offString;
    std::wstring text;
    for (DWORD i = 0; i < r->emrtext.nChars; ++i) text.push_back(static_cast<unsigned char>(p[i]));
    texts->push_back({text, static_cast<int>(r->emrtext.ptlReference.x), weight, color});
  }
  return 1;
}

class TableCellPaint : public TableInWindowTest {
 protected:
  void SetUp() override {
    TableInWindowTest::SetUp();
    text = table->column_add_plain("text", 0, 1.0);
    glyphs = table->column_add_glyph("glyph", 0, 1.0);
    table->column(text)->width = 120;
    table->column(glyphs)->width = 40;
    table->add_rows(4, TABLE_ROWS_NO_WINDOW);
    table_place();
  }
  void paint() {
    RECT all{0, 0, 400, 300};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(w.hdc, &all, red);
    DeleteObject(red);
    table->draw(w);
  }
  // Pixels of the colour inside r.
  int count(const Rect& r, COLORREF color) {
    int n = 0;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) n += GetPixel(w.hdc, x, y) == color;
    return n;
  }
  std::vector<GlyphCellsText> texts() {
    std::vector<GlyphCellsText> out;
    painted_records_visit([&](Canvas& canvas) { table->draw(canvas); }, glyph_cells_collect_texts, &out);
    return out;
  }
  GlyphCellsText text_out(const std::wstring& wanted) {
    for (const GlyphCellsText& t : texts())
      if (t.text == wanted) return t;
    ADD_FAILURE() << "no text output";
    return GlyphCellsText{L"", -1, 0, 0};
  }
  int text_x(const std::wstring& wanted) { return text_out(wanted).x; }
  int text = 0, glyphs = 0;
};

TEST_F(TableCellPaint, GlyphCellsDrawTheirGlyphInsideTheInsetSquare) {
  GlyphCellColors colors;
  struct Case {
    const char* cell;
    bool drawn;
  };
  const Case cases[] = {{"", false}, {"0", false}, {"21", true}, {"76", true}, {"200", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    table->cell_text_set(1, glyphs, c.cell);
    paint();
    Rect cell = table->cell_rect(1, glyphs);
    Rect inside = cell;
    inside.inset(0.12);
    inside.make_square();
    int all = count(cell, RGB(0, 0, 0));
    EXPECT_EQ(all > 0, c.drawn);
    EXPECT_EQ(count(inside, RGB(0, 0, 0)), all);
  }
}

TEST_F(TableCellPaint, TheFocusedGlyphCellTakesTheFocusColours) {
  GlyphCellColors colors;
  table->cell_text_set(0, glyphs, "21");
  table->table_flags |= TABLE_NO_EDITOR;  // the focus only
  ASSERT_TRUE(table->focus_cell_set(0, glyphs, TABLE_FOCUS_NO_EDITOR));
  table->table_flags |= 0x400;  // drawn as focused
  paint();
  Rect cell = table->cell_rect(0, glyphs);
  EXPECT_GT(count(cell, RGB(0, 0, 90)), 0);
  EXPECT_EQ(count(cell, RGB(0, 0, 0)), 0);
  EXPECT_GT(count(cell, RGB(200, 220, 255)), 0);
}

TEST_F(TableCellPaint, APictureOrGlyphMovesTheTextByARowHeight) {
  GlyphCellColors colors;
  table->cell_text_set(0, text, "plain");
  table->cell_text_set(1, text, "glyph");
  table->cell_text_set(2, text, "picture");
  Picture picture;
  ASSERT_TRUE(table->cell_glyph_set(1, text, 21));
  ASSERT_TRUE(table->cell_picture_set(2, text, &picture));
  int plain = text_x(L"plain");
  EXPECT_EQ(text_x(L"glyph"), plain + table->row_height);
  EXPECT_EQ(text_x(L"picture"), plain + table->row_height);
  // The glyph is drawn in the square at the cell's left, in the text colour.
  paint();
  Rect cell = table->cell_rect(1, text);
  Rect square(cell.left, cell.top, cell.left + table->row_height - 1, cell.bottom);
  EXPECT_GT(count(square, RGB(0, 0, 0)), 0);
  // A glyph number of 0 takes no square.
  ASSERT_TRUE(table->cell_glyph_set(1, text, 0));
  EXPECT_EQ(text_x(L"glyph"), plain);
}

TEST_F(TableCellPaint, APictureNarrowsACheckboxCellsBoxSpace) {
  GlyphCellColors colors;
  int boxes = table->column_add_checkbox("c", COLUMN_PICTURES, 1.0);
  table->column(boxes)->width = 80;
  table->relayout();
  // The mean x of the pixels the box drew in the cell.
  auto box_centre = [&](int row) {
    paint();
    Rect cell = table->cell_rect(row, boxes);
    long long sum = 0, n = 0;
    for (int y = cell.top; y <= cell.bottom; ++y)
      for (int x = cell.left; x <= cell.right; ++x) {
        if (GetPixel(w.hdc, x, y) == RGB(250, 250, 250)) continue;
        sum += x;
        ++n;
      }
    EXPECT_GT(n, 0);
    return n ? static_cast<double>(sum) / n : 0.0;
  };
  double plain = box_centre(0);
  Picture picture;
  ASSERT_TRUE(table->cell_picture_set(0, boxes, &picture));
  EXPECT_NEAR(box_centre(0) - plain, table->row_height / 2.0, 1.0);
}

TEST_F(TableCellPaint, AMeterFillsItsFractionOfTheCell) {
  GlyphCellColors colors;
  // The fraction lives in the cell's value word under the meter flag.
  float half = 0.5f;
  uint32_t bits;
  std::memcpy(&bits, &half, sizeof bits);
  auto& store = const_cast<TableCellStore&>(table->store());
  ASSERT_TRUE(store.value_set(0, text, static_cast<intptr_t>(bits)));
  ASSERT_TRUE(store.flags_change(0, text, CELL_METER, 0));
  paint();
  Rect cell = table->cell_rect(0, text);
  int y = (cell.top + cell.bottom) / 2;
  int filled = 0, rest = 0;
  for (int x = cell.left; x <= cell.right; ++x) {
    filled += GetPixel(w.hdc, x, y) == RGB(0, 220, 0);
    rest += GetPixel(w.hdc, x, y) == RGB(0, 60, 0);
  }
  EXPECT_EQ(filled, static_cast<int>(std::lround(cell.width() * 0.5)));
  EXPECT_EQ(filled + rest, cell.width());
}

TEST_F(TableCellPaint, MarkedCellsBoldAndAlignmentsByTheCellMargin) {
  table->cell_text_set(0, text, "left");
  table->cell_text_set(1, text, "mark");
  ASSERT_TRUE(table->cell_marked_set(1, text, true));
  GlyphCellsText plain = text_out(L"left"), marked = text_out(L"mark");
  EXPECT_LT(plain.weight, FW_BOLD);
  EXPECT_GE(marked.weight, FW_BOLD);
  // One text in the three alignments.
  Rect cell = table->cell_rect(0, text);
  int margin = table->cell_margin_pixels();
  ASSERT_GT(margin, 0);
  int left = text_x(L"left");
  EXPECT_EQ(left, cell.left + margin);
  table->column(text)->alignment_set('b');
  int right = text_x(L"left");
  table->column(text)->alignment_set('a');
  int centred = text_x(L"left");
  EXPECT_GT(right, centred);
  EXPECT_GT(centred, left);
  // Right-aligned ends the margin before the edge: its start and the left
  // one's lie symmetric about the centred start.
  EXPECT_NEAR(2 * centred, left + right, 1);
}

TEST_F(TableCellPaint, TheEmptyTablesTextIsFadedTowardsTheBackground) {
  GlyphCellColors colors;
  table->delete_rows(0, table->row_count() - 1, 0);
  table->empty_text.assign("None yet");
  GlyphCellsText shown = text_out(L"None yet");
  EXPECT_EQ(shown.color, Color(RGB(0, 0, 0)).mix(Color(RGB(250, 250, 250)), 0.66).value);
  // Disabled: no message.
  table->flags |= control_disabled;
  for (const GlyphCellsText& t : texts()) EXPECT_NE(t.text, L"None yet");
  table->flags &= ~control_disabled;
}

}  // namespace
