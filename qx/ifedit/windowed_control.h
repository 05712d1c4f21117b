// WindowedControl: a control that is also a real child window covering the
// control's place in its owner's layout (control kind 14).
//
// The control part takes a place among the owner's controls and draws
// nothing of its own; the window part is a FormWindow (it may host controls
// of its own) created as a child of the control's window on the control's
// first show, moved onto the control's rectangle at every layout, shown and
// hidden with the control and closed when the control is hidden or the
// object goes. The window class is registered on first show.
//
// Invariants: the child window exists only while the control is shown in a
// window that has a handle; `release_running` is set only inside
// child_close, which is the one way the object closes its own window (a
// subclass may refuse every other close). The destructor closes the window
// before either part goes, so no message reaches a destroyed object.
// Main thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/controls/control.h"
#include "qx/controls/form_window.h"

constexpr const char* windowed_control_class = "Quillox Windowed Control";
// The framework creation style of the child window unless a subclass sets
// another (a plain child window).
constexpr uint32_t windowed_control_style = creation_child;

class WindowedControl : public Control, public FormWindow {
 public:
  WindowedControl();
  WindowedControl(const WindowedControl&) = delete;
  WindowedControl& operator=(const WindowedControl&) = delete;
  ~WindowedControl() override;

  // The window part's handle and owner window (the control part's own
  // names stay reachable as Control::).
  using FormWindow::hwnd;
  using FormWindow::owner;

  // Registers the window class (nothing when it exists): the shared window
  // procedure under class_name.
  virtual void window_class_ensure();
  // The window part's height when nothing else sets one.
  virtual int window_height_computed();
  // Closes the child window (allowed even when the window refuses other
  // closes); nothing without one.
  void child_close();
  // The control's rectangle in the owner's client pixels.
  Rect child_place() const;

  // ---- control operations ----
  void show_after(bool showing) override;
  void client_rect_calc() override;
  int height_preferred_get(int available_width) override;
  void hide_after(bool hiding) override;
  void paint_region_add(HRGN region) override;
  void opaque_region_add(HRGN region) override;
  void draw(Canvas& canvas) override {}

  // ---- window operations ----
  bool close_refused() override;

  // ---- fields ----
  uint32_t window_style_flags = windowed_control_style;
  bool window_created = false;
  // The window part's own preferred height; INT_MIN (0x80000000): unset.
  int32_t window_preferred_height = INT_MIN;
  bool release_running = false;
  // A subclass sets this to refuse closes that child_close does not make.
  bool closes_only_by_release = false;

 private:
  void region_of_child_add(HRGN region);
};
