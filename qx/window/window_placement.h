// WindowPlacement: how a window is placed on its next show.
//
// Kinds: 0 none, 1 size in pixels, 2 fractions of the screen, 3 size at a
// top-left corner, 4 rectangle, 5 saved position text, 6 size in character
// units. Each setter sets the kind and its own fields; the others stay.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/core/geometry.h"
#include "qx/core/string.h"

class WindowBase;

class WindowPlacement {
 public:
  enum Kind : int32_t {
    kind_none = 0,
    kind_pixels = 1,
    kind_fractions = 2,
    kind_corner = 3,
    kind_rect = 4,
    kind_saved_text = 5,
    kind_chars = 6,
  };

  WindowPlacement() { reset(); }

  int32_t kind = kind_none;
  Rect rect;
  Size size;
  double fraction_x = 0.0;
  double fraction_y = 0.0;
  String saved_text;
  Size maximum{INT_MAX, INT_MAX};
  bool maximize = false;
  uint8_t relative_flags = 0;

  // Kind 0, no maximum, no maximise, half the screen in each direction.
  void reset();
  void fractions_set(double fx, double fy) {
    kind = kind_fractions;
    fraction_x = fx;
    fraction_y = fy;
  }
  void fraction_set(double f) { fractions_set(f, f); }
  void pixels_set(const Size& s) {
    kind = kind_pixels;
    size = s;
  }
  void rect_set(const Rect& r) {
    kind = kind_rect;
    rect = r;
  }
  // False (nothing changed) for an empty text.
  bool saved_text_set(const String& text);
  void chars_set(double w, double h) {
    kind = kind_chars;
    fraction_x = w;
    fraction_y = h;
  }
  // Kind 1 from a client size plus the window's frame widths.
  void client_size_set(const Size& client, WindowBase& window);

  // Places the window: a saved text through position_apply (falling back
  // to 104 x 24 character units), else the computed rectangle; then
  // arranges, centres or places next to the owner, and maximises silently
  // with the maximize flag.
  void apply(WindowBase& window);
  // The screen rectangle of the placement for the window, inside the work
  // area of its monitor.
  Rect rect_compute(WindowBase& window);
};
