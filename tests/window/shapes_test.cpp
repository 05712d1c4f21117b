/*
 * Checks the canvas's shape drawing in two ways. DibCanvas draws into a bitmap whose pixels are
 * compared with expected colours, which suits fills and borders. EmfRecorder captures the GDI
 * calls as metafile records, and the tests pick these out by type and compare their raw parameter
 * words, which shows exact coordinates and pen widths. Rectangles passed to the canvas include
 * their right and bottom edges, so Rect(0, 0, 9, 9) covers ten pixels each way.
 */
#include <gtest/gtest.h>

#include "draw_test_support.h"
#include "qx/window/brush.h"
#include "qx/window/color.h"
#include "qx/window/pen.h"

namespace {

// The pixels of a canvas as a picture: '#' where the colour is, '.' elsewhere.
std::string mask_of(DibCanvas& dib, uint32_t color) {
  // Rows run from top to bottom, each closed by a newline, and a pixel must match the colour
  // exactly to count.
  std::string out;
  for (int y = 0; y < dib.height; ++y) {
    for (int x = 0; x < dib.width; ++x) out += dib.pixel(x, y) == color ? '#' : '.';
    out += '\n';
  }
  return out;
}

// Reads the point count at first_count_word and the packed points right after it. Callers pass 4
// because the bounding rectangle fills words 0 to 3 of these polygon and curve records.
std::vector<POINT> points16(const EmfRecord& r, int first_count_word) {
  std::vector<POINT> out;
  const DWORD n = r.params[first_count_word];
  for (DWORD i = 0; i < n; ++i) {
    const DWORD word = r.params[first_count_word + 1 + i];
    // Each word holds x in its low half and y in its high half. The int16_t cast restores the
    // sign: 0xFFF6 becomes -10, not 65526.
    out.push_back(POINT{static_cast<int16_t>(word & 0xFFFF), static_cast<int16_t>(word >> 16)});
  }
  return out;
}

}  // namespace

TEST(Shapes, RectBorderFillPaintsFourStrips) {
  DibCanvas dib(10, 10, 0);
  const uint32_t c = Color(200, 0, 0);
  // Three pixels on each side of a ten-pixel square leave a 4 x 4 hole, which keeps the
  // background.
  ASSERT_TRUE(dib.canvas.rect_border_fill(Rect(0, 0, 9, 9), c, 3));
  EXPECT_EQ(mask_of(dib, c),
            "##########\n##########\n##########\n"
            "###....###\n###....###\n###....###\n###....###\n"
            "##########\n##########\n##########\n");
  dib.fill(0);
  // Refused in turn: zero thickness, a right edge left of the left one, no colour, and two
  // rectangles whose width or height doesn't fit in an int. The loop then shows that none of them
  // painted a pixel.
  EXPECT_FALSE(dib.canvas.rect_border_fill(Rect(0, 0, 9, 9), c, 0));
  EXPECT_FALSE(dib.canvas.rect_border_fill(Rect(5, 0, 4, 9), c, 2));
  EXPECT_FALSE(dib.canvas.rect_border_fill(Rect(0, 0, 9, 9), color_none, 2));
  EXPECT_FALSE(dib.canvas.rect_fill(Rect(INT_MIN, 0, 9, 9), Color(1, 1, 1)));
  EXPECT_FALSE(dib.canvas.rect_border_fill(Rect(0, -5, 9, INT_MAX), Color(1, 1, 1), 1));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(dib.pixel(x, y), 0u);
}

