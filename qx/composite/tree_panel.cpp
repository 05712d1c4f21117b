// TreePanelControl: construction, the panes and their arrangement, the
// control operations and the splitter (tree_panel.h). Branches and their
// controls are in tree_panel_branches.cpp, selecting in tree_panel_select.cpp.
#include "qx/composite/tree_panel.h"

#include <algorithm>

#include "qx/controls/form_window.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/window_settings.h"

namespace {

// The preferred height without a fixed one, in interface units.
constexpr double tree_panel_height_units = 6.0;
// The splitter's starting share of the width for the tree side.
constexpr double tree_panel_splitter_start = 0.3;
// The tree side gets at most this share, so a very wide branch cannot crowd out the panel.
constexpr double tree_panel_minimized_max = 0.5;
// Spare room added to the computed share: with 400 pixels available, 0.01 is 4 pixels.
constexpr double tree_panel_minimized_slack = 0.01;

// Whether the system animates its client areas.
bool system_animates() {
  // A failed query gives false, the same as animation switched off.
  BOOL on = FALSE;
  return SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &on, 0) && on;
}

}  // namespace

// For example, width 410 and splitter 10 leave 400 available; widest 80, border 5 and bar 10 need
// 100, giving 0.25 + 0.01 = 0.26. With widest 300 the need is 320, the share 0.81, and the result
// is capped at 0.5.
double tree_panel_minimized_value(int width, int splitter_width, int widest, int border, int bar_width) {
  int available = width - splitter_width;
  // Also keeps the division below from meeting zero, as happens before the control has a size.
  if (available <= 0) return -1;
  double needed = widest + 2.0 * border + bar_width;
  return std::min(tree_panel_minimized_max, needed / available + tree_panel_minimized_slack);
}

// The panel is still under construction when its address goes to tree and left_pane; their
// constructors here only store it.
TreePanelControl::TreePanelControl() : tree(this), left_pane(this) {
  kind = control_kind_splitter;
  flags |= control_transparent | control_unfocusable;
  // The system setting is read once, at construction; a later change of it does not alter
  // slide_mode.
  slide_mode = system_animates() ? tree_panel_slide_by_setting : tree_panel_slide_never;
  left_pane.padding_clear();
  panel.padding_clear();
  splitter.orientation_set(true);
  splitter.value = tree_panel_splitter_start;
  splitter.default_value.double_set(tree_panel_splitter_start);
  // Called from a constructor, this runs this class's own version even for a derived object.
  subcontrols_register();
}

TreePanelControl::~TreePanelControl() {
  // The branches' controls belong to their makers: they only leave the
  // panel; the panes leave the window before they go.
  panel.entries_clear();
  left_pane.entries_clear();
  // The extra tree is the only part held by pointer and owned. It goes after left_pane has dropped
  // its entries, so the pane never refers to a deleted tree.
  if (extra_tree) {
    extra_tree->window_release();
    delete extra_tree;
    extra_tree = nullptr;
  }
  tree.window_release();
  panel.window_release();
  splitter.window_release();
  left_pane.window_release();
}

// ---- the panes ----

void TreePanelControl::panes_build() {
  // Starting from an empty pane lets this run repeatedly without listing a tree twice.
  left_pane.entries_clear();
  left_pane.item_add(&tree, arrange_fills_height);
  if (extra_tree) left_pane.item_add(extra_tree, arrange_new_row | arrange_fills_height);
  panes_built = true;
}

void TreePanelControl::client_rect_calc() {
  Control::client_rect_calc();
  // The flag is false at first and again after extra_tree_make, so a newly made tree gets its
  // place before anything is arranged.
  if (!panes_built) panes_build();
  // Without a window there is nothing to arrange the parts in; the panes have been built all the
  // same.
  if (!window) return;
  ArrangeList list;
  list.add(&left_pane, static_cast<uint32_t>(left_value));
  list.add(&splitter, static_cast<uint32_t>(splitter_value));
  list.add(&panel, static_cast<uint32_t>(right_value));
  window->controls_arrange_rows_list(framed ? tree_panel_framed_flags : 0, list, inner_rect);
}

void TreePanelControl::show_after(bool showing) {
  Control::show_after(showing);
  // The base class call may destroy the control, so its members are read only after this test.
  if (!control_is_alive(this)) return;
  if (!showing) {
    show_branch(selected_branch(), false);
    return;
  }
  panes_build();
  if (!is_hidden()) branches_show_all();
}

