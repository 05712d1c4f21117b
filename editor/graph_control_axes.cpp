// GraphControl: the axes: the left and right y axes (axis label, end
// values, values between by climbing or by halving, grid lines and ticks)
// and the x axis (bottom label, end values, values between by recursive
// halving over the points of dataset 0).
#include <algorithm>
#include <vector>

#include "editor/graph_control.h"
#include "editor/graph_pen.h"
#include "qx/window/canvas.h"
#include "qx/window/font_spec.h"

namespace {

// Axis flags.
constexpr int graph_axis_left = 0x1;
// draw() passes 6, texts and grid, before the datasets are drawn, and 24, both ticks, after them.
constexpr int graph_axis_texts = 0x2;
constexpr int graph_axis_grid = 0x4;
constexpr int graph_axis_tick_left = 0x8;
constexpr int graph_axis_tick_right = 0x10;
// Deeper halving finds no room on any screen.
constexpr int graph_halving_depth_limit = 40;

// The y axis code takes this width as a height on screen, because its font is turned by 90 or 270
// degrees.
int graph_text_width(Canvas& canvas, const String& text) { return canvas.text_extent_get(text.c_str(), text.length).cx; }

// The wide text wins whenever it is not empty; with both texts empty nothing is drawn.
void graph_label_draw(Canvas& canvas, const Rect& r, const String& narrow, const String& wide, unsigned flags) {
  if (!wide.is_empty())
    canvas.text_draw_w(r, wide.c_str_w(), flags, wide.length_w());
  else if (!narrow.is_empty())
    canvas.text_draw(r, narrow.c_str(), flags, narrow.length);
}

}  // namespace

// Draws both y axes for one pass. The left bit is set for the first call and removed for the
// second, so a caller need not pass it. With draw_lines_x off, 6 becomes 2: texts stay and grid
// lines go.
void GraphControl::axes_draw(Canvas& canvas, int axis_flags) {
  int own = draw_lines_x ? axis_flags : (axis_flags & ~graph_axis_grid);
  y_axis_draw(canvas, left_axis_dataset, own | graph_axis_left);
  y_axis_draw(canvas, right_axis_dataset, own & ~graph_axis_left);
}

// Grid line and ticks of one value at screen y.
void GraphControl::y_mark_draw(Canvas& canvas, int axis_flags, int y) {
  // A quarter of the row height, cut to whole pixels: unit 18 gives 4.
  int tick = static_cast<int>(unit * 0.25);
  // The grid line stops one tick length short of both edges, which leaves that space to the ticks
  // of the later pass.
  if (axis_flags & graph_axis_grid) {
    GraphPen pen(canvas, graph_grid_color, 1);
    canvas.line_draw_xy(plot.left + tick, y, plot.right - tick, y);
  }
  GraphPen pen(canvas, graph_black, 1);
  if (axis_flags & graph_axis_tick_left) canvas.line_draw_xy(plot.left, y, plot.left + tick, y);
  if (axis_flags & graph_axis_tick_right) canvas.line_draw_xy(plot.right - tick + 1, y, plot.right + 1, y);
}

// The value column: left of the plot for the left axis, right of it for the right.
void GraphControl::y_label_draw(Canvas& canvas, const GraphDataSet&, int axis_flags, const String& text, int top,
                                int height) {
  // The column is one unit wide and ends just before the inner box. With plot.left 60, inner 1 and
  // unit 18 it covers 41 to 58, and the box takes 59.
  int inner = inner_box_width();
  bool left = (axis_flags & graph_axis_left) != 0;
  int x = left ? plot.left - inner - unit : plot.right + inner + 1;
  if (axis_flags & graph_axis_texts) canvas.text_draw(Rect(x, top, x + unit - 1, top + height - 1), text.c_str(), 0, text.length);
  // Callers set top to the value's y minus height / 2, so adding height / 2 again puts the mark
  // exactly on the value.
  y_mark_draw(canvas, axis_flags, top + height / 2);
}

