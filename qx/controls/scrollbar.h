// ScrollbarControl: an integer value within a range, shown as a track with a
// thumb between two arrow buttons, horizontal or vertical. It asks its owner
// before a line or page move (`scroll_query`) and tells the owner
// (`scroll_notify`) and the window after its value changed. With steps set it
// is a stepped slider. It never takes the keyboard focus by itself.
//
// Invariant: minimum <= maximum; page_size is -1 or within [1, range].
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/control.h"
#include "qx/controls/key_modifiers.h"

enum ScrollFlag : uint32_t {
  scroll_stepped = 0x1,
  scroll_track_jumps = 0x2,
  scroll_thumb_highlighted = 0x4,
  scroll_horizontal = 0x8,
  scroll_press_fresh = 0x10,
  scroll_half_arrows = 0x20,
  scroll_no_arrows = 0x40,
  scroll_wheel_reversed = 0x80,
};

// The owner's query codes and the parts of a bar.
enum ScrollCode : int {
  scroll_none = 0,
  scroll_thumb = 1,
  scroll_line_back = 2,
  scroll_line_forward = 3,
  scroll_page_back = 4,
  scroll_page_forward = 5,
  scroll_pages_back = 6,
  scroll_pages_forward = 7,
  scroll_to_minimum = 8,
  scroll_to_maximum = 9,
  scroll_wheel_back = 12,
  scroll_wheel_forward = 13,
};

// Command posted to the window when a press ends.
constexpr int command_scroll_press_ended = 11512;
constexpr int scroll_repeat_delay_ms = 200;
constexpr int scroll_blink_ms = 400;
constexpr int element_scroll_fg = 49;

class ScrollbarControl;

// The window's side of a change: whether the bar is one of the window's two
// frame bars, and the two notifications. A plug point the program fills:
// controls_window_hooks_install (run by form_window_handlers_install) puts
// the form window's own in; tests may replace control_scrolled.
struct ScrollbarWindowHooks {
  // 0 not a frame bar, 1 the horizontal one, 2 the vertical one.
  int (*frame_bar_kind)(FormWindow* window, ScrollbarControl* bar) = nullptr;
  void (*scrollbar_scrolled)(FormWindow* window, bool horizontal, int amount) = nullptr;
  void (*control_scrolled)(FormWindow* window, Control* control, int amount) = nullptr;
};
extern ScrollbarWindowHooks scrollbar_window_hooks;

class ScrollbarControl : public Control {
 public:
  ScrollbarControl();

  // ---- values ----
  int range() const { return maximum - minimum + 1; }
  int effective_maximum() const { return page_size < 0 ? maximum : maximum - page_size + 1; }
  bool is_scrollable() const;
  int clamped(int v) const;
  bool value_set(int v, bool notify);
  void clamp_value() { value = clamped(value); }
  void range_set(int new_minimum, int new_maximum);
  void configure(int new_minimum, int new_maximum, int new_page_size, int new_value);
  void page_size_set(int size, bool recompute);
  void page_step_get();
  void steps_set(int n);
  void vertical_set(bool vertical);
  void value_keep_within(int low, int high);
  int step_of(int v) const;
  int value_of_step(int step) const;
  void step_move(int delta);

  // ---- actions and notifications ----
  bool scroll_query_send(int code);
  void scroll_notify_send();
  void line_back();
  void line_forward();
  void page_back();
  void page_forward();
  void pages_back();
  void pages_forward();
  void part_action(int code);

  // ---- geometry ----
  int thickness_get();
  void thumb_geometry(const Rect& track, int& offset, int& length);
  int value_at_point(int x, int y);
  int part_at(const Point& p, int modifiers);
  void point_jump(int x, int y) { value_set(value_at_point(x, y), true); }
  bool is_vertical() const { return !(scroll_flags & scroll_horizontal); }

  // ---- operations ----
  void value_get(Var& out) override;
  bool value_is_default() override;
  bool value_set(const Var& v) override;
  int height_preferred_get(int available_width) override { return thickness_get(); }
  int width_maximum_get() override;
  int width_preferred_get() override;
  void client_rect_calc() override;
  bool key_down(int key, int modifiers) override;
  bool wheel(int x, int y, double delta) override;
  bool hwheel(int x, int y, double delta, int keys) override;
  void entries_clear() override;
  void debug_info_append(String& out) override;
  bool mouse_left_down(int x, int y, int keys) override;
  bool mouse_left_up(int x, int y, int keys) override;
  bool mouse_move(int x, int y, int keys) override;
  void tick() override;
  void focus_changed(bool gained) override;

  // ---- drawing and cursor (scrollbar_draw.cpp) ----
  void draw(Canvas& canvas) override;
  bool cursor_update(const Point& p) override;
  Rect thumb_rect_get();
  // The outline of a stepped track: notches on both long edges, the middle
  // one of an odd count twice as deep.
  void notch_points(Throng<Point>& points);

  void press_end();
  void hot_set(int8_t value) override;
  // 0 cold to 1 hot; ends a finished fade.
  double hover_factor();

  // ---- fields ----
  int32_t value = 0;
  int32_t minimum = 0;
  int32_t maximum = 100;
  int32_t line_step = 1;
  int32_t page_step = 10;
  int32_t steps = 0;
  uint32_t scroll_flags = 0;
  float thumb_breadth = 1.0f;
  float thumb_length_factor = 1.0f;
  float thickness = 0.0f;
  int32_t wheel_mode = 2;
  int32_t page_size = -1;
  int32_t pressed_part = 0;
  int32_t press_x = 0;
  int32_t press_y = 0;
  int32_t drag_offset = 0;
  Rect arrow1_rect{0, 0, -1, -1};
  Rect arrow2_rect{0, 0, -1, -1};
  Rect track_rect{0, 0, -1, -1};
  uint32_t blink_tick = 0;
  uint32_t press_tick = 0;
  uint32_t hover_tick = 0;
  int32_t hover_state = 0;

 private:
  void transparency_update();
  bool pointer_get(Point& p);
  int part_element(int plain, bool highlighted);
  void track_draw(Canvas& canvas, const Rect& thumb, bool thumb_shown);
  void arrows_draw(Canvas& canvas, int p, uint32_t edges, double f, uint32_t color);
  void thumb_draw(Canvas& canvas, const Rect& thumb, int p, uint32_t edges, double f, uint32_t color);
  void press_tick_run();
  void wheel_move(bool forward, double notches);
};

// Bits of Control::press_state a scroll bar uses.
constexpr uint32_t scroll_press_ticks = 0x1;
constexpr uint32_t scroll_blink_ticks = 0x2;
constexpr uint32_t scroll_hover_ticks = 0x4;
