// TreeControl: making a branch current (the change query and notification,
// collapsing the old path, expanding the new one, scrolling), deselecting,
// selecting by path and navigating by code (tree_control.h).
#include <algorithm>

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/tree_control.h"

namespace {

// Holds the shared selection flag for one selection, released on every
// path out.
class TreeSelectionHold {
 public:
  // A hold made while the flag is already up keeps held_ false, so its destructor leaves the flag
  // for the outer hold to lower.
  TreeSelectionHold() : held_(!tree_selection_busy()) {
    if (held_) tree_selection_busy() = true;
  }
  ~TreeSelectionHold() {
    if (held_) tree_selection_busy() = false;
  }
  // A copy would lower the flag a second time, possibly while another selection holds it.
  TreeSelectionHold(const TreeSelectionHold&) = delete;
  TreeSelectionHold& operator=(const TreeSelectionHold&) = delete;
  bool held() const { return held_; }

 private:
  bool held_;
};

// A null text gives an empty string, which select_path_w refuses.
String tree_wide_path(const char* text) {
  String out;
  if (text) multibyte_to_wide_str(String(text), out, 1252);
  return out;
}

}  // namespace

// ---- events ----

bool TreeControl::change_query_send(int code, TreeControlBranch* branch, uint32_t select_flags) {
  auto arg = reinterpret_cast<ControlArg>(branch);
  // The control itself is asked first, then its owner, then the window. The first refusal ends the
  // chain, so later receivers never hear of a change that was already turned down.
  if (!branch_change_query(code)) return false;
  if (Control* o = owner())
    if (!o->owner_query_185(this, code, arg, static_cast<int>(select_flags))) return false;
  if (window && !window->branch_change_query_hook(this, code, arg, select_flags)) return false;
  return true;
}

// Unlike the query, true here means handled: the first receiver to return it keeps the
// notification from the rest. The feature buttons are updated before any receiver runs.
bool TreeControl::change_notify_send(int code, TreeControlBranch* previous, uint32_t select_flags) {
  feature_buttons_update();
  auto arg = reinterpret_cast<ControlArg>(previous);
  if (branch_change_notify(code)) return true;
  if (Control* o = owner())
    if (o->owner_query_186(this, code, arg, static_cast<int>(select_flags))) return true;
  return window && window->branch_change_notify_hook(this, code, arg, select_flags);
}

// ---- selecting ----

bool TreeControl::select_branch(TreeControlBranch* branch, uint32_t select_flags, int code) {
  // The hold spans the queries, the change and the notification, so a handler that calls
  // select_branch or deselect from inside one of them gets false instead of moving current halfway
  // through.
  TreeSelectionHold hold;
  if (!hold.held()) return false;
  return select_inner(branch, select_flags, code);
}

