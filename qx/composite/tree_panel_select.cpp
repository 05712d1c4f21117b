// TreePanelControl: selecting a branch (the other tree's selection
// cleared, the old controls slid out and hidden, the window told, the new
// ones shown and slid in, the focus restored) and taking the focus to a
// control of any branch (tree_panel.h).
#include "qx/composite/tree_panel.h"
#include "qx/composite/bar_drawer.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/window/window_settings.h"

namespace {

// True when b comes after a in the panel's order: the extra tree below
// the tree, and within one tree the display order.
bool branch_later(TreePanelControl& p, TreeControlBranch* a, TreeControlBranch* b) {
  BranchTree* ta = p.tree_of(a);
  BranchTree* tb = p.tree_of(b);
  if (ta != tb) return tb == p.extra_tree;
  return TreeControl::visible_order(a, b) < 0;
}

}  // namespace

// ---- the left pane passes its trees' changes on ----

bool TreePanelSide::owner_query_185(Control* source, ControlArg code, ControlArg branch, int flags) {
  auto* tree = dynamic_cast<BranchTree*>(source);
  if (!tree || tree->panel != panel) return GroupboxControl::owner_query_185(source, code, branch, flags);
  return panel->change_query(tree, static_cast<int>(code), reinterpret_cast<TreeControlBranch*>(branch),
                             static_cast<uint32_t>(flags));
}

bool TreePanelSide::owner_query_186(Control* source, ControlArg code, ControlArg previous, int flags) {
  auto* tree = dynamic_cast<BranchTree*>(source);
  if (!tree || tree->panel != panel) return GroupboxControl::owner_query_186(source, code, previous, flags);
  panel->changed(tree, static_cast<int>(code), reinterpret_cast<TreeControlBranch*>(previous),
                 static_cast<uint32_t>(flags));
  return true;
}

// ---- selecting ----

// The window's veto is asked by the tree itself right after this query;
// nothing changes before every party has agreed.
bool TreePanelControl::change_query(BranchTree*, int, TreeControlBranch*, uint32_t) { return true; }

bool TreePanelControl::slide_wanted(uint32_t select_flags) const {
  if (select_flags & tree_panel_select_no_slide) return false;
  if (slide_mode == tree_panel_slide_always) return true;
  return slide_mode == tree_panel_slide_by_setting && window_setting_bool(setting_slide_animation);
}

Throng<Control*> TreePanelControl::panel_items() {
  Throng<Control*> items;
  int cursor;
  for (Control* c = panel.visible_item_first(cursor); c; c = panel.visible_item_next(cursor)) items.add(c);
  return items;
}

void TreePanelControl::changed(BranchTree* source, int code, TreeControlBranch* previous, uint32_t select_flags) {
  int32_t me = serial;
  TreeControlBranch* now = source->current;
  // The branch shown so far: the other tree's selection, which it loses,
  // or the previous branch of this tree.
  TreeControlBranch* old = previous;
  BranchTree* other = source == &tree ? extra_tree : &tree;
  if (now && other && other->current) {
    // The trees share one selection lock, held by the source's change
    // now: the other tree lets go of its branch without a change of its
    // own.
    old = other->current;
    other->current = nullptr;
    other->branch_repaint(old);
    other->feature_buttons_update();
  }
  bool slide = slide_wanted(select_flags) && is_visible();
  int direction = old && now && branch_later(*this, old, now) ? slide_left : slide_right;
  if (slide && old) {
    Throng<Control*> leaving = panel_items();
    panel.controls_slide(leaving, direction, tree_panel_slide_ms, false, this);
    if (!control_is_alive(this) || serial != me) return;
  }
  show_branch(old, false);
  panel.items_truncate(0);
  balloon_help_hide();
  if (window) window->branch_change_notify_hook(source, code, reinterpret_cast<ControlArg>(previous), select_flags);
  if (!control_is_alive(this) || serial != me) return;
  branch_control_count = 0;
  show_branch(now, true);
  panel.relayout();
  panel.invalidate();
  if (slide && now) {
    Throng<Control*> arriving = panel_items();
    panel.controls_slide(arriving, direction, tree_panel_slide_ms, true, this);
    if (!control_is_alive(this) || serial != me) return;
  }
  if (code == tree_panel_focus_reason) focus_restore(now);
}

void TreePanelControl::focus_restore(TreeControlBranch* branch) {
  BranchRecord* record = branch ? record_of(branch) : nullptr;
  if (!record || !record->focus_control) return;
  Control* c = record->focus_control;
  if (!control_is_alive(c) || c->serial != record->focus_serial) {
    record->focus_control = nullptr;
    return;
  }
  if (c->can_take_focus()) c->focus_set(true);
}

bool TreePanelControl::focus_take(Control* control) {
  if (!control || !control_is_alive(control)) return false;
  TreeControlBranch* found = nullptr;
  BranchTree* found_in = nullptr;
  BranchTree* trees[] = {&tree, extra_tree};
  for (BranchTree* t : trees) {
    if (!t || found) continue;
    t->each_branch([&](TreeControlBranch* b) {
      if (found) return;
      BranchRecord* record = t->record_of(b, false);
      if (!record) return;
      for (BranchControl& pair : record->controls)
        if (control_is_alive(pair.control) && pair.control->serial == pair.serial &&
            pair.control->contains_control(control)) {
          found = b;
          found_in = t;
          return;
        }
    });
  }
  if (!found) return control->focus_set(true);
  if (found_in->current != found && !found_in->select_branch(found, tree_panel_select_no_slide, tree_change_plain))
    return false;
  if (!control_is_alive(control)) return false;
  focus_through_owners(control);
  return control->has_focus();
}
