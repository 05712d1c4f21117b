// The box an error at a control is shown in. It lives with the standard
// controls (it holds a text box and an edit box); their start-up fills this
// table. Without it the error goes to the window system's error box.
// Main thread only.
#pragma once

#include <cstdint>

class Control;
class Picture;
class String;
class WindowBase;

// Styles of the error box: error icon and sound, the first button default,
// Escape closes; narrow: also the narrow width class.
constexpr uint32_t control_error_style = 0x801014;
constexpr uint32_t control_error_style_narrow = 0x801014 | 0x200000;
// A message shorter than this without detail goes to the narrow box.
constexpr int control_error_narrow_limit = 500;

struct ControlErrorBoxHooks {
  // Runs the box bound to the control: the title, the message, the detail
  // in its edit box, the picture as its window icon, the style, the owner.
  int (*run)(WindowBase* owner, Control* control, const String& title_w, const String& message_w,
             const String& detail_w, Picture* picture, uint32_t style) = nullptr;
};
extern ControlErrorBoxHooks control_error_box_hooks;