bool TreeControl::select_inner(TreeControlBranch* branch, uint32_t select_flags, int code) {
  // Steps 1 and 2: nothing to do, or refused outright.
  if (!branch) return false;
  // Selecting the current branch again asks and notifies nobody. It can still expand, and the
  // caller chooses through tree_select_current_true whether this counts as success.
  if (branch == current) {
    if (select_flags & tree_select_expand) expand_with_ancestors(branch);
    return (select_flags & tree_select_current_true) != 0;
  }
  // Only the direct parent of the current branch is refused here; a grandparent passes.
  if ((select_flags & tree_select_not_parent) && current && current->parent == branch) return false;
  // Step 3: without a window there is nothing to show.
  if (!window) {
    current = branch;
    return true;
  }
  // Steps 4 and 5: the window and the receivers may refuse.
  if (!window->branch_select_query(this, reinterpret_cast<ControlArg>(branch), select_flags)) return false;
  bool silent = (select_flags & tree_select_silent) != 0;
  // Silent skips this query and the later notification, but not the window's branch_select_query
  // above, which can still refuse.
  if (!silent && !change_query_send(code, branch, select_flags)) return false;
  // Steps 6 and 7.
  layout_branches(tree_layout_no_scroll);
  // The rename has to end before anything folds or current moves; a false result leaves both as
  // they were.
  if (!rename_finish(false)) return false;
  // Steps 8 and 9: the old path folds, the new one opens.
  TreeControlBranch* previous = current;
  if (auto_furl && previous) auto_furl_from(previous, branch);
  // Ancestors are collected from the parent upwards and opened from the end of the list, outermost
  // first. For a branch c under b under a, the list is b, a and the opening order a, b.
  Throng<TreeControlBranch*> line;
  for (TreeControlBranch* a = branch->parent; a; a = a->parent) line.add(a);
  for (int i = line.count - 1; i >= 0; --i) {
    TreeControlBranch* a = *line.at(i);
    if (a->is_unfurled()) continue;
    // A furled branch that is fixed stays shut, and the ancestors below it are left alone too. The
    // selection itself still goes ahead.
    if (a->is_fixed()) break;
    a->flags |= branch_unfurled;
    layout_invalidate();
  }
  // Ancestors open in any case, but the branch's own children are shown only on request or with
  // auto_unfurl.
  if (((select_flags & tree_select_expand) || auto_unfurl) && !branch->is_unfurled() && !branch->is_fixed() &&
      branch->has_children()) {
    branch->flags |= branch_unfurled;
    layout_invalidate();
  }
  // Step 10.
  branch_repaint(previous);
  current = branch;
  branch_repaint(branch);
  // Step 11.
  if (!silent) change_notify_send(code, previous, select_flags);
  // Step 12.
  scroll_after_select(current, select_flags);
  // This comes after scroll_after_select so that the sideways position ends at zero when asked
  // for.
  if ((select_flags & tree_select_scroll_left) && scroll_x != 0) scroll_x_set(0);
  return true;
}

// Walking up from the old branch, each branch off the new one's path folds,
// up to the first common ancestor.
void TreeControl::auto_furl_from(TreeControlBranch* old_branch, TreeControlBranch* new_branch) {
  // With the old branch a/b/c and the new one a/d, c and b fold if they are open and have
  // children, and the walk stops at a. If the new branch is b itself, only c is considered.
  for (TreeControlBranch* b = old_branch; b; b = b->parent) {
    if (b == new_branch || is_ancestor(b, new_branch)) break;
    if (b->is_unfurled() && b->has_children()) {
      b->flags &= ~branch_unfurled;
      layout_invalidate();
    }
  }
}

// With nothing current this succeeds without a query. Otherwise it follows the same hold, query,
// change and notify order as a selection, and fails while another one is running.
bool TreeControl::deselect() {
  if (!current) return true;
  TreeSelectionHold hold;
  if (!hold.held()) return false;
  if (!change_query_send(tree_change_deselect, nullptr, 0)) return false;
  TreeControlBranch* previous = current;
  current = nullptr;
  branch_repaint(previous);
  change_notify_send(tree_change_deselect, previous, 0);
  return true;
}

