// BarDrawerControl: icons, the single scrolling tab row, held arrows and
// the wheel, and sliding folder changes (bar_drawer.h). Painting is in
// bar_drawer_draw.cpp.
#include "qx/composite/bar_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qx/controls/form_window.h"
#include "qx/system/busy_state.h"
#include "qx/system/ticks.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/pen.h"
#include "qx/window/window_settings.h"

namespace {

// Lays out a single row of tabs with icons at its right end, and scrolls the tabs when they do not
// fit. client_rect_calc drives the layout in a fixed order: the row height sizes the icons, and
// the icons decide where the tabs end. Wheel, arrows and tab_reveal all move one offset, scroll,
// through scroll_set. arrow_state records which arrow is hot or pressed, and tick repeats the step
// while the button is held. Folder changes can slide the old controls out before the swap and the
// new ones in after it.
constexpr double bar_drawer_row_height_factor = 1.12;
constexpr double bar_drawer_arrow_factor = 0.66;
constexpr double bar_drawer_icon_inset_factor = 0.08;
constexpr double bar_drawer_icon_gap_units = 0.2;
constexpr double bar_drawer_wheel_units = 1.7;

}  // namespace

BarDrawerIcon::BarDrawerIcon(Picture* image, int command) {
  glyph_style_set();
  setup("", image, command, nullptr);
  padding_off_set(true);
  background_element = element_bar_open_tab;
  text_element = focus_text_element = element_bar_open_tab_text;
}

BarDrawerControl::BarDrawerControl() {
  options |= drawer_one_row | drawer_hot_tracking | drawer_no_shrink;
  tab_padding[0] = 1.5;
  tab_padding[1] = 0.4;
}

// The icons are owned here, having been created in icon_add. Each is taken off its window and
// owner before it is deleted.
BarDrawerControl::~BarDrawerControl() {
  for (int i = 0; i < icons.count; ++i) {
    BarDrawerIcon* icon = *icons.at(i);
    icon->window_release();
    icon->owner_detach();
    delete icon;
  }
}

// ---- icons ----

BarDrawerIcon* BarDrawerControl::icon_add(Picture* image, int command) {
  BarDrawerIcon* icon = new BarDrawerIcon(image, command);
  icons.add(icon);
  subcontrol_add(icon);
  if (window) icon->window_set(window);
  // On a drawer already shown, the layout runs first so that the icon has its place before it
  // appears.
  if (is_shown()) {
    layout_invalidate();
    client_rect_calc();
    icon->shown_set(true);
    invalidate();
  }
  return icon;
}

void BarDrawerControl::subcontrols_register() {
  DrawerControl::subcontrols_register();
  for (int i = 0; i < icons.count; ++i) subcontrol_add(*icons.at(i));
}

void BarDrawerControl::window_set_children() {
  DrawerControl::window_set_children();
  for (int i = 0; i < icons.count; ++i) (*icons.at(i))->window_set(window);
}

// From the right end leftwards; the tabs end left of the last one placed.
void BarDrawerControl::icons_place() {
  tabs_right = INT_MAX;
  if (!window) return;
  int inset = window->control_border_width + static_cast<int>(bar_drawer_icon_inset_factor * tab_row_height);
  // At least one pixel, however low the row is.
  int size = std::max(1, tab_row_height - 2 * inset);
  int gap = units_to_pixels_int(bar_drawer_icon_gap_units, window);
  int x = rect.right - padding;
  bool placed = false;
  for (int i = 0; i < icons.count; ++i) {
    BarDrawerIcon* icon = *icons.at(i);
    if (icon->is_hidden()) continue;
    icon->rect_set(Rect(x - size + 1, rect.top + inset, x, rect.top + inset + size - 1));
    x -= size + gap;
    placed = true;
  }
  if (placed) tabs_right = x;
}

// The shown icon under the point, if any.
BarDrawerIcon* BarDrawerControl::icon_at(int x, int y) {
  for (int i = 0; i < icons.count; ++i) {
    BarDrawerIcon* icon = *icons.at(i);
    if (icon->is_visible() && icon->point_hit(x, y)) return icon;
  }
  return nullptr;
}

// Gives up the points under an icon, so that the drawer does not claim a click meant for it.
bool BarDrawerControl::point_hit(int x, int y) {
  if (icon_at(x, y)) return false;
  return DrawerControl::point_hit(x, y);
}

// ---- metrics and layout ----

void BarDrawerControl::metrics() {
  if (!window) return;
  frame_padding = (options & drawer_no_frame_padding) ? 0 : window->control_border_width;
  // Truncated before the gap is added: a line height of 16 and padding of 1 give 19 * 1.12 =
  // 21.28, so 21 plus the gap.
  tab_row_height = static_cast<int>((line_height + 2 * frame_padding + 1) * bar_drawer_row_height_factor) +
                   gap_pixels(tab_padding[1], window);
  drawer_gap = static_cast<int>(std::lround(units_to_pixels(gap_units, window)));
}

