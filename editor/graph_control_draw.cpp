// GraphControl: the draw order (background, grid, axes, datasets from the
// highest index down, ticks, title, x axis, inner box) and the tracking
// marker.
#include <cmath>

#include "editor/graph_control.h"
#include "editor/graph_pen.h"
#include "qx/controls/form_window.h"
#include "qx/window/canvas.h"

// Paints the whole chart in one pass, back to front, so that later steps cover earlier ones.
// layout() has to run first, because the axes, datasets and marker all map values through the plot
// rectangle it sets. Dataset 0 governs the chart: if it is missing or empty, painting ends after
// the background, even if other slots have points. The marker comes last and is left out on
// printers.
void GraphControl::draw(Canvas& canvas) {
  // Step 1: background; the datasets recomputed once before the first paint.
  canvas.rect_fill(rect, graph_background);
  if (!recomputed) {
    for (auto& d : datasets)
      if (d) d->recompute();
    recomputed = true;
  }
  layout();
  GraphDataSet* first = dataset_find(0);
  if (!first || first->points.empty()) return;
  // Step 2.
  canvas.bk_transparent_set(true);
  canvas.text_color_set(graph_black);
  // Steps 3 to 6.
  grid_vertical_draw(canvas);
  axes_draw(canvas, 6);
  for (int i = graph_dataset_count - 1; i >= 0; --i)
    if (GraphDataSet* ds = dataset_find(i)) dataset_draw(canvas, plot, *ds, i);
  // A second pass for the ticks alone, so that the datasets do not cover them.
  axes_draw(canvas, 24);
  // Step 7: the title in the band above the plot.
  int inner = inner_box_width();
  if (!title.is_empty()) {
    label_font_select(canvas, 0);
    // The band ends one pixel above the inner box.
    Rect band(plot.left, rect.top + margins.to_pixels(window).top, plot.right, plot.top - inner - 1);
    canvas.text_draw_w(band, title.c_str_w(), graph_text_centred, title.length_w());
  }
  // Steps 8 to 10.
  x_axis_draw(canvas, rect);
  if (draw_inner_box && inner > 0)
    canvas.rect_border_fill(Rect(plot.left - inner, plot.top - inner, plot.right + inner, plot.bottom + inner),
                            graph_black, inner);
  if (!canvas.is_printer()) marker_draw(canvas);
}

void GraphControl::grid_vertical_draw(Canvas& canvas) {
  GraphDataSet* first = dataset_find(0);
  // Bars are placed in slots rather than at their x values, so lines at those values would not
  // match them.
  if (!draw_lines_y || !first || appearance_get(0) == graph_appearance_bar) return;
  if (!(first->x_max > first->x_min)) return;
  GraphPen pen(canvas, graph_grid_color, 1);
  for (const GraphNode& n : first->points) {
    int x = x_to_screen(*first, plot, n.x);
    canvas.line_draw_xy(x, plot.top, x, plot.bottom);
  }
}

// Gives the marker's rectangle, or false when nothing is tracked or the tracked slot is empty.
// Edges are inclusive: a dot of 5 at x 100 covers 98 to 102.
bool GraphControl::marker_rect(Rect& out) const {
  if (tracked_x <= graph_no_tracked_x) return false;
  GraphDataSet* ds = dataset_find(tracked_dataset);
  if (!ds) return false;
  int dot = std::max(1, dot_diameter());
  int x = x_to_screen(*ds, plot, tracked_x) - dot / 2;
  int y = y_to_screen(*ds, plot, tracked_y) - dot / 2;
  out = Rect(x, y, x + dot - 1, y + dot - 1);
  return true;
}

void GraphControl::marker_draw(Canvas& canvas) {
  Rect r;
  if (!marker_rect(r)) return;
  // Not null here, since marker_rect has just found the same dataset.
  GraphDataSet* ds = dataset_find(tracked_dataset);
  uint32_t color = graph_black;
  if (appearance_get(tracked_dataset) == graph_appearance_pearls) color = ds->color.lightened(0.3);
  canvas.ellipse_fill(r, color);
}
