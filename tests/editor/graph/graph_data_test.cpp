// The chart's data: defaults, datasets 0 to 9, appearances, recompute and
// the effective ranges, nearest points, names and value formats.
#include <cfloat>
#include <climits>

#include "graph_fixture.h"

namespace {

// Checks the chart's data without drawing anything. Points go into a `GraphDataSet` through
// `point_add`; `recompute` then sorts them and finds the ranges, which `x_lo`, `x_hi`, `y_lo` and
// `y_hi` give back unless a fixed end is flagged. A `GraphControl` holds the datasets and
// appearances by index and makes a dataset when it is first asked for. Value formats and visible
// texts are tested as free functions.
TEST_F(GraphTest, Defaults) {
  GraphControl g;
  EXPECT_STREQ(g.x_format.c_str(), "%.0f");
  EXPECT_STREQ(g.left_format.c_str(), "%.0f");
  EXPECT_STREQ(g.right_format.c_str(), "%.0f");
  EXPECT_EQ(g.default_appearance, graph_appearance_line);
  for (int a : g.appearances) EXPECT_EQ(a, 0);
  EXPECT_DOUBLE_EQ(g.thickness_factor, 0.01);
  EXPECT_EQ(g.left_axis_dataset, 0);
  // `INT_MIN` lies outside the indexes 0 to 9, so by default no dataset belongs to the right axis.
  EXPECT_EQ(g.right_axis_dataset, INT_MIN);
  EXPECT_TRUE(g.tracking_allowed);
  EXPECT_EQ(g.tracked_dataset, 0);
  EXPECT_EQ(g.tracked_x, -1.7e308);
  EXPECT_STREQ(g.tracking_separator.c_str(), "  ");
  EXPECT_TRUE(g.visibility_menu);
  EXPECT_FALSE(g.draw_lines_x || g.draw_lines_y || g.draw_inner_box || g.is_fullscreen_copy);
  EXPECT_EQ(g.dataset_count(), 0);
  EXPECT_STREQ(graph_appearances[0], "Default");
  EXPECT_STREQ(graph_appearances[6], "Curves");
}

TEST_F(GraphTest, DatasetsExistForIndexesZeroToNineOnly) {
  GraphControl g;
  for (int i : {-1, 10, INT_MIN, INT_MAX}) EXPECT_EQ(g.dataset_get(i), nullptr) << i;
  GraphDataSet* a = g.dataset_get(3);
  ASSERT_NE(a, nullptr);
  // The first call made the dataset; the second returns the same one and the count stays 1.
  EXPECT_EQ(g.dataset_get(3), a);
  EXPECT_EQ(g.dataset_count(), 1);
  EXPECT_EQ(a->color.value, static_cast<uint32_t>(RGB(27, 27, 221)));
  EXPECT_EQ(a->outline_color.value, static_cast<uint32_t>(RGB(87, 152, 233)));
  EXPECT_EQ(a->fill_color.value, static_cast<uint32_t>(RGB(211, 230, 255)));
  EXPECT_TRUE(a->points.empty());
  EXPECT_STREQ(g.dataset_name(3).c_str(), "Dataset 3");
  a->name = String("Totals");
  EXPECT_STREQ(g.dataset_name(3).c_str(), "Totals");
  g.clear();
  EXPECT_EQ(g.dataset_count(), 0);
  // `dataset_find` only looks, where `dataset_get` would make the dataset again.
  EXPECT_EQ(g.dataset_find(3), nullptr);
}

// A stored 0 means the default, here pearls. Indexes -1 and 10 store nothing, and the unknown
// value 99 at index 2 also reads back as the default.
TEST_F(GraphTest, AppearancesStoreZeroToNineAndDefaultFallsBack) {
  GraphControl g;
  g.default_appearance = graph_appearance_pearls;
  struct Case {
    int index, stored, expected;
  } cases[] = {
      {0, 0, graph_appearance_pearls}, {1, graph_appearance_bar, graph_appearance_bar},
      {9, graph_appearance_curves, graph_appearance_curves}, {10, graph_appearance_bar, graph_appearance_pearls},
      {-1, graph_appearance_bar, graph_appearance_pearls}, {2, 99, graph_appearance_pearls},
  };
  for (const Case& c : cases) {
    g.appearance_set(c.index, c.stored);
    EXPECT_EQ(g.appearance_get(c.index), c.expected) << c.index;
  }
}

TEST_F(GraphTest, RecomputeSortsAndFindsTheRanges) {
  GraphDataSet ds;
  for (auto p : {std::pair<float, float>{5, 2}, {1, 7}, {3, -4}, {2, 7}}) ds.point_add(p.first, p.second);
  ds.recompute();
  ASSERT_EQ(ds.points.size(), 4u);
  EXPECT_EQ(ds.points[0].x, 1);
  EXPECT_EQ(ds.points[3].x, 5);
  EXPECT_EQ(ds.x_min, 1);
  EXPECT_EQ(ds.x_max, 5);
  EXPECT_EQ(ds.y_min, -4);
  EXPECT_EQ(ds.y_max, 7);
  EXPECT_TRUE(ds.y_values.empty());  // kept in small-range mode only
  // The mode takes effect at the next `recompute`. The y values come out ascending and without
  // repeats: 2, 7, -4, 7 become -4, 2, 7.
  ds.small_range = 1;
  ds.recompute();
  EXPECT_EQ(ds.y_values, (std::vector<float>{-4, 2, 7}));
  // The fixed ends win under their flags.
  ds.flags = graph_fixed_y_min | graph_fixed_x_max;
  // Only the flagged ends change: the low y goes from -4 to 0 and the high x from 5 to 9, while 1
  // and 7 remain as found. No new `recompute` is needed.
  ds.y_min_fixed = 0;
  ds.x_max_fixed = 9;
  EXPECT_EQ(ds.x_lo(), 1);
  EXPECT_EQ(ds.x_hi(), 9);
  EXPECT_EQ(ds.y_lo(), 0);
  EXPECT_EQ(ds.y_hi(), 7);
  // Without points the ranges are 0 rather than left over from a search that found nothing.
  GraphDataSet empty;
  empty.recompute();
  EXPECT_EQ(empty.x_min, 0);
  EXPECT_EQ(empty.y_max, 0);
}

TEST_F(GraphTest, NearestPoint) {
  GraphDataSet ds;
  // The points are added in ascending x, as the search expects. x = 5 is equally far from 0 and 10
  // and goes to the lower index; 29 is 9 from 20 but 11 from 40, so index 2; values beyond the
  // ends take the end point.
  for (float x : {0.f, 10.f, 20.f, 40.f}) ds.point_add(x, 1);
  struct Case {
    double x;
    int index;
  } cases[] = {{-5, 0}, {0, 0}, {4.9, 0}, {5, 0}, {5.1, 1}, {29, 2}, {31, 3}, {1000, 3}};
  for (const Case& c : cases) EXPECT_EQ(ds.nearest_index(c.x), c.index) << c.x;
  EXPECT_EQ(GraphDataSet().nearest_index(1), -1);
}

TEST_F(GraphTest, ValueFormatsAreCheckedBeforeUse) {
  // A format is used only if it has exactly one conversion for a floating value; "%%" does not
  // count as one. Otherwise the value is written plainly, as "7". Passing a double to "%s" or
  // "%n", or too few values to "%f %f", would be undefined behaviour in printf.
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"%.0f", 2.4, "2"},         {"%.2f", 1.0, "1.00"},       {"%+08.1f kg", 3.24, "+00003.2 kg"},
      {"%g%%", 50, "50%"},        {"%s", 7, "7"},              {"%d", 7, "7"},
      {"%f %f", 7, "7"},          {"%n", 7, "7"},              {"no value", 7, "7"},
  };
  for (const Case& c : cases) EXPECT_STREQ(graph_format_value(String(c.format), c.value).c_str(), c.text) << c.format;
}

TEST_F(GraphTest, VisibleTexts) {
  EXPECT_FALSE(graph_text_is_visible(String(" \t\r\n"), false));
  EXPECT_TRUE(graph_text_is_visible(String(" x "), false));
  String wide;
  // The flag tells that the text is wide; blanks alone are invisible there too, while a letter
  // outside ASCII counts as visible.
  wide.assign_w(L" \t");
  EXPECT_FALSE(graph_text_is_visible(wide, true));
  wide.assign_w(L"\u00e9");
  EXPECT_TRUE(graph_text_is_visible(wide, true));
}

}  // namespace