void BarDrawerControl::content_rect_adjust(Rect& r) {
  if (!(flags & control_transparent)) DrawerControl::content_rect_adjust(r);
}

void BarDrawerControl::client_rect_calc() {
  Control::client_rect_calc();
  // Must precede icons_place, which needs tab_row_height; that in turn sets tabs_right for
  // scroll_layout.
  metrics();
  icons_place();
  if (!calcs()) return;
  scroll_layout();
  inner_rect = tab_row_rect();
}

void BarDrawerControl::scroll_layout() {
  row_rect = Rect(rect.left + padding, rect.top, std::min(rect.right - padding, tabs_right),
                  rect.top + tab_row_height - 1);
  int total = 0;
  for (DrawerFolder& folder : folders) total += folder.tab_width;
  int available = row_rect.width();
  if (total <= available) {
    scrolling = false;
    scroll = scroll_max = arrow_width = 0;
    left_arrow = right_arrow = Rect(0, 0, -1, -1);
    return;
  }
  scrolling = true;
  arrow_width = static_cast<int>(bar_drawer_arrow_factor * tab_row_height);
  // Makes room for the left arrow. This adds to whatever tab_rect holds, so the rectangles must be
  // laid out afresh before each pass.
  for (DrawerFolder& folder : folders) folder.tab_rect.offset(arrow_width, 0);
  // Tabs of 500 in a row of 300 with arrows of 20 leave a view of 260, so the furthest scroll is
  // 500 - 300 + 40 = 240. The clamp then keeps an earlier position valid after a resize.
  scroll_max = total - available + 2 * arrow_width;
  scroll = std::clamp(scroll, 0, scroll_max);
  left_arrow = Rect(row_rect.left, row_rect.top, row_rect.left + arrow_width - 1, row_rect.bottom);
  right_arrow = Rect(row_rect.right - arrow_width + 1, row_rect.top, row_rect.right, row_rect.bottom);
}

Rect BarDrawerControl::tabs_view() const {
  int arrows = scrolling ? arrow_width : 0;
  return Rect(row_rect.left + arrows, row_rect.top, row_rect.right - arrows, row_rect.bottom);
}

// ---- scrolling ----

int BarDrawerControl::wheel_step_pixels(double notches) {
  int step = static_cast<int>(std::fabs(units_to_pixels(bar_drawer_wheel_units * notches, window)));
  // At least one pixel, so a small wheel movement still scrolls.
  return std::max(1, step);
}

// Returns whether the position changed; tick relies on this to stop repeating at either end.
bool BarDrawerControl::scroll_set(int value) {
  value = scrolling ? std::clamp(value, 0, scroll_max) : 0;
  if (value == scroll) return false;
  scroll = value;
  invalidate_tab_row();
  return true;
}

bool BarDrawerControl::tab_reveal(int i) {
  DrawerFolder* folder = folder_at(i);
  if (!folder || !scrolling) return false;
  Rect view = tabs_view();
  int value = scroll;
  // tab_rect is stored unscrolled, so scroll is subtracted to get the place on screen. A tab
  // ending at 360 with a view ending at 260 needs a scroll of 100. The right edge is tested last
  // and wins when a tab is wider than the view.
  if (folder->tab_rect.left - value < view.left) value = folder->tab_rect.left - view.left;
  if (folder->tab_rect.right - value > view.right) value = folder->tab_rect.right - view.right;
  return scroll_set(value);
}

int BarDrawerControl::tab_hit(const Point& p) {
  if (window && window->modal_child) return -1;
  // A tab scrolled under an arrow or an icon must not be hit there.
  if (!tabs_view().contains(p)) return -1;
  return DrawerControl::tab_hit(p);
}

bool BarDrawerControl::wheel(int x, int y, double delta) {
  if (!scrolling || delta == 0 || !tab_row_rect().contains(Point(x, y))) return false;
  int step = wheel_step_pixels(delta);
  scroll_set(scroll + (delta > 0 ? -step : step));
  // Taken even when the row is already at its end, so the wheel does not go on to something else.
  return true;
}

// Names the side by its pressed value; cursor_update turns that into the hot one, and tick
// compares it directly with arrow_state.
int BarDrawerControl::arrow_at(const Point& p) const {
  if (!scrolling) return bar_arrow_none;
  if (left_arrow.contains(p)) return bar_arrow_left_pressed;
  if (right_arrow.contains(p)) return bar_arrow_right_pressed;
  return bar_arrow_none;
}

void BarDrawerControl::arrow_state_set(int state) {
  if (state == arrow_state) return;
  arrow_state = state;
  invalidate_tab_row();
}

bool BarDrawerControl::arrow_step() {
  int step = wheel_step_pixels(1);
  // Everything but a pressed left arrow steps right, so call this only while an arrow is pressed.
  return scroll_set(scroll + (arrow_state == bar_arrow_left_pressed ? -step : step));
}

