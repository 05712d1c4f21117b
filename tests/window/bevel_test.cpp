/*
 * Checks the bevels, frames and shaded faces a canvas draws by reading single pixels back from a
 * small bitmap. Each test fills the bitmap with a marker colour, draws once or more, and compares
 * chosen pixels with the grey base and its light and dark shades. The tests that draw bevels or
 * frames first put an EnhancedBorders on the stack, which replaces the process-wide settings
 * access until the scope ends, so it has to exist before the drawing call. The mitres are checked
 * in a recorded metafile instead, where the polygon corners can be read exactly.
 */
#include <gtest/gtest.h>

#include "draw_test_support.h"
#include "qx/window/color.h"
#include "qx/window/window_settings.h"

namespace {

// Kept at namespace scope because the settings access takes a plain function, which has no object
// to read the value from.
int enhanced_borders = 0;
int settings_int(int index) { return index == setting_enhanced_borders ? enhanced_borders : 0; }

// Sets setting 30 for the life of the scope.
struct EnhancedBorders {
  WindowSettingsAccess saved;
  // The value is stored before the access is installed, so a read through settings_int already
  // finds it. The earlier access is kept for the destructor; without putting it back, later tests
  // would read their settings from here.
  explicit EnhancedBorders(bool on) {
    enhanced_borders = on;
    WindowSettingsAccess access;
    access.int_get = settings_int;
    saved = window_settings_access_set(&access);
  }
  ~EnhancedBorders() { window_settings_access_set(&saved); }
};

const uint32_t grey = Color(128, 128, 128);
// Light and dark lie 19 steps either side of the base: 128 + 19 = 147 and 128 - 19 = 109.
const uint32_t light = Color(147, 147, 147);
const uint32_t dark = Color(109, 109, 109);
// Differs from black and from the greys used here, so a pixel that still has this value was not
// painted.
const uint32_t untouched = 0x00ABCDEF;

}  // namespace

// Rect edges are inclusive: 0 to 9 covers all 10 pixels of a side. The corners (9, 0) and (0, 9),
// where a light and a dark side meet, go to the top-left colour.
TEST(Bevel, SquareBandsWithoutSmoothing) {
  EnhancedBorders off(false);
  DibCanvas dib(10, 10, untouched);
  ASSERT_TRUE(dib.canvas.bevel_draw(Rect(0, 0, 9, 9), grey, 0, 3));
  EXPECT_EQ(dib.pixel(9, 0), light);
  EXPECT_EQ(dib.pixel(0, 9), light);
  EXPECT_EQ(dib.pixel(9, 9), dark);
  EXPECT_EQ(dib.pixel(3, 9), dark);
  // Bands of 3 take pixels 0..2 and 7..9, which leaves 3..6 in the middle.
  for (int y = 3; y <= 6; ++y)
    for (int x = 3; x <= 6; ++x) EXPECT_EQ(dib.pixel(x, y), untouched);
  dib.fill(untouched);
  ASSERT_TRUE(dib.canvas.bevel_draw(Rect(0, 0, 9, 9), grey, bevel_sunken, 3));
  EXPECT_EQ(dib.pixel(9, 0), dark);
  EXPECT_EQ(dib.pixel(9, 9), light);
}

TEST(Bevel, ThicknessIsLimitedAndBlackOutline) {
  EnhancedBorders off(false);
  DibCanvas dib(9, 30, untouched);
  // A thickness of 10 does not fit into 9 columns and is cut to 4: light in columns 0..3, dark in
  // 5..8, and column 4 stays free. The same 4 holds for the height, so row 3 is light and row 4 is
  // free although 30 rows would have room for more.
  ASSERT_TRUE(dib.canvas.bevel_draw(Rect(0, 0, 8, 29), grey, 0, 10));
  EXPECT_EQ(dib.pixel(3, 15), light);
  EXPECT_EQ(dib.pixel(4, 15), untouched);
  EXPECT_EQ(dib.pixel(5, 15), dark);
  EXPECT_EQ(dib.pixel(4, 3), light);
  EXPECT_EQ(dib.pixel(4, 4), untouched);

  DibCanvas square(6, 6, untouched);
  // At thickness 1 the outline takes the whole band, so no light or dark pixel is left and the 4 x
  // 4 interior keeps the marker.
  ASSERT_TRUE(square.canvas.bevel_draw(Rect(0, 0, 5, 5), grey, bevel_black_outline, 1));
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(square.pixel(i, 0), 0u);
    EXPECT_EQ(square.pixel(0, i), 0u);
    EXPECT_EQ(square.pixel(5, i), 0u);
  }
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(square.pixel(x, y), untouched);
}

