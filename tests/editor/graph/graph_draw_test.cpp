// The chart drawn: one pixel per appearance read back from the window's own
// DC (line, ribbon shades, bar alternation, solid fill, pearl dots, the
// tracking marker), and the edge cases compared on memory bitmaps (a
// fallback draws exactly what "Line" draws).
#include <cstring>

#include "graph_fixture.h"
#include "qx/window/buffer_canvas.h"

namespace {

constexpr uint32_t white = 0xFFFFFF;

class GraphDrawTest : public GraphTest {
 protected:
  // A wide window: the ribbon needs a plot of 200 pixels and more.
  void open_wide(GraphControl& g) {
    ASSERT_TRUE(window_.create_with_style(0x3F));
    ShowWindow(window_.hwnd, SW_SHOWNA);
    SetWindowPos(window_.hwnd, nullptr, 0, 0, 720, 560, SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
    g.window_set(&window_);
    g.rect_set(Rect(0, 0, 639, 479));
    g.shown_set(true);
    repaint();
  }
  uint32_t at(GraphControl& g, int index, double x, double y) {
    GraphDataSet* ds = g.dataset_find(index);
    POINT p = client_point(GraphControl::x_to_screen(*ds, g.plot, x), GraphControl::y_to_screen(*ds, g.plot, y));
    return pixel(p.x, p.y);
  }
  uint32_t at_offset(GraphControl& g, double x, double y, int dx, int dy) {
    GraphDataSet* ds = g.dataset_find(0);
    POINT p = client_point(GraphControl::x_to_screen(*ds, g.plot, x) + dx, GraphControl::y_to_screen(*ds, g.plot, y) + dy);
    return pixel(p.x, p.y);
  }
};

// A flat dataset at y 5 over a fixed range 0 to 10.
GraphDataSet* flat(GraphControl& g, int count) {
  GraphDataSet* ds = g.dataset_get(0);
  for (int i = 0; i < count; ++i) ds->point_add(static_cast<float>(i), 5);
  ds->flags = graph_fixed_y_min | graph_fixed_y_max;
  ds->y_min_fixed = 0;
  ds->y_max_fixed = 10;
  return ds;
}

TEST_F(GraphDrawTest, LineAndBackground) {
  GraphControl g;
  graph_fill(g, 0, {{0, 0}, {10, 10}});
  open_wide(g);
  ASSERT_FALSE(g.plot.is_empty());
  EXPECT_EQ(at(g, 0, 5, 5), g.dataset_find(0)->color.value);
  EXPECT_EQ(at(g, 0, 1, 9), white);
  // Nothing but white without points in dataset 0.
  g.dataset_find(0)->points.clear();
  repaint();
  EXPECT_EQ(pixel(320, 240), white);
}

TEST_F(GraphDrawTest, GridLinesAndInnerBox) {
  GraphControl g;
  graph_fill(g, 0, {{0, 0}, {5, 5}, {10, 10}});
  open_wide(g);
  GraphDataSet* ds = g.dataset_find(0);
  int x5 = GraphControl::x_to_screen(*ds, g.plot, 5);
  int third = g.plot.left + g.plot.width() / 3;
  POINT vertical = client_point(x5, g.plot.top + 6);
  POINT horizontal = client_point(third, g.plot.top);
  POINT outside = client_point(third, g.plot.top - 1);
  EXPECT_EQ(pixel(vertical.x, vertical.y), white);
  EXPECT_EQ(pixel(horizontal.x, horizontal.y), white);
  g.draw_lines_y = true;
  g.draw_lines_x = true;
  repaint();
  EXPECT_EQ(pixel(vertical.x, vertical.y), graph_grid_color);
  EXPECT_EQ(pixel(horizontal.x, horizontal.y), graph_grid_color);
  // No vertical lines under bars.
  g.appearance_set(0, graph_appearance_bar);
  repaint();
  EXPECT_EQ(pixel(vertical.x, vertical.y), white);
  // The inner box lies just outside the plot (which it moves in).
  g.appearance_set(0, graph_appearance_line);
  g.draw_inner_box = true;
  repaint();
  outside = client_point(third, g.plot.top - 1);
  EXPECT_EQ(pixel(outside.x, outside.y), 0u);
}

TEST_F(GraphDrawTest, MovingTheMouseOverThePlotTracksThePoint) {
  GraphControl g;
  graph_fill(g, 0, {{0, 0}, {5, 5}, {10, 10}});
  open_wide(g);
  GraphDataSet* ds = g.dataset_find(0);
  POINT p = client_point(GraphControl::x_to_screen(*ds, g.plot, 4.6), g.plot.top + 20);
  SendMessageW(window_.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  pump();
  EXPECT_EQ(g.tracked_x, 5);
  EXPECT_EQ(g.tracked_y, 5);
  p = client_point(GraphControl::x_to_screen(*ds, g.plot, 9), g.plot.top + 20);
  SendMessageW(window_.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  pump();
  EXPECT_EQ(g.tracked_x, 10);
  // Over the axis labels, outside the plot: no point.
  p = client_point(g.plot.left - 5, g.plot.top + 20);
  SendMessageW(window_.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  pump();
  EXPECT_EQ(g.tracked_x, graph_no_tracked_x);
}

TEST_F(GraphDrawTest, PearlsDrawDotsAndTheMarkerFollowsTheAppearance) {
  GraphControl g;
  g.thickness_factor = 0.03;
  flat(g, 11);
  open_wide(g);
  int dot = g.dot_diameter();
  ASSERT_GE(dot, 8);
  Color color = g.dataset_find(0)->color;
  // Above the line, inside a dot: only pearls colour it.
  int above = -(dot / 2 - 1);
  EXPECT_EQ(at_offset(g, 5, 5, 0, above), white);
  g.appearance_set(0, graph_appearance_pearls);
  repaint();
  EXPECT_EQ(at_offset(g, 5, 5, 0, above), color.value);
  EXPECT_EQ(at_offset(g, 5.5, 5, 0, above), white);
  // The marker: the pearl colour lightened by 0.3, black for other appearances.
  g.tracked_x = 4;
  g.tracked_y = 5;
  repaint();
  EXPECT_EQ(at(g, 0, 4, 5), color.lightened(0.3).value);
  g.appearance_set(0, graph_appearance_line);
  repaint();
  EXPECT_EQ(at(g, 0, 4, 5), 0u);
  g.marker_clear();
  repaint();
  EXPECT_EQ(at(g, 0, 4, 5), color.value);
}

TEST_F(GraphDrawTest, RibbonShadesSegmentsGoingDownDarker) {
  GraphControl g;
  g.thickness_factor = 0.001;
  GraphDataSet* ds = graph_fill(g, 0, {{0, 4}, {5, 6}, {10, 4}});
  ds->flags = graph_fixed_y_min | graph_fixed_y_max;
  ds->y_min_fixed = 0;
  ds->y_max_fixed = 10;
  g.appearance_set(0, graph_appearance_ribbon);
  open_wide(g);
  int r = std::min(g.plot.width(), g.plot.height()) / 100;
  ASSERT_GE(r, 4);
  Color color = g.dataset_find(0)->color;
  // Inside each parallelogram, half way along and half way up.
  EXPECT_EQ(at_offset(g, 2.5, 5, r / 2, -r / 2), color.value);                 // going up
  EXPECT_EQ(at_offset(g, 7.5, 5, r / 2, -r / 2), color.lightened(-0.3).value);  // going down
}

TEST_F(GraphDrawTest, BarsAlternateLighterAndDarker) {
  GraphControl g;
  graph_fill(g, 0, {{0, 8}, {1, 8}, {2, 8}, {3, 8}});
  g.dataset_find(0)->flags = graph_fixed_y_min;
  g.appearance_set(0, graph_appearance_bar);
  open_wide(g);
  Color color = g.dataset_find(0)->color;
  int narrowed = g.plot.width() / 8;
  Rect ends(g.plot.left + narrowed, g.plot.top, g.plot.right - narrowed, g.plot.bottom);
  GraphDataSet* ds = g.dataset_find(0);
  int y = g.plot.bottom - 5;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    POINT p = client_point(GraphControl::x_to_screen(*ds, ends, i), y);
    Color c(pixel(p.x, p.y));
    if (i % 2 == 0)
      EXPECT_GT(c.brightness_get(), color.brightness_get());
    else
      EXPECT_LT(c.brightness_get(), color.brightness_get());
  }
  // The bars touch: no white between the first two.
  for (int x = GraphControl::x_to_screen(*ds, ends, 0); x <= GraphControl::x_to_screen(*ds, ends, 1); ++x) {
    POINT p = client_point(x, y);
    EXPECT_NE(pixel(p.x, p.y), white) << x;
  }
}

TEST_F(GraphDrawTest, SolidFillsDownToTheBottom) {
  GraphControl g;
  graph_fill(g, 0, {{0, 0}, {10, 10}});
  g.appearance_set(0, graph_appearance_solid);
  open_wide(g);
  GraphDataSet* ds = g.dataset_find(0);
  POINT p = client_point(GraphControl::x_to_screen(*ds, g.plot, 9), g.plot.bottom - 3);
  EXPECT_EQ(pixel(p.x, p.y), ds->fill_color.value);
  EXPECT_EQ(at(g, 0, 5, 5), ds->outline_color.value);
  EXPECT_EQ(at(g, 0, 1, 9), white);
}

// ---- edge cases on memory bitmaps ----

struct Drawn {
  std::vector<uint32_t> pixels;
  bool operator==(const Drawn& o) const { return pixels == o.pixels; }
};

Drawn draw_on_bitmap(GraphControl& g, int w, int h) {
  BitmapCanvas canvas;
  void* bits = nullptr;
  HBITMAP dib = canvas.dib_select(Size(w, h), 32, nullptr);
  EXPECT_NE(dib, nullptr);
  DIBSECTION section{};
  GetObjectW(dib, sizeof section, &section);
  bits = section.dsBm.bmBits;
  g.rect = Rect(0, 0, w - 1, h - 1);
  g.line_height_store(16);
  g.draw(canvas);
  GdiFlush();
  // Rows top first whichever way the section runs.
  Drawn d;
  auto* p = static_cast<uint32_t*>(bits);
  for (int y = 0; y < h; ++y) {
    int row = section.dsBmih.biHeight > 0 ? h - 1 - y : y;
    d.pixels.insert(d.pixels.end(), p + row * w, p + row * w + w);
  }
  return d;
}

Drawn drawn_as(std::initializer_list<std::pair<float, float>> points, int appearance, int w, int h) {
  GraphControl g;
  graph_fill(g, 0, points);
  g.appearance_set(0, appearance);
  return draw_on_bitmap(g, w, h);
}

TEST_F(GraphTest, FallbacksDrawWhatLineDraws) {
  // Ribbon on a plot under 200 pixels on its smaller side.
  EXPECT_EQ(drawn_as({{0, 0}, {5, 9}, {10, 2}}, graph_appearance_ribbon, 300, 200),
            drawn_as({{0, 0}, {5, 9}, {10, 2}}, graph_appearance_line, 300, 200));
  EXPECT_FALSE(drawn_as({{0, 0}, {5, 9}, {10, 2}}, graph_appearance_ribbon, 400, 300) ==
               drawn_as({{0, 0}, {5, 9}, {10, 2}}, graph_appearance_line, 400, 300));
  // Curves with fewer than 20 pixels of width per point.
  std::initializer_list<std::pair<float, float>> many = {{0, 0}, {1, 5}, {2, 1}, {3, 7}, {4, 2}, {5, 9}, {6, 0},
                                                        {7, 4}, {8, 8}, {9, 3}, {10, 6}, {11, 1}, {12, 5}, {13, 2},
                                                        {14, 9}, {15, 0}, {16, 4}, {17, 7}, {18, 1}, {19, 8}};
  EXPECT_EQ(drawn_as(many, graph_appearance_curves, 300, 200), drawn_as(many, graph_appearance_line, 300, 200));
  EXPECT_FALSE(drawn_as({{0, 0}, {5, 9}, {10, 2}}, graph_appearance_curves, 300, 200) ==
               drawn_as({{0, 0}, {5, 9}, {10, 2}}, graph_appearance_line, 300, 200));
  // One point: no range, nothing drawn whatever the appearance.
  EXPECT_EQ(drawn_as({{3, 4}}, graph_appearance_bar, 300, 200), drawn_as({{3, 4}}, graph_appearance_line, 300, 200));
}

TEST_F(GraphTest, ZeroTotalsDrawNoDataset) {
  GraphControl g;
  graph_fill(g, 0, {{0, 0}, {1, 0}, {2, 0}});
  Drawn zero = draw_on_bitmap(g, 300, 200);
  // Inside the plot everything is white: only the axes' texts and ticks show.
  int white_inside = 0, total = 0;
  for (int y = g.plot.top + 4; y <= g.plot.bottom - 4; ++y)
    for (int x = g.plot.left + 4; x <= g.plot.right - 4; ++x, ++total)
      white_inside += (zero.pixels[y * 300 + x] & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_EQ(white_inside, total);
}

}  // namespace
