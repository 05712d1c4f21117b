// FormWindow: the framework window that hosts controls.
//
// It keeps its controls in one doubly linked list (the controls' own
// window_next / window_prev links), which is their tab, hit-test and paint
// order, and offers the walks over that list. This module holds what a
// control needs of its window: construction, the list, the window's reaction
// to a newly attached control, marking every control's metrics stale, and
// the references (focus, capture, tick list) that a control leaving the
// window must clear.
//
// Invariant: a control is in the list exactly while its `window` is this
// window; the focus control, when set, is in the list.
#pragma once

#include <cstdint>

#include "qx/containers/throng.h"
#include "qx/controls/control.h"
#include "qx/window/window_base.h"

class FormWindow : public WindowBase {
 public:
  FormWindow();
  ~FormWindow() override;

  // Every control pointer null, no command running, the mnemonic modifiers
  // Ctrl (the constructor's last step).
  void fields_init();

  // ---- the control list ----
  void control_link(Control* control);
  void control_unlink(Control* control);
  bool control_is_hosted(const Control* control) const;
  // Takes every control off screen and out of the window.
  void controls_detach();
  void controls_metrics_invalidate();
  void controls_font_update();
  void controls_restyle();

  // Walks: each first stores the start in the caller's cursor, each next
  // advances it; null at the end.
  Control* control_first(Control*& cursor) const;
  Control* control_next(Control*& cursor) const;
  Control* visible_control_first(Control*& cursor) const;
  Control* visible_control_next(Control*& cursor) const;
  Control* enabled_control_first(Control*& cursor) const;
  Control* enabled_control_next(Control*& cursor) const;
  Control* shown_control_first(Control*& cursor) const;
  Control* shown_control_next(Control*& cursor) const;
  Control* button_first(Control*& cursor) const;
  Control* button_next(Control*& cursor) const;
  Control* editbox_first(Control*& cursor) const;
  Control* editbox_next(Control*& cursor) const;
  Control* radio_first(Control*& cursor) const;
  Control* radio_next(Control*& cursor) const;
  Control* tree_first(Control*& cursor) const;
  Control* tree_next(Control*& cursor) const;

  // ---- the window's side of a control ----
  // A control was attached: by default it updates its font.
  virtual void control_attached(Control* control);
  // Takes the focus off the focus control.
  void control_focus_clear(bool notify);
  // Removes a control from the tick list; false when it was not there.
  bool tick_remove(Control* control);

  // ---- fields ----
  Control* controls_head = nullptr;
  Control* controls_tail = nullptr;
  Control* focus_control = nullptr;
  Control* captured_control = nullptr;
  Control* remembered_focus_control = nullptr;
  Control* unclipped_control = nullptr;
  Control* initial_focus_control = nullptr;
  int32_t mnemonic_modifiers = 2;
  Throng<Control*> tick_controls;
  int32_t running_command = command_not_running;
  uint32_t running_command_flags = 0;
  // Set at construction; some dialogs clear it.
  uint8_t construction_flag = 1;
  // How the window discards its controls: non-zero detaches them, zero only
  // takes them off screen.
  uint8_t release_mode = 0;
  uint8_t height_fit_running = 0;
};
