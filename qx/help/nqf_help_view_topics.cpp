// Showing, laying out and stepping through the help view's topics, the
// navigation states and the view's coordinates (nqf_help_view.h).
#include <algorithm>
#include <cmath>

#include "qx/controls/form_window.h"
#include "qx/forms/qx_config.h"
#include "qx/help/nqf_help_view.h"

namespace {

// The height of a laid-out topic: the lowest item's bottom.
int32_t rendition_height(DrawList& list) {
  int32_t bottom = 0;
  for (DrawCommand& item : list.items) bottom = std::max(bottom, item.rect.bottom);
  return bottom;
}

}  // namespace

NQFTopic* NQFHelpView::topic_shown() { return document.topic_get(current_topic); }

bool NQFHelpView::topic_show(int32_t n, uint32_t show_flags) {
  // A topic that does not exist (stale history, a damaged compiled file) is
  // refused; topic 0 is the preamble unless it is the only topic.
  if (document.empty || n < 0 || n >= document.topics.count) return false;
  if (n == 0 && document.topics.count > 1) return false;
  if (n == current_topic) return true;
  if (!(show_flags & nqhelp_show_no_history)) history_add();
  current_topic = n;
  highlight_clear();
  if (!topic_layout()) {
    current_topic = -1;
    rendition_set(nullptr);
    navigation_update();
    return false;
  }
  scroll_y_set(0);
  deselect();
  navigation_update();
  invalidate();
  NQFTopic* topic = topic_shown();
  if ((features & nqhelp_favorites_shown) && topic) fav_topic.text_set(topic->title.c_str());
  topic_after_show();
  return true;
}

bool NQFHelpView::topic_layout() {
  if (!document_ensure()) return false;
  // A new width lays the topic out again (relayout) before it is looked at.
  layout_width_update();
  NQFTopic* topic = topic_shown();
  if (!topic) return false;
  bool fresh = false;
  if (topic->rendition.count() == 0) {
    if (!document.topic_run(current_topic, false)) return false;
    topic = topic_shown();
    if (!topic) return false;
    topic->rendition.content_height = std::max(topic->rendition.content_height, rendition_height(topic->rendition));
    fresh = true;
  }
  const Rect v = view_rect();
  const int32_t view_height = static_cast<int32_t>((v.bottom - v.top + 1) * layout_scale);
  const int32_t topic_height = topic->rendition.content_height;
  int32_t offset = 0;
  if (topic->jy == nqf_topic_jy_centre) offset = (view_height - topic_height) / 2;
  if (topic->jy == nqf_topic_jy_bottom) offset = view_height - topic_height;
  topic_justify_y = std::max(0, offset);
  content_offset_y = topic_justify_y;
  rendition_set(&topic->rendition);
  if (fresh && highlight_box.is_checked()) highlight_after_layout();
  return true;
}

bool NQFHelpView::topic_step(int delta) {
  if (delta < 0 && !can_previous()) return false;
  if (delta > 0 && !can_next()) return false;
  if (!topic_show(current_topic + (delta < 0 ? -1 : 1))) return false;
  toc_locate(false);
  return true;
}

// ---- navigation states ----

bool NQFHelpView::can_back() const {
  return !(features & nqhelp_history_hidden) && history_position > 0;
}

bool NQFHelpView::can_forward() const {
  return !(features & nqhelp_history_hidden) && history_position < history.count - 1;
}

bool NQFHelpView::can_previous() {
  // The first topic that can be shown: 1 in a document of many, else 0.
  const int32_t first = document.topics.count > 1 ? 1 : 0;
  return !(features & nqhelp_history_hidden) && !document.empty && current_topic > first;
}

bool NQFHelpView::can_next() {
  return !(features & nqhelp_history_hidden) && !document.empty && current_topic >= 0 &&
         current_topic < document.topics.count - 1;
}

void NQFHelpView::navigation_update() {
  back_button.enable(can_back());
  forward_button.enable(can_forward());
  previous_button.enable(can_previous());
  next_button.enable(can_next());
}

// ---- coordinates ----

Point NQFHelpView::topic_point(int x, int y) const { return layout_point(x, y); }

Rect NQFHelpView::topic_rect_to_window(const Rect& r) const {
  const Rect v = view_rect();
  const double sx = scale_x > 0 ? scale_x : 1.0, sy = scale_y > 0 ? scale_y : 1.0;
  const int shift = content_offset_y - scroll_y();
  auto wx = [&](int lx) { return v.left + static_cast<int>(std::lround(lx * sx)); };
  auto wy = [&](int ly) { return v.top + static_cast<int>(std::lround((ly + shift) * sy)); };
  return Rect(wx(r.left), wy(r.top), wx(r.right), wy(r.bottom));
}

double NQFHelpView::line_step() const { return control_font_size() * font_scale * zoom * 0.1; }

namespace {

// The line step's value in tenths of a point gives the step in layout units
// (20 a point): one line of the control font at the view's size.
int scroll_step_units(double step) { return std::max(1, static_cast<int>(std::lround(step * 10 * 20))); }

}  // namespace

bool NQFHelpView::wheel(int x, int y, double delta) {
  scrollbar.line_step = scroll_step_units(line_step());
  return NQFViewer::wheel(x, y, delta);
}

bool NQFHelpView::key_down(int key, int modifiers) {
  scrollbar.line_step = scroll_step_units(line_step());
  return NQFViewer::key_down(key, modifiers);
}
