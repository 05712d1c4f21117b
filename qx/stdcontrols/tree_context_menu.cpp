// TreeControl: the context menu's entries (the current branch's commands,
// its options and tools, the tree's options and tools) and the debug
// description (tree_control.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/system/clipboard.h"
#include "qx/window/stock_pictures.h"

namespace {

// Builds the tree's context menu and appends the tree's measurements to a debug text.
// context_menu_entries_add drives the menu: the window may take over at the start, then come the
// current branch's commands, hooks and submenus, then the entries for the whole tree, and last the
// window's end hook. Entries are offered only where flags, the may_ tests or the branch's state
// allow them. Hooks run foreign code that can destroy the tree or change what is current, so the
// control's life and its serial are checked again between steps before members are used.
enum TreeMenuCommand : int {
  tree_menu_go_to_parent = 11110,
  tree_menu_delete = 11153,
  tree_menu_insert_child = 11165,
  tree_menu_insert_main = 11167,
  tree_menu_collapse_all = 11187,
  tree_menu_expand_all = 11189,
  tree_menu_move_up = 11190,
  tree_menu_move_down = 11192,
  tree_menu_rename = 11193,
  tree_menu_paste_empty = 11194,
  tree_menu_alphabetize = 11245,
  tree_menu_alphabetize_main = 11255,
  tree_menu_collapsable = 11273,
  tree_menu_branch_help = 11301,
  tree_menu_statistics = 11308,
  tree_menu_print = 11309,
  tree_menu_insert_sibling = 11352,
  tree_menu_collapse_children = 11396,
  tree_menu_expand_children = 11397,
  tree_menu_copy_name = 11404,
  tree_menu_copy = 11429,
  tree_menu_cut = 11430,
  tree_menu_paste = 11431,
  tree_menu_auto_collapse = 11432,
  tree_menu_auto_expand = 11433,
  tree_menu_auto_switch = 11434,
  tree_menu_drag_mode = 11435,
  tree_menu_tree_options = 11455,
};

// The tree's on/off options are bytes holding 0 or 1; the menu binds them
// as bools.
static_assert(sizeof(bool) == sizeof(uint8_t), "an option byte is bound as a bool");
// The pointer aims into the tree itself, so a menu entry bound to it must not be used after the
// tree is gone. A byte other than 0 or 1 would not be a valid bool.
bool* tree_option_bound(uint8_t& option) { return reinterpret_cast<bool*>(&option); }

// radio_submenu_add gets no count, so the entry with null text marks the end and must stay last.
const MenuRadioEntry tree_drag_modes[] = {
    {"Disabled", tree_drag_off}, {"Move", tree_drag_move}, {"Copy", tree_drag_copy}, {nullptr, 0}};

// Removes the submenu entry when nothing was put in it.
void tree_submenu_drop_if_empty(Menu& menu, Menu* sub) {
  // A null sub is normal: branch_submenus_add has none when tree_no_branch_options is set.
  if (!sub || sub->count() > 0) return;
  for (int i = menu.count() - 1; i >= 0; --i)
    if (menu.option_at(i)->submenu == sub) {
      menu.option_remove(i);
      return;
    }
}

// Some branch with children is expanded (want true) or collapsed (false).
bool tree_any_parent_in_state(const TreeBranchTable* table, bool unfurled) {
  // An explicit stack of tables replaces recursion, so a deep tree does not use up the call stack.
  Throng<const TreeBranchTable*> stack;
  stack.add(table);
  while (stack.count > 0) {
    const TreeBranchTable* t = *stack.at(stack.count - 1);
    stack.remove_last();
    for (const TreeBranchTable::Entry* e = t->oldest; e; e = e->next) {
      // A childless branch can carry the unfurled bit too, but has nothing to fold, so it must not
      // count for either state.
      if (!e->value.has_children()) continue;
      if (e->value.is_unfurled() == unfurled) return true;
      // Reached for collapsed branches as well, so a parent hidden inside one still counts.
      stack.add(e->value.children.get());
    }
  }
  return false;
}

String tree_statistics_text(const TreeControl& t) {
  String text("Statistics");
  if (!(t.statistics_options & tree_statistics_no_key)) text += "\tCtrl+S";
  return text;
}

}  // namespace

