// RichEditControl: a control showing formatted (RTF) text in the system's
// rich-edit child window, whose links open through the shell when clicked.
// The native window exists only while the control is shown; the control
// keeps its place, visibility and margins in step and paints white while
// it has none.
// Main thread only.
#pragma once

#include <windows.h>

#include "qx/controls/control.h"

constexpr double rich_edit_preferred_height = 4.5;  // layout units
constexpr float rich_edit_margin = 0.3f;            // layout units, left and right

class RichEditControl : public Control {
 public:
  RichEditControl();
  RichEditControl(const RichEditControl&) = delete;
  RichEditControl& operator=(const RichEditControl&) = delete;
  ~RichEditControl() override;

  HWND native_window_get() override { return native; }
  int height_preferred_get(int available_width) override;
  void show_after(bool showing) override;
  void client_rect_calc() override;
  void hide_after(bool hiding) override;
  void draw(Canvas& canvas) override;
  void window_notify() override;
  // Opens a clicked link; never reports the notification handled.
  bool native_notify(ControlArg code, ControlArg header, ControlArg id) override;
  void paint_region_add(HRGN region) override;
  // Loads 8-bit RTF text; false without a native window.
  bool text_set(const char* text) override;

  // Creates and sets up the native window; true when it exists.
  bool window_create();
  void native_destroy();
  // The two margins in pixels of the control's window.
  void margins_apply();

  HWND native = nullptr;
  bool editable = false;  // false: the window is read-only
  double preferred_height = rich_edit_preferred_height;
  float margin_left = rich_edit_margin;
  float margin_right = rich_edit_margin;
};