TEST(Shapes, FillsWithBorderAndOutlineInside) {
  DibCanvas dib(8, 8, 0);
  // A border of 2 takes pixels 0, 1, 6 and 7 in each direction, and the fill gets 2 to 5. The
  // checks sit on both sides of each change.
  ASSERT_TRUE(dib.canvas.rect_fill_with_border(Rect(0, 0, 7, 7), Color(0, 0, 255), Color(0, 255, 0), 2));
  EXPECT_EQ(dib.pixel(1, 1), Color(0, 255, 0).value);
  EXPECT_EQ(dib.pixel(2, 2), Color(0, 0, 255).value);
  EXPECT_EQ(dib.pixel(5, 5), Color(0, 0, 255).value);
  EXPECT_EQ(dib.pixel(6, 6), Color(0, 255, 0).value);

  EmfRecorder emf;
  Pen pen;
  ASSERT_TRUE(pen.solid_create(Color(0u), 4));
  // A pen draws centred on its path, so the path moves in by half the width, 2, from 10 to 12, to
  // keep the stroke inside the box.
  ASSERT_TRUE(emf.canvas.rect_frame_pen_inside(Rect(10, 10, 50, 50), pen));
  auto rects = emf.of_type(EMR_RECTANGLE);
  ASSERT_EQ(rects.size(), 1u);
  // The record keeps the box inclusive: Rectangle(12, 12, 50, 50).
  EXPECT_EQ(rects[0].params, (std::vector<DWORD>{12, 12, 49, 49}));
}

TEST(Shapes, ArrowLineClampsWidthAndHead) {
  EmfRecorder emf;
  // The line is only 10 long, so the requested width of 20 is cut to 5, and the head takes half of
  // the length.
  ASSERT_TRUE(emf.canvas.arrow_line(Point(0, 0), Point(10, 0), 20, Color(1, 2, 3)));
  auto pens = emf.of_type(EMR_CREATEPEN);
  ASSERT_EQ(pens.size(), 1u);
  EXPECT_EQ(pens[0].params[2], 5u);  // LOGPEN width x
  auto polygons = emf.of_type(EMR_POLYGON16);
  ASSERT_EQ(polygons.size(), 1u);
  auto p = points16(polygons[0], 4);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].x, 0);
  EXPECT_EQ(p[0].y, 0);
  // Head length 5 along the line, base about 5 across it.
  EXPECT_EQ(p[1].x, 5);
  EXPECT_EQ(p[2].x, 5);
  EXPECT_EQ(p[2].y - p[1].y, 6);
  auto moves = emf.of_type(EMR_MOVETOEX);
  ASSERT_FALSE(moves.empty());
  // The shaft starts at the base of the head, x = 5, and runs to the far end; the tip is at the
  // first point.
  EXPECT_EQ(moves.back().params, (std::vector<DWORD>{5, 0}));
  auto lines = emf.of_type(EMR_LINETO);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().params, (std::vector<DWORD>{10, 0}));
}

TEST(Shapes, SmoothCurveBezierPoints) {
  EmfRecorder emf;
  const Point points[4] = {{0, 0}, {10, 0}, {20, 10}, {30, 10}};
  // Four points give three Bezier segments, and 3 * 3 + 1 = 10 points in the record. With tension
  // 0 the control points fall on the segment ends, so the segments are straight.
  ASSERT_TRUE(emf.canvas.smooth_curve(points, 4, 0.0));
  // Two points are the fewest accepted. A single one is refused and leaves no record, so two
  // curves are counted.
  ASSERT_TRUE(emf.canvas.smooth_curve(points, 2, 0.5));
  EXPECT_FALSE(emf.canvas.smooth_curve(points, 1, 0.5));
  auto curves = emf.of_type(EMR_POLYBEZIER16);
  ASSERT_EQ(curves.size(), 2u);
  auto p = points16(curves[0], 4);
  ASSERT_EQ(p.size(), 10u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p[3 * i + 1].x, points[i].x);
    EXPECT_EQ(p[3 * i + 1].y, points[i].y);
    EXPECT_EQ(p[3 * i + 2].x, points[i + 1].x);
    EXPECT_EQ(p[3 * i + 3].y, points[i + 1].y);
  }
  auto q = points16(curves[1], 4);
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[1].x, 5);  // half the chord toward the next point
  // The second control point lies half the chord back from the end: 10 - 5 = 5.
  EXPECT_EQ(q[2].x, 5);
}

