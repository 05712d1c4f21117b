/*
 * Checks popup_rect_place against a table of anchors, sizes and flags, each row with the rectangle
 * it must give inside a 1024 by 768 work area. Rectangles include their right and bottom edges, so
 * a popup 200 wide at left 100 ends at 299. One loop runs the rows, and a failing row prints its
 * reason and the rectangle it got.
 */
#include "qx/window/popup_place.h"

#include <gtest/gtest.h>

namespace {

struct PlaceCase {
  Rect anchor;
  Size size;
  uint32_t flags;
  Rect expected;
  const char* why;
};

const Rect work_area(0, 0, 1023, 767);

}  // namespace

TEST(PopupPlace, Table) {
  // Room is the free rows on a side less the popup's height: with the anchor's bottom at 319 and
  // height 500, below gives 767 - 319 - 500 = -52. Centring starts from the anchor's middle, (300
  // + 399) / 2 = 349, less half the width: 249.
  const PlaceCase cases[] = {
      {{100, 100, 199, 119}, {200, 100}, 0, {100, 120, 299, 219}, "below, left-aligned"},
      {{100, 700, 199, 719}, {200, 100}, 0, {100, 600, 299, 699}, "goes above"},
      {{100, 300, 199, 319}, {200, 500}, 0, {100, 268, 299, 767},
       "neither side fits: keeps below (room -52 against -200), then moved inside"},
      {{100, 100, 199, 119}, {200, 500}, 0, {100, 120, 299, 619}, "fits below"},
      {{100, 500, 199, 519}, {200, 600}, 0, {100, 0, 299, 599},
       "neither fits: above has more room (-100 against -352), then moved inside"},
      {{900, 100, 999, 119}, {200, 100}, popup_place_beside, {700, 100, 899, 199},
       "placed to the left"},
      {{100, 100, 199, 119}, {200, 100}, popup_place_beside, {200, 100, 399, 199},
       "placed to the right"},
      {{100, 300, 199, 319}, {200, 100}, popup_place_swap, {100, 200, 299, 299},
       "swapped: above first"},
      {{100, 50, 199, 69}, {200, 100}, popup_place_swap, {100, 70, 299, 169},
       "swapped, no room above: below"},
      {{300, 100, 399, 119}, {200, 100}, popup_place_beside | popup_place_swap,
       {100, 100, 299, 199}, "swapped beside: left first"},
      {{300, 100, 399, 119}, {200, 100}, popup_place_right_aligned, {200, 120, 399, 219},
       "right-aligned with the anchor"},
      {{300, 100, 399, 119}, {200, 100}, popup_place_centred, {249, 120, 448, 219},
       "centred on the anchor"},
      {{950, 100, 999, 119}, {200, 100}, 0, {824, 120, 1023, 219}, "moved inside on the right"},
      {{100, 300, 199, 319}, {200, 900}, popup_place_clamp_y, {100, 320, 299, 767},
       "keeps below, bottom clamped into the bounds"},
      {{-50, 100, 49, 119}, {2000, 100}, popup_place_clamp_x, {0, 120, 1023, 219},
       "clamped horizontally"},
  };
  for (const PlaceCase& k : cases) {
    // Preset so that a call leaving the rectangle untouched fails.
    Rect out(1, 2, 3, 4);
    popup_rect_place(out, work_area, k.anchor, k.size, k.flags);
    EXPECT_EQ(out, k.expected) << k.why << ": got " << out.left << "," << out.top << ","
                               << out.right << "," << out.bottom;
  }
}
