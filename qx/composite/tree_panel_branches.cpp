// TreePanelControl: the branch tree's records, adding branches and their
// controls, and showing or hiding a branch's controls in the panel
// (tree_panel.h).
#include <cstdarg>
#include <cstring>

#include "qx/composite/tree_panel.h"
#include "qx/controls/form_window.h"

namespace {

constexpr int branch_record_buckets = 32;

bool pair_alive(const BranchControl& pair) {
  // The order matters: the serial may be read only from a live control. It also tells the control
  // that was added from a later one at the same address.
  return control_is_alive(pair.control) && pair.control->serial == pair.serial;
}

}  // namespace

// ---- BranchTree ----

BranchTree::BranchTree(TreePanelControl* owner_panel) : panel(owner_panel) {
  records.init_capacity(branch_record_buckets);
}

BranchRecord* BranchTree::record_of(TreeControlBranch* branch, bool make) {
  if (!branch) return nullptr;
  // A number without a record is treated like no number: the branch gets a fresh one below if make
  // is set, otherwise null is returned.
  if (branch->owner_word1 > 0)
    if (BranchRecord* found = records.value_find(branch->owner_word1)) return found;
  if (!make) return nullptr;
  // The first branch gets 1, the next 2, and so on; the counter never goes back, even when records
  // are dropped.
  branch->owner_word1 = next_record++;
  return records.value_get_or_add_int(branch->owner_word1);
}

// Collects the numbers still carried by branches, then removes each record whose number is not
// among them. With records 1, 2, 3 and branches left for 1 and 3, record 2 goes.
void BranchTree::records_prune() {
  HashTable<bool, int32_t> live;
  live.init_capacity(branch_record_buckets);
  each_branch([&](TreeControlBranch* b) {
    if (b->owner_word1 > 0) live.set(b->owner_word1, true);
  });
  // The keys are gathered before anything is removed, so the table is not changed while its
  // entries are being walked.
  Throng<int32_t> doomed;
  for (auto& entry : records.entries())
    if (!live.value_find(entry.key)) doomed.add(entry.key);
  for (int32_t key : doomed) records.remove_bucket(records.bucket_find(key));
}

void BranchTree::debug_info_append(String& out) {
  TreeControl::debug_info_append(out);
  // Passing false keeps a mere debug listing from creating a record.
  BranchRecord* record = record_of(current, false);
  out.append_format("Branch controls: %d\r\n", record ? record->controls.count : 0);
}

void BranchTree::tree_branch_deleted(ControlArg tree_arg, ControlArg path) {
  TreeControl::tree_branch_deleted(tree_arg, path);
  // Pruning must follow the base class call, and is needed only when the deleted branch was in
  // this tree.
  if (reinterpret_cast<Control*>(tree_arg) == this) records_prune();
}

void BranchTree::entries_clear() {
  TreeControl::entries_clear();
  // The branches are gone by now, so no number is found live and the records are dropped with
  // them.
  records_prune();
}

bool BranchTree::state_load(SettingsStore& store) {
  bool loaded = TreeControl::state_load(store);
  // Loading may replace branches, so records left without one are dropped whether or not the load
  // succeeded.
  records_prune();
  return loaded;
}

// ---- adding ----

BranchTree* TreePanelControl::extra_tree_make() {
  if (extra_tree) return extra_tree;
  extra_tree = new BranchTree(this);
  if (window) extra_tree->window_set(window);
  // Makes the next client_rect_calc rebuild the left pane. A panel already shown does not wait for
  // that and is rebuilt at once below.
  panes_built = false;
  if (is_shown()) {
    panes_build();
    left_pane.relayout();
    extra_tree->shown_set(true);
  }
  return extra_tree;
}

TreeControlBranch* TreePanelControl::branch_add_to(BranchTree& in, TreeControlBranch* parent, const char* name,
                                                   const char* help, void* owner_object, TreeControlBranch* next) {
  if (!name || !*name) return nullptr;
  // A name containing the tree's separator is added as a path; any other name becomes a single
  // branch.
  uint32_t add_flags = std::strchr(name, in.separator) ? static_cast<uint32_t>(tree_add_path) : 0u;
  TreeControlBranch* branch = in.branch_add(name, parent, add_flags, next);
  if (!branch) return nullptr;
  // Only the returned branch gets a record here; levels made on the way to it have none until
  // record_of is asked for one.
  BranchRecord* record = in.record_of(branch, true);
  record->help_text.assign(help ? help : "");
  record->owner_object = owner_object;
  if (branch_scale != tree_panel_scale_none) branch->text_scale = branch_scale;
  return branch;
}

TreeControlBranch* TreePanelControl::branch_add(TreeControlBranch* parent, const char* name, const char* help,
                                                void* owner_object, TreeControlBranch* next) {
  return branch_add_to(tree, parent, name, help, owner_object, next);
}

TreeControlBranch* TreePanelControl::extra_branch_add(TreeControlBranch* parent, const char* name, const char* help,
                                                      void* owner_object, TreeControlBranch* next) {
  return branch_add_to(*extra_tree_make(), parent, name, help, owner_object, next);
}