TEST(Shapes, CrossMarkInsetsAndUsesAFlatPen) {
  EmfRecorder emf;
  ASSERT_TRUE(emf.canvas.cross_mark(Rect(0, 0, 99, 39), Color(9, 9, 9)));
  // Wine records a geometric pen without dash entries as EMR_CREATEPEN.
  DWORD style = 0, width = 0;
  auto ext = emf.of_type(EMR_EXTCREATEPEN);
  auto plain = emf.of_type(EMR_CREATEPEN);
  // Exactly one pen is expected, in either form. The branches below fetch style and width from
  // where each record type keeps them.
  ASSERT_EQ(ext.size() + plain.size(), 1u);
  if (!ext.empty()) {
    style = ext[0].params[5];
    width = ext[0].params[6];
  } else {
    style = plain[0].params[1];
    width = plain[0].params[2];
  }
  EXPECT_EQ(style & PS_TYPE_MASK, DWORD(PS_GEOMETRIC));
  EXPECT_EQ(style & PS_ENDCAP_MASK, DWORD(PS_ENDCAP_FLAT));
  EXPECT_EQ(width, 9u);
  auto moves = emf.of_type(EMR_MOVETOEX);
  auto lines = emf.of_type(EMR_LINETO);
  ASSERT_EQ(moves.size(), 2u);
  ASSERT_EQ(lines.size(), 2u);
  // The insets are 8 across and 3 down, mirrored on the far sides: 99 - 8 = 91 and 39 - 3 = 36.
  // The strokes run down from the top left, then down from the top right.
  EXPECT_EQ(moves[0].params, (std::vector<DWORD>{8, 3}));
  EXPECT_EQ(lines[0].params, (std::vector<DWORD>{91, 36}));
  EXPECT_EQ(moves[1].params, (std::vector<DWORD>{91, 3}));
  EXPECT_EQ(lines[1].params, (std::vector<DWORD>{8, 36}));
}

TEST(Shapes, TriangleArrowPolygons) {
  EmfRecorder emf;
  const uint32_t c = Color(5, 5, 5);
  ASSERT_TRUE(emf.canvas.triangle_arrow(Rect(0, 0, 59, 59), arrow_up, 0, c, c));
  ASSERT_TRUE(emf.canvas.triangle_arrow(Rect(-10, -10, -1, -1), arrow_up, triangle_arrow_fill_rect, c, c));
  ASSERT_TRUE(emf.canvas.triangle_arrow(Rect(-10, -10, -1, -1), arrow_right, triangle_arrow_fill_rect, c, c));
  ASSERT_TRUE(emf.canvas.triangle_arrow(Rect(0, 0, 9, 19), arrow_down, triangle_arrow_double | triangle_arrow_fill_rect,
                                        c, c));
  auto polygons = emf.of_type(EMR_POLYGON16);
  // One polygon from each of the first three calls and two from the double arrow.
  ASSERT_EQ(polygons.size(), 5u);
  auto p = points16(polygons[0], 4);
  // The tip comes first. Its x is 59 / 2 = 29, and the base spans 0 to 58, evenly around it. Rows
  // 15 to 44 leave 15 free rows above and below, so the triangle is centred.
  EXPECT_EQ(p[0].x, 29);
  EXPECT_EQ(p[0].y, 15);
  EXPECT_EQ(p[1].x, 58);
  EXPECT_EQ(p[1].y, 44);
  EXPECT_EQ(p[2].x, 0);
  EXPECT_EQ(p[2].y, 44);
  p = points16(polygons[1], 4);
  EXPECT_EQ(p[0].x, -6);  // (-10 + -1) halved toward minus infinity
  // With triangle_arrow_fill_rect the tip touches the edge of the box, here the top and for
  // arrow_right the right one.
  EXPECT_EQ(p[0].y, -10);
  p = points16(polygons[2], 4);
  EXPECT_EQ(p[0].x, -1);
  EXPECT_EQ(p[0].y, -6);
  p = points16(polygons[3], 4);
  // The double arrow splits the 20 rows into 0 to 9 and 10 to 19, each half holding a triangle
  // that points down.
  EXPECT_EQ(p[0].y, 9);
  p = points16(polygons[4], 4);
  EXPECT_EQ(p[1].y, 10);
  EXPECT_EQ(p[0].y, 19);
}

