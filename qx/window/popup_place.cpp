// Placement of a popup rectangle beside an anchor.
#include "qx/window/popup_place.h"

#include <utility>

// Computes both candidate rectangles and the signed room left for each on the placement axis,
// picks one, optionally cuts it at the bounds, and lets fit_inside settle the rest.
void popup_rect_place(Rect& out, const Rect& bounds, const Rect& anchor, const Size& size,
                      uint32_t flags) {
  const int32_t w = size.cx, h = size.cy;
  Rect primary, alternative;
  int32_t primary_room, alternative_room;
  if (flags & popup_place_beside) {
    primary = Rect::from_xywh(anchor.right + 1, anchor.top, w, h);
    alternative = Rect::from_xywh(anchor.left - w, anchor.top, w, h);
    primary_room = bounds.right - (anchor.right + w);
    alternative_room = anchor.left - w - bounds.left;
  } else {
    int32_t left;
    // Centred wins when both alignment flags are set; beside ignores both.
    if (flags & popup_place_centred)
      left = ((anchor.left + anchor.right) >> 1) - (w >> 1);
    else if (flags & popup_place_right_aligned)
      left = anchor.right - w + 1;
    else
      left = anchor.left;
    primary = Rect::from_xywh(left, anchor.bottom + 1, w, h);
    alternative = Rect::from_xywh(left, anchor.top - h, w, h);
    primary_room = bounds.bottom - (anchor.bottom + h);
    alternative_room = anchor.top - h - bounds.top;
  }
  if (flags & popup_place_swap) {
    std::swap(primary, alternative);
    std::swap(primary_room, alternative_room);
  }
  Rect r = primary;
  // The alternative is taken only if it fits or overflows less; a tie keeps the primary. With
  // bounds 0 to 99, anchor 80 to 89 and height 20, the rooms are -10 and 60, so the popup covers
  // 60 to 79.
  if (primary_room < 0 && !(alternative_room < 0 && primary_room >= alternative_room)) r = alternative;
  if (flags & popup_place_clamp_x) {
    // Clamping moves one edge alone, so the popup shrinks here instead of shifting.
    if (r.left < bounds.left) r.left = bounds.left;
    if (r.right > bounds.right) r.right = bounds.right;
  }
  if (flags & popup_place_clamp_y) {
    if (r.top < bounds.top) r.top = bounds.top;
    if (r.bottom > bounds.bottom) r.bottom = bounds.bottom;
  }
  r.fit_inside(bounds);
  out = r;
}
