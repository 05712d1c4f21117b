// ColorChooserControl: one colour shown as a filled swatch with a small
// drop-down button at its right end. A click, the space bar, the Down key or
// the menu opens the colour picker over it (ChooserHooks::color_picker_run);
// the context menu copies and pastes the colour as text and undoes recent
// changes (at most ten, no repeats).
//
// Invariant: color is always below 0x1000000 (0x00BBGGRR, red in the low
// byte); a value with any bit of its top byte set is stored as black.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/throng.h"
#include "qx/controls/button.h"
#include "qx/controls/control.h"

// Flags of color_set.
constexpr uint32_t color_set_no_history = 0x1;
constexpr uint32_t color_set_no_refresh = 0x2;

// How the control's value is expressed (value_format).
enum ColorValueFormat : int32_t {
  color_value_integer = 0,
  color_value_hex = 1,  // "RRGGBB"
  color_value_rgb = 2,  // "r,g,b"
};

// Commands.
constexpr int color_command_paste = 11089;
constexpr int color_command_undo = 11222;
constexpr int color_command_choose = 11298;
constexpr int color_command_copy = 11452;

constexpr int color_history_max = 10;
constexpr int color_button_glyph = 31;
constexpr float color_button_glyph_scale = 0.9f;
// The button's share of the fixed width, in inches.
constexpr double color_button_inches = 0.3;
// How much darker the swatch is while disabled (HSL lightness).
constexpr double color_disabled_darken = -0.15;

class ColorChooserControl : public Control {
 public:
  ColorChooserControl();
  // The button is a subcontrol linked to this control: no copies.
  ColorChooserControl(const ColorChooserControl&) = delete;
  ColorChooserControl& operator=(const ColorChooserControl&) = delete;
  ~ColorChooserControl() override;

  // ---- Control operations ----
  void value_get(Var& out) override;
  bool value_is_default() override;
  bool value_set(const Var& value) override;
  int width_preferred_get() override { return width_fixed_get(); }
  void client_rect_calc() override;
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  bool menu_command(int command) override;
  void draw(Canvas& canvas) override;
  bool state_load(SettingsStore& store) override;
  void activate() override { choose(); }
  void window_set_children() override;
  bool key_down(int key, int modifiers) override;
  bool mouse_left_click(int x, int y, int keys) override;
  void subcontrols_register() override;
  bool button_pressed(Control* pressed) override;

  // ---- own operations ----
  // Posts the command (when above 0), tells the window the control changed
  // and repaints it.
  virtual bool refresh();
  // The preferred height plus 0.3 inch of the window (the control's fixed
  // width).
  int width_fixed_get();
  // flags: color_set_*. Answers refresh's result, or false without one.
  bool color_set(uint32_t value, uint32_t flags);
  // Opens the picker; true when a colour was taken.
  bool choose();
  // Exchanges the two controls' colours (each recorded and refreshed).
  void swap_with(ColorChooserControl& other);
  bool copy();
  bool paste();
  // Sets the last colour of the history again; false when there is none.
  bool undo();
  // Puts the current colour in front of the history (moved there when it is
  // in it already), at most color_history_max entries.
  void history_record();

  // ---- fields ----
  uint32_t color = 0;
  Rect swatch_rect{0, 0, 0, 0};
  int32_t command = 0;
  Throng<uint32_t> history;
  int32_t value_format = color_value_integer;
  // True while the picker opened from this control runs.
  bool picker_open = false;
  ButtonControl button;
};

// A colour from the text of value_format hex: up to six hex digits, two for
// each of red, green and blue, or three digits one each (times 17); black
// when there is no digit. The 0x00BBGGRR value.
uint32_t color_chooser_parse_hex(const String& text);
// "r,g,b" decimal, each up to 255; black when a component is missing or
// beyond 255.
uint32_t color_chooser_parse_rgb(const String& text);
