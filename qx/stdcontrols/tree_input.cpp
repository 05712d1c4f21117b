// TreeControl: the keys (the rename box first, then the tree's table of
// keys) and jumping to a branch by its initial (tree_control.h).
#include "qx/controls/form_window.h"
#include "qx/controls/key_modifiers.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/system/sound.h"
#include "qx/window/keyboard_input.h"

namespace {

constexpr uint32_t tree_modifiers = modifier_shift | modifier_ctrl | modifier_alt;

int tree_upper(int key) { return (key >= 'a' && key <= 'z') ? key - ('a' - 'A') : key; }

bool tree_is_letter(int key) { return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z'); }

// Exactly Shift or exactly Ctrl.
bool tree_shift_or_ctrl_alone(int mods) { return mods == modifier_shift || mods == modifier_ctrl; }

// A keyboard action: false plays the error sound; the key is handled.
bool tree_act(bool done) {
  if (!done) sound_play_error();
  return true;
}

bool tree_expand_key(TreeControl& t) {
  TreeControlBranch* b = t.current;
  if (!b || b->is_unfurled()) return false;
  return t.branch_toggle(b);
}

bool tree_collapse_key(TreeControl& t) { return t.current && t.branch_collapse(t.current); }

// Ctrl with a letter; handled false leaves the key to others.
bool tree_ctrl_key(TreeControl& t, int key, int mods, bool& handled) {
  handled = true;
  bool clipboard = (t.tree_flags & tree_clipboard_offered) != 0;
  int letter = tree_upper(key);
  if (mods == (modifier_ctrl | modifier_shift) && letter == 'V' && clipboard) return t.clipboard_paste(true);
  if (mods != modifier_ctrl) return handled = false;
  switch (letter) {
    case 'A':
      if (t.tree_flags & tree_no_alphabetize_key) break;
      t.alphabetize_toggle(t.current);
      t.repaint();
      return true;
    case 'C':
    case 'X':
      if (!clipboard) break;
      return t.copy_branch(t.current, letter == 'X');
    case 'V':
      if (!clipboard) break;
      return t.clipboard_paste(false);
    case 'R':
      return t.current_rename();
    case 'S':
      if (t.statistics_options & tree_statistics_no_key) break;
      t.statistics_show();
      return true;
  }
  return handled = false;
}

// Home, End, pages and arrows: the navigation code and select flags by the
// modifiers, or -1 when the combination is not one of the tree's.
struct TreeMoveKey {
  int key;
  int plain, plain_flags;
  int shift_ctrl, shift_ctrl_flags;  // Shift or Ctrl alone
  int ctrl;                          // Ctrl alone (pages), -1 none
  int alt;                           // Alt alone (pages), -1 none
};

constexpr TreeMoveKey tree_move_keys[] = {
    {key_home, tree_nav_first_sibling, tree_select_climb, tree_nav_first, 0, -1, -1},
    {key_end, tree_nav_last_sibling, tree_select_climb, tree_nav_last, 0, -1, -1},
    {key_page_up, tree_nav_page_up, 0, -1, 0, tree_nav_first, tree_nav_previous},
    {key_page_down, tree_nav_page_down, 0, -1, 0, tree_nav_last, tree_nav_next},
    {key_arrow_up, tree_nav_previous, 0, tree_nav_first_sibling, tree_select_climb, -1, -1},
    {key_arrow_down, tree_nav_next, 0, tree_nav_last_sibling, tree_select_climb, -1, -1},
    {key_arrow_left, tree_nav_parent, 0, tree_nav_main, 0, -1, -1},
    {key_arrow_right, tree_nav_first_child, 0, -1, 0, -1, -1},
};

// True when the key is one of the moves (handled).
bool tree_move_key(TreeControl& t, int key, int mods, bool& done) {
  for (const TreeMoveKey& m : tree_move_keys) {
    if (m.key != key) continue;
    if (mods == 0) return done = t.navigate(m.plain, m.plain_flags, tree_change_keyboard), true;
    if (mods == modifier_alt && (key == key_arrow_up || key == key_arrow_down))
      return done = key == key_arrow_up ? t.move_up(t.current) : t.move_down(t.current), true;
    if (mods == modifier_ctrl && m.ctrl >= 0) return done = t.navigate(m.ctrl, 0, tree_change_keyboard), true;
    if (mods == modifier_alt && m.alt >= 0) return done = t.navigate(m.alt, 0, tree_change_keyboard), true;
    if (tree_shift_or_ctrl_alone(mods) && m.shift_ctrl >= 0)
      return done = t.navigate(m.shift_ctrl, m.shift_ctrl_flags, tree_change_keyboard), true;
    // Up and Down play the error sound for other combinations; the rest
    // leave them alone.
    if (key == key_arrow_up || key == key_arrow_down) return done = false, true;
    return false;
  }
  return false;
}

bool tree_insert_delete_key(TreeControl& t, int key, int mods, bool& done) {
  if (key == key_insert) {
    if (mods == 0) return done = t.insert_child(), true;
    if (mods == modifier_shift) return done = t.insert_sibling(), true;
    if (mods == modifier_alt) return done = t.insert_main(), true;
    return false;
  }
  if (key == key_delete && mods == modifier_alt) return done = t.current_branch_delete_asking(), true;
  return false;
}

}  // namespace

bool TreeControl::key_down(int key, int modifiers) {
  int mods = modifiers & static_cast<int>(tree_modifiers);
  // Step 1: an open rename box takes the keys first.
  if (rename_box.get()) {
    if (key == key_enter) return rename_finish(false), true;
    if (key == key_escape) return rename_finish(true), true;
    return rename_box->key_down(key, modifiers);
  }
  // Step 2: letters, plus and minus.
  if (tree_is_letter(key) && mods == 0) return tree_act(jump_to_initial(key));
  if (key == '+' || key == key_keypad_plus) return collapsable ? tree_act(tree_expand_key(*this)) : false;
  if (key == '-' || key == key_keypad_minus) return collapsable ? tree_act(tree_collapse_key(*this)) : false;
  // Step 3: the Ctrl keys.
  bool handled = false;
  bool done = tree_ctrl_key(*this, key, mods, handled);
  if (handled) return tree_act(done);
  // Step 4: moves, inserts and deletes.
  if (tree_move_key(*this, key, mods, done)) return tree_act(done);
  if (tree_insert_delete_key(*this, key, mods, done)) return tree_act(done);
  // Step 5: branch help.
  if (key == key_f1 && mods == 0) return tree_act(branch_help());
  return false;
}

bool TreeControl::jump_to_initial(int key) {
  int letter = tree_upper(key);
  if (letter < 'A' || letter > 'Z') return false;
  if (!layout_is_valid()) layout_branches();
  TreeControlBranch* parent = current ? current->parent : nullptr;
  auto matches = [&](TreeControlBranch* b) {
    if (b == current || b->parent != parent || b->name.length_w() == 0) return false;
    return tree_upper(b->name.c_str_w()[0]) == letter;
  };
  // After the current branch, then from the first shown one up to it.
  TreeControlBranch* start = current && (current->flags & branch_shown) ? current->next_visible : first_visible;
  for (TreeControlBranch* b = start; b; b = b->next_visible)
    if (matches(b)) return select_branch(b, tree_scroll_centre_offspring, tree_change_keyboard);
  for (TreeControlBranch* b = first_visible; b && b != start; b = b->next_visible)
    if (matches(b)) return select_branch(b, tree_scroll_centre_offspring, tree_change_keyboard);
  return false;
}