// Every branch of both trees: the selected one's controls shown, all
// others hidden; then the panel laid out again.
void TreePanelControl::branches_show_all() {
  TreeControlBranch* selected = selected_branch();
  BranchTree* trees[] = {&tree, extra_tree};
  for (BranchTree* t : trees) {
    if (!t) continue;
    t->each_branch([&](TreeControlBranch* b) {
      if (b != selected) show_branch(b, false);
    });
  }
  // The selected branch comes last, when the other branches' controls have already left the panel.
  show_branch(selected, true);
  if (has_rect()) client_rect_calc();
  panel.relayout();
}

void TreePanelControl::hide_before(bool hiding) {
  if (hiding) Control::hide_before(hiding);
}

void TreePanelControl::hide_after(bool hiding) {
  // The parts are unhidden here one by one when the panel is; hiding needs no step of its own.
  if (hiding) return;
  left_pane.hidden_set(false);
  splitter.hidden_set(false);
  panel.hidden_set(false);
}

void TreePanelControl::window_set_children() {
  left_pane.window_set(window);
  tree.window_set(window);
  if (extra_tree) extra_tree->window_set(window);
  splitter.window_set(window);
  panel.window_set(window);
  // The branches' controls are attached too, hidden until shown.
  BranchTree* trees[] = {&tree, extra_tree};
  for (BranchTree* t : trees) {
    if (!t) continue;
    for (BranchRecord& record : t->records)
      for (BranchControl& pair : record.controls)
        if (control_is_alive(pair.control) && pair.control->serial == pair.serial && !pair.control->window) {
          // Hidden before it is attached, so that a control of an unselected branch does not
          // appear in the window for a moment.
          pair.control->hidden_set(true);
          if (window) pair.control->window_set(window);
        }
  }
}

void TreePanelControl::subcontrols_register() {
  subcontrol_add(&left_pane);
  subcontrol_add(&splitter);
  subcontrol_add(&panel);
}

// ---- operations ----

void TreePanelControl::name_set(const char* text) { tree.name_set(text); }

int TreePanelControl::height_preferred_get(int) {
  // Zero means that no fixed height is set.
  if (fixed_height) return fixed_height;
  return units_to_pixels_int(tree_panel_height_units, window);
}

bool TreePanelControl::focus_set(bool on) { return tree.focus_set(on); }

bool TreePanelControl::context_menu_entries_add(Control* requester, int, int) {
  // The entry is offered only when the menu was asked for on the splitter itself; the result is
  // false either way.
  if (requester == &splitter)
    menu_option_add("Minimize splitter\tDbl Clk", tree_panel_command_minimize, nullptr,
                    tree_panel_minimize_option_flags);
  return false;
}

bool TreePanelControl::menu_command(int command) {
  if (command == tree_panel_command_minimize) {
    splitter_minimize();
    return true;
  }
  return Control::menu_command(command);
}

void TreePanelControl::debug_info_append(String& out) {
  // Follows the same preference as selected_branch: the extra tree counts only while it has a
  // current branch.
  BranchTree* source = extra_tree && extra_tree->current ? extra_tree : &tree;
  String path = source->current_path(tree_path_plain);
  out.append_format("Current path: %s\r\n", path.c_str());
  out.append_format("Controls on this branch: %d\r\n", branch_control_count);
}

bool TreePanelControl::slider_double_click(ControlArg slider, ControlArg, ControlArg, ControlArg) {
  // The argument carries the sender's address; a double click on another slider is left unhandled.
  if (reinterpret_cast<Control*>(slider) != &splitter) return false;
  splitter_minimize();
  return true;
}

void TreePanelControl::setting_changed(ControlArg code, ControlArg index) {
  // Of the broadcasts only a setting reload matters, and only for a setting that has one of the
  // tree_panel_setting_flags bits.
  if (static_cast<uint32_t>(code) != broadcast_setting_reload) return;
  if (window_setting_flags(static_cast<int>(index)) & tree_panel_setting_flags) menu_command(tree_panel_command_minimize);
}

// ---- the splitter ----

void TreePanelControl::splitter_minimize() {
  HWND handle = hwnd();
  // An iconic window gives no useful widths to compute from, so the splitter stays where it is.
  if (!handle || IsIconic(handle)) return;
  // The branches are measured first, because content_width and the scroll bar's visibility read
  // below come from this layout.
  tree.layout_branches(tree_layout_no_scroll);
  int bar = tree.vbar.is_visible() ? tree.vbar.rect.width() : 0;
  double value = tree_panel_minimized_value(rect.width(), splitter.rect.width(), tree.content_width, tree.padding, bar);
  // A result of -1 means no width was available and leaves the splitter unchanged.
  if (value > 0) splitter.value_set(value);
}
