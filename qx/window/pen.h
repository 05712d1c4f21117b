// Pen: the holder of one GDI pen and its width in device units (0 = a
// cosmetic one-pixel pen), with the framework's ways of making one: solid,
// by style, with a user dash pattern, the animated marching-ants outline and
// the dotted border of a focused control.
//
// Also the dash table (eight phases of one dash 4 / gap 4 pattern, each
// shifted by one unit, scaled by a unit that follows the control font size)
// and the process-wide marching-ants state (phase 0-7 and the tick of the
// last step).
//
// Invariants: a holder deletes what it held before it makes a new pen and
// when it is destroyed. A colour above 0xFFFFFF empties the holder and
// answers null without a warning; any other creation failure raises the
// one-time low-resources warning (except the invalid-parameter failure of
// user_style_create, which stays silent). Main thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/window/color.h"

struct PenSpec {
  int32_t style = PS_SOLID;  // PS_* with end-cap and join bits
  Color color;
  int32_t width = 0;
};

class Pen {
 public:
  HPEN handle = nullptr;
  int32_t width = 0;

  Pen() = default;
  ~Pen() { release(); }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

  HPEN solid_create(Color color, int width);
  HPEN create(const PenSpec& spec);
  HPEN create(int style, Color color, int width);
  // style -1: PS_USERSTYLE (cosmetic) for width <= 0, else geometric with
  // flat ends.
  HPEN user_style_create(Color color, const DWORD* entries, int count, int width, int style = -1);
  // The animated dotted outline; steps the marching-ants phase when due.
  HPEN marching_create(Color color, int width);
  // The outline of a focused or selected control of the given border width.
  HPEN border_create(Color color, int border_pixels);
  // Copies a pen's LOGPEN (the holder starts empty). A null pen gives an
  // empty holder (true); a failed creation warns and answers false.
  bool copy_from(HPEN pen);
  bool copy_from(const Pen& other);
  void release();
};

// Entries per dash phase and the number of phases.
constexpr int dash_entry_count = 4;
constexpr int dash_phase_count = 8;
// The dash table scaled for a pen width: dash_phase_count rows of
// dash_entry_count entries. Rebuilt only when the dash unit changes.
const DWORD* dash_pattern_get(int width);
// (control font pixels x 0.047 + width x 0.25) in single precision, truncated.
int dash_unit_get(int width);

// Marching ants: the current phase, the tick of the last step, whether the
// next Pen::marching_create will step (more than 149 ms since the last), and
// the reset to phase 0 at a load tick (program start; tests).
int marching_ants_phase();
uint32_t marching_ants_last_step();
bool pen_dash_phase_due();
void marching_ants_reset(uint32_t load_tick);
