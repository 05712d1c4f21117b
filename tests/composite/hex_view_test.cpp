// The hex view: its layout (bytes per line from the inner width, lines per
// page), the line texts, the line count, the top line's clamping, the scroll
// bar's range, a view too narrow for one byte, and the lines it draws (read
// through metafile records).
#include <string>

#include "composite_fixture.h"
#include "qx/composite/hex_view.h"
#include "qx/window/font_data.h"
#include "qx/window/interface_metrics.h"
#include "tests/stdcontrols/drawn_texts.h"

namespace {

// Built from the stored length, so control bytes and zero bytes in the data do not cut the text
// short.
std::string text_of(const String& s) { return std::string(s.c_str(), s.length); }

// Byte i is 'A' + i % 26, so the letters start again at byte 26; zero gives an empty string.
String bytes(int n) {
  String s;
  for (int i = 0; i < n; ++i) {
    char c = static_cast<char>('A' + i % 26);
    s.append(&c, 1);
  }
  return s;
}

class HexViewTest : public CompositeTest {};

TEST_F(HexViewTest, LinesAndTheirCount) {
  HexViewControl h;
  EXPECT_EQ(h.kind, 38);
  EXPECT_EQ(h.background_element, 54);
  EXPECT_EQ(h.text_element, 55);
  // Set by hand, because the control has no window here from which to work out its layout.
  h.bytes_per_line = 4;
  h.data_set(String("AB\x01z"));
  // Each byte takes two digits and a space, then the bytes follow as they are: 4 * 3 + 4 = 16
  // characters.
  EXPECT_EQ(text_of(h.line_text(0)), "41 42 01 7A AB\x01z");
  h.data_set(String("ABCDEF"));
  EXPECT_EQ(text_of(h.line_text(1)), "45 46       EF  ");
  EXPECT_EQ(text_of(h.line_text(2)), std::string(16, ' '));
  // The count is length / per_line + 1, so an exact multiple has an empty last line: 32 / 16 + 1 =
  // 3, but 31 / 16 + 1 = 2. Zero bytes per line must give 0 and not a division by zero.
  struct Case {
    int length, per_line, lines;
  } cases[] = {{32, 16, 3}, {0, 16, 1}, {31, 16, 2}, {33, 16, 3}, {100, 0, 0}, {5, 1, 6}};
  for (const Case& c : cases) {
    h.bytes_per_line = c.per_line;
    h.data_set(bytes(c.length));
    EXPECT_EQ(h.line_count(), c.lines) << c.length << " bytes at " << c.per_line;
  }
  h.data_set(bytes(100));
  EXPECT_EQ(text_of(h.text_get()), text_of(bytes(100)));
  EXPECT_EQ(h.text_length_get(), 100);
}

TEST_F(HexViewTest, TopLineIsClamped) {
  HexViewControl h;
  h.bytes_per_line = 10;
  h.lines_per_page = 4;
  h.data_set(bytes(100));  // 11 lines
  // With 11 lines and 4 to a page the highest top line is 11 - 4 = 7, so 8 and 1000 both end
  // there.
  struct Case {
    int asked, kept;
  } cases[] = {{3, 3}, {7, 7}, {8, 7}, {-5, 0}, {1000, 7}};
  for (const Case& c : cases) {
    h.top_line_set(c.asked);
    EXPECT_EQ(h.top_line, c.kept) << c.asked;
  }
  // Fewer lines than a page: the upper bound is negative, the top stays 0.
  h.lines_per_page = 30;
  // The bound is 11 - 30 = -19, so the limit at zero has to win over it.
  for (int asked : {5, -1, 0}) {
    h.top_line_set(asked);
    EXPECT_EQ(h.top_line, 0) << asked;
  }
  h.lines_per_page = 4;
  h.top_line_set(5);
  h.data_set(bytes(20));
  EXPECT_EQ(h.top_line, 0) << "new data starts at line 0";
}

TEST_F(HexViewTest, LayoutFollowsTheFontAndTheBar) {
  FormWindow w;
  open(w);
  HexViewControl h;
  // The right and bottom edges belong to the rectangle: 10 to 409 is 400 pixels, the width used
  // below.
  place(h, w, Rect(10, 10, 409, 209));
  FontData* f = h.font_select(w);
  ASSERT_NE(f, nullptr);
  int average = f->average_width, height = f->height;
  // The font is put back once its two measures have been copied.
  w.font_restore();
  ASSERT_GT(average, 0);
  int inner_width = 400 - 2 * h.padding - h.scrollbar_width_get() - 2 * units_to_pixels_int(0.35, &w);
  int inner_height = 200 - 2 * h.padding - 2 * units_to_pixels_int(0.2, &w);
  EXPECT_EQ(h.char_width, average);
  EXPECT_EQ(h.line_height_get(), height);
  // One byte needs four character widths: two digits, a space and the byte itself.
  EXPECT_EQ(h.bytes_per_line, (inner_width / average) / 4);
  EXPECT_EQ(h.lines_per_page, inner_height / height);
  EXPECT_EQ(h.scrollbar.rect.right, 409 - h.padding);

  h.data_set(bytes(h.bytes_per_line * 40 + 3));
  EXPECT_TRUE(h.scrollbar.is_shown());
  EXPECT_EQ(h.scrollbar.minimum, 0);
  EXPECT_EQ(h.scrollbar.maximum, h.line_count() - 1);
  EXPECT_EQ(h.scrollbar.page_size, h.lines_per_page);
  // The bar and the top line follow each other both ways, and neither may be left behind.
  h.scrollbar.value_set(5, true);
  EXPECT_EQ(h.top_line, 5) << "the bar's moves set the top line";
  h.top_line_set(9);
  EXPECT_EQ(h.scrollbar.value, 9);

  // Too narrow for one byte: nothing per line, no bar, nothing drawn.
  h.rect_set(Rect(10, 10, 10 + h.scrollbar_width_get() + 5, 209));
  EXPECT_EQ(h.bytes_per_line, 0);
  EXPECT_EQ(h.line_count(), 0);
  EXPECT_FALSE(h.scrollbar.is_shown());
  EXPECT_EQ(control_drawn_texts(h), L"");
  h.window_set(nullptr);
}

TEST_F(HexViewTest, DrawsTheVisibleLinesFromTheTop) {
  FormWindow w;
  open(w);
  HexViewControl h;
  place(h, w, Rect(0, 0, 399, 99));
  ASSERT_GT(h.bytes_per_line, 0);
  ASSERT_GT(h.lines_per_page, 1);
  h.data_set(bytes(h.bytes_per_line * 2));  // three lines, the last empty
  std::wstring drawn = control_drawn_texts(h);
  std::wstring expected;
  // A page may hold fewer than the three lines, and then only those that fit are expected.
  for (int line = 0; line < std::min(3, h.lines_per_page); ++line) {
    std::string t = text_of(h.line_text(line));
    expected += std::wstring(t.begin(), t.end()) + L"|";
  }
  EXPECT_EQ(drawn, expected);
  // The comparison above relies on line_text itself; this one ties the drawing to known bytes, 'A'
  // and 'B' being 41 and 42.
  EXPECT_EQ(drawn.substr(0, 6), L"41 42 ");
  h.window_set(nullptr);
}

}  // namespace
