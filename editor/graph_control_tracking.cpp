// GraphControl: mouse tracking: the balloon request for the point nearest
// the mouse, the marker it draws, and the events that clear it.
#include <windows.h>

#include "editor/graph_control.h"
#include "qx/controls/balloon_request.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/balloon_help.h"

namespace {

// The strip around the mouse, and the room around it, in pixels.
constexpr int graph_tracking_strip_half = 4;
constexpr int graph_tracking_strip_grow = 4;

}  // namespace

bool GraphControl::appearance_query(ControlArg request) {
  auto* r = reinterpret_cast<BalloonHelpRequest*>(request);
  if (!r || !window) return false;
  Point p = mouse_point;
  if (p.x == INT_MIN) {
    POINT cursor{};
    if (!GetCursorPos(&cursor) || !ScreenToClient(hwnd(), &cursor)) return false;
    p = window->point_to_logical(Point(cursor.x, cursor.y));
    window->control_point(this, p);
  }
  tracking_balloon(*r, p);
  // The request goes on to the balloon: an empty text hides it.
  return false;
}

bool GraphControl::tracking_balloon(BalloonHelpRequest& request, const Point& p) {
  // Without tracking the control's own balloon text (if any) stays.
  if (!tracking_allowed || plot.is_empty()) return false;
  request.text.clear();
  // Step 1.
  GraphDataSet* ds = dataset_find(tracked_dataset);
  if (!ds || ds->hidden || ds->points.size() < 2) return false;
  // Step 2.
  if (!plot.contains(p)) {
    marker_clear();
    return false;
  }
  // Step 3: the nearest point becomes the tracked one.
  double span = static_cast<double>(plot.right) - plot.left;
  double fraction = span > 0 ? (p.x - plot.left) / span : 0.0;
  int at = ds->nearest_index(x_at(*ds, fraction));
  Rect old_marker;
  bool had = marker_rect(old_marker);
  tracked_x = ds->points[at].x;
  tracked_y = ds->points[at].y;
  Rect marker;
  marker_rect(marker);
  if (!had || !(old_marker == marker)) invalidate();
  // Step 4: the text.
  bool left = tracked_dataset != right_axis_dataset;
  String text = x_text(tracked_x);
  text.append(tracking_separator.c_str(), tracking_separator.length);
  const String& prefix = left ? left_prefix : right_prefix;
  const String& suffix = left ? left_suffix : right_suffix;
  String value = y_text(tracked_y, left);
  text.append(prefix.c_str(), prefix.length);
  text.append(value.c_str(), value.length);
  text.append(suffix.c_str(), suffix.length);
  request.text = text;
  // Step 5: anchored at the marker; a new balloon in the strip around the mouse.
  if (window) window->rect_logical_to_screen(marker);
  request.anchor = marker;
  tracking_strip = Rect(p.x - graph_tracking_strip_half, plot.top, p.x + graph_tracking_strip_half, plot.bottom);
  if (!balloon_help_is_shown()) {
    Rect strip = tracking_strip;
    if (window) window->rect_logical_to_screen(strip);
    request.position = Rect(strip.left - graph_tracking_strip_grow, strip.top - graph_tracking_strip_grow,
                            strip.right + graph_tracking_strip_grow, strip.bottom + graph_tracking_strip_grow);
  }
  request.force = true;
  request.flags = graph_tracking_balloon_flags;
  request.owner_control = this;
  return true;
}

bool GraphControl::mouse_move(int x, int y, int keys) {
  Point p(x, y);
  if (window) window->control_point(this, p);
  mouse_point = p;
  return false;
}

void GraphControl::mouse_leave() {
  mouse_point = Point(INT_MIN, INT_MIN);
  marker_clear();
}

void GraphControl::balloon_hidden() { marker_clear(); }

void GraphControl::image_grab_before() { marker_clear(); }

void GraphControl::hide_before(bool hiding) {
  if (hiding) {
    marker_clear();
    fullscreen_close();
  }
  PlainControl::hide_before(hiding);
}

void GraphControl::show_before(bool showing) {
  if (!showing) {
    marker_clear();
    fullscreen_close();
  }
  PlainControl::show_before(showing);
}

void GraphControl::marker_clear() {
  if (tracked_x <= graph_no_tracked_x) return;
  tracked_x = graph_no_tracked_x;
  invalidate();
}
