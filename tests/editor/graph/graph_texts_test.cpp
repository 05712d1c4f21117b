// The chart's texts read from a metafile it is drawn on: title, axis
// labels and value labels with their rotation (left axis 90 degrees, right
// 270), labels placed by halving and by climbing, skipped x labels with the
// halving going on, zero and negative totals, no right axis.
#include <algorithm>
#include <cstring>

#include "graph_fixture.h"

namespace {

constexpr int upright = 0, left_rotation = 900, right_rotation = 2700;

bool has(const std::vector<std::wstring>& v, const wchar_t* text) {
  return std::find(v.begin(), v.end(), std::wstring(text)) != v.end();
}

// 11 points x 0 to 10, y = 10 x.
void two_axes(GraphControl& g) {
  GraphDataSet* a = g.dataset_get(0);
  GraphDataSet* b = g.dataset_get(1);
  for (int i = 0; i <= 10; ++i) {
    a->point_add(static_cast<float>(i), static_cast<float>(10 * i));
    b->point_add(static_cast<float>(i), static_cast<float>(5 * i));
  }
  g.right_axis_dataset = 1;
  g.title.assign_w(L"Totals by year");
  g.left_label = String("Left");
  g.right_label = String("Right");
  g.bottom_label_w.assign_w(L"Years");
  g.rect = Rect(0, 0, 499, 399);
  g.line_height_store(16);
}

TEST_F(GraphTest, TitleLabelsAndValuesWithTheirRotation) {
  GraphControl g;
  two_axes(g);
  auto texts = graph_drawn_texts(g);
  auto flat = graph_texts_of(texts, upright);
  auto left = graph_texts_of(texts, left_rotation);
  auto right = graph_texts_of(texts, right_rotation);
  EXPECT_TRUE(has(flat, L"Totals by year"));
  EXPECT_TRUE(has(flat, L"Years"));
  EXPECT_TRUE(has(flat, L"0"));
  EXPECT_TRUE(has(flat, L"10"));
  EXPECT_TRUE(has(left, L"Left"));
  EXPECT_TRUE(has(left, L"0"));
  EXPECT_TRUE(has(left, L"100"));
  EXPECT_TRUE(has(right, L"Right"));
  EXPECT_TRUE(has(right, L"0"));
  EXPECT_TRUE(has(right, L"50"));
  EXPECT_FALSE(has(left, L"Right"));
  // Halving draws whole levels: 1, 3, 7 ... labels between the ends.
  size_t between = left.size() - 3;  // label, lowest, highest
  EXPECT_TRUE(between == 1 || between == 3 || between == 7 || between == 15) << between;
  size_t right_between = right.size() - 3;
  EXPECT_TRUE(right_between == 1 || right_between == 3 || right_between == 7 || right_between == 15) << right_between;
  // No value twice on one axis.
  std::vector<std::wstring> sorted(left.begin(), left.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST_F(GraphTest, EdgeCaseTexts) {
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> points;
    bool negative_start;  // the y axis starts at the smallest total
    std::vector<const wchar_t*> left_expected;
    int left_count;  // -1: not checked
  } cases[] = {
      {"all totals zero", {{0, 0}, {1, 0}, {2, 0}}, false, {L"0"}, 2},
      {"negative totals", {{0, -50}, {1, 20}, {2, 100}}, true, {L"-50", L"100"}, -1},
      {"one point", {{4, 7}}, false, {L"0", L"7"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GraphControl g;
    GraphDataSet* ds = g.dataset_get(0);
    for (auto p : c.points) ds->point_add(p.first, p.second);
    ds->recompute();
    // As the graph window fills it: y from 0 unless a total is negative.
    ds->flags = graph_fixed_y_min | graph_fixed_y_max;
    ds->y_min_fixed = ds->y_min >= 0 ? 0 : ds->y_min;
    ds->y_max_fixed = ds->y_max;
    g.rect = Rect(0, 0, 399, 299);
    g.line_height_store(16);
    auto left = graph_texts_of(graph_drawn_texts(g), left_rotation);
    for (const wchar_t* t : c.left_expected) EXPECT_TRUE(has(left, t)) << std::string(t, t + wcslen(t));
    if (c.left_count >= 0) {
      EXPECT_EQ(static_cast<int>(left.size()), c.left_count);
    }
    EXPECT_TRUE(graph_texts_of(graph_drawn_texts(g), right_rotation).empty());  // no right axis
  }
}

TEST_F(GraphTest, SmallRangeLabelsClimbFromTheBottom) {
  GraphControl g;
  GraphDataSet* ds = g.dataset_get(0);
  ds->small_range = 1;
  for (auto p : {std::pair<float, float>{0, 1}, {1, 2}, {2, 3}, {3, 2}}) ds->point_add(p.first, p.second);
  ds->recompute();
  ds->flags = graph_fixed_y_min | graph_fixed_y_max;
  ds->y_min_fixed = 0;
  ds->y_max_fixed = 4;
  g.rect = Rect(0, 0, 399, 299);
  g.line_height_store(16);
  auto left = graph_texts_of(graph_drawn_texts(g), left_rotation);
  EXPECT_EQ(left, (std::vector<std::wstring>{L"0", L"4", L"1", L"2", L"3"}));
}

// A wide text for 50: drawn, it leaves no room for 75 beside it; the
// halving goes on beyond 75 and finds room for 87.
constexpr const char* fifty_text =
    "fifty fifty fifty fifty fifty fifty fifty fifty fifty fifty fifty fifty fifty fifty";

String wide_fifty(double v) {
  String out;
  if (v == 50)
    out.append(fifty_text);
  else
    out.append_format("%.0f", v);
  return out;
}

TEST_F(GraphTest, CollidedXLabelsAreSkippedButHalvingGoesOn) {
  GraphControl g;
  GraphDataSet* ds = g.dataset_get(0);
  for (int i = 0; i <= 100; ++i) ds->point_add(static_cast<float>(i), static_cast<float>(i % 7));
  g.x_formatter = wide_fifty;
  g.rect = Rect(0, 0, 599, 299);
  g.line_height_store(16);
  auto drawn = graph_drawn_texts(g);
  auto flat = graph_texts_of(drawn, upright);
  std::wstring fifty(fifty_text, fifty_text + strlen(fifty_text));
  EXPECT_TRUE(has(flat, L"0"));
  EXPECT_TRUE(has(flat, L"100"));
  EXPECT_TRUE(has(flat, fifty.c_str()));
  EXPECT_FALSE(has(flat, L"75"));
  EXPECT_TRUE(has(flat, L"87"));
  // With narrow texts 75 shows.
  g.x_formatter = nullptr;
  EXPECT_TRUE(has(graph_texts_of(graph_drawn_texts(g), upright), L"75"));
}

}  // namespace
