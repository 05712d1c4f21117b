// The text queries of a DrawList: the item and character under a point, the
// text between two such positions, the text inside a rectangle and the
// texts of a range of lines.
#include <cstdlib>

#include "qx/window/draw_list.h"

namespace {

// Answers text queries by walking the items in recorded order and comparing their rectangles as
// recorded, without the replay origin, so callers pass points and rectangles in list coordinates.
// hit_test yields a DrawPosition, and two of these, in either order, delimit the text that
// range_text collects. text_in_rect and clip_text_extract work from coordinates alone. Text comes
// out in recorded order and is not sorted by place.
bool contains(const Rect& r, const Point& p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool intersects(const Rect& a, const Rect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

int width_at(const DrawCommand& item, int i) { return *const_cast<Throng<int32_t>&>(item.widths).at(i); }

// Without text_only, pictures, lines and shapes can be hit as well; state commands and markers
// cannot.
bool hit_candidate(const DrawCommand& item, bool text_only) {
  return text_only ? item.is_text() : item.code >= draw_text;
}

const char bullet_text[] = "\xB7 ";

}  // namespace

bool DrawList::hit_test(const Point& p, int direction, bool text_only, DrawPosition& out) {
  out = DrawPosition();
  // Where items overlap, the one recorded first wins.
  for (DrawCommand& item : items) {
    if (!hit_candidate(item, text_only) || !contains(item.rect, p)) continue;
    out.item = &item;
    if (item.is_text()) {
      const int n = item.widths.count;
      const int dx = p.x - item.rect.left;
      int sum = 0, i = 0;
      while (i < n && sum + width_at(item, i) <= dx) sum += width_at(item, i++);
      // Backward moves past the character under the point. With widths 10, 10, 10 and dx 15,
      // forward gives index 1 and offset 10, backward index 2 and offset 20.
      if (direction == draw_hit_backward && i < n) sum += width_at(item, i++);
      out.index = i;
      out.offset = sum;
    }
    return true;
  }
  // With any other direction only a direct hit counts.
  if (direction != draw_hit_forward && direction != draw_hit_backward) return false;
  int64_t best = INT64_MAX;
  for (DrawCommand& item : items) {
    if (!hit_candidate(item, text_only)) continue;
    const Rect& r = item.rect;
    const bool same_line = p.y >= r.top && p.y <= r.bottom;
    int64_t d = -1;
    // Vertical distance weighs 256 times as much as horizontal, so an item 200 pixels away on the
    // same line beats one a single pixel below. A negative distance marks an item on the wrong
    // side.
    if (direction == draw_hit_forward)
      d = same_line ? r.left - p.x : (r.top > p.y ? static_cast<int64_t>(r.top - p.y) * 256 : -1);
    else
      d = same_line ? p.x - r.right : (r.bottom < p.y ? static_cast<int64_t>(p.y - r.bottom) * 256 : -1);
    if (d < 0 || d >= best) continue;
    best = d;
    out.item = &item;
  }
  if (!out.item) return false;
  // A backward search lands after the last character of the text it finds, a forward one before
  // the first.
  if (direction == draw_hit_backward && out.item->is_text()) {
    out.index = out.item->text_length();
    out.offset = out.item->widths_sum(out.item->widths.count);
  } else {
    out.index = 0;
    out.offset = 0;
  }
  return true;
}

bool DrawList::range_text(const DrawPosition& from, const DrawPosition& to, String& out) {
  if (!from.item || !to.item) return false;
  DrawPosition start = from, end = to;
  // Puts the two positions in reading order: by index within one item, otherwise by top and then
  // by left.
  bool swap;
  if (start.item == end.item)
    swap = end.index < start.index;
  else if (start.item->rect.top != end.item->rect.top)
    swap = end.item->rect.top < start.item->rect.top;
  else
    swap = end.item->rect.left < start.item->rect.left;
  if (swap) {
    DrawPosition t = start;
    start = end;
    end = t;
  }
  const Rect& s = start.item->rect;
  const Rect& e = end.item->rect;
  // While set, markers are dropped. It starts set so that breaks and tabs before the first
  // collected item are left out, and is set again by items past the end.
  bool gap = true;
  for (DrawCommand& item : items) {
    if (item.code == draw_marker_break || item.code == draw_marker_tab) {
      if (!gap) out.append(item.code == draw_marker_break ? "\r\n" : "\t");
      continue;
    }
    if (!item.is_text() && item.code != draw_bullet) continue;
    const Rect& r = item.rect;
    if (r.bottom < s.top) continue;
    if (r.top > e.bottom) {
      gap = true;
      continue;
    }
    // On the start's line, items to its left are skipped; the next test does the same to the right
    // of the end.
    if (r.top < s.bottom && r.right <= s.left) continue;
    if (r.top >= e.top && r.left >= e.right) {
      gap = true;
      continue;
    }
    gap = false;
    if (item.code == draw_bullet) {
      out.append(bullet_text, 2);
      continue;
    }
    // Only the two end items are cut, the others are taken whole. The end index is exclusive: 2 to
    // 5 within one item copies bytes 2, 3 and 4.
    int first = &item == start.item ? start.index : 0;
    int last = &item == end.item ? end.index : item.text_length();
    if (first < 0) first = 0;
    if (last > item.text_length()) last = item.text_length();
    if (last > first) out.append(item.text.data + first, last - first);
  }
  while (out.length > 0 && out.byte_at(out.length - 1) == '\t') out.drop_right(1);
  // Any run of trailing line breaks shrinks to a single one, and none is added where there was
  // none.
  bool removed = false;
  while (out.length > 0 && (out.byte_at(out.length - 1) == '\r' || out.byte_at(out.length - 1) == '\n')) {
    out.drop_right(1);
    removed = true;
  }
  if (removed) out.append("\r\n", 2);
  return true;
}

void DrawList::text_in_rect(const Rect& q, String& out) {
  out.clear();
  // A bullet waits for the next text item, so that it is written after the line breaks that
  // precede that text.
  bool bullet = false;
  int previous_top = 0;
  for (DrawCommand& item : items) {
    if (!intersects(item.rect, q)) continue;
    if (item.code == draw_bullet) {
      bullet = true;
      continue;
    }
    if (!item.is_text()) continue;
    if (!out.is_empty() && item.rect.top != previous_top) {
      int height = item.rect.height() < 10 ? 10 : item.rect.height();
      // Estimates the lines between two tops, with two percent of slack: a step of 59 at height 20
      // becomes 60 and gives 3 breaks. The minimum height of 10 keeps the divisor above zero, and
      // a step upwards still gives one break.
      int breaks = static_cast<int>((item.rect.top - previous_top) * 1.02) / height;
      if (breaks < 1) breaks = 1;
      for (int i = 0; i < breaks; ++i) out.append("\r\n", 2);
    }
    if (bullet) {
      out.append(bullet_text, 2);
      bullet = false;
    }
    if (item.flags & draw_has_widths) {
      int x = item.rect.left;
      for (int i = 0; i < item.text_length(); ++i) {
        int w = width_at(item, i);
        // Takes only characters that lie wholly inside: with q from 10 to 29, characters 10 wide
        // at 10 and 20 both fit.
        if (x >= q.left && x + w <= q.right + 1) out.append(item.text.data + i, 1);
        x += w;
      }
    } else {
      // Without widths the characters cannot be placed, so the whole text is taken.
      out.append(item.text);
    }
    previous_top = item.rect.top;
  }
}

void DrawList::clip_text_extract(List<String>& out, int first_y, int last_y) {
  String* line = nullptr;
  int line_top = 0;
  for (DrawCommand& item : items) {
    if (!item.is_text() || item.rect.top < first_y || item.rect.top > last_y) continue;
    // Compares with the previous accepted item only: tops 10, 10, 30 give two strings, but 10, 30,
    // 10 give three.
    if (!line || item.rect.top != line_top) {
      line = out.add_new_node();
      line_top = item.rect.top;
    }
    line->append(item.text);
  }
}