// Draws one side's axis from its dataset, or nothing if that slot is missing or has no points. The
// tick pass writes no texts but still measures them, so its ticks land on the same values as the
// grid lines of the text pass.
void GraphControl::y_axis_draw(Canvas& canvas, int dataset_index, int axis_flags) {
  GraphDataSet* ds = dataset_find(dataset_index);
  if (!ds || ds->points.empty()) return;
  bool left = (axis_flags & graph_axis_left) != 0;
  int inner = inner_box_width();
  // Must come before the texts are measured, since their extents depend on the selected font.
  label_font_select(canvas, left ? font_rotation_90 : font_rotation_270);
  // Steps 1 and 2: the axis label in its column.
  if (axis_flags & graph_axis_texts) {
    // The axis label lies one unit further out than the value column computed below.
    int x = left ? plot.left - inner - 2 * unit : plot.right + inner + unit + 1;
    const String& narrow = left ? left_label : right_label;
    const String& wide = left ? left_label_w : right_label_w;
    graph_label_draw(canvas, Rect(x, plot.top, x + unit - 1, plot.bottom), narrow, wide,
                     graph_text_centred_vertically);
  }
  // Step 3: the end values, grid and ticks at the plot's top and bottom.
  String low = y_text(ds->y_lo(), left), high = y_text(ds->y_hi(), left);
  int low_h = graph_text_width(canvas, low), high_h = graph_text_width(canvas, high);
  // The end values lie inside the plot's span: low ends at plot.bottom and high begins at
  // plot.top. With plot.bottom 300 and a low text 30 long, low_top is 271. The gap left between
  // the two is what y_labels may fill.
  int low_top = plot.bottom - low_h + 1, high_bottom = plot.top + high_h - 1;
  int x = left ? plot.left - inner - unit : plot.right + inner + 1;
  if (axis_flags & graph_axis_texts) {
    canvas.text_draw(Rect(x, low_top, x + unit - 1, plot.bottom), low.c_str(), 0, low.length);
    canvas.text_draw(Rect(x, plot.top, x + unit - 1, high_bottom), high.c_str(), 0, high.length);
  }
  // With the inner box on, its border already runs along these two edges.
  if (!draw_inner_box) {
    y_mark_draw(canvas, axis_flags, plot.bottom);
    y_mark_draw(canvas, axis_flags, plot.top);
  }
  // Step 4: the values between.
  if (high_bottom < low_top) y_labels(canvas, *ds, axis_flags, high_bottom, low_top);
}

// Fills the gap between the end values in one of two ways. With small_range 1 the labels sit at
// the dataset's own distinct y values; otherwise the free stretch of screen is halved level by
// level and each middle is labelled with the value found there. m is the clearance kept to
// neighbouring labels.
void GraphControl::y_labels(Canvas& canvas, const GraphDataSet& ds, int axis_flags, int top_limit, int bottom_limit) {
  bool left = (axis_flags & graph_axis_left) != 0;
  int m = static_cast<int>(unit * 0.5);
  if (ds.small_range == 1) {
    // Climbing from the bottom, skipping labels that would collide.
    for (float v : ds.y_values) {
      String text = y_text(v, left);
      int h = graph_text_width(canvas, text);
      int top = y_to_screen(ds, plot, v) - h / 2;
      // Take limits 60 and 270, m 9 and labels 20 long. A value at y 250 spans 240 to 259 and fits
      // below 261.
      if (top > top_limit + m && top + h - 1 < bottom_limit - m) {
        y_label_draw(canvas, ds, axis_flags, text, top, h);
        // y_values ascends, so the next value lies higher up and has to clear this label. After a
        // label with top 240, one at y 240 would end at 249, not below 231, and is skipped.
        bottom_limit = top;
      }
    }
    return;
  }
  // Halving: a level is drawn only when each of its intervals has room.
  struct Interval {
    int top, bottom;
  };
  struct Mark {
    String text;
    int top, height;
  };
  double span = static_cast<double>(plot.bottom) - plot.top + 1;
  // Turns a screen row into a height fraction, 0 at plot.bottom. For a plot from 100 to 299, row
  // 199 gives 100 / 200 = 0.5.
  auto value_at = [&](int y) { return y_at(ds, (plot.bottom - y) / span); };
  std::vector<Interval> level{{top_limit, bottom_limit}};
  for (int depth = 0; depth < graph_halving_depth_limit && !level.empty(); ++depth) {
    std::vector<Mark> marks;
    for (const Interval& in : level) {
      int middle = in.top + (in.bottom - in.top) / 2;
      String text = y_text(value_at(middle), left);
      // Equal texts mean the format cannot show a finer step, so halving ends here instead of
      // repeating a label. Nothing of this level has been drawn yet.
      if (text == y_text(value_at(in.top), left) || text == y_text(value_at(in.bottom), left)) return;
      int h = graph_text_width(canvas, text);
      int top = middle - h / 2;
      // One label without room ends the whole level, which keeps the labels evenly spread. With m
      // 9 and labels 20 long, 60 to 270 gets a label at 155 to 174, and 60 to 155 one at 97 to
      // 116. In 60 to 97 the next would start at 68, before 69, so that level is dropped.
      if (h <= 0 || top < in.top + m || top + h - 1 > in.bottom - m) return;
      marks.push_back(Mark{text, top, h});
    }
    std::vector<Interval> next;
    // Reached when the whole level fits; marks[i] belongs to level[i]. The new intervals run from
    // label edge to label edge, two for each mark.
    for (size_t i = 0; i < marks.size(); ++i) {
      y_label_draw(canvas, ds, axis_flags, marks[i].text, marks[i].top, marks[i].height);
      next.push_back(Interval{level[i].top, marks[i].top});
      next.push_back(Interval{marks[i].top + marks[i].height - 1, level[i].bottom});
    }
    level.swap(next);
  }
}

