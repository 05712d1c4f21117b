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

#include "qx/containers/list.h"
#include "qx/containers/throng.h"
#include "qx/containers/owned_ptr.h"
#include "qx/controls/arrange_rows.h"
#include "qx/controls/control.h"
#include "qx/controls/scrollbar.h"
#include "qx/window/window_base.h"

class Picture;
class RadioControl;

// Window state bits the hosting code reads (WindowBase::state).
constexpr uint64_t form_state_no_focus_take = 0x4000;
constexpr uint64_t form_state_no_set_focus = 0x10000;

// The period of the control tick timer (timer_control_ticks).
constexpr uint32_t control_tick_period_ms = 75;

// Runs every listed control's tick; the handler of timer_control_ticks
// (installed by form_window_handlers_install).
void form_window_tick_timer(WindowBase* window);
// Enters the form window's timer handler in the window system's table.
void form_window_handlers_install();
// Fills the tables through which buttons and scroll bars reach their window
// (form_window_buttons.cpp); part of form_window_handlers_install.
void controls_window_hooks_install();

// Binds a keystroke (key, modifier bits) to a command of the control.
void control_accelerator_add(Control* control, int key, int modifiers, int command);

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
  // Takes the focus from a control being disabled.
  void control_focus_drop(Control* control);

  // ---- focus (form_window_focus.cpp) ----
  // Gives the control the window's focus; a request that re-enters for the
  // same control is refused.
  bool focus_to(Control* control, bool notify);
  bool focus_control_set(Control* control, bool notify);
  // Tab order: forward or backward over the focusable tab stops.
  void focus_cycle(bool forward);
  void focus_restore();
  // Native window, enabled and visible.
  bool is_interactive() const;
  void popups_cancel_all();
  void hot_clear_all();
  bool focus_take() override;
  bool focus_move(bool gained, HWND other) override;
  void focus_clear() override;
  void activate_if_top() override;
  virtual bool control_focus(Control* control) { return control ? control->focus_set(true) : false; }
  virtual void control_focus_changing(Control* control, bool gaining) {}
  virtual void control_focus_changed(Control* control, bool gaining) {}

  // ---- mouse routing (form_window_mouse.cpp) ----
  // A logical point in the control's space: scaled, or unscaled client
  // space for a view-fixed control.
  void control_point(const Control* control, Point& p) const;
  bool mouse_button_dispatch(int x, int y, int flags);
  bool mouse_button_to_control(Control* control, const Point& p, int flags);
  bool mouse_move_to_controls(int x, int y, int flags);
  void mouse_leave_all();
  bool cursor_update_at(int x, int y);
  bool on_mouse_button(int button, int kind, const Point& p, int flags) override;
  bool on_mouse_move_hook(const Point& p, int flags) override;
  void on_mouse_move(const Point& p, int flags) override;
  void on_mouse_leave() override;
  bool on_mouse_wheel(const Point& screen_point, double steps, int flags) override;
  bool on_mouse_hwheel(const Point& screen_point, double steps, int flags) override;
  virtual bool left_down_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool left_up_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool left_click_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool left_double_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool middle_down_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool middle_up_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool middle_click_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool middle_double_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool right_down_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool right_up_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool right_click_hook(Control* control, int x, int y, int flags) { return false; }
  virtual bool right_double_hook(Control* control, int x, int y, int flags) { return false; }

  // ---- keys (form_window_keys.cpp) ----
  bool key_first(int key, int flags) override;
  bool key_to_control(Control* target, int key, int modifiers);
  // A letter under the mnemonic modifiers, upper-cased, offered to every
  // control's hotkey_handle in list order.
  bool mnemonic_key(int key, int flags);
  // Ctrl+Tab: the next or previous folder or page; false without one.
  bool page_step(bool backward);
  virtual bool control_key_hook(Control* control, int key, int modifiers) { return false; }
  // Clicks the default button when it is visible and enabled; false when
  // there is none (form_window_buttons.cpp).
  virtual bool default_button_press();
  // Opens the debug window; nothing until it comes.
  virtual void debug_window_open() {}

  // ---- radio groups (form_window_radios.cpp) ----
  // Checks and focuses the next (or previous) visible, enabled radio of the
  // radio's group, wrapping around.
  void radio_step(RadioControl* radio, bool forward);
  RadioControl* radio_checked_find(int group) const;
  // The checked radio's id; INT_MIN when none of the group is checked.
  int radio_checked_value(int group) const;
  RadioControl* radio_check_by_value(int id, int group, int check_flags);

  // ---- the running command and the control hooks (form_window_command.cpp) ----
  // The re-entry lock of commands: false while another command runs.
  bool command_begin(int command, uint32_t command_flags);
  void command_end(int command);
  // After command_end returned the lock to idle.
  virtual void command_ended(int command) {}
  // Asked first with every command a control runs; true takes it.
  virtual bool command_hook(Control* control, int command) { return false; }
  // Before a control's context menu is built (true: no menu) and after.
  virtual bool context_menu_begin_hook(Control* control, Menu& menu, int x, int y) { return false; }
  virtual void context_menu_end_hook(Control* control, Menu& menu) {}
  // Opens the help file at the topic for a control.
  virtual bool control_help_open(Control* control, const String& file, const String& topic);

  // ---- ticks and capture (form_window_ticks.cpp) ----
  void tick_add(Control* control);
  // Removes a control from the tick list; false when it was not there.
  bool tick_remove(Control* control);
  void tick_timer_start();
  void tick_timer_stop();
  void tick_all();
  // Restarts the ticks when the window is restored.
  void on_size_hook() override;
  void control_capture_set(Control* control);
  void control_capture_release();

  // ---- buttons and scroll bars (form_window_buttons.cpp) ----
  // The first control in the list with the default-button state; null when
  // none.
  Control* default_button_find() const;
  // A press reached the window; true ends it.
  virtual bool button_pressed_hook(Control* button) { return false; }
  // One of the two frame bars, or another scroll bar, changed its value.
  virtual void scrollbar_scrolled(bool horizontal, int amount) {}
  virtual void control_scrolled(Control* control, int amount) {}
  // The frame bar, made and attached on first use.
  ScrollbarControl* frame_bar_get(bool horizontal);
  // The bar's thickness: its current size, or the system metric; 0 without it.
  int hscroll_height(bool current) const;
  int vscroll_width(bool current) const;
  // Places the frame bars along the bottom and the right of the content.
  void content_rect_adjust(Rect& rect) override;

  // ---- arrangement (form_window_arrange.cpp) ----
  int controls_arrange_rows(uint32_t flags, const ArrangeEntry* entries, const Rect& area);
  int controls_arrange_rows_list(uint32_t flags, ArrangeList& list, const Rect& area);
  // Arranges the window's own controls in its control area below the banner,
  // then grows (arrange_window_grow) or fits (arrange_window_fit) the window.
  int controls_arrange(uint32_t flags, const ArrangeEntry* entries);
  int controls_arrange_list(uint32_t flags, ArrangeList& list);
  // (control, flags) pairs up to a null control.
  int controls_arrange_va(uint32_t flags, Control* control, ...);
  void buttons_align(int justification, const Rect& area, const Throng<Control*>& buttons);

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
  // The captured controls of the enclosing captures, innermost last.
  List<Control*> capture_stack;
  int32_t running_command = command_not_running;
  // The control that sent the last command (not owned).
  Control* command_source = nullptr;
  uint32_t running_command_flags = 0;
  // Set at construction; some dialogs clear it.
  uint8_t construction_flag = 1;
  // How the window discards its controls: non-zero detaches them, zero only
  // takes them off screen.
  uint8_t release_mode = 0;
  uint8_t height_fit_running = 0;
  // The frame bars: owned, made on demand.
  OwnedPtr<ScrollbarControl> hscrollbar;
  OwnedPtr<ScrollbarControl> vscrollbar;
  // The banner the arrangement places above the controls (borrowed), and
  // where it went.
  Picture* banner_picture = nullptr;
  Rect banner_rect{0, 0, -1, -1};
};
