// NQFViewer (nqf_viewer.h): the selection in its three modes, its
// rectangles, its text and copying it.
#include <algorithm>

#include "qx/forms/nqf_viewer.h"

namespace {

// The right edge of the widest item: the content's width.
int content_width(DrawList& list) {
  // Starting from 0 gives a list with no item at or above draw_text a width of 0.
  int width = 0;
  for (DrawCommand& item : list.items)
    if (item.code >= draw_text) width = std::max(width, item.rect.right);
  return width;
}

}  // namespace

// ---- positions ----

bool NQFViewer::position_at(const Point& p, int direction, NQFViewerPosition& out) {
  out = NQFViewerPosition();
  if (!rendition) return false;
  DrawPosition hit;
  if (!rendition->hit_test(p, direction, true, hit) || !hit.item) return false;
  // The item is kept as an index, not a pointer, so position_resolve can check it against the
  // present list before using it. x shares the coordinates of the item's rectangle: a hit at
  // offset 12 in an item at left 40 gives 52.
  out.item = rendition->index_of(hit.item);
  if (out.item < 0) return false;
  out.offset = hit.index;
  out.x = hit.item->rect.left + hit.offset;
  return true;
}

// Turns a stored position back into an item, refusing an index outside the list or an item that is
// not text. The character offset is clamped to the item's text, and the x offset undoes
// position_at: 52 in an item at left 40 is 12 again.
bool NQFViewer::position_resolve(const NQFViewerPosition& p, DrawPosition& out) {
  out = DrawPosition();
  if (!rendition || p.item < 0 || p.item >= rendition->count()) return false;
  DrawCommand* item = rendition->at(p.item);
  if (!item->is_text()) return false;
  out.item = item;
  out.index = std::clamp(p.offset, 0, item->text_length());
  out.offset = p.x - item->rect.left;
  return true;
}

// Keeps the stored x but takes y from the item's top, so the point lies on the item and not where
// the hit was made.
bool NQFViewer::position_point(const NQFViewerPosition& p, Point& out) {
  DrawPosition d;
  if (!position_resolve(p, d)) return false;
  out = Point(p.x, d.item->rect.top);
  return true;
}

// ---- selecting ----

void NQFViewer::deselect() {
  if (!rendition) return;
  if (selecting) drag_end();
  has_selection = false;
  anchor = caret = Point(nqf_viewer_none, nqf_viewer_none);
  anchor_position = caret_position = NQFViewerPosition();
  invalidate();
}

void NQFViewer::select_all() {
  if (!rendition) return;
  deselect();
  const int height = rendition->content_height;
  switch (selection_mode) {
    case nqf_select_block:
      anchor = Point(0, 0);
      caret = Point(0, height);
      break;
    case nqf_select_rectangle:
      anchor = Point(0, 0);
      caret = Point(content_width(*rendition), height);
      break;
    default:
      // Both ends are searched inwards, forward from the top and backward from the bottom. If
      // either finds nothing, has_selection stays false from the deselect above.
      if (!position_at(Point(0, 0), draw_hit_forward, anchor_position) ||
          !position_at(Point(nqf_viewer_select_all_x, height), draw_hit_backward, caret_position))
        return;
      position_point(anchor_position, anchor);
      position_point(caret_position, caret);
      break;
  }
  has_selection = true;
  invalidate();
}

void NQFViewer::selection_mode_set(int mode) {
  // The mode is the view's own: chosen before any topic is shown, it holds
  // for the first one.
  if (mode != nqf_select_character && mode != nqf_select_block && mode != nqf_select_rectangle) return;
  // Stored before deselect, which returns at once without a rendition.
  selection_mode = mode;
  menu_mode = mode;
  deselect();
}

// ---- rectangles ----

void NQFViewer::selection_rects(Throng<Rect>& out) {
  out.clear();
  if (!rendition || !has_selection || anchor.x == nqf_viewer_none || caret.x == nqf_viewer_none) return;
  // Full lines span the widest item or the view, whichever is wider. The view's pixels are divided
  // by the scale, so 800 at scale 2 counts as 400.
  const int full = std::max(content_width(*rendition), scale_x > 0 ? static_cast<int>(view_rect().width() / scale_x) : 0);
  switch (selection_mode) {
    case nqf_select_block:
      *out.add_new() = Rect(0, std::min(anchor.y, caret.y), full, std::max(anchor.y, caret.y));
      return;
    case nqf_select_rectangle:
      *out.add_new() = Rect(std::min(anchor.x, caret.x), std::min(anchor.y, caret.y), std::max(anchor.x, caret.x),
                            std::max(anchor.y, caret.y));
      return;
    default: break;
  }
  DrawPosition a, c;
  if (!position_resolve(anchor_position, a) || !position_resolve(caret_position, c)) return;
  NQFViewerPosition first = anchor_position, last = caret_position;
  const Rect* s = &a.item->rect;
  const Rect* e = &c.item->rect;
  // The caret may lie before the anchor. The swap puts the upper end first, or the left one when
  // the tops are equal; positions and rectangles must change places together.
  if (e->top < s->top || (e->top == s->top && last.x < first.x)) {
    std::swap(first, last);
    std::swap(s, e);
  }
  if (s->top == e->top) {
    *out.add_new() = Rect(first.x, s->top, last.x, std::max(s->bottom, e->bottom));
    return;
  }
  *out.add_new() = Rect(first.x, s->top, full, s->bottom);
  // The middle block leaves out the first and last lines. A first bottom of 19 and a last top of
  // 40 give 20 to 39; a last top of 20 leaves nothing between, and the block is skipped.
  if (e->top - 1 >= s->bottom + 1) *out.add_new() = Rect(0, s->bottom + 1, full, e->top - 1);
  *out.add_new() = Rect(0, e->top, last.x, e->bottom);
}

// ---- text and copy ----

String NQFViewer::selected_text() {
  String out;
  if (!rendition || !has_selection || anchor.x == nqf_viewer_none || caret.x == nqf_viewer_none) return out;
  switch (selection_mode) {
    case nqf_select_block: {
      List<String> lines;
      rendition->clip_text_extract(lines, std::min(anchor.y, caret.y), std::max(anchor.y, caret.y));
      bool first = true;
      for (String& line : lines) {
        // The break goes before each line but the first, so the text does not end with one.
        if (!first) out.append("\r\n", 2);
        out.append(line);
        first = false;
      }
      return out;
    }
    case nqf_select_rectangle:
      rendition->text_in_rect(Rect(std::min(anchor.x, caret.x), std::min(anchor.y, caret.y),
                                   std::max(anchor.x, caret.x), std::max(anchor.y, caret.y)),
                              out);
      return out;
    default: {
      DrawPosition a, c;
      if (position_resolve(anchor_position, a) && position_resolve(caret_position, c)) rendition->range_text(a, c, out);
      return out;
    }
  }
}

bool NQFViewer::copy() {
  if (!rendition) return false;
  return DrawList::text_to_clipboard(selected_text());
}
