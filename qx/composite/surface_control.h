// SurfaceControl: an area painted with a skin Surface inside the control's
// border (black-outlined with the BlackControlEdge setting). Its preferred
// height is a fixed height, or the control's normal one, times a factor; a
// click asks the window's control-command hook with 11240.
// Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/controls/plain_control.h"
#include "qx/window/surface.h"

// fixed_height: none.
constexpr int32_t surface_no_fixed_height = INT_MIN;
// The command a click asks the window about.
constexpr int surface_click_command = 11240;

class SurfaceControl : public PlainControl {
 public:
  SurfaceControl();

  // Invalidates the control.
  virtual void refresh();
  // Copies the whole surface (colours, types, picture and file name) and
  // invalidates.
  void surface_set(const Surface& source);

  int height_preferred_get(int available_width) override;
  void draw(Canvas& canvas) override;
  bool mouse_left_click(int x, int y, int keys) override;

  Surface surface;
  int32_t fixed_height = surface_no_fixed_height;
  double height_factor = 1.0;
};
