// The chart's geometry and mapping as tables of numbers: the plot
// rectangle for labels, title, right axis and inner box; values to screen
// with halves rounded away from zero, zero ranges and far values.
#include "graph_fixture.h"
#include "qx/controls/balloon_request.h"
#include "qx/system/display_metrics.h"

namespace {

// One chart setup and the plot rectangle it must give. Rect edges are inclusive, so the 400 by 300
// chart is Rect(0, 0, 399, 299).
struct LayoutCase {
  const char* what;
  int unit;
  const char* bottom;
  const wchar_t* bottom_w;
  const char* left;
  const wchar_t* title;
  const char* right;
  // Adds dataset 1 and ties the right axis to it; without that axis a right label takes no room.
  bool right_dataset;
  bool inner_box;
  Rect plot;
};

TEST_F(GraphTest, LayoutTable) {
  // Room is taken in units: one at the left, right and bottom, one more for each label shown, one
  // and a half for the title (15 gives 22, the half dropped), then one pixel per side for the
  // inner box. "everything" at unit 10: left 10 + 10 + 1 = 21, top 15 + 1 = 16, right 399 - 20 - 1
  // = 378, bottom 299 - 20 - 1 = 278.
  const LayoutCase cases[] = {
      {"bare", 20, "", L"", "", L"", "", false, false, Rect(20, 0, 379, 279)},
      {"bottom label", 20, "x", L"", "", L"", "", false, false, Rect(20, 0, 379, 259)},
      {"blank bottom label", 20, " \t\r\n", L"", "", L"", "", false, false, Rect(20, 0, 379, 279)},
      {"wide bottom label wins", 20, "x", L" ", "", L"", "", false, false, Rect(20, 0, 379, 279)},
      {"wide bottom label", 20, "", L"w", "", L"", "", false, false, Rect(20, 0, 379, 259)},
      {"left label", 20, "", L"", "y", L"", "", false, false, Rect(40, 0, 379, 279)},
      {"title", 20, "", L"", "", L"T", "", false, false, Rect(20, 30, 379, 279)},
      {"title, odd unit", 15, "", L"", "", L"T", "", false, false, Rect(15, 22, 384, 284)},
      {"right label and axis", 20, "", L"", "", L"", "r", true, false, Rect(20, 0, 359, 279)},
      {"right label, no axis", 20, "", L"", "", L"", "r", false, false, Rect(20, 0, 379, 279)},
      {"inner box", 20, "", L"", "", L"", "", false, true, Rect(21, 1, 378, 278)},
      {"everything", 10, "x", L"", "y", L"T", "r", true, true, Rect(21, 16, 378, 278)},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    GraphControl g;
    g.rect = Rect(0, 0, 399, 299);
    g.line_height_store(c.unit);
    g.bottom_label = String(c.bottom);
    g.bottom_label_w.assign_w(c.bottom_w);
    g.left_label = String(c.left);
    g.title.assign_w(c.title);
    g.right_label = String(c.right);
    g.draw_inner_box = c.inner_box;
    g.dataset_get(0);
    if (c.right_dataset) {
      g.dataset_get(1);
      g.right_axis_dataset = 1;
    }
    g.layout();
    EXPECT_EQ(g.unit, c.unit);
    EXPECT_EQ(g.plot, c.plot) << g.plot.left << "," << g.plot.top << "," << g.plot.right << "," << g.plot.bottom;
  }
}

TEST_F(GraphTest, UnitFallsBackToTheDialogBaseUnit) {
  GraphControl g;
  g.rect = Rect(0, 0, 399, 299);
  // A stored height of 0 forces the fallback; the final 1 keeps the unit positive even when the
  // dialog base unit is not.
  g.line_height_store(0);
  g.layout();
  EXPECT_EQ(g.unit, dialog_base_unit_y() > 0 ? dialog_base_unit_y() : 1);
}

TEST_F(GraphTest, MappingTable) {
  // x over [0, 64] onto 20..52, y over [0, 64] onto 10..42 (top to bottom).
  GraphDataSet ds;
  ds.point_add(0, 0);
  ds.point_add(64, 64);
  ds.recompute();
  // The edges lie 32 apart for a data range of 64, so one data step is exactly half a pixel and
  // odd values land on halves.
  Rect plot(20, 10, 52, 42);
  // y is rounded as an offset from the top: value 1 gives 31.5, so 32, and 10 + 32 = 42. Rounding
  // the distance from the bottom instead would give 41. Huge values stop graph_screen_margin
  // beyond the plot, as their true offsets would not fit an int.
  struct Case {
    double value;
    int x, y;
  } cases[] = {
      {0, 20, 42}, {64, 52, 10}, {32, 36, 26},
      {1, 21, 42},    // 0.5 and 31.5 round away from zero
      {-1, 19, 43},   // -0.5 as well
      {3, 22, 41},    // 1.5 and 30.5
      {1e30, 20 + 32 + graph_screen_margin, 10 - graph_screen_margin},
      {-1e30, 20 - graph_screen_margin, 42 + graph_screen_margin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GraphControl::x_to_screen(ds, plot, c.value), c.x) << c.value;
    EXPECT_EQ(GraphControl::y_to_screen(ds, plot, c.value), c.y) << c.value;
  }
  // Zero ranges map to the plot's left and bottom edges.
  GraphDataSet one;
  one.point_add(5, 5);
  one.recompute();
  EXPECT_EQ(GraphControl::x_to_screen(one, plot, 5), 20);
  EXPECT_EQ(GraphControl::y_to_screen(one, plot, 5), 42);
  // Fixed ends far from the data.
  ds.flags = graph_fixed_y_max;
  // Close to the largest float: against this range 64 is practically zero, so it maps to the
  // bottom edge.
  ds.y_max_fixed = 3e38f;
  EXPECT_EQ(GraphControl::y_to_screen(ds, plot, 64), 42);
  EXPECT_EQ(GraphControl::y_at(ds, 0), 0);
  EXPECT_EQ(GraphControl::x_at(ds, 0.5), 32);
}

TEST_F(GraphTest, ThicknessAndDot) {
  GraphControl g;
  struct Case {
    Rect plot;
    double factor;
    // Thickness is the factor times the plot's smaller side (300 * 0.01 = 3), at least 1. The dot
    // is 1.8 times the thickness, rounded to nearest: 1.8 gives 2, 5.4 gives 5.
    int thickness, dot;
  } cases[] = {
      {Rect(0, 0, 99, 49), 0.01, 1, 2},      // max(1, trunc(0.5))
      {Rect(0, 0, 399, 299), 0.01, 3, 5},    // 5.4
      {Rect(0, 0, 999, 999), 0.005, 5, 9},   // 9.0
      {Rect(0, 0, 399, 299), 0.25, 75, 135},
  };
  for (const Case& c : cases) {
    g.plot = c.plot;
    g.thickness_factor = c.factor;
    EXPECT_EQ(g.thickness(), c.thickness);
    EXPECT_EQ(g.dot_diameter(), c.dot);
  }
}

}  // namespace

namespace {

// Charts too small for a plot draw their background and stay usable.
TEST_F(GraphTest, TinyChartsDrawWithoutAPlot) {
  // The last rectangle is empty, its right and bottom before its left and top. Even 30 by 20 is
  // too small at line height 16: margin and left label alone need 32 pixels across.
  for (Rect r : {Rect(0, 0, 0, 0), Rect(0, 0, 4, 4), Rect(0, 0, 29, 19), Rect(10, 10, 9, 9)}) {
    GraphControl g;
    graph_fill(g, 0, {{0, 1}, {5, 9}, {10, 3}});
    graph_fill(g, 1, {{0, 2}, {10, 4}});
    g.right_axis_dataset = 1;
    g.title.assign_w(L"T");
    g.left_label = String("L");
    for (int a = 1; a < graph_appearance_count; ++a) {
      g.appearance_set(0, a);
      g.rect = r;
      g.line_height_store(16);
      // The texts are ignored; what counts is that drawing completes in each appearance. It also
      // leaves the plot that the tracking call below works on.
      graph_drawn_texts(g);
    }
    BalloonHelpRequest request;
    EXPECT_FALSE(g.tracking_balloon(request, Point(r.left, r.top)));
  }
}

}  // namespace
