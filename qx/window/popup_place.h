// Placement of a popup rectangle next to an anchor rectangle inside a
// bounding area (normally the work area of a monitor).
//
// The popup goes below the anchor (or beside it, to the right, with
// popup_place_beside); when the preferred side has no room the opposite
// side is taken, unless that has even less room. The result always lies
// inside the bounds as far as its size allows (Rect::fit_inside).
// Rectangles are inclusive. A pure computation: no window is needed.
#pragma once

#include <cstdint>

#include "qx/core/geometry.h"

// Flags of popup_rect_place.
constexpr uint32_t popup_place_swap = 0x1;           // the other side first (above / left)
constexpr uint32_t popup_place_beside = 0x4;         // right or left of the anchor, not below/above
constexpr uint32_t popup_place_clamp_x = 0x8;        // left and right edges clamped into the bounds
constexpr uint32_t popup_place_clamp_y = 0x10;       // top and bottom edges clamped into the bounds
constexpr uint32_t popup_place_right_aligned = 0x20; // below/above: right edge on the anchor's
constexpr uint32_t popup_place_centred = 0x40;       // below/above: centred on the anchor

void popup_rect_place(Rect& out, const Rect& bounds, const Rect& anchor, const Size& size,
                      uint32_t flags);
