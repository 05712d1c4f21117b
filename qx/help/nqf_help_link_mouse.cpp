// The mouse over the help view's topic: a click follows the link under it,
// a move shows the hand over links and a balloon naming external addresses
// (nqf_help_view.h, "Links.").
#include <windows.h>

#include "qx/controls/balloon_request.h"
#include "qx/controls/form_window.h"
#include "qx/help/nqf_help_view.h"
#include "qx/help/nqf_link_targets.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/window/help_launcher.h"
#include "qx/window/window_system.h"

namespace {

constexpr const char* link_external_title = "External Hyperlink";

// The union of the link's drawn items (kind 100 or above), layout units.
Rect link_items_rect(NQFTopic& topic, const NQFLink& link) {
  Rect out(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  DrawList& list = topic.rendition;
  const int first = link.first_item < 0 ? 0 : link.first_item;
  const int last = link.last_item < list.count() ? link.last_item : list.count() - 1;
  for (int i = first; i <= last; ++i) {
    DrawCommand* item = list.at(i);
    if (item->code >= draw_text) out.unite(item->rect);
  }
  return out;
}

// Leaving a link: texts and rectangle forgotten, the arrow back, and the
// balloon hidden when it is the view's.
void link_hover_clear(NQFHelpView& view) {
  view.link_balloon_reset();
  view.link_hovered = false;
  view.cursor_set(stock_cursor(cursor_arrow));
  if (balloon_help_owner_get() == &view) balloon_help_hide();
}

}  // namespace

NQFLink* NQFHelpView::link_under(int x, int y) {
  if (!rendition || current_topic < 0 || !view_rect().contains(Point(x, y))) return nullptr;
  return document.link_at(current_topic, topic_point(x, y));
}

bool NQFHelpView::link_clicked(int x, int y) {
  deselect();
  NQFLink* link = link_under(x, y);
  if (!link) return false;
  // Copied: following may replace the topic's links.
  const String target = nqf_link_follow_target(*link);
  if (!hyperlink_follow(target, follow_report)) return false;
  navigation_update();
  return true;
}

void NQFHelpView::link_hover(int x, int y) {
  NQFLink* link = link_under(x, y);
  NQFTopic* topic = document.topic_get(current_topic);
  if (!link || !topic) {
    if (link_hovered || link_rect.left != INT_MAX) link_hover_clear(*this);
    cursor_set(stock_cursor(cursor_arrow));
    return;
  }
  cursor_set(stock_cursor(cursor_hand));
  const Rect at = topic_rect_to_window(link_items_rect(*topic, *link));
  if (link_hovered && at == link_rect) return;
  link_hovered = true;
  link_rect = at;
  if (help_topic_is_url(link->target)) {
    balloon_title.assign(link_external_title);
    balloon_text = link->target;
    control_balloon_request(this, 0);
  } else {
    balloon_title.clear();
    balloon_text.clear();
    if (balloon_help_owner_get() == this) balloon_help_hide();
  }
}

bool NQFHelpView::mouse_left_click(int x, int y, int keys) {
  if (link_clicked(x, y)) return true;
  return NQFViewer::mouse_left_click(x, y, keys);
}

bool NQFHelpView::mouse_move(int x, int y, int keys) {
  if (NQFViewer::mouse_move(x, y, keys)) return true;
  link_hover(x, y);
  return false;
}

void NQFHelpView::mouse_leave() {
  NQFViewer::mouse_leave();
  link_hover_clear(*this);
}

// The balloon of a link: its title, and the link's rectangle on the screen
// as the anchor.
bool NQFHelpView::appearance_query(ControlArg request) {
  auto* r = reinterpret_cast<BalloonHelpRequest*>(request);
  if (!r || !window || link_rect.left == INT_MAX || balloon_text.is_empty()) return NQFViewer::appearance_query(request);
  r->title = balloon_title;
  r->text = balloon_text;
  Rect screen = link_rect;
  window->rect_logical_to_screen(screen);
  r->anchor = screen;
  r->position = screen;
  return false;
}
