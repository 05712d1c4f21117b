// The start page's big buttons: a button whose caption takes its own
// colours and whose Up and Down arrows step the keyboard focus through the
// window's controls.
//
// Colours: with the focus-colour flag set (a page without a background
// picture of its own) the caption is the skin's window-text/highlight
// colour while the framework's focus colours are in use, else the control's
// default text colour; with the flag clear (a dark background picture) it
// is yellow while the button has the keyboard focus, else white.
#pragma once

#include <windows.h>

#include "qx/controls/button.h"
#include "qx/window/color.h"

// The skin colour of focused captions ("window text/highlight").
constexpr int start_focus_color_element = 87;
// The captions on a dark page: focused, and otherwise.
constexpr uint32_t start_caption_focused_rgb = RGB(255, 255, 0);
constexpr uint32_t start_caption_plain_rgb = RGB(255, 255, 255);

class StartButtonControl : public ButtonControl {
 public:
  void text_color_get(Color& out) override;
  // Up and Down without a modifier move the focus to the previous or the
  // next focusable control of the window (both handled); every other key
  // goes to the button.
  bool key_down(int key, int modifiers) override;

  bool focus_colors = false;
};

// The skin's window-text/highlight colour (yellow when the skin has none).
Color start_focus_color();
