// TreeControl: deleting branches (the queries, moving the current branch
// out, the deleted events), the asking delete command, moving branches up
// and down, alphabetising, collapsing and expanding, and copying the
// current name (tree_control.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/system/clipboard.h"
#include "qx/window/error_box.h"

namespace {

// Moving the current branch out of a doomed subtree takes at most this many
// rounds.
constexpr int tree_move_out_rounds = 255;

TreeBranchTable::Entry* tree_chain_entry(TreeControl& tree, TreeControlBranch* branch) {
  TreeBranchTable* table = tree.parent_table(branch);
  if (!table) return nullptr;
  TreeBranchTable::Entry* e = table->bucket_find(tree.name_key(branch->name));
  return e && &e->value == branch ? e : nullptr;
}

// The neighbour of a branch among its siblings in display order.
TreeControlBranch* tree_display_neighbour(TreeControl& tree, TreeControlBranch* branch, int direction) {
  Throng<TreeControlBranch*> order;
  tree_display_order(tree.parent_table(branch), tree.is_alphabetized(branch->parent), order);
  for (int i = 0; i < order.count; ++i)
    if (*order.at(i) == branch) {
      int j = i + direction;
      return j >= 0 && j < order.count ? *order.at(j) : nullptr;
    }
  return nullptr;
}

bool tree_in_subtree(const TreeControlBranch* branch, const TreeControlBranch* top) {
  return branch && (branch == top || TreeControl::is_ancestor(top, branch));
}

}  // namespace

// ---- deleting ----

bool TreeControl::delete_query_send(TreeControlBranch* branch) {
  auto arg = reinterpret_cast<ControlArg>(branch);
  auto self = reinterpret_cast<ControlArg>(this);
  if (window && window->branch_delete_query(this, arg)) return false;
  for (Control* c = this; c; c = c->owner())
    if (c->tree_branch_delete_query(self, arg)) return false;
  return true;
}

void TreeControl::deleted_send(const String& path) {
  auto arg = reinterpret_cast<ControlArg>(&path);
  auto self = reinterpret_cast<ControlArg>(this);
  if (window) window->branch_deleted(this, arg);
  for (Control* c = this; c; c = c->owner()) c->tree_branch_deleted(self, arg);
}

// Each round: the doomed branch itself gives way to its next or previous
// sibling; a branch inside it climbs to its parent; failing that, nothing
// is current.
bool TreeControl::current_move_out(TreeControlBranch* doomed) {
  for (int round = 0; round < tree_move_out_rounds && tree_in_subtree(current, doomed); ++round) {
    if (current == doomed) {
      TreeControlBranch* next = tree_display_neighbour(*this, doomed, 1);
      if (next && select_branch(next, 0, tree_change_plain)) return true;
      TreeControlBranch* prev = tree_display_neighbour(*this, doomed, -1);
      if (prev && select_branch(prev, 0, tree_change_plain)) return true;
    }
    TreeControlBranch* parent = current->parent;
    if (!parent || !select_branch(parent, 0, tree_change_plain)) {
      deselect();
      break;
    }
  }
  return !tree_in_subtree(current, doomed);
}

// Whatever still points into the subtree lets go of it, without asking.
void TreeControl::borrowed_clear(TreeControlBranch* doomed) {
  if (tree_in_subtree(current, doomed)) current = nullptr;
  if (tree_in_subtree(hot_branch, doomed)) hot_branch = nullptr;
  if (tree_in_subtree(pressed, doomed)) pressed = nullptr;
  if (tree_in_subtree(second_click, doomed)) second_click = nullptr;
  if (tree_in_subtree(pending_rename, doomed)) pending_rename = nullptr;
  if (tree_in_subtree(drag_branch, doomed)) drag_branch = nullptr;
}

bool TreeControl::branch_remove(TreeControlBranch* branch) {
  TreeBranchTable::Entry* e = tree_chain_entry(*this, branch);
  if (!e) return false;
  TreeBranchTable* table = parent_table(branch);
  if (branch->children.get()) tree_table_free(*branch->children);
  ++structure_stamp;
  return table->remove_bucket(e);
}

bool TreeControl::branch_delete(TreeControlBranch* branch) {
  // Step 1.
  if (!branch) return false;
  pending_rename = second_click = pressed = nullptr;
  // Steps 2 and 3.
  if (!delete_query_send(branch)) return false;
  String path = branch_path(branch, tree_path_one_separator);
  // Step 4: the current branch leaves the subtree.
  if (current) current_move_out(branch);
  // Steps 5 and 6.
  TreeControlBranch* parent = branch->parent;
  borrowed_clear(branch);
  if (!branch_remove(branch)) return false;
  if (parent && !parent->has_children()) parent->flags &= ~branch_unfurled;
  // The chains may run through the removed branches until the next layout.
  first_visible = all_first = last_visible = all_last = view_hint = nullptr;
  shown_rows.clear();
  sibling_rows.clear();
  layout_invalidate();
  // Step 7.
  deleted_send(path);
  return true;
}