TEST(Shapes, EllipsesArcsAndOutlinedText) {
  EmfRecorder emf;
  ASSERT_TRUE(emf.canvas.ellipse_fill(Rect(0, 0, 9, 9), Color(1, 1, 1)));
  ASSERT_TRUE(emf.canvas.arc_color(Rect(0, 0, 9, 9), Color(1, 1, 1), 2));
  ASSERT_TRUE(emf.canvas.circle_fill(Point(10, 10), 4, Color(1, 1, 1)));
  // Wine's metafile DC records StrokeAndFillPath but answers false.
  emf.canvas.text_outline_color(Rect(0, 0, 199, 99), "Ab", Color(1, 1, 1), Color(2, 2, 2), 'a');
  // Empty text is refused before a path is begun, so only the call above leaves a BEGINPATH
  // record.
  EXPECT_FALSE(emf.canvas.text_outline(Rect(0, 0, 99, 99), "", 'a'));
  auto ellipses = emf.of_type(EMR_ELLIPSE);
  ASSERT_EQ(ellipses.size(), 2u);
  EXPECT_EQ(ellipses[0].params, (std::vector<DWORD>{0, 0, 9, 9}));  // inclusive in the record
  // The 4 is a diameter: around centre 10 the circle covers pixels 8 to 11.
  EXPECT_EQ(ellipses[1].params, (std::vector<DWORD>{8, 8, 11, 11}));
  auto arcs = emf.of_type(EMR_ARC);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0].params[2], 8u);  // Arc(0, 0, 9, 9): one pixel inside the ellipse
  EXPECT_EQ(emf.of_type(EMR_BEGINPATH).size(), 1u);
  EXPECT_EQ(emf.of_type(EMR_STROKEANDFILLPATH).size(), 1u);
  auto texts = emf.of_type(EMR_EXTTEXTOUTA);
  if (texts.empty()) texts = emf.of_type(EMR_EXTTEXTOUTW);  // Wine records the wide form
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_GT(int(texts[0].params[7]), 0);  // centred: x moved right of the left edge

  // A bitmap canvas is used to check the return value, which the metafile call above leaves
  // unchecked.
  DibCanvas dib(60, 30, 0);
  EXPECT_TRUE(dib.canvas.text_outline_color(Rect(0, 0, 59, 29), "Ab", Color(1, 1, 1), Color(2, 2, 2), 'b'));
}

TEST(Shapes, RoundedRingAndPlusMarkerDraw) {
  DibCanvas dib(40, 40, 0);
  const Color c(100, 100, 100);
  ASSERT_TRUE(dib.canvas.rounded_ring(Rect(0, 0, 39, 39), c, 6, nullptr, 0));
  // The ring is shaded across its width of 6: lighter at the outer edge, darker by row 4, while
  // the middle stays unpainted.
  EXPECT_EQ(dib.pixel(20, 0), c.lightened(0.1).value);
  EXPECT_EQ(dib.pixel(20, 4), c.lightened(-0.1).value);
  EXPECT_EQ(dib.pixel(20, 20), 0u);
  ASSERT_TRUE(dib.canvas.plus_marker(20, 20, Color(255, 0, 0)));
  // The marker's upright arm reaches at least 6 pixels above its centre at row 20.
  EXPECT_EQ(dib.pixel(20, 14), Color(255, 0, 0).value);
}
