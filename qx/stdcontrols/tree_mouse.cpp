// TreeControl: the mouse (presses, clicks, double clicks, right and middle
// clicks, the wheel, the slow-click rename) (tree_control.h).
#include <cmath>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/system/busy_state.h"
#include "qx/system/ticks.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/mouse_input.h"

namespace {

// The slow-click rename begins this long after the click.
constexpr uint32_t tree_slow_click_ms = 1501;

bool tree_click_masked(const TreeControl& t, int keys) {
  return (static_cast<uint32_t>(keys) & static_cast<uint32_t>(t.click_modifier_mask) & input_modifier_mask) != 0;
}

bool tree_disabled(const TreeControl& t) { return (t.flags & control_disabled) != 0; }

// Whether the point lies on the branch's furler.
bool tree_on_furler(const TreeControl& t, const TreeControlBranch* b, int x) {
  int cx = x - t.content_rect.left + t.scroll_x;
  return cx <= b->rect.left + t.furler_width;
}

// A press on a branch of a tree that offers dragging asks the window to
// watch for a drag out of the branch's rectangle.
void tree_drag_watch(TreeControl& t, TreeControlBranch* b, int button) {
  if (!b || !t.window) return;
  if (!(t.tree_flags & tree_drag_option_offered) || t.drag_mode == tree_drag_off) return;
  Rect r(t.content_rect.left - t.scroll_x + b->rect.left, t.content_rect.top - t.scroll_y + b->rect.top,
         t.content_rect.left - t.scroll_x + b->rect.right, t.content_rect.top - t.scroll_y + b->rect.bottom);
  t.window->drag_start_set(button, r, &t);
}

void tree_focus_take(TreeControl& t) {
  if (!t.window) return;
  if ((t.tree_flags & tree_click_keeps_focus) && t.window->focus_control) return;
  t.window->focus_to(&t, true);
}

}  // namespace

bool TreeControl::mouse_left_down(int x, int y, int keys) {
  if (tree_click_masked(*this, keys)) return false;
  pending_rename = nullptr;
  if (tree_disabled(*this)) return false;
  pressed = branch_at_point(x, y);
  // The left button drags the current branch only, and not while renaming.
  if (pressed == current && !rename_box.get()) tree_drag_watch(*this, pressed, mouse_left);
  return false;
}

bool TreeControl::mouse_right_down(int x, int y, int keys) {
  if (tree_disabled(*this)) return false;
  tree_drag_watch(*this, branch_at_point(x, y), mouse_right);
  return false;
}

// The base sets the cursor only over the content of an enabled tree.
bool TreeControl::cursor_update(const Point& p) {
  if (tree_disabled(*this)) return false;
  if (p.x < content_rect.left || p.x > content_rect.right || p.y < content_rect.top || p.y > content_rect.bottom)
    return false;
  return Control::cursor_update(p);
}

// On empty space: the branch whose indentation column was clicked.
TreeControlBranch* TreeControl::column_branch_at(int x, int y) {
  if (!layout_branches(0) || level_width <= 0) return nullptr;
  if (y < content_rect.top || y > content_rect.bottom) return nullptr;
  int cy = y - content_rect.top + scroll_y;
  int cx = x - content_rect.left + scroll_x;
  TreeControlBranch* b = shown_branch_at_y(cy);
  if (!b || cy < b->rect.top || cy > b->rect.bottom || cx >= b->rect.left) return nullptr;
  int levels = (b->rect.left - cx) / level_width;
  for (int i = 0; i < levels && b; ++i) b = b->parent;
  return b;
}

bool TreeControl::mouse_left_click(int x, int y, int keys) {
  if (tree_click_masked(*this, keys) || tree_disabled(*this)) return false;
  // Step 1: an open rename is applied unless the click lies in its box.
  if (Control* box = rename_box.get()) {
    if (box->rect_contains(Point(x, y))) return false;
    if (!rename_finish(false)) return true;
  }
  // Step 2: the header band only focuses.
  if (y < content_rect.top) {
    tree_focus_take(*this);
    return true;
  }
  TreeControlBranch* b = branch_at_point(x, y);
  if (!b) {
    if (TreeControlBranch* column = column_branch_at(x, y)) return select_branch(column, 0, tree_change_mouse);
    tree_focus_take(*this);
    return false;
  }
  if (b != pressed) return false;
  // Step 3: the branch is selected; its furler toggles it.
  second_click = (!second_click || second_click == b) ? b : nullptr;
  bool was_unfurled = b->is_unfurled();
  bool on_furler = tree_on_furler(*this, b, x);
  if (!select_branch(b, 0, tree_change_mouse)) return true;
  if (on_furler && collapsable && b->is_unfurled() == was_unfurled) branch_toggle(b);
  tree_focus_take(*this);
  // Step 4: a slow second click renames.
  if ((tree_flags & tree_slow_click_renames) && may_rename(b)) {
    pending_rename = b;
    pending_rename_point = Point(x, y);
    pending_rename_tick = tick_now();
    tick_join();
  }
  return true;
}

bool TreeControl::mouse_left_double(int x, int y, int keys) {
  if (rename_box.get() || tree_disabled(*this)) return false;
  TreeControlBranch* b = branch_at_point(x, y);
  if (!b || b != second_click) return mouse_left_click(x, y, keys);
  if (tree_on_furler(*this, b, x)) {
    if (collapsable) branch_toggle(b);
    return true;
  }
  bool was_unfurled = b->is_unfurled();
  bool handled = change_notify_send(tree_change_double_click, b, 0);
  if (!handled && collapsable && !(tree_flags & tree_double_click_no_toggle) && b->is_unfurled() == was_unfurled)
    branch_toggle(b);
  return true;
}

bool TreeControl::mouse_right_click(int x, int y, int keys) {
  if (tree_disabled(*this)) return false;
  if (TreeControlBranch* b = branch_at_point(x, y))
    select_branch(b, 0, tree_change_mouse);
  else
    deselect();
  return false;  // the context menu follows
}

bool TreeControl::mouse_middle_click(int x, int y, int keys) {
  if (!window) return false;
  TreeControlBranch* b = branch_at_point(x, y);
  return window->branch_middle_click_hook(this, x, y, keys, reinterpret_cast<ControlArg>(b));
}

bool TreeControl::wheel(int x, int y, double delta) {
  if (rename_box.get()) return false;
  // Over the shown horizontal bar, the bar scrolls.
  if (hbar_needed && hbar.is_visible() && hbar.rect_contains(Point(x, y))) return hbar.wheel(x, y, delta);
  if (!vbar_needed || branch_height <= 0) return false;
  int lines = wheel_scroll_lines();
  int step = static_cast<int>(std::lround(branch_height * delta * static_cast<double>(lines)));
  scroll_y_set(scroll_y - step);
  mouse_move(x, y, 0);
  return true;
}

// The slow-click rename: dropped when the cursor moved or another click
// came; begun once the wait is over.
void TreeControl::slow_rename_tick(uint32_t now) {
  if (!pending_rename) return;
  if (now - pending_rename_tick < tree_slow_click_ms) return;
  TreeControlBranch* b = pending_rename;
  pending_rename = nullptr;
  rename_begin(b, 0);
}