// Step 1: the current branch's commands, options and tools.
void TreeControl::branch_menu_add() {
  // Must be non-null; context_menu_entries_add calls this only with a current branch.
  TreeControlBranch* b = current;
  if (!b->help_topic.is_empty())
    menu_option_add("Branch help\tF1", tree_menu_branch_help, stock_picture_named("Help"));
  if (tree_flags & tree_clipboard_offered) {
    menu_option_add("Copy branch to clipboard\tCtrl+C", tree_menu_copy);
    menu_option_add("Cut branch to clipboard\tCtrl+X", tree_menu_cut);
  }
  if (may_delete(b)) menu_option_add("Delete branch\tAlt+Del", tree_menu_delete);
  if (may_insert(b)) {
    menu_option_add("Insert child branch\tIns", tree_menu_insert_child);
    menu_option_add("Insert sibling branch\tShift+Ins", tree_menu_insert_sibling);
  }
  if (may_move_up(b)) menu_option_add("Move branch up\tAlt+Up", tree_menu_move_up);
  if (may_move_down(b)) menu_option_add("Move branch down\tAlt+Down", tree_menu_move_down);
  if (may_rename(b)) menu_option_add("Rename branch\tCtrl+R", tree_menu_rename, rename_picture);
}

bool TreeControl::branch_menu_hooks(TreeControlBranch* b) {
  int32_t serial_before = serial;
  // The order matters: control_is_alive comes first because serial and current may not be read
  // from a destroyed tree. A hook that makes another branch current also ends the menu, since the
  // entries already added were chosen for b.
  auto alive = [&]() { return control_is_alive(this) && serial == serial_before && current == b; };
  auto self = reinterpret_cast<ControlArg>(this);
  auto arg = reinterpret_cast<ControlArg>(b);
  // Unlike added_send, no answer stops this round: the tree and each owner may add entries, and
  // the window follows.
  for (Control* c = this; c; c = c->owner()) {
    c->tree_menu_add(self, arg, reinterpret_cast<ControlArg>(&menu));
    if (!alive()) return false;
  }
  if (window) window->branch_menu_hook(this, arg, menu);
  return alive();
}

void TreeControl::branch_submenus_add(TreeControlBranch* b) {
  Menu* options = nullptr;
  if (!(tree_flags & tree_no_branch_options)) {
    options = menu_submenu_add("Branch options", nullptr, 0);
    // With fewer than two children there is no order to change.
    if (b->child_count() > 1) {
      String text("Alphabetize");
      if (!(tree_flags & tree_no_alphabetize_key) && has_focus()) text += "\tCtrl+A";
      MenuOption* o = options->check_item_add(text.c_str(), tree_menu_alphabetize);
      // The state is one bit in the branch's flags, which cannot be bound as a bool like the
      // tree's option bytes, so the check mark is set by hand.
      o->check_set(is_alphabetized(b));
    }
    if (window) window->branch_options_hook(this, *options);
  }
  Menu* tools = menu_submenu_add("Branch tools", nullptr, 0);
  tools->item_add("Copy branch name", tree_menu_copy_name);
  if (b->has_children()) {
    tools->item_add("Collapse all children", tree_menu_collapse_children);
    tools->item_add("Expand all children", tree_menu_expand_children);
  }
  if (b->parent) tools->item_add("Go to parent branch", tree_menu_go_to_parent);
  // branch_tools_hook takes both menus by reference. When the options submenu is turned off this
  // one stands in, and whatever the hook puts there is dropped on return.
  Menu empty_options;
  if (window) window->branch_tools_hook(this, options ? *options : empty_options, *tools);
  // Sorted after the hook, so that the window's own tools fall into place among the built-in ones.
  tools->options_sort();
  // Only now can the submenu be judged empty, since both hooks above may have filled it.
  tree_submenu_drop_if_empty(menu, options);
  menu_separator_add();
}

// Step 5: the tree's options, bound to its fields.
void TreeControl::tree_options_menu_add() {
  Menu* options = menu_submenu_add("Tree options", nullptr, tree_menu_tree_options);
  options->check_item_add("Alphabetize main branches", tree_menu_alphabetize_main, tree_option_bound(alphabetize_main));
  // Automatic folding has no meaning in a tree that cannot be collapsed.
  if (collapsable) {
    options->check_item_add("Auto-Collapse", tree_menu_auto_collapse, tree_option_bound(auto_furl));
    options->check_item_add("Auto-Expand", tree_menu_auto_expand, tree_option_bound(auto_unfurl));
  }
  if (!auto_switch_hidden)
    options->check_item_add("Auto-Switch while dragging", tree_menu_auto_switch, tree_option_bound(auto_switch));
  if (tree_flags & tree_drag_option_offered)
    options->radio_submenu_add("Drag and drop", &drag_mode, tree_menu_drag_mode, nullptr, tree_drag_modes);
  if (tree_flags & tree_collapsable_offered)
    options->check_item_add("Collapsable", tree_menu_collapsable, tree_option_bound(collapsable));
  if (window) window->tree_options_hook(this, *options);
  tree_submenu_drop_if_empty(menu, options);
}

