// BarDrawerControl: the drawer as a bar. One row of folder tabs that
// scrolls sideways with arrows and the wheel when the tabs do not fit, icon
// buttons (BarDrawerIcon) at the right end of the row, and folder changes
// that slide the folders' controls out and in.
//
// The bar comes before its icons in its window's control list, so a point
// over a shown icon is not the bar's: the icon takes its own clicks.
//
// Invariants:
// - `scroll` is 0 unless `scrolling`, and always within 0 ... scroll_max.
// - Every icon is a subcontrol of the bar, owned by it and deleted with it.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/composite/drawer.h"
#include "qx/controls/button.h"

class Picture;

// An icon button at the right end of a bar's tab row: flat, image only,
// with a borrowed picture and its command.
class BarDrawerIcon : public ButtonControl {
 public:
  BarDrawerIcon(Picture* image, int command);
};

// How a bar slides its folders' contents (BarDrawerControl::slide_mode).
enum BarSlideMode : int32_t {
  bar_slide_never = 0,
  bar_slide_by_setting = 1,
  bar_slide_always = 2,
};

// Arrow states (BarDrawerControl::arrow_state).
enum BarArrowState : int32_t {
  bar_arrow_none = 0,
  bar_arrow_left_pressed = 2,
  bar_arrow_right_pressed = 3,
  bar_arrow_left_hot = 10,
  bar_arrow_right_hot = 11,
};

// Skin elements of the bar.
enum BarElement : int32_t {
  element_bar_open_tab = 69,
  element_bar_open_tab_text = 70,
  element_bar_background = 71,
  element_bar_text = 72,
};

// The framework setting that turns slide animations on.
constexpr int setting_slide_animation = 123;

// Timing of a held arrow: the first repeat, then the next ones.
constexpr uint32_t bar_repeat_delay_ms = 260;
constexpr uint32_t bar_repeat_interval_ms = 70;
constexpr int bar_slide_ms = 100;

class BarDrawerControl : public DrawerControl {
 public:
  BarDrawerControl();
  ~BarDrawerControl() override;

  // ---- icons ----
  BarDrawerIcon* icon_add(Picture* image, int command);

  // ---- scrolling (bar_drawer.cpp) ----
  // The scroll of one wheel notch (and of one arrow step) in pixels.
  int wheel_step_pixels(double notches);
  bool scroll_set(int value);
  bool tab_reveal(int folder) override;
  // The tab row between the arrows.
  Rect tabs_view() const;

  // ---- drawer operations ----
  void metrics() override;
  void content_rect_adjust(Rect& r) override;
  int tab_hit(const Point& p) override;

  // ---- control operations ----
  void client_rect_calc() override;
  bool point_hit(int x, int y) override;
  void hide_before(bool hiding) override;
  void hide_after(bool hiding) override;
  bool wheel(int x, int y, double delta) override;
  bool mouse_left_down(int x, int y, int keys) override;
  bool mouse_left_up(int x, int y, int keys) override;
  bool cursor_update(const Point& p) override;
  void mouse_leave() override;
  void tick() override;
  void draw(Canvas& canvas) override;
  void subcontrols_register() override;
  void window_set_children() override;

  // ---- fields ----
  bool framed = false;
  bool fancy_pens = true;
  bool scrolling = false;
  int32_t scroll_max = 0;
  int32_t arrow_width = 0;
  int32_t frame_padding = 0;
  Throng<BarDrawerIcon*> icons;
  int32_t slide_mode = bar_slide_by_setting;
  Rect row_rect{0, 0, -1, -1};
  Rect left_arrow{0, 0, -1, -1};
  Rect right_arrow{0, 0, -1, -1};
  int32_t arrow_state = bar_arrow_none;
  uint32_t repeat_time = 0;
  double gap_units = 0.25;

 protected:
  void folder_swap(int from, int to, uint32_t open_flags) override;

 private:
  void icons_place();
  BarDrawerIcon* icon_at(int x, int y);
  void scroll_layout();
  bool arrow_step();
  int arrow_at(const Point& p) const;
  void arrow_state_set(int state);
  bool slide_wanted(int from, uint32_t open_flags);
  void arrows_draw(Canvas& canvas);
  void bar_tabs_draw(Canvas& canvas);
};
