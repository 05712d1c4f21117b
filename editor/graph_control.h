// GraphControl: the editor's chart control. It holds up to ten datasets
// (indexes 0 to 9) of (x, y) points, maps them onto a plot rectangle framed
// by a title, axis labels and value labels, and draws each dataset in one of
// six appearances (graph_appearances). Its context menu switches grid lines,
// the inner box, appearances, dataset visibility and mouse tracking; mouse
// tracking shows the point nearest the mouse in a balloon; a click opens a
// full-screen copy of the chart; its options travel with the control's
// saved state.
//
// Files by subject: graph_control_data.cpp (datasets, ranges, options),
// graph_control_layout.cpp (geometry, mapping, fonts, value texts),
// graph_control_draw.cpp (the draw order, marker), graph_control_series.cpp
// (one dataset per appearance), graph_control_axes.cpp (axes and labels),
// graph_control_menu.cpp, graph_control_tracking.cpp,
// graph_control_fullscreen.cpp, graph_control_state.cpp.
//
// Invariants:
// - datasets[i] is null or the dataset of index i (0 to 9); nothing else
//   holds datasets.
// - appearances[i] lies in 0 to graph_appearance_count - 1.
// - Screen coordinates of values lie within the plot grown by
//   graph_screen_margin on every side, whatever the ranges.
// Main thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "qx/controls/plain_control.h"
#include "qx/core/string.h"
#include "qx/window/color.h"
#include "qx/window/margins.h"

class GraphFullscreenWindow;
struct BalloonHelpRequest;

// One point.
struct GraphNode {
  float x = 0;
  float y = 0;
};

// GraphDataSet::flags: the fixed range ends in use.
constexpr uint32_t graph_fixed_x_min = 0x2;
constexpr uint32_t graph_fixed_x_max = 0x4;
constexpr uint32_t graph_fixed_y_min = 0x8;
constexpr uint32_t graph_fixed_y_max = 0x10;

constexpr uint32_t graph_default_color = 0xDD1B1B;          // RGB(27, 27, 221)
constexpr uint32_t graph_default_outline_color = 0xE99857;  // RGB(87, 152, 233)
constexpr uint32_t graph_default_fill_color = 0xFFE6D3;     // RGB(211, 230, 255)

struct GraphDataSet {
  String name;  // empty: "Dataset %d"
  uint32_t flags = 0;
  std::vector<GraphNode> points;
  // The distinct y values, ascending (small-range mode only).
  std::vector<float> y_values;
  float x_min_fixed = 0, x_max_fixed = 0, y_min_fixed = 0, y_max_fixed = 0;
  Color color{graph_default_color};
  Color outline_color{graph_default_outline_color};
  Color fill_color{graph_default_fill_color};
  int32_t small_range = 0;
  bool hidden = false;
  bool suppressed = false;
  Rect plot{0, 0, -1, -1};  // where it was last drawn
  float x_min = 0, x_max = 0, y_min = 0, y_max = 0;

  void point_add(float x, float y) { points.push_back(GraphNode{x, y}); }
  // y_min and y_max over the points, the points sorted by x (ties keep their
  // order), x_min and x_max the first and last x, the distinct y values in
  // small-range mode. All four are 0 without points.
  void recompute();
  // The effective ranges: the fixed ends where their flags are set.
  double x_lo() const { return (flags & graph_fixed_x_min) ? x_min_fixed : x_min; }
  double x_hi() const { return (flags & graph_fixed_x_max) ? x_max_fixed : x_max; }
  double y_lo() const { return (flags & graph_fixed_y_min) ? y_min_fixed : y_min; }
  double y_hi() const { return (flags & graph_fixed_y_max) ? y_max_fixed : y_max; }
  // The index of the point whose x is nearest (binary search over the
  // sorted points; the earlier on a tie); -1 without points.
  int nearest_index(double x) const;
};

