// TreePanelControl: a tree of branches on the left and, right of a movable
// splitter, a panel that shows the controls of the selected branch.
//
// Each branch of the panel's BranchTree carries its own list of (control,
// layout flags) pairs, the control that had the focus when the branch was
// left, its help text and an owner object. Selecting a branch hides the
// previous branch's controls, shows the new ones (sliding them out and in
// when the slide mode allows) and gives the focus back to the control that
// had it there. An optional second tree (extra_tree) stands below the first
// in the left pane; its branches carry controls too, and a selection in one
// tree clears the other's.
//
// Invariants:
// - A branch's record lives in its tree's `records` under the number kept
//   in the branch (owner_word1, 0: none). Numbers are never reused, so a
//   branch deleted from the tree (its record dropped at once) is never
//   found again; a renamed branch keeps its number.
// - Every control of a record is attached to the panel's window (when it
//   has one) and hidden unless its branch is the one shown. A pair whose
//   control has died (its serial no longer matches) is dropped when met.
// Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>

#include "qx/containers/hashtable.h"
#include "qx/containers/throng.h"
#include "qx/controls/control.h"
#include "qx/controls/group_box.h"
#include "qx/controls/slider.h"
#include "qx/stdcontrols/tree_control.h"

class TreePanelControl;

// The command of the splitter's menu entry and of a splitter double click.
constexpr int tree_panel_command_minimize = 11508;
// The entry's menu option flag.
constexpr uint32_t tree_panel_minimize_option_flags = 64;
// Select flags of the panel: a change without sliding (also used by
// focus_take), and branch_select_path's one-step selection.
constexpr uint32_t tree_panel_select_no_slide = 0x8000;
constexpr uint32_t tree_panel_select_path_flag = 0x4000;
// The flags of a setting whose change minimises the splitter.
constexpr uint32_t tree_panel_setting_flags = 0xC000;
// A branch scale of none.
constexpr double tree_panel_scale_none = -DBL_MAX;
// The slide of a branch change.
constexpr int tree_panel_slide_ms = 100;
// The change reason after which the branch's focus control takes the focus.
constexpr int tree_panel_focus_reason = tree_change_mouse;
// The arrangement flags of a framed panel.
constexpr uint32_t tree_panel_framed_flags = 12;

enum TreePanelSlideMode : int32_t {
  tree_panel_slide_never = 0,
  tree_panel_slide_by_setting = 1,
  tree_panel_slide_always = 2,
};

struct BranchControl {
  Control* control = nullptr;
  int32_t serial = 0;  // the control's serial when it was added
  uint32_t flags = 0;
};

// What a branch of a BranchTree carries.
struct BranchRecord {
  Throng<BranchControl> controls;
  Control* focus_control = nullptr;  // borrowed; checked with its serial
  int32_t focus_serial = 0;
  String help_text;
  void* owner_object = nullptr;
};

class BranchTree : public TreeControl {
 public:
  explicit BranchTree(TreePanelControl* panel);

  // The branch's record, made on demand; null for no branch.
  BranchRecord* record_of(TreeControlBranch* branch, bool make);
  // Drops the records whose branch is no longer in the tree.
  void records_prune();
  // Calls the function for every branch, children after their parent.
  template <class F>
  void each_branch(F f) {
    each_in(&main_branches, f);
  }

  void debug_info_append(String& out) override;
  void tree_branch_deleted(ControlArg tree, ControlArg path) override;
  void entries_clear() override;
  bool state_load(SettingsStore& store) override;

  TreePanelControl* panel;
  HashTable<BranchRecord, int32_t> records;
  int32_t next_record = 1;

 private:
  template <class F>
  void each_in(TreeBranchTable* table, F& f) {
    if (!table) return;
    for (TreeControlBranch& b : *table) {
      f(&b);
      each_in(b.children.get(), f);
    }
  }
};

// The left pane: passes its trees' branch changes on to the panel.
class TreePanelSide : public GroupboxControl {
 public:
  explicit TreePanelSide(TreePanelControl* owner_panel) : panel(owner_panel) {}
  bool owner_query_185(Control* source, ControlArg code, ControlArg branch, int flags) override;
  bool owner_query_186(Control* source, ControlArg code, ControlArg previous, int flags) override;
  TreePanelControl* panel;
};