TEST(Bevel, CornerSmoothingLinesAndMitres) {
  EnhancedBorders on(true);
  const Color base(grey), tl(light), br(dark);
  for (bool sunken : {false, true}) {
    DibCanvas dib(20, 20, untouched);
    ASSERT_TRUE(dib.canvas.bevel_draw(Rect(0, 0, 19, 19), grey, sunken ? bevel_sunken : 0, 4));
    const Color top_left = sunken ? br : tl, bottom_right = sunken ? tl : br;
    // The inner line is darkened from the base on the light sides and from the dark shade on the
    // dark sides. Sunken swaps the sides, so the two sources change places as well.
    const Color first_edge = (sunken ? top_left : base).lightened(-0.07);
    const Color second_edge = (sunken ? base : bottom_right).lightened(-0.07);
    // Inner edges (t = 4, d = 3).
    EXPECT_EQ(dib.pixel(10, 3), first_edge.value) << sunken;
    EXPECT_EQ(dib.pixel(3, 10), first_edge.value) << sunken;
    // The far inner edge lies at 19 - 3 = 16, the mirror of 3.
    EXPECT_EQ(dib.pixel(16, 10), second_edge.value) << sunken;
    EXPECT_EQ(dib.pixel(10, 16), second_edge.value) << sunken;
    // The corner diagonal from the top-left corner and its neighbour line.
    const Color dtl = top_left.lightened(-0.17);
    EXPECT_EQ(dib.pixel(0, 0), dtl.value) << sunken;
    EXPECT_EQ(dib.pixel(2, 2), dtl.value) << sunken;
    // The pixels beside the diagonal get a blend of the diagonal's colour and the band's, which
    // softens the step between them.
    EXPECT_EQ(dib.pixel(1, 0), dtl.mix(top_left, 0.7).value) << sunken;
    EXPECT_EQ(dib.pixel(0, 1), dtl.mix(top_left, 0.7).value) << sunken;
    // The bottom-right corner diagonal.
    const Color dbr = bottom_right.lightened(-0.17);
    EXPECT_EQ(dib.pixel(19, 19), dbr.value) << sunken;
    EXPECT_EQ(dib.pixel(17, 17), dbr.value) << sunken;
    // The interior stays untouched.
    EXPECT_EQ(dib.pixel(10, 10), untouched) << sunken;
  }
  // The mitres are polygons of the bottom-right colour with no outline.
  EmfRecorder emf;
  // A metafile keeps the polygons as records, so their corners can be compared even where later
  // lines paint over them.
  ASSERT_TRUE(emf.canvas.bevel_draw(Rect(0, 0, 19, 19), grey, 0, 4));
  std::vector<std::vector<DWORD>> triangles;
  for (const EmfRecord& r : emf.of_type(EMR_POLYGON16)) triangles.push_back(r.params);
  ASSERT_EQ(triangles.size(), 2u);
  // The parameters of an EMR_POLYGON16 record are four values of bounds, the point count, then one
  // value per point with x in the low and y in the high 16 bits. A coordinate of -1 therefore
  // reads as 0xFFFF, and the first point here is (4, 14).
  EXPECT_EQ(triangles[0][4], 3u);
  EXPECT_EQ(triangles[0][5], DWORD(4 | (19 - 4 - 1) << 16));  // (left + t, bottom - t - 1)
  EXPECT_EQ(triangles[0][7], DWORD(0xFFFF | 20 << 16));       // (left - 1, bottom + 1)
  EXPECT_EQ(triangles[1][5], DWORD(20 | 0xFFFF << 16));       // (right + 1, top - 1)
}

TEST(Frame, DoubleBevelAndShadedTube) {
  EnhancedBorders off(false);
  DibCanvas dib(20, 20, untouched);
  // Style 3 splits the thickness of 5 into an outer raised bevel of 3 and an inner sunken one of
  // 2. On the right the order is mirrored: column 17 belongs to the outer dark band, column 15 to
  // the inner light one.
  ASSERT_TRUE(dib.canvas.frame_style_draw(Rect(0, 0, 19, 19), 3, grey, 5, 0));
  EXPECT_EQ(dib.pixel(10, 2), light);  // outer raised bevel of 3
  EXPECT_EQ(dib.pixel(10, 3), dark);   // inner sunken bevel of 2
  EXPECT_EQ(dib.pixel(10, 4), dark);
  EXPECT_EQ(dib.pixel(10, 5), untouched);
  EXPECT_EQ(dib.pixel(15, 10), light);
  EXPECT_EQ(dib.pixel(17, 10), dark);

  // Grey level of each ring from the outside in: up from dark by 13, 13 and 12 to light, then back
  // one step. Opposite sides have the same ring colour, unlike a bevel.
  const int rings[5] = {109, 122, 135, 147, 135};
  for (bool outline : {false, true}) {
    dib.fill(untouched);
    ASSERT_TRUE(dib.canvas.frame_style_draw(Rect(0, 0, 19, 19), 5, grey, 5, outline ? bevel_black_outline : 0));
    for (int i = 0; i < 5; ++i) {
      // The outline replaces the outermost ring; the other four keep their levels.
      const uint32_t want = outline && i == 0 ? 0u : Color(rings[i], rings[i], rings[i]).value;
      EXPECT_EQ(dib.pixel(i, 10), want) << i;
      EXPECT_EQ(dib.pixel(19 - i, 10), want) << i;
    }
    EXPECT_EQ(dib.pixel(5, 10), untouched);
  }
  dib.fill(untouched);
  // Style 0 is a flat band in the base colour. With an outline, a thickness of 2 gives one black
  // ring and one grey ring.
  ASSERT_TRUE(dib.canvas.frame_style_draw(Rect(0, 0, 19, 19), 0, grey, 2, bevel_black_outline));
  EXPECT_EQ(dib.pixel(0, 5), 0u);
  EXPECT_EQ(dib.pixel(1, 5), grey);
  EXPECT_EQ(dib.pixel(2, 5), untouched);
}

