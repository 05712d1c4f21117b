// TextControl: a block of read-only text (control kind 8): a multi-line
// editbox shown as a display, without caret, scroll bars or focus,
// transparent, sized to its text; heading and right-aligned label styles,
// text from bytes with a byte-order mark, scrolling keys, and Space or a
// click telling the window. Main thread only.
#pragma once

#include <cstdint>

#include "qx/stdcontrols/editbox.h"

// TextControl::text_flags.
constexpr uint32_t text_control_one_line = 0x1;    // the preferred height is one line
constexpr uint32_t text_control_text_hits = 0x2;   // only the laid-out text answers hit tests

constexpr int32_t text_control_class_code = 1;     // variety_get of a text control

class TextControl : public EditboxControl {
 public:
  TextControl();

  // ---- Control and editbox operations ----
  int height_preferred_get(int available_width) override;
  int width_preferred_get() override;
  bool key_down(int key, int modifiers) override;
  bool mouse_left_click(int x, int y, int keys) override;
  bool point_hit(int x, int y) override;
  int32_t variety_get() override { return text_control_class_code; }
  // A text control keeps single spacing whatever the settings say.
  void line_spacing_update() override;

  // ---- own operations ----
  // True: height is the preferred height at the width (a derived class
  // measuring itself).
  virtual bool height_query(int width, int& height) { return false; }
  // Sees (and may change) the measured preferred height.
  virtual void height_query_done(int width, int& height) {}

  // Font 1.12 times larger, centred, with heading margins.
  void heading_style_set();
  // Right-aligned text.
  void label_set(const char* text);
  // Text from bytes that may start with a UTF-16 (either order) or UTF-8
  // byte-order mark; without one the bytes are 8-bit text.
  void text_with_bom_set(const String& bytes);

  uint32_t text_flags = 0;

 private:
  bool keys_display(int key, uint32_t mods);
  bool scroll_key(int key, uint32_t mods);
};

// Makes a new text control (the factory's row for control kind 8).
Control* text_control_make();