bool TreeControl::select_path_w(const String& path_w, uint32_t select_flags, int code) {
  if (path_w.is_empty()) return false;
  // In one step the whole path is looked up first and only its last branch is selected. Otherwise
  // the loop below makes each part current in turn, taking a new hold for every step.
  if (select_flags & tree_select_one_step) {
    TreeControlBranch* b = find_path_w(path_w, select_flags & tree_find_relative);
    if (!b) {
      if (select_flags & tree_select_deselect_on_miss) deselect();
      return false;
    }
    return select_branch(b, select_flags, code);
  }
  bool silent = (select_flags & tree_select_silent) != 0;
  if (!silent) change_query_send(code, nullptr, select_flags);
  // The steps carry tree_scroll_none, as the scrolling is done once after the walk with the
  // caller's own flags. They are also silent unless each step is to notify.
  uint32_t step_flags = tree_scroll_none;
  if (!(select_flags & tree_select_each_notifies)) step_flags |= tree_select_silent;
  // Going through unsigned char keeps a separator above 127 from being sign-extended where char is
  // signed: 0xA6 must become 0x00A6 to match the path.
  wchar_t sep = static_cast<unsigned char>(separator);
  const wchar_t* p = path_w.c_str_w();
  int n = path_w.length_w();
  int i = 0;
  TreeControlBranch* at = (select_flags & tree_select_relative) ? current : nullptr;
  // A leading separator starts at the top level even when a relative walk was asked for. With "/"
  // as separator, "/a" is read from index 1 and "//a" from index 2.
  if (p[0] == sep) {
    at = nullptr;
    i = (n > 1 && p[1] == sep) ? 2 : 1;
  }
  // For "a/b/" with separator "/", the first part ends at 1 and the second at 3. Since 3 + 1
  // reaches the length 4, the trailing separator ends the walk at b instead of adding an empty
  // part.
  while (true) {
    int end = i;
    while (end < n && p[end] != sep) ++end;
    String part;
    part.assign_exact_w(p + i, end - i);
    TreeControlBranch* next = child_find_w(part, at);
    // A part that is already current is passed over, because select_branch would return false for
    // it without tree_select_current_true. On a miss the last step reached stays current unless
    // deselecting was asked for.
    if (!next || (next != current && !select_branch(next, step_flags, code))) {
      if (select_flags & tree_select_deselect_on_miss) deselect();
      return false;
    }
    at = next;
    if (end >= n || end + 1 >= n) break;
    i = end + 1;
  }
  if (select_flags & tree_select_expand_final) expand_with_ancestors(current);
  scroll_after_select(current, select_flags);
  if (!silent) change_notify_send(code, nullptr, select_flags);
  return true;
}

bool TreeControl::select_path(const char* path, uint32_t select_flags, int code) {
  if (!path) return false;
  return select_path_w(tree_wide_path(path), select_flags, code);
}

// ---- navigating ----

TreeControlBranch* TreeControl::step_shown(TreeControlBranch* from, int steps) {
  // The layout is brought up to date first, since the shown flag and the visible links are read
  // below.
  if (!layout_branches(tree_layout_no_scroll)) return nullptr;
  if (!from) from = current;
  if (!from || !(from->flags & branch_shown)) return nullptr;
  TreeControlBranch* b = from;
  // The sign of steps decides which loop runs. Either one stops at the end of the shown rows, so a
  // step too far gives the last row reached, not null.
  for (; steps > 0 && b->next_visible; --steps) b = b->next_visible;
  for (; steps < 0 && b->prev_visible; ++steps) b = b->prev_visible;
  return b;
}

TreeControlBranch* TreeControl::step_pixels(TreeControlBranch* from, int pixels) {
  if (!layout_branches(tree_layout_no_scroll)) return nullptr;
  if (!from || !(from->flags & branch_shown)) return nullptr;
  bool down = pixels > 0;
  // The starting row uses up part of the distance. With rows of 20 and pixels of -100, 80 remain
  // and the walk goes four rows up.
  int left = std::abs(pixels) - from->row_height;
  TreeControlBranch* b = from;
  while (true) {
    TreeControlBranch* next = down ? b->next_visible : b->prev_visible;
    if (!next || left < next->row_height) break;
    left -= next->row_height;
    b = next;
  }
  return b;
}

namespace {

// The first shown child of a branch in display order.
TreeControlBranch* tree_first_shown_child(TreeControlBranch* parent) {
  // In display order an unfurled branch is followed by its first child. If it has none, the next
  // row belongs to another parent, which the check below detects.
  if (!parent || !parent->is_unfurled()) return nullptr;
  TreeControlBranch* b = parent->next_visible;
  return b && b->parent == parent ? b : nullptr;
}

// The last shown child of an unfurled parent: the first child's siblings
// to their end.
TreeControlBranch* tree_last_shown_child(TreeControlBranch* parent) {
  TreeControlBranch* b = tree_first_shown_child(parent);
  while (b && b->next_sibling) b = b->next_sibling;
  return b;
}

}  // namespace