class TreePanelControl : public Control {
 public:
  TreePanelControl();
  ~TreePanelControl() override;
  TreePanelControl(const TreePanelControl&) = delete;
  TreePanelControl& operator=(const TreePanelControl&) = delete;

  // ---- branches (tree_panel_branches.cpp) ----
  // Adds a branch under parent (null: the top); a name with "\\" makes the
  // missing levels of its path. The help text and owner object stay on the
  // branch; the branch scale, when set, becomes its text scale.
  TreeControlBranch* branch_add(TreeControlBranch* parent, const char* name, const char* help, void* owner_object,
                                TreeControlBranch* next);
  // The same in the extra tree (made on first use).
  TreeControlBranch* extra_branch_add(TreeControlBranch* parent, const char* name, const char* help,
                                      void* owner_object, TreeControlBranch* next);
  // Appends (control, flags) pairs up to a null control; each control is
  // attached to the window hidden.
  bool branch_controls_add(TreeControlBranch* branch, Control* control, ...);
  bool branch_control_add(TreeControlBranch* branch, Control* control, uint32_t layout_flags);
  bool branch_select_path(const char* path, uint32_t select_flags, int code);
  // Shows or hides a branch's controls; nothing while the panel is not
  // shown.
  void show_branch(TreeControlBranch* branch, bool show);
  // Shows the extra tree's selected branch when it has one, else the
  // tree's.
  void refresh(bool show);
  // The tree that holds the branch (the tree or the extra tree), or null.
  BranchTree* tree_of(TreeControlBranch* branch);
  BranchRecord* record_of(TreeControlBranch* branch);
  // The selected branch shown in the panel (extra tree first).
  TreeControlBranch* selected_branch();
  BranchTree* extra_tree_make();

  // ---- selecting (tree_panel_select.cpp) ----
  bool change_query(BranchTree* source, int code, TreeControlBranch* target, uint32_t select_flags);
  void changed(BranchTree* source, int code, TreeControlBranch* previous, uint32_t select_flags);
  bool slide_wanted(uint32_t select_flags) const;
  // Widens the tree's side to what its widest branch needs (at most half).
  void splitter_minimize();

  // ---- Control operations ----
  void name_set(const char* text) override;
  int height_preferred_get(int available_width) override;
  bool focus_set(bool on) override;
  void show_after(bool showing) override;
  void client_rect_calc() override;
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  bool menu_command(int command) override;
  void debug_info_append(String& out) override;
  void hide_before(bool hiding) override;
  void hide_after(bool hiding) override;
  void window_set_children() override;
  void subcontrols_register() override;
  bool slider_double_click(ControlArg slider, ControlArg x, ControlArg y, ControlArg keys) override;
  void setting_changed(ControlArg code, ControlArg index) override;
  bool focus_take(Control* control) override;
  bool cursor_update(const Point& p) override { return false; }

  // ---- fields ----
  int32_t fixed_height = 0;
  int32_t left_value = 0;
  int32_t splitter_value = 0;
  int32_t right_value = arrange_no_vgap;
  bool framed = false;
  double branch_scale = tree_panel_scale_none;
  int32_t slide_mode = tree_panel_slide_never;
  BranchTree tree;
  TreePanelSide left_pane;
  BranchTree* extra_tree = nullptr;  // owned
  SliderControl splitter;
  GroupboxControl panel;
  // The panel's text scale (from the branch shown, with a branch scale).
  double panel_scale = 1.0;
  bool panes_built = false;
  // The number of controls on the branch shown, for the debug lines.
  int32_t branch_control_count = 0;

 private:
  TreeControlBranch* branch_add_to(BranchTree& in, TreeControlBranch* parent, const char* name, const char* help,
                                   void* owner_object, TreeControlBranch* next);
  void panes_build();
  void branches_show_all();
  void focus_remember(BranchRecord* record, Control* control);
  void focus_restore(TreeControlBranch* branch);
  Throng<Control*> panel_items();
};

// The splitter's value that gives the tree side what it needs: available =
// width - splitter width; needed = the widest branch + 2 x border + the
// scroll bar's width; min(0.5, needed / available + 0.01). -1 when nothing
// is available.
double tree_panel_minimized_value(int width, int splitter_width, int widest, int border, int bar_width);