TEST(Face, DiagonalStylesFollowTheSteps) {
  // Expected pixels row by row from the top. P is light and Q dark for style 2, and the reverse
  // for style 3, so one pattern serves both; a pixel of another colour shows up as '?'.
  const char* raised = "QPPQ\nPQQQ\nPQPQ\nQQQP\n";
  for (int style : {2, 3}) {
    DibCanvas dib(4, 4, untouched);
    ASSERT_TRUE(dib.canvas.face_style_fill(Rect(0, 0, 3, 3), style, grey, 0));
    std::string got;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        const uint32_t p = dib.pixel(x, y);
        const bool is_p = style == 2 ? p == light : p == dark;
        const bool is_q = style == 2 ? p == dark : p == light;
        got += is_p ? 'P' : (is_q ? 'Q' : '?');
      }
      got += '\n';
    }
    EXPECT_EQ(got, raised) << style;
  }
  DibCanvas odd(5, 5, untouched);
  ASSERT_TRUE(odd.canvas.face_style_fill(Rect(0, 0, 4, 4), 2, grey, bevel_black_outline));
  EXPECT_EQ(odd.pixel(0, 0), 0u);
  EXPECT_EQ(odd.pixel(1, 2), light);
  EXPECT_EQ(odd.pixel(3, 2), dark);
  // The right edge 2 lies before the left edge 3, so the rectangle is empty and the fill is
  // refused.
  EXPECT_FALSE(odd.canvas.face_style_fill(Rect(3, 0, 2, 4), 2, grey, 0));
}

TEST(Face, TubeAcrossTheShorterSide) {
  DibCanvas wide(10, 4, untouched);
  ASSERT_TRUE(wide.canvas.face_style_fill(Rect(0, 0, 9, 3), 4, grey, 0));
  // The middle between the two shades: (147 + 109) / 2 = 128.
  const uint32_t half = Color(128, 128, 128);
  EXPECT_EQ(wide.pixel(5, 0), half);
  EXPECT_EQ(wide.pixel(5, 1), light);
  EXPECT_EQ(wide.pixel(5, 2), half);
  EXPECT_EQ(wide.pixel(5, 3), dark);
  DibCanvas tall(4, 10, untouched);
  // With the height now the longer side, the shading runs over the columns, and style 5 has dark
  // where style 4 has light.
  ASSERT_TRUE(tall.canvas.face_style_fill(Rect(0, 0, 3, 9), 5, grey, 0));
  EXPECT_EQ(tall.pixel(1, 5), dark);
  EXPECT_EQ(tall.pixel(3, 5), light);
}

TEST(Shapes, FillBorderedRoundedAndBevelled) {
  EnhancedBorders off(false);
  DibCanvas dib(40, 20, untouched);
  // The rounded shape leaves the corner pixel of the bounding rectangle unpainted.
  ASSERT_TRUE(dib.canvas.rect_fill_bordered(Rect(0, 0, 39, 19), grey, bevel_rounded, 0));
  EXPECT_EQ(dib.pixel(20, 10), grey);
  EXPECT_EQ(dib.pixel(0, 0), untouched);
  dib.fill(untouched);
  ASSERT_TRUE(dib.canvas.rect_fill_with_bevel(Rect(0, 0, 39, 19), grey, 2, 0));
  EXPECT_EQ(dib.pixel(0, 0), light);
  EXPECT_EQ(dib.pixel(39, 19), dark);
  EXPECT_EQ(dib.pixel(20, 10), grey);
}

TEST(Bevel, RoundedBevelPaintsTheRingOnly) {
  EnhancedBorders off(false);
  DibCanvas dib(40, 20, untouched);
  // The pen is noted before drawing to prove that the call selects it back; the clip stack count
  // of 0 below likewise shows that its clip pushes were paired with pops.
  HGDIOBJ pen = GetCurrentObject(dib.dc, OBJ_PEN);
  ASSERT_TRUE(dib.canvas.bevel_draw(Rect(0, 0, 39, 19), grey, bevel_rounded | bevel_black_outline, 3));
  EXPECT_EQ(GetCurrentObject(dib.dc, OBJ_PEN), pen);
  EXPECT_EQ(dib.canvas.clip_stack.count, 0);
  EXPECT_EQ(dib.pixel(0, 0), untouched);    // outside the rounded end
  EXPECT_EQ(dib.pixel(20, 10), untouched);  // inside the ring
  EXPECT_EQ(dib.pixel(20, 0), 0u);          // the black outline on top
  EXPECT_EQ(dib.pixel(20, 1), light);       // upper half in the light colour
  EXPECT_EQ(dib.pixel(20, 18), dark);       // lower half in the dark colour
}