bool BarDrawerControl::mouse_left_down(int x, int y, int keys) {
  int arrow = arrow_at(Point(x, y));
  if (arrow == bar_arrow_none) return false;
  arrow_state_set(arrow);
  arrow_step();
  // The first step is immediate; repeats start after this longer wait and then follow at
  // bar_repeat_interval_ms.
  repeat_time = tick_now() + bar_repeat_delay_ms;
  press_state_set(drawer_repeat_ticks);
  return true;
}

bool BarDrawerControl::mouse_left_up(int x, int y, int keys) {
  if (arrow_state != bar_arrow_left_pressed && arrow_state != bar_arrow_right_pressed) return false;
  arrow_state_set(bar_arrow_none);
  press_state_clear(drawer_repeat_ticks);
  return true;
}

bool BarDrawerControl::cursor_update(const Point& p) {
  // A pressed arrow stays pressed while the pointer moves, even off it.
  if (arrow_state != bar_arrow_left_pressed && arrow_state != bar_arrow_right_pressed) {
    int arrow = arrow_at(p);
    arrow_state_set(arrow == bar_arrow_left_pressed    ? bar_arrow_left_hot
                    : arrow == bar_arrow_right_pressed ? bar_arrow_right_hot
                                                       : bar_arrow_none);
  }
  return DrawerControl::cursor_update(p);
}

void BarDrawerControl::mouse_leave() {
  if (arrow_state == bar_arrow_left_hot || arrow_state == bar_arrow_right_hot) arrow_state_set(bar_arrow_none);
  DrawerControl::mouse_leave();
}

void BarDrawerControl::tick() {
  if (press_state & drawer_repeat_ticks) {
    bool pressed = arrow_state == bar_arrow_left_pressed || arrow_state == bar_arrow_right_pressed;
    // Catches a button released elsewhere, for which mouse_left_up may not be called.
    if (!pressed || !async_key_down(VK_LBUTTON)) {
      if (pressed) arrow_state_set(bar_arrow_none);
      press_state_clear(drawer_repeat_ticks);
    } else if (tick_reached(repeat_time)) {
      Point p;
      // A pointer that cannot be read counts as over the arrow. Off the arrow the steps pause but
      // the ticks go on, so returning to it resumes them. A step that moves nothing ends the
      // repeat.
      bool over = !pointer_point(p) || arrow_at(p) == arrow_state;
      if (over && !arrow_step()) press_state_clear(drawer_repeat_ticks);
      repeat_time = tick_now() + bar_repeat_interval_ms;
    }
  }
  if (fancy_pens && hot_tab >= 0 && pen_dash_phase_due()) tab_invalidate(hot_tab);
  DrawerControl::tick();
}

// ---- hiding and sliding ----

void BarDrawerControl::hide_before(bool hiding) {
  DrawerControl::hide_before(hiding);
  if (hiding)
    for (int i = 0; i < icons.count; ++i) (*icons.at(i))->hidden_set(true);
}

void BarDrawerControl::hide_after(bool hiding) {
  // The reverse order of hide_before: icons come back before the base class finishes showing.
  if (!hiding)
    for (int i = 0; i < icons.count; ++i) (*icons.at(i))->hidden_set(false);
  DrawerControl::hide_after(hiding);
}

// A slide needs a visible drawer and an existing folder to leave. bar_slide_always skips the
// user's setting, but not these conditions.
bool BarDrawerControl::slide_wanted(int from, uint32_t open_flags) {
  if (slide_mode == bar_slide_never || (open_flags & drawer_open_no_slide) || !is_visible() || !folder_at(from))
    return false;
  return slide_mode == bar_slide_always || window_setting_bool(setting_slide_animation);
}

// The visible controls of a folder's box.
static Throng<Control*> bar_drawer_folder_items(DrawerFolder* folder) {
  Throng<Control*> items;
  if (!folder || !folder->group) return items;
  int cursor;
  for (Control* c = folder->group->visible_item_first(cursor); c; c = folder->group->visible_item_next(cursor))
    items.add(c);
  return items;
}

void BarDrawerControl::folder_swap(int from, int to, uint32_t open_flags) {
  if (!slide_wanted(from, open_flags)) {
    DrawerControl::folder_swap(from, to, open_flags);
    return;
  }
  // Going from folder 1 to 3 slides left, from 3 to 1 right.
  int direction = to > from ? slide_left : slide_right;
  int32_t me = serial;
  Throng<Control*> leaving = bar_drawer_folder_items(folder_at(from));
  controls_slide(leaving, direction, bar_slide_ms, false, this);
  // The drawer may be destroyed during the slide, so its serial was copied beforehand. The alive
  // test comes first because a dead object's serial must not be read, and the serial tells a new
  // control at the same address from this one.
  if (!control_is_alive(this) || serial != me) return;
  DrawerControl::folder_swap(from, to, open_flags);
  // Collected after the swap, once the new folder's controls are visible. Nothing touches the
  // drawer after this second slide, so it needs no such check.
  Throng<Control*> arriving = bar_drawer_folder_items(folder_at(to));
  controls_slide(arriving, direction, bar_slide_ms, true, this);
}