// Appearances (values of GraphControl::appearances).
enum GraphAppearance : int32_t {
  graph_appearance_default = 0,
  graph_appearance_line = 1,
  graph_appearance_ribbon = 2,
  graph_appearance_bar = 3,
  graph_appearance_solid = 4,
  graph_appearance_pearls = 5,
  graph_appearance_curves = 6,
};
constexpr int graph_appearance_count = 7;
// The names, index = value.
extern const char* const graph_appearances[graph_appearance_count];

constexpr int graph_dataset_count = 10;
constexpr int32_t graph_no_axis = INT_MIN;
constexpr double graph_no_tracked_x = -1.7e308;

// Commands of the context menu.
constexpr int graph_command_repaint = 11113;
constexpr int graph_command_tracking = 11412;
constexpr int graph_command_visibility = 11416;
constexpr int graph_command_appearance_first = 11560;  // + dataset index
// Balloon flags of the tracking balloon (beside, in the monitor, centred).
constexpr uint32_t graph_tracking_balloon_flags = 0x2101;
// Text flags: centred both ways, centred vertically.
constexpr unsigned graph_text_centred = 12;
constexpr unsigned graph_text_centred_vertically = 4;
// Colours of the chart.
constexpr uint32_t graph_background = 0xFFFFFF;
constexpr uint32_t graph_grid_color = 0xE6E6E6;
constexpr uint32_t graph_black = 0x000000;
// How far outside the plot a value's screen coordinate may lie.
constexpr int graph_screen_margin = 32768;

using GraphFormatter = String (*)(double value);

class GraphControl : public PlainControl {
 public:
  GraphControl();
  ~GraphControl() override;
  GraphControl(const GraphControl&) = delete;
  GraphControl& operator=(const GraphControl&) = delete;

  // ---- datasets and options (graph_control_data.cpp) ----
  // The dataset of that index, created (empty, default colours) when
  // missing; null outside 0 to 9.
  GraphDataSet* dataset_get(int index);
  // The dataset of that index or null; never creates.
  GraphDataSet* dataset_find(int index) const;
  int dataset_count() const;
  // 0 to 9: stores the appearance (outside 0 to 6: "Default") and redraws.
  void appearance_set(int index, int appearance);
  // The stored appearance, default_appearance for "Default" and for
  // indexes outside 0 to 9.
  int appearance_get(int index) const;
  // Removes every dataset and redraws.
  void clear();
  // "Dataset %d" for an empty name.
  String dataset_name(int index) const;
  // A copy of the chart (datasets, appearances, texts, formats, options).
  void chart_copy_from(const GraphControl& other);

  // ---- geometry and texts (graph_control_layout.cpp) ----
  void layout();
  int inner_box_width() const;
  // Value to screen with the dataset's effective ranges (rounded, halves
  // away from zero); a range of zero maps to plot.left / plot.bottom.
  static int x_to_screen(const GraphDataSet& ds, const Rect& plot, double x);
  static int y_to_screen(const GraphDataSet& ds, const Rect& plot, double y);
  // The value at the fraction of the dataset's range.
  static double x_at(const GraphDataSet& ds, double fraction) { return ds.x_lo() + (ds.x_hi() - ds.x_lo()) * fraction; }
  static double y_at(const GraphDataSet& ds, double fraction) { return ds.y_lo() + (ds.y_hi() - ds.y_lo()) * fraction; }
  String x_text(double value) const;
  // Left or right axis formatter / format.
  String y_text(double value, bool left) const;
  // The label font: the control font's face at the unit's size; rotation
  // 0, font_rotation_90 or font_rotation_270.
  void label_font_select(Canvas& canvas, uint32_t rotation);
  int thickness() const;
  int dot_diameter() const;

  // ---- drawing (graph_control_draw.cpp, _series.cpp, _axes.cpp) ----
  void draw(Canvas& canvas) override;
  void dataset_draw(Canvas& canvas, const Rect& area, GraphDataSet& ds, int index);
  virtual void x_axis_draw(Canvas& canvas, const Rect& r);
  virtual void axes_draw(Canvas& canvas, int axis_flags);
  virtual void y_axis_draw(Canvas& canvas, int dataset_index, int axis_flags);