// Finds the tree by walking both and comparing addresses. The argument is never dereferenced, so a
// branch that is in neither tree simply gives null. The walk has no early exit, hence the found
// flag, and its cost grows with the number of branches.
BranchTree* TreePanelControl::tree_of(TreeControlBranch* branch) {
  if (!branch) return nullptr;
  BranchTree* trees[] = {&tree, extra_tree};
  for (BranchTree* t : trees) {
    if (!t) continue;
    bool found = false;
    t->each_branch([&](TreeControlBranch* b) { found = found || b == branch; });
    if (found) return t;
  }
  return nullptr;
}

BranchRecord* TreePanelControl::record_of(TreeControlBranch* branch) {
  BranchTree* t = tree_of(branch);
  // Makes the record if needed, so null means that the branch is null or in neither tree.
  return t ? t->record_of(branch, true) : nullptr;
}

bool TreePanelControl::branch_control_add(TreeControlBranch* branch, Control* control, uint32_t layout_flags) {
  BranchRecord* record = record_of(branch);
  // Nothing is added for an unknown branch or a dead control.
  if (!record || !control_is_alive(control)) return false;
  BranchControl* pair = record->controls.add_new();
  pair->control = control;
  pair->serial = control->serial;
  pair->flags = layout_flags;
  // Hiding comes before attaching, so the control does not appear until its branch is shown.
  control->hidden_set(true);
  if (window) control->window_set(window);
  // If the branch is the one on display, its controls are put into the panel afresh, so the new
  // one appears immediately.
  if (branch == selected_branch() && is_shown()) {
    show_branch(branch, true);
    panel.relayout();
  }
  return true;
}

bool TreePanelControl::branch_controls_add(TreeControlBranch* branch, Control* control, ...) {
  bool ok = true;
  va_list args;
  va_start(args, control);
  // Each control must be followed by a uint32_t of layout flags, and the list must end with a null
  // Control pointer; the arguments are read without any type check.
  for (Control* c = control; c; c = va_arg(args, Control*)) {
    uint32_t layout_flags = va_arg(args, uint32_t);
    // The add stands left of the && so that it runs even after an earlier failure; the result is
    // true only if every add succeeded.
    ok = branch_control_add(branch, c, layout_flags) && ok;
  }
  va_end(args);
  return ok;
}

bool TreePanelControl::branch_select_path(const char* path, uint32_t select_flags, int code) {
  // Searches the first tree only; branches of the extra tree are not reached this way.
  return tree.select_path(path, select_flags | tree_panel_select_path_flag, code);
}

TreeControlBranch* TreePanelControl::selected_branch() {
  if (extra_tree && extra_tree->current) return extra_tree->current;
  return tree.current;
}

void TreePanelControl::refresh(bool show) { show_branch(selected_branch(), show); }

// ---- showing and hiding a branch's controls ----

void TreePanelControl::focus_remember(BranchRecord* record, Control* control) {
  Control* focused = nullptr;
  if (control->has_focus())
    focused = control;
  else if (control->active_child && control_is_alive(control->active_child))
    focused = control->active_leaf();
  // When neither the control nor a child of it holds the focus, the record keeps what it
  // remembered before.
  if (!focused) return;
  record->focus_control = focused;
  record->focus_serial = focused->serial;
}

void TreePanelControl::show_branch(TreeControlBranch* branch, bool show) {
  // While the panel is not shown the call does nothing; show_after brings the branches up to date
  // when the panel appears.
  if (!is_shown() || !branch) return;
  BranchRecord* record = record_of(branch);
  if (!record) return;
  if (show) {
    // The panel's list is refilled from the start, so showing the same branch twice does not list
    // its controls twice.
    panel.items_truncate(0);
    if (branch_scale != tree_panel_scale_none) panel_scale = branch->text_scale;
  }
  // A control that died is dropped and the walk goes on with the next.
  for (int i = 0; i < record->controls.count;) {
    // A copy, because the calls below may change the list and leave a reference into it dangling.
    BranchControl pair = *record->controls.at(i);
    if (!pair_alive(pair)) {
      // The index stays put, since the next pair moves into the gap: with A, dead, C the removal
      // at 1 leaves C at 1.
      record->controls.remove_range(i, i);
      continue;
    }
    // Advanced before the control is handled, so that each continue below moves on to the next
    // pair.
    ++i;
    Control* c = pair.control;
    if (show) {
      // The font is rebuilt only when a branch scale is in use and the control's scale differs
      // from it.
      if (branch_scale != tree_panel_scale_none && c->font_scale != panel_scale) {
        c->font_scale = panel_scale;
        c->font_update();
      }
      panel.item_add(c, pair.flags);
      // Adding, like hiding below, can lead to the control's destruction, so it is tested before
      // being used again.
      if (!control_is_alive(c)) continue;
      c->hidden_set(false);
      if (!c->is_shown()) c->shown_set(true);
      continue;
    }
    // Must come before hiding, as a hidden control can no longer be found holding the focus.
    focus_remember(record, c);
    c->hidden_set(true);
    if (!control_is_alive(c)) continue;
    for (int k = 0; k < panel.items.count; ++k) {
      if (panel.items.at(k)->control != c) continue;
      // The control leaves its owner before its entry is removed. The control itself lives on,
      // still listed in the branch's record for the next showing.
      c->owner_detach();
      panel.items.remove_range(k, k);
      break;
    }
  }
  // Taken after the walk, so controls dropped as dead are not counted. The panel is not laid out
  // here; branches_show_all and branch_control_add do that after the call.
  if (show) branch_control_count = record->controls.count;
}