bool TreeControl::current_branch_delete() {
  if (!current || rename_box.get()) return false;
  if (!branch_delete(current)) return false;
  feature_buttons_update();
  return true;
}

bool TreeControl::current_branch_delete_asking() {
  if (!current || !may_delete(current) || rename_box.get()) return false;
  int n = current->child_count();
  if (n > 0) {
    // The name is an argument of the question, never part of a format.
    String count;
    count.append_format("%d", n);
    MessageBoxRequest ask;
    ask.kind = box_kind_yes_no;
    ask.owner = window;
    ask.caption.assign_w(L"Delete Branch?");
    ask.text.assign_w(L"Do you want to delete the branch \"");
    ask.text.append_w(current->name.c_str_w(), current->name.length_w());
    ask.text.append_w(L"\" and its ");
    for (int i = 0; i < count.length; ++i) ask.text.append_wchar(static_cast<wchar_t>(count.c_str()[i]));
    ask.text.append_w(n >= 2 ? L" child branches?" : L" child branch?");
    if (message_box_request_run(ask) != box_button_first) return false;
  }
  if (!branch_delete(current)) return false;
  feature_buttons_update();
  return true;
}

// ---- moving and alphabetising ----

bool TreeControl::move_up(TreeControlBranch* branch) {
  if (!may_move_up(branch)) return false;
  TreeBranchTable::Entry* e = tree_chain_entry(*this, branch);
  if (!e || !parent_table(branch)->move_older(e)) return false;
  layout_invalidate();
  return true;
}

bool TreeControl::move_down(TreeControlBranch* branch) {
  if (!may_move_down(branch)) return false;
  TreeBranchTable::Entry* e = tree_chain_entry(*this, branch);
  if (!e || !parent_table(branch)->move_newer(e)) return false;
  layout_invalidate();
  return true;
}

void TreeControl::alphabetize_toggle(TreeControlBranch* branch) {
  if (branch)
    branch->flags ^= branch_alphabetized;
  else
    alphabetize_main = alphabetize_main ? 0 : 1;
  layout_invalidate();
}

// ---- collapsing and expanding ----

bool TreeControl::branch_toggle(TreeControlBranch* branch) {
  if (!branch || branch->is_fixed()) return false;
  // A branch of a lazily filled tree that was never filled is offered to
  // its owner (branch_toggling) even while it has no children yet.
  const bool unfilled = (tree_flags & tree_unloaded_children) && !(branch->flags & branch_loaded);
  if (!branch->has_children() && !unfilled) return false;
  branch_toggling(branch);
  if (!control_is_alive(this)) return false;
  if (!branch->has_children()) {
    // Filled and found empty: nothing to open, the forced box goes.
    branch_repaint(branch);
    return false;
  }
  branch->flags ^= branch_unfurled;
  layout_invalidate();
  branch_show_offspring(branch);
  return true;
}

bool TreeControl::branch_collapse(TreeControlBranch* branch) {
  if (!branch || !branch->is_unfurled()) return false;
  return branch_toggle(branch);
}

bool TreeControl::expand_with_ancestors(TreeControlBranch* branch) {
  Throng<TreeControlBranch*> line;
  for (TreeControlBranch* b = branch; b; b = b->parent) line.add(b);
  for (int i = line.count - 1; i >= 0; --i) {
    TreeControlBranch* b = *line.at(i);
    if (b->is_unfurled()) continue;
    if (b->is_fixed()) return false;
    b->flags |= branch_unfurled;
    layout_invalidate();
  }
  return true;
}

namespace {

// Sets or clears the unfurled bit of every branch in a table's subtrees;
// fixed branches keep their state when expanding.
void tree_subtree_furl(TreeBranchTable* table, bool expand) {
  Throng<TreeBranchTable*> stack;
  if (table) stack.add(table);
  while (stack.count > 0) {
    TreeBranchTable* t = *stack.at(stack.count - 1);
    stack.remove_last();
    for (TreeControlBranch& b : *t) {
      if (expand && !b.is_fixed())
        b.flags |= branch_unfurled;
      else if (!expand)
        b.flags &= ~branch_unfurled;
      if (b.children.get()) stack.add(b.children.get());
    }
  }
}

}  // namespace

bool TreeControl::children_all_set(TreeControlBranch* branch, bool expand) {
  if (!branch) return false;
  if (expand)
    branch->flags |= branch_unfurled;
  else
    branch->flags &= ~branch_unfurled;
  tree_subtree_furl(branch->children.get(), expand);
  layout_invalidate();
  if (expand)
    branch_show_offspring(current);
  else
    branch_scroll_into_view(current, tree_view_minimal, 0);
  return true;
}

bool TreeControl::branches_all_set(bool expand) {
  if (!collapsable || main_branches.count == 0) return false;
  tree_subtree_furl(&main_branches, expand);
  layout_invalidate();
  if (expand) {
    branch_scroll_into_view(current, tree_view_minimal, 0);
  } else {
    deselect();
    scroll_reset();
  }
  return true;
}

bool TreeControl::current_name_copy() {
  if (!current) return false;
  return clipboard_set_text_w(current->name, 0);
}
