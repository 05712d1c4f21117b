// BoxTextControl: the read-only, multi-line text of the framework's boxes
// and text windows: a text control that shows its text wrapped and
// measures its natural width and its height at a given width from its
// laid-out text.
// Main thread only.
#pragma once

#include "qx/stdcontrols/text_control.h"

class BoxTextControl : public TextControl {
 public:
  BoxTextControl();

  // The height of the text laid out at the width (margins and padding
  // included).
  int height_preferred_get(int available_width) override;
  // The widest line of the unwrapped text, margins and padding included.
  int width_preferred_get() override;
  // The laid-out height of the text alone at the width.
  int text_height_at(int available_width);
  // The number of lines at the width.
  int line_count_at(int available_width);
  // Sets the text: UTF-16 when `wide`, else 8-bit.
  void text_put(const String& text, bool wide);

  // The least size of the text area: average character widths of the
  // window's control font and lines (0: as the text needs).
  double area_width = 0.0;
  double area_height = 0.0;
};