  // ---- menu (graph_control_menu.cpp) ----
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  void menu_entries_add();
  bool menu_command(int command) override;
  bool menu_value_chosen(int value, int command) override;

  // ---- tracking (graph_control_tracking.cpp) ----
  bool appearance_query(ControlArg request) override;
  // Fills the request for the mouse at p (control coordinates); false when
  // no tracking balloon is to show (its text then cleared, unless tracking
  // is off or the plot empty).
  bool tracking_balloon(BalloonHelpRequest& request, const Point& p);
  bool mouse_move(int x, int y, int keys) override;
  void mouse_leave() override;
  void balloon_hidden() override;
  void image_grab_before() override;
  void hide_before(bool hiding) override;
  // Taken off screen (also when its window's native window goes).
  void show_before(bool showing) override;
  // Clears tracked_x and removes the marker.
  void marker_clear();
  bool marker_rect(Rect& out) const;

  // ---- full screen (graph_control_fullscreen.cpp) ----
  bool mouse_left_click(int x, int y, int keys) override;
  void fullscreen_open();
  void fullscreen_close();
  bool fullscreen_is_open() const;
  void window_release() override;

  // ---- saved state (graph_control_state.cpp) ----
  bool state_save(SettingsStore& store) override;
  // The state travels through state_save; there is no value to load.
  bool state_load(SettingsStore& store) override { return false; }

  // ---- fields ----
  Margins margins;
  String title;  // UTF-16
  String x_format{"%.0f"};
  String left_format{"%.0f"};
  String right_format{"%.0f"};
  String bottom_label, bottom_label_w;
  String left_label, left_label_w;
  String right_label, right_label_w;
  std::unique_ptr<GraphDataSet> datasets[graph_dataset_count];
  GraphFormatter x_formatter = nullptr;
  GraphFormatter left_formatter = nullptr;
  GraphFormatter right_formatter = nullptr;
  std::unique_ptr<GraphFullscreenWindow> fullscreen_window;
  bool draw_lines_x = false;
  bool draw_lines_y = false;
  bool draw_inner_box = false;
  bool is_fullscreen_copy = false;
  bool visibility_menu = true;
  int32_t default_appearance = graph_appearance_line;
  int32_t appearances[graph_dataset_count] = {};
  double thickness_factor = 0.01;
  int32_t left_axis_dataset = 0;
  int32_t right_axis_dataset = graph_no_axis;
  Rect plot{0, 0, -1, -1};
  int32_t unit = 1;
  bool tracking_allowed = true;
  int32_t tracked_dataset = 0;
  Rect tracking_strip{0, 0, -1, -1};
  double tracked_x = graph_no_tracked_x;
  double tracked_y = 0;
  String tracking_separator{"  "};
  String left_prefix, right_prefix, left_suffix, right_suffix;
  // Every dataset was recomputed once before the first paint.
  bool recomputed = false;
  // The last mouse point over the control (control coordinates).
  Point mouse_point{INT_MIN, INT_MIN};

 private:
  void y_labels(Canvas& canvas, const GraphDataSet& ds, int axis_flags, int top_limit, int bottom_limit);
  void y_label_draw(Canvas& canvas, const GraphDataSet& ds, int axis_flags, const String& text, int top,
                    int height);
  void y_mark_draw(Canvas& canvas, int axis_flags, int y);
  void x_labels(Canvas& canvas, int left, int right, double low, double high, int depth);
  void grid_vertical_draw(Canvas& canvas);
  void marker_draw(Canvas& canvas);
};

// True when the text holds a character other than blank, CR, LF or tab
// (8-bit or, with wide set, UTF-16).
bool graph_text_is_visible(const String& text, bool wide);
// The value in a printf format that holds exactly one floating-point
// conversion (flags, width and precision allowed, "%%" kept); any other
// format falls back to "%.0f".
String graph_format_value(const String& format, double value);
