/*
 * Draws text through a Canvas that records into a metafile, then compares the recorded pieces with
 * the expected positions, clips, flags and advances. Each test builds its own TextEmf, makes its
 * drawing calls and gets the pieces back from text_records in drawing order. That call ends the
 * recording and the font cache, so heights and widths of the font are read before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "font_test_support.h"
#include "qx/window/canvas.h"

namespace {

// A canvas recording into a metafile with a real font selected.
struct TextEmf {
  EmfRecorder emf;
  FontData* font = nullptr;
  // The selected font is kept so that a test can compute its expected values from the same metrics
  // the canvas draws with.
  TextEmf() { font = emf.canvas.font_select(FontSpec("Tahoma", 10)); }
};

}  // namespace

TEST(TextOutput, TextOutWritesAtMost512Characters) {
  TextEmf t;
  std::string text(600, 'x');
  // INT_MAX as the length leaves the end to the terminating null, so the cut from 600 to 512
  // characters comes from text_out itself, which still returns true.
  EXPECT_TRUE(t.emf.canvas.text_out(5, 7, text.c_str(), nullptr, text_no_clip, INT_MAX));
  auto records = text_records(t.emf);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].count, 512);
  EXPECT_EQ(records[0].x, 5);
  EXPECT_EQ(records[0].y, 7);
}

TEST(TextOutput, NothingWithoutTextOrLengthOrDc) {
  Canvas none;
  EXPECT_FALSE(none.text_out(0, 0, "abc", nullptr, 0));
  TextEmf t;
  // The right edge 5 lies left of the left edge 10, so the rectangle is empty. It is refused both
  // as a clip and as a drawing area.
  Rect inverted(10, 10, 5, 20);
  EXPECT_FALSE(t.emf.canvas.text_out(0, 0, nullptr, nullptr, 0));
  EXPECT_FALSE(t.emf.canvas.text_out(0, 0, "abc", nullptr, 0, 0));
  EXPECT_FALSE(t.emf.canvas.text_out(0, 0, "abc", &inverted, 0));
  EXPECT_FALSE(t.emf.canvas.text_draw(inverted, "abc", 0));
  EXPECT_FALSE(t.emf.canvas.text_draw(Rect(0, 0, 50, 50), "", 0));
  EXPECT_TRUE(text_records(t.emf).empty());
}

TEST(TextOutput, ClipRectangleAndOpaque) {
  TextEmf t;
  // Rect edges are inclusive while the recorded clip has exclusive right and bottom edges, so 109
  // becomes 110 and 39 becomes 40.
  Rect clip(10, 20, 109, 39);
  t.emf.canvas.text_out(12, 22, "Hello", &clip, text_opaque, INT_MAX);
  auto records = text_records(t.emf);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].options & (ETO_CLIPPED | ETO_OPAQUE), static_cast<DWORD>(ETO_CLIPPED | ETO_OPAQUE));
  EXPECT_EQ(records[0].clip.left, 10);
  EXPECT_EQ(records[0].clip.top, 20);
  EXPECT_EQ(records[0].clip.right, 110);
  EXPECT_EQ(records[0].clip.bottom, 40);
  EXPECT_EQ(records[0].text, L"Hello");
}

TEST(TextOutput, KerningFlagGivesTheFontsAdvances) {
  TextEmf t;
  ASSERT_TRUE(t.font && t.font->metrics_ready);
  t.emf.canvas.text_out(0, 0, "AVAWa", nullptr, text_no_clip | text_kerning, INT_MAX);
  // The return value is how far the first glyph reaches left of its origin. The text asked for at
  // x 0 is therefore recorded at x equal to this overhang.
  int32_t expected[5];
  int overhang = t.font->char_widths_fill("AVAWa", 5, expected);
  auto records = text_records(t.emf);  // ends the font cache
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].x, overhang);
  ASSERT_EQ(records[0].dx.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(records[0].dx[i], expected[i]) << i;
}

TEST(TextOutput, DrawAlignsInTheRectangle) {
  TextEmf t;
  Canvas& c = t.emf.canvas;
  Size s = c.text_extent_get("Wide text here", INT_MAX);
  // Half the text width cannot hold the text, which brings out the fallback to the left edge.
  // Three text heights leave room to tell top from centred.
  Rect narrow(20, 10, 20 + s.cx / 2, 10 + 3 * s.cy);
  c.text_draw(narrow, "Wide text here", text_align_right);
  Rect wide(20, 10, 20 + 2 * s.cx, 10 + 3 * s.cy);
  c.text_draw(wide, "Wide text here", text_align_right);
  c.text_draw(wide, "Wide text here", text_center_horizontal | text_center_vertical);
  auto records = text_records(t.emf);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].x, 20);  // wider than the rectangle: left edge
  EXPECT_EQ(records[0].y, 10);
  EXPECT_EQ(records[1].x, wide.right - s.cx);
  // With a width of 80, wide runs from 20 to 180 and the text starts at (200 - 80) >> 1 = 60.
  EXPECT_EQ(records[2].x, (wide.left + wide.right - s.cx) >> 1);
  EXPECT_EQ(records[2].y, (wide.top + wide.bottom - s.cy) >> 1);
  EXPECT_EQ(records[2].clip.right, wide.right + 1);
}

TEST(TextOutput, JustifiedPicksTheFlags) {
  TextEmf t;
  Canvas& c = t.emf.canvas;
  Size s = c.text_extent_get("ab", INT_MAX);
  Rect r(0, 0, 199, 99);
  c.text_draw_justified(r, "ab", justify_center);
  c.text_draw_justified(r, "ab", justify_right);
  c.text_draw_justified(r, "ab", justify_left);
  auto records = text_records(t.emf);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].x, (199 - s.cx) >> 1);
  EXPECT_EQ(records[1].x, 199 - s.cx);
  EXPECT_EQ(records[2].x, 0);
  // All three flags also centre vertically: a text height of 15 gives (99 - 15) >> 1 = 42.
  for (const TextRecord& k : records) EXPECT_EQ(k.y, (99 - s.cy) >> 1);
}

TEST(TextOutput, LinesSkipEmptyLinesAndCentreAsCounted) {
  TextEmf t;
  Canvas& c = t.emf.canvas;
  int height = t.font->height;  // read before the recording ends
  ASSERT_GT(height, 0);
  Rect r(0, 0, 299, 199);
  // The empty middle line leaves no record and B follows one height below A, yet vertical centring
  // counts three lines. With a height of 16 the centred top is (199 - 48) >> 1 = 75 and B is at
  // 91.
  c.text_draw_lines(r, "A\r\n\r\nB", 0);
  c.text_draw_lines(r, "A\r\n\r\nB", text_center_vertical);
  c.text_draw_lines(r, "\nC", 0);
  // A lone carriage return breaks a line too, here in the wide-character variant.
  c.text_draw_lines_w(r, L"D\rE", 0);
  auto records = text_records(t.emf);
  ASSERT_EQ(records.size(), 7u);
  EXPECT_EQ(records[0].text, L"A");
  EXPECT_EQ(records[0].y, 0);
  EXPECT_EQ(records[1].text, L"B");
  EXPECT_EQ(records[1].y, height);
  int top = (0 + 199 - 3 * height) >> 1;
  EXPECT_EQ(records[2].y, top);
  EXPECT_EQ(records[3].y, top + height);
  EXPECT_EQ(records[4].text, L"C");
  EXPECT_EQ(records[4].y, height);  // a leading break gives one empty line
  EXPECT_EQ(records[5].text, L"D");
  EXPECT_EQ(records[6].y, height);
}

TEST(TextOutput, AcceleratorUnderlines) {
  TextEmf t;
  Canvas& c = t.emf.canvas;
  c.text_color_set(0x000080);
  TEXTMETRICA tm{};
  GetTextMetricsA(t.emf.dc, &tm);
  int wf = t.font->text_width("F", 1);
  int wa = t.font->text_width("A", 1);
  int wamp = t.font->text_width("&", 1);
  // A negative A width puts ink left of the origin, and the text is moved right by that amount: an
  // A width of -1 at x 10 is recorded at 11.
  int overhang_a = t.font->abc['A'].a < 0 ? -t.font->abc['A'].a : 0;
  int kern_fi = t.font->kerning_get('F', 'i');
  // A single ampersand marks the next character; a doubled one draws a literal ampersand. Each
  // marked character is a piece of its own, which gives two records for the first string and three
  // for the second.
  c.text_out_accel(10, 20, String("&File"));
  c.text_out_accel(10, 60, String("A&&B"));
  auto records = text_records(t.emf);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].text, L"F");
  EXPECT_EQ(records[1].text, L"ile");
  EXPECT_GE(records[1].x, 10 + wf + kern_fi);
  EXPECT_EQ(records[2].text, L"A");
  EXPECT_EQ(records[2].x, 10 + overhang_a);
  EXPECT_EQ(records[3].text, L"&");
  EXPECT_EQ(records[4].text, L"B");
  // The underlines: one-pixel fills in the text colour below "F" and "&".
  std::vector<RECT> lines;
  // The first four parameters of this record type are its bounding rectangle with inclusive edges.
  // A one-pixel line thus has bottom equal to top, and its right edge is start plus width minus
  // one.
  for (const EmfRecord& r : t.emf.records())
    if (r.type == EMR_BITBLT)
      lines.push_back(RECT{static_cast<LONG>(r.params[0]), static_cast<LONG>(r.params[1]),
                           static_cast<LONG>(r.params[2]), static_cast<LONG>(r.params[3])});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].left, 10);
  EXPECT_EQ(lines[0].right, 10 + wf - 1);
  // With a text height of 16 the underline for y 20 lies in row 34.
  EXPECT_EQ(lines[0].top, 20 + tm.tmHeight - 2);
  EXPECT_EQ(lines[0].bottom, lines[0].top);
  EXPECT_EQ(lines[1].left, 10 + wa);
  EXPECT_EQ(lines[1].right, 10 + wa + wamp - 1);
  EXPECT_EQ(lines[1].top, 60 + tm.tmHeight - 2);
}