TreeControlBranch* TreeControl::navigation_target(int code, uint32_t select_flags) {
  if (!layout_branches(tree_layout_no_scroll)) return nullptr;
  TreeControlBranch* c = current;
  // Without a current branch, previous and next turn into first sibling, which gives the first
  // visible row. This also guarantees that c is not null in their own cases below.
  if (!c && (code == tree_nav_previous || code == tree_nav_next)) code = tree_nav_first_sibling;
  Rect view(scroll_y, 0, scroll_y + inner_height() - 1, 0);  // top and bottom of the view in content
  switch (code) {
    case tree_nav_first:
      return first_visible;
    case tree_nav_first_sibling: {
      if (!c || !c->parent) return first_visible;
      if (!c->parent->is_unfurled()) return nullptr;
      TreeControlBranch* first = tree_first_shown_child(c->parent);
      if ((select_flags & tree_select_climb) && first == c) return c->parent;
      return first;
    }
    case tree_nav_page_up: {
      // Page up first goes to the topmost row that is fully in view: with scroll_y 100, a row
      // starting at 95 is passed over for the next. Only when that row is already current does it
      // move on by a view height.
      TreeControlBranch* b = shown_branch_at_y(view.left);
      if (b && b->rect.top < view.left && b->next_visible) b = b->next_visible;
      if (b && b == c) return step_pixels(c, -inner_height());
      return b;
    }
    case tree_nav_main:
      return root_of(c);
    case tree_nav_parent:
      return c ? c->parent : nullptr;
    case tree_nav_previous:
      return c->prev_visible;
    case tree_nav_next:
      return c->next_visible;
    case tree_nav_first_child:
      if (!c) return nullptr;
      // The children get their place in the visible order only through a layout, so the branch is
      // opened first and laid out again before the lookup.
      expand_with_ancestors(c);
      if (!layout_branches(tree_layout_no_scroll)) return nullptr;
      return tree_first_shown_child(c);
    case tree_nav_page_down: {
      if (!c) return last_visible;
      // With scroll_y 100 and an inner height of 60 the view ends at 159; a row reaching below
      // that gives way to the one above it.
      TreeControlBranch* b = shown_branch_at_y(view.right);
      if (b && b->rect.bottom > view.right && b->prev_visible) b = b->prev_visible;
      if (b && b == c) return step_pixels(c, inner_height());
      return b;
    }
    case tree_nav_last_sibling: {
      if (!c) return last_visible;
      // The last visible row lies in the last main branch's subtree, so its root is the last
      // sibling at the top level.
      if (!c->parent) return root_of(last_visible);
      if (!c->parent->is_unfurled()) return nullptr;
      TreeControlBranch* last = tree_last_shown_child(c->parent);
      // Climbing from the last child leads to the parent's next sibling; if there is none, the
      // target is c itself.
      if ((select_flags & tree_select_climb) && last == c) return c->parent->next_sibling ? c->parent->next_sibling : c;
      return last;
    }
    case tree_nav_last:
      return last_visible;
    case tree_nav_previous_sibling:
      return c ? c->prev_sibling : nullptr;
    case tree_nav_next_sibling:
      return c ? c->next_sibling : nullptr;
    default:
      return nullptr;
  }
}

bool TreeControl::navigate(int code, uint32_t select_flags, int code_of_change) {
  TreeControlBranch* target = navigation_target(code, select_flags);
  if (!target) return false;
  // The climb bit only matters to navigation_target and is removed before the flags reach the
  // selection.
  return select_branch(target, select_flags & ~tree_select_climb, code_of_change);
}
