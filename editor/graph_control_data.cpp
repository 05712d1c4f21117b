// GraphControl: the datasets (recompute, nearest point), the appearance
// table and options, clearing, and the copy a full-screen view shows.
#include <algorithm>
#include <cfloat>

#include "editor/graph_control.h"
#include "editor/graph_fullscreen.h"

// Keeps the chart's datasets in a fixed number of slots and derives from their points what drawing
// and tracking need: points sorted by x, the ranges, and the distinct y values. recompute has to
// run after points change and before nearest_index, whose binary search relies on the sorted
// order. dataset_get fills an empty slot, while dataset_find just looks and may return null. Each
// slot also has an appearance, which falls back to the chart's default.
const char* const graph_appearances[graph_appearance_count] = {"Default", "Line",  "Ribbon", "Bar",
                                                               "Solid",   "Pearls", "Curves"};

void GraphDataSet::recompute() {
  y_values.clear();
  if (points.empty()) {
    x_min = x_max = y_min = y_max = 0;
    return;
  }
  // Starting from the opposite extremes lets the first point replace both.
  float lo = FLT_MAX, hi = -FLT_MAX;
  for (const GraphNode& n : points) {
    lo = std::min(lo, n.y);
    hi = std::max(hi, n.y);
  }
  y_min = lo;
  y_max = hi;
  // x_min and x_max are read from the ends, so the sort must come first. Points with equal x keep
  // their order.
  std::stable_sort(points.begin(), points.end(), [](const GraphNode& a, const GraphNode& b) { return a.x < b.x; });
  x_min = points.front().x;
  x_max = points.back().x;
  // y_labels climbs through this list and needs it ascending without repeats: y values 3, 1, 3
  // become 1, 3.
  if (small_range == 1) {
    for (const GraphNode& n : points) y_values.push_back(n.y);
    std::sort(y_values.begin(), y_values.end());
    y_values.erase(std::unique(y_values.begin(), y_values.end()), y_values.end());
  }
}

// Returns the index of the point closest in x, or -1 without points. An x beyond either end gives
// the end point.
int GraphDataSet::nearest_index(double x) const {
  int n = static_cast<int>(points.size());
  if (n == 0) return -1;
  int lo = 0, hi = n;  // first point with x >= the value
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (points[mid].x < x)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo >= n) return n - 1;
  if (lo == 0) return 0;
  // A tie goes to the lower point: between 0 and 10, x 5 picks 0 and x 6 picks 10.
  return (x - points[lo - 1].x <= points[lo].x - x) ? lo - 1 : lo;
}

GraphControl::GraphControl() {
  // Every move over the chart asks for the tracking balloon.
  flags2 |= control2_balloon_every_move;
}

GraphControl::~GraphControl() { fullscreen_close(); }

// The control keeps ownership of the returned dataset; an index out of range gives null.
GraphDataSet* GraphControl::dataset_get(int index) {
  if (index < 0 || index >= graph_dataset_count) return nullptr;
  if (!datasets[index]) datasets[index] = std::make_unique<GraphDataSet>();
  return datasets[index].get();
}

GraphDataSet* GraphControl::dataset_find(int index) const {
  if (index < 0 || index >= graph_dataset_count) return nullptr;
  return datasets[index].get();
}

int GraphControl::dataset_count() const {
  int n = 0;
  for (const auto& d : datasets) n += d ? 1 : 0;
  return n;
}

void GraphControl::appearance_set(int index, int appearance) {
  if (index < 0 || index >= graph_dataset_count) return;
  // An unknown appearance is stored as the default one, so graph_appearances is not indexed out of
  // range by it.
  if (appearance < 0 || appearance >= graph_appearance_count) appearance = graph_appearance_default;
  appearances[index] = appearance;
  invalidate();
}

int GraphControl::appearance_get(int index) const {
  if (index < 0 || index >= graph_dataset_count || appearances[index] == graph_appearance_default)
    return default_appearance;
  return appearances[index];
}

void GraphControl::clear() {
  for (auto& d : datasets) d.reset();
  // The tracked position belonged to a dataset that is now gone.
  tracked_x = graph_no_tracked_x;
  invalidate();
}

String GraphControl::dataset_name(int index) const {
  GraphDataSet* ds = dataset_find(index);
  if (ds && !ds->name.is_empty()) return ds->name;
  String out;
  out.append_format("Dataset %d", index);
  return out;
}

// Copies content and settings into another control. A setting added to the chart must be added
// here too, or the full-screen view will not show it.
void GraphControl::chart_copy_from(const GraphControl& o) {
  margins = o.margins;
  title = o.title;
  x_format = o.x_format;
  left_format = o.left_format;
  right_format = o.right_format;
  bottom_label = o.bottom_label;
  bottom_label_w = o.bottom_label_w;
  left_label = o.left_label;
  left_label_w = o.left_label_w;
  right_label = o.right_label;
  right_label_w = o.right_label_w;
  // The datasets are copied, not shared, so the view does not depend on the origin's points.
  for (int i = 0; i < graph_dataset_count; ++i)
    datasets[i] = o.datasets[i] ? std::make_unique<GraphDataSet>(*o.datasets[i]) : nullptr;
  x_formatter = o.x_formatter;
  left_formatter = o.left_formatter;
  right_formatter = o.right_formatter;
  draw_lines_x = o.draw_lines_x;
  draw_lines_y = o.draw_lines_y;
  draw_inner_box = o.draw_inner_box;
  visibility_menu = o.visibility_menu;
  default_appearance = o.default_appearance;
  std::copy(std::begin(o.appearances), std::end(o.appearances), std::begin(appearances));
  thickness_factor = o.thickness_factor;
  left_axis_dataset = o.left_axis_dataset;
  right_axis_dataset = o.right_axis_dataset;
  tracking_allowed = o.tracking_allowed;
  tracked_dataset = o.tracked_dataset;
  tracking_separator = o.tracking_separator;
  left_prefix = o.left_prefix;
  right_prefix = o.right_prefix;
  left_suffix = o.left_suffix;
  right_suffix = o.right_suffix;
  // Goes along with the copied points: if they are already sorted, the copy's first paint does not
  // do it again.
  recomputed = o.recomputed;
  font = o.font;
}
