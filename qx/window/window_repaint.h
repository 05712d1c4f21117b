// Names of the repaint and layout services of WindowBase (declared in
// window_base.h): the command numbers they post and run, the window shape
// kinds that choose a window region, and the corner size of rounded frames.
#pragma once

#include <cstdint>

// The posted command that runs a pending layout.
constexpr int command_relayout = 11112;
// The first command of the command-text list (the recent-file entries).
constexpr int command_recent_first = 11023;

// WindowBase::shape_kind.
enum WindowShapeKind : int32_t {
  shape_unknown = 0,
  shape_system_frame = 1,
  shape_borderless = 2,
  shape_own_frame = 3,  // rounded corners, a plain rectangle when maximised
  shape_region = 4,     // the window's own region (region_get)
};

// The corner size of rounded window frames: a quarter of the screen's
// horizontal DPI.
int window_corner_size();