// Step 6: the tree's tools, sorted by text.
void TreeControl::tree_tools_menu_add() {
  // With tree_no_tools_submenu the tools go straight into the main menu. They are collected in
  // scratch first, so that sorting them leaves the entries already in the menu alone.
  bool inline_tools = (tree_flags & tree_no_tools_submenu) != 0;
  Menu scratch;
  Menu* tools = inline_tools ? &scratch : menu_submenu_add("Tree tools", nullptr, 0);
  // Levels count from 0, so a greatest level of 0 means main branches only and nothing to fold.
  // Each command is then offered only if some parent is in the state it would change.
  if (collapsable && greatest_level > 0) {
    if (tree_any_parent_in_state(&main_branches, true)) tools->item_add("Collapse all branches", tree_menu_collapse_all);
    if (tree_any_parent_in_state(&main_branches, false)) tools->item_add("Expand all branches", tree_menu_expand_all);
  }
  if (tree_flags & tree_print_offered) tools->item_add("Print tree", tree_menu_print);
  // The counterpart of the test in context_menu_entries_add: statistics appear either in the main
  // menu or among the tools, not in both.
  if (!(statistics_options & tree_statistics_in_menu))
    tools->item_add(tree_statistics_text(*this).c_str(), tree_menu_statistics);
  if (window) window->tree_tools_hook(this, *tools);
  tools->options_sort();
  if (!inline_tools) {
    tree_submenu_drop_if_empty(menu, tools);
    return;
  }
  // Copies are needed because scratch is destroyed when the method returns.
  for (int i = 0; i < scratch.count(); ++i) menu.option_add_copy(*scratch.option_at(i));
}

bool TreeControl::context_menu_entries_add(Control* requester, int x, int y) {
  if ((flags & control_disabled) || rename_box.get() || !window) return false;
  int32_t serial_before = serial;
  auto alive = [&]() { return control_is_alive(this) && serial == serial_before; };
  // A true answer means the window has dealt with the menu, so none of the tree's own entries are
  // added.
  if (window->tree_menu_hook(this)) return true;
  // The window is tested again because the hook may have detached it from a tree that is still
  // alive.
  if (!alive() || !window) return false;
  layout_branches(tree_layout_no_scroll);
  if (TreeControlBranch* b = current) {
    branch_menu_add();
    if (!branch_menu_hooks(b)) return false;
    branch_submenus_add(b);
  }
  if (tree_flags & tree_main_insertable) menu_option_add("Insert main branch\tAlt+Ins", tree_menu_insert_main);
  if (statistics_options & tree_statistics_in_menu)
    menu_option_add(tree_statistics_text(*this).c_str(), tree_menu_statistics);
  // Format 0 stands for "not offered": the clipboard is then not looked at and no format is
  // registered.
  uint32_t format = (tree_flags & tree_clipboard_offered) ? clipboard_format_get() : 0;
  if (format && clipboard_has_format(format)) {
    menu_option_add("Paste clipboard onto branch\tCtrl+V", tree_menu_paste);
    menu_option_add("Paste empty branch structure\tCtrl+Shift+V", tree_menu_paste_empty);
  }
  tree_options_menu_add();
  if (main_branches.count > 0) tree_tools_menu_add();
  // The submenu methods above called window hooks without checking afterwards, so the check is
  // made here before window is used again.
  if (!alive() || !window) return false;
  if (!window->tree_menu_end_hook(this)) {
    // The menu was turned down, so the hot branch is cleared, but only in a tree that survived the
    // hook.
    if (alive()) hot_set_branch(nullptr);
    return false;
  }
  return true;
}

// ---- the debug description ----

void TreeControl::debug_info_append(String& out) {
  Control::debug_info_append(out);
  out.append_format("Tree branch height: %d\r\n", branch_height);
  out.append_format("Tree text height: %d\r\n", text_height);
  out.append_format("Tree furler width: %d\r\n", furler_width);
  out.append_format("Tree furler margin: %d\r\n", furler_margin);
  out.append_format("Tree level width: %d\r\n", level_width);
  // Without a current branch the text ends after the measurements of the whole tree.
  const TreeControlBranch* b = current;
  if (!b) return;
  out.append_format("Focus branch height: %d\r\n", b->row_height);
  out.append_format("Focus branch text height: %d\r\n", b->text_height);
  out.append_format("Focus branch offspring height: %d\r\n", b->offspring_height);
  const Rect& r = b->rect;
  // The four edges come first, then width and height in parentheses; the label line below has the
  // same form.
  out.append_format("Focus branch position: %d,%d,%d,%d (%d,%d)\r\n", r.left, r.top, r.right, r.bottom, r.width(),
                    r.height());
  const Rect& l = b->label_rect;
  out.append_format("Focus branch label: %d,%d,%d,%d (%d,%d)\r\n", l.left, l.top, l.right, l.bottom, l.width(),
                    l.height());
}
