// BusySpinner: ten coloured dots chasing each other along a figure-eight,
// drawn over a window while a short blocking task runs. It is one of the
// window's animations: the window's animation timer repaints its square
// every 50 ms and the paint draws the next frame. Made without a window it
// only initialises (start can follow).
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/geometry.h"
#include "qx/window/animation.h"

class Canvas;

constexpr int busy_spinner_dots = 10;
// The dots' colours, first to last (0x00BBGGRR).
constexpr uint32_t busy_spinner_colors[busy_spinner_dots] = {0x0808F8, 0x0895F8, 0x08F8CD, 0x08F841, 0x5DF808,
                                                             0xEAF808, 0xF87908, 0xF80825, 0xF808B1, 0xB108F8};
constexpr double busy_spinner_square_units = 8.0;
constexpr uint32_t busy_spinner_period_ms = 50;
// Turns per millisecond (one turn every two seconds).
constexpr double busy_spinner_turn_rate = 0.0005;
constexpr double busy_spinner_dot_share = 0.09;   // the first dot's diameter / the square's side
constexpr double busy_spinner_dot_shrink = 0.9;   // each dot against the one before
constexpr double busy_spinner_dot_lag = 0.05;     // turns between neighbouring dots

class BusySpinner : public Animation {
 public:
  explicit BusySpinner(WindowBase* on = nullptr);

  // The square centred in the window's content rectangle, 50 ms frames,
  // running on the window.
  void start(WindowBase* on);
  // One frame in the rectangle after elapsed milliseconds.
  void draw(Canvas& canvas, int left, int top, int right, int bottom, uint32_t elapsed_ms);
  // The paint's step: the frame on the paint's canvas.
  void step(const Rect& r, uint32_t elapsed_ms) override;

  // Where dot k is drawn in the rectangle at the current phase, and its
  // diameter.
  Point dot_center(const Rect& r, int k) const;
  double dot_diameter(const Rect& r, int k) const;

  float phase = 0;  // accumulated turns
};
