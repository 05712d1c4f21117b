// SliderControl: a divider the user drags, holding a fraction (0.05 to 0.95
// by default) by which the row arrangement splits a row's width (vertical
// line) or the heights of the rows around it (horizontal line). A double
// click runs a command. Sliders take part in the row arrangement through
// its hooks, installed by the first slider made.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/divider.h"

// A test seam (the program leaves it empty): stand-ins for the window's
// side of a slider: a filled entry is
// called instead of the window's slider_moved / slider_double_click_hook
// (by default the window marks every control's metrics stale and lays
// itself out at once).
struct SliderWindowHooks {
  void (*slider_moved)(FormWindow* window, Control* slider) = nullptr;
  bool (*slider_double_click_hook)(FormWindow* window, Control* slider, int x, int y, int flags) = nullptr;
};
extern SliderWindowHooks slider_window_hooks;

// Test seam: the pointer position in screen coordinates (null restores the
// system's).
using PointerFunction = Point (*)();
PointerFunction slider_pointer_function_set(PointerFunction function);

// Fills the row arrangement's hooks for sliders (done by every slider's
// constructor; repeating it changes nothing).
void slider_arrange_hooks_install();

constexpr int32_t element_splitter = 77;
constexpr double slider_min_step = 0.005;

class SliderControl : public DividerControl {
 public:
  SliderControl();

  void orientation_set(bool is_vertical);
  int drag_length_units_set(double units);
  // Clamps and stores the fraction; a change re-arranges the window.
  void value_set(double fraction);

  bool value_is_default() override { return value == default_value.to_double(); }
  bool value_reset(int unused) override;
  void debug_info_append(String& out) override;
  void tick() override;
  // Writes or (by the store's direction) reads the fraction under the
  // control's name.
  bool state_save(SettingsStore& store) override;
  bool mouse_left_down(int x, int y, int keys) override;
  bool mouse_left_double(int x, int y, int keys) override;

  int32_t drag_length = 100;
  int32_t press_x = 0;
  int32_t press_y = 0;
  double drag_start = 0.5;
  double value = 0.5;
  double minimum = 0.05;
  double maximum = 0.95;
  int32_t command_double = command_not_running;

 private:
  void drag_end();
};