// Draws the row of x values directly under the plot, with the bottom label one row below it.
void GraphControl::x_axis_draw(Canvas& canvas, const Rect&) {
  int inner = inner_box_width();
  int row_top = plot.bottom + inner + 1;
  label_font_select(canvas, 0);
  // Step 1: the bottom label in its row.
  graph_label_draw(canvas, Rect(plot.left, row_top + unit, plot.right, row_top + 2 * unit - 1), bottom_label,
                   bottom_label_w, graph_text_centred);
  GraphDataSet* ds = dataset_find(0);
  if (!ds || ds->points.empty()) return;
  // Step 2: bars put the ends at the first and last bar centres.
  int count = static_cast<int>(ds->points.size());
  bool bars = appearance_get(0) == graph_appearance_bar && count >= 2;
  // Half the width of one bar's slot: 5 points over a width of 400 give 40.
  int half = bars ? plot.width() / (2 * count) : 0;
  int left_end = plot.left + half, right_end = plot.right - half;
  // Step 3: the end values.
  double low = ds->x_lo(), high = ds->x_hi();
  String low_text = x_text(low), high_text = x_text(high);
  int low_w = graph_text_width(canvas, low_text), high_w = graph_text_width(canvas, high_text);
  // For bars the low text is centred under the first bar but kept from starting left of the plot;
  // otherwise it starts at the plot edge.
  int low_x = bars ? std::max(plot.left, left_end - low_w / 2) : left_end;
  int first_end = low_x + low_w;
  canvas.text_out(low_x, row_top, low_text.c_str(), nullptr, 0, low_text.length);
  // With a single x value the low text already says everything.
  if (!(high > low)) return;
  int high_x = bars ? std::min(plot.right - high_w, right_end - high_w / 2) : right_end - high_w;
  // If the end values would touch, the high one is left out, and so are the values between.
  if (high_x <= first_end) return;
  canvas.text_out(high_x, row_top, high_text.c_str(), nullptr, 0, high_text.length);
  // Step 4: the values between.
  x_labels(canvas, first_end, high_x, low, high, 0);
}

// Labels the point nearest to the middle of low and high, then does the same on both sides of that
// label. left and right are the free pixels, low and high the values that bound them.
void GraphControl::x_labels(Canvas& canvas, int left, int right, double low, double high, int depth) {
  if (left >= right || depth >= graph_halving_depth_limit) return;
  GraphDataSet* ds = dataset_find(0);
  // Labels name real points, not computed middles. For x values 0, 1, 2 and 10 the middle 5 picks
  // 2, which is 3 away while 10 is 5 away.
  int at = ds ? ds->nearest_index((low + high) / 2) : -1;
  if (at < 0) return;
  double g = ds->points[at].x;
  String text = x_text(g);
  // This ends the recursion once the nearest point is one of the bounds, or the format shows it
  // like one of them.
  if (text == x_text(low) || text == x_text(high)) return;
  int w = graph_text_width(canvas, text);
  int count = static_cast<int>(ds->points.size());
  bool bars = appearance_get(0) == graph_appearance_bar && count >= 2;
  int half = bars ? plot.width() / (2 * count) : 0;
  // The same half-slot inset as in x_axis_draw, so these labels line up with the end values.
  Rect ends(plot.left + half, plot.top, plot.right - half, plot.bottom);
  int c = x_to_screen(*ds, ends, g);
  int start = c - w / 2, end = start + w;
  int m = static_cast<int>(unit * 0.6);
  // A label without room is skipped, but its extent still splits the range for the calls below.
  if (start >= left + m && end <= right - m) {
    canvas.text_out(start, plot.bottom + inner_box_width() + 1, text.c_str(), nullptr, 0, text.length);
    int tick = static_cast<int>(unit * 0.25);
    GraphPen pen(canvas, graph_black, 1);
    canvas.line_draw_xy(c, plot.bottom, c, plot.bottom - tick);
    canvas.line_draw_xy(c, plot.top, c, plot.top + tick);
  }
  // The two calls get separate stretches of the row, right of the label and left of it.
  x_labels(canvas, end, right, g, high, depth + 1);
  x_labels(canvas, left, start, low, g, depth + 1);
}
