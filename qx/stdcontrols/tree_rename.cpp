// TreeControl: renaming a branch in place (opening the rename box,
// finishing or cancelling the rename, re-filing the branch under its new
// name) and inserting branches for naming (tree_control.h, tree_rename.h).
#include "qx/stdcontrols/tree_rename.h"

#include <cstring>

#include "qx/controls/control_flags.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/window/error_box.h"
#include "qx/window/interface_metrics.h"

namespace {

// Runs an edit box over a tree row and moves the typed name into the branch. rename_begin selects
// the branch and opens the box; rename_finish, called directly or when the box loses focus, drops
// the rename or hands the text to rename_apply. That step checks the name, re-files the branch
// under its new key and closes the box, while a refusal leaves the box open. The branch being
// renamed is held only as current, so current must stay put while the box is up. The insert
// methods add a branch first and then open the same rename on it.
constexpr double tree_rename_frame_units = 0.1;

// An empty name counts as blank too, because the loop then never runs.
bool tree_is_blank(const String& name_w) {
  const wchar_t* p = name_w.c_str_w();
  for (int i = 0; i < name_w.length_w(); ++i)
    if (p[i] != L' ' && p[i] != L'\t') return false;
  return true;
}

// An exact byte comparison, so changing "Ab" to "ab" is a real rename and goes on to rename_apply.
// The length test keeps memcmp from being handed null data for empty strings.
bool tree_same_bytes(const String& a, const String& b) {
  return a.length == b.length && (a.length == 0 || std::memcmp(a.data, b.data, a.length) == 0);
}

void tree_box_message(TreeControl& tree, const wchar_t* caption, const String& text_w) {
  MessageBoxRequest box;
  box.owner = tree.window;
  box.caption.assign_w(caption);
  box.text = text_w;
  message_box_request_run(box);
}

// The first forbidden character in the name, or 0.
wchar_t tree_forbidden_in(const TreeControl& tree, const String& name_w) {
  const wchar_t* p = name_w.c_str_w();
  for (int i = 0; i < tree.forbidden_chars.length; ++i) {
    // Going through unsigned char stops sign extension: byte 0xE9 becomes character 0x00E9, not a
    // negative value that would match nothing in the name.
    auto c = static_cast<wchar_t>(static_cast<unsigned char>(tree.forbidden_chars.data[i]));
    for (int j = 0; j < name_w.length_w(); ++j)
      if (p[j] == c) return c;
  }
  return 0;
}

// Moves a branch's fields to a new node (the children table changes hands).
void tree_branch_transfer(TreeControlBranch& to, TreeControlBranch& from) {
  to.data.take(from.data);
  to.owner_word1 = from.owner_word1;
  to.owner_word2 = from.owner_word2;
  to.owner_word3 = from.owner_word3;
  to.owner_number1 = from.owner_number1;
  to.owner_number2 = from.owner_number2;
  to.owner_number3 = from.owner_number3;
  to.owner_number4 = from.owner_number4;
  to.flags = from.flags;
  to.text_scale = from.text_scale;
  to.name.take(from.name);
  to.suffix.take(from.suffix);
  to.help_topic.take(from.help_topic);
  to.children.reset();
  to.children.ptr = from.children.ptr;
  to.children.owns = from.children.owns;
  // The old node must let go of the table, otherwise removing its entry would free the children
  // now held by the new node.
  from.children.ptr = nullptr;
  from.children.owns = true;
  to.image = from.image;
  to.image_scale = from.image_scale;
  to.color = from.color;
  to.font_style = from.font_style;
  to.owner_spare = from.owner_spare;
  to.space_above = from.space_above;
  to.level = from.level;
  to.parent = from.parent;
}

}  // namespace

// ---- the rename box ----

TreeRenameBox::TreeRenameBox() {
  options |= editbox_no_character_map | editbox_no_statistics;
  options2 &= ~editbox2_calendar_offered;
  options2 |= editbox2_no_calculator | editbox2_no_spell_check | editbox2_no_right_drag | editbox2_no_search |
              editbox2_no_macros | editbox2_no_speech;
}

// Losing the focus accepts the typed text, as cancel is false. The kind check guards the cast, and
// after tree_rename_close has detached the owner this finds no tree to call.
void TreeRenameBox::focus_changed(bool gained) {
  Control* tree = owner();
  if (!gained && tree && tree->kind == control_kind_tree) static_cast<TreeControl*>(tree)->rename_finish(false);
  EditboxControl::focus_changed(gained);
}

// ---- opening ----

bool TreeControl::rename_begin(TreeControlBranch* branch, uint32_t options) {
  // Step 1: a branch, an enabled tree in a window, no rename left open.
  if (!branch || (flags & control_disabled) || !window) return false;
  // A rename still open is accepted first; if its name is refused, its box stays and the new
  // rename does not start.
  if (rename_box.get() && !rename_finish(false)) return false;
  if (branch != current && !select_branch(branch, 0, tree_change_plain)) return false;
  // Checked again because selecting can run other code that changes the current branch or the
  // window.
  if (current != branch || !window) return false;
  // Step 2: the branch in view, the scroll place kept, the bars still.
  if (!layout_is_valid()) layout_branches();
  branch_scroll_into_view(branch, tree_view_minimal, 0);
  rename_options = options;
  // Read after the branch was scrolled into view; rename_finish restores this horizontal position
  // once the box closes.
  rename_scroll_x = scroll_x;
  hot_set_branch(nullptr);
  bars_enable(false);
  // Step 3: the box over the branch's row, across the content.
  auto* box = new TreeRenameBox();
  rename_box.reset();
  rename_box.adopt(box);
  subcontrol_add(box);
  box->window_set(window);
  box->padding_off_set(true);
  box->layout.margins = Margins{0.0, 0.0, 0.0, 0.0};
  box->color_elements_copy(this);
  FontSpec spec = font;
  // A branch with its own style or scale is edited in its own font, so the text in the box matches
  // the row.
  if (branch->font_style || branch->text_scale != 1.0) spec = branch_font(branch, *window);
  box->font_spec_apply(spec);
  box->text_set_w(branch->name.c_str_w());
  box->flags |= control_inplace_editor;
  Color c;
  color_text_get(c);
  int width = units_to_pixels_int(tree_rename_frame_units, window);
  box->border_pen = CreatePen(PS_INSIDEFRAME, width < 1 ? 1 : width, c.value);
  // Branch rectangles are in content coordinates, so the scroll offset comes off and the content
  // top goes on: top 130, scroll_y 100 and content top 4 give 34.
  Rect row(content_rect.left, branch->rect.top - scroll_y + content_rect.top, content_rect.right,
           branch->rect.bottom - scroll_y + content_rect.top);
  box->rect_set(row);
  box->shown_set(true);
  window->focus_to(box, true);
  window->branch_rename_started(this, reinterpret_cast<ControlArg>(branch));
  repaint();
  return true;
}

bool TreeControl::current_rename() {
  if (!current || !may_rename(current)) return false;
  return rename_begin(current, 0);
}

// ---- finishing ----

namespace {

// Closes the box; the tree gets its bars and scroll place back.
void tree_rename_close(TreeControl& tree) {
  if (Control* box = tree.rename_box.get()) {
    box->shown_set(false);
    box->owner_detach();
    box->detach_window();
  }
  // The box may be the one whose focus change finishes the rename: it is
  // freed at the next rename or with the tree, never under its own feet.
  tree.rename_box_retired.reset();
  tree.rename_box_retired.ptr = tree.rename_box.ptr;
  tree.rename_box.ptr = nullptr;
}

}  // namespace

// Returns true when no rename is left open, including when there was none, and false when the box
// stays or a finish is already running.
bool TreeControl::rename_finish(bool cancel) {
  if (!rename_box.get()) return true;
  // Hiding the box, showing a message or moving the focus can bring focus_changed back here; the
  // guard turns that nested call away. It is cleared only after the last focus change below.
  if (rename_guard) return false;
  rename_guard = 1;
  bool closed = false;
  auto* box = static_cast<EditboxControl*>(rename_box.get());
  String new_name = box->text_w();
  TreeControlBranch* branch = current;
  if (!branch) {
    tree_rename_close(*this);
    closed = true;
  } else if (cancel || tree_is_blank(new_name) || tree_same_bytes(new_name, branch->name)) {
    // Step 1: the rename is dropped; a new or nameless branch goes again.
    tree_rename_close(*this);
    closed = true;
    // Cancelling deletes a branch opened with tree_rename_new_branch; a branch whose stored name
    // is empty is deleted even without a cancel. Others keep their old name and are scrolled back
    // into view.
    if (current && ((cancel && (rename_options & tree_rename_new_branch)) || current->name.length == 0))
      branch_delete(current);
    else if (current)
      branch_scroll_into_view(current, tree_view_minimal, 0);
  } else {
    closed = rename_apply(branch, new_name);
  }
  if (closed) {
    bars_enable(true);
    scroll_x_set(rename_scroll_x);
    view_changed();
    if (window) window->focus_to(this, true);
  }
  rename_guard = 0;
  return closed;
}

// Steps 2 to 5: the checks, then the branch takes the name.
bool TreeControl::rename_apply(TreeControlBranch* branch, const String& new_name) {
  change_query_send(tree_change_before_rename, branch, 0);  // a notice: the answer does not matter
  if (wchar_t c = tree_forbidden_in(*this, new_name)) {
    String text;
    text.append_format("A branch name cannot contain the character '%c' (%d).", static_cast<char>(c), c);
    String text_w;
    for (int i = 0; i < text.length; ++i)
      text_w.append_wchar(static_cast<wchar_t>(static_cast<unsigned char>(text.data[i])));
    tree_box_message(*this, L"Illegal Character", text_w);
    return false;
  }
  // Names are filed by key among the children of one parent, so a clash can only come from a
  // sibling.
  TreeBranchTable* table = parent_table(branch);
  String old_key = name_key(branch->name);
  String new_key = name_key(new_name);
  TreeBranchTable::Entry* old_entry = table->bucket_find(old_key);
  TreeBranchTable::Entry* clash = table->bucket_find(new_key);
  // Finding the branch's own entry is no clash: two different spellings may share one key, and
  // then only the name text changes and the entry stays where it is.
  if (clash && clash != old_entry) {
    String text_w;
    text_w.assign_w(L"There is already a branch named '");
    text_w.append(new_name);
    text_w.append_w(L"'.");
    tree_box_message(*this, L"Already Exists", text_w);
    return false;
  }
  // A true answer from the window refuses the name, and the box stays open for another try.
  if (window && window->branch_rename_query(reinterpret_cast<ControlArg>(branch), new_name)) return false;
  // The query runs outside code that may have closed the rename or moved the selection, so both
  // are checked before the branch is touched.
  if (!rename_box.get() || current != branch) return false;
  // Step 5: re-filed under the new key in the same place of the chain.
  String old_name = branch->name;
  TreeControlBranch* renamed = branch;
  if (old_entry && &old_entry->value == branch && !clash) {
    TreeBranchTable::Entry* e = table->bucket_find_or_add(new_key);
    // Placing the new entry right after the old one keeps the order once the old one goes: A, B, C
    // with B renamed D becomes A, B, D, C, then A, D, C.
    table->move_after(e, old_entry);
    borrowed_clear(branch);
    // current points into the old entry, which is about to be removed, so it must not outlive it.
    current = nullptr;
    tree_branch_transfer(e->value, old_entry->value);
    table->remove_bucket(table->bucket_find(old_key));
    renamed = &e->value;
    ++structure_stamp;
    if (renamed->children.get())
      for (TreeControlBranch& child : *renamed->children) child.parent = renamed;
  }
  current = nullptr;
  tree_rename_close(*this);
  // Set only after the transfer, which carried the old name across; old_name keeps that for the
  // window's notice below.
  renamed->name = new_name;
  layout_invalidate();
  select_branch(renamed, 0, tree_change_renamed);
  if (window) window->branch_rename_done(reinterpret_cast<ControlArg>(renamed), old_name);
  // insert_for_naming asks for this notice, while current_rename passes no options and so gets
  // none.
  if (rename_options & tree_rename_announce) renamed_send(renamed);
  return true;
}

// Offers the rename to the tree itself, then to each owner in turn; the first to return true ends
// it, and the window hears of it only when none did.
void TreeControl::renamed_send(TreeControlBranch* branch) {
  auto arg = reinterpret_cast<ControlArg>(branch);
  auto self = reinterpret_cast<ControlArg>(this);
  for (Control* c = this; c; c = c->owner())
    if (c->tree_branch_renamed(self, arg)) return;
  if (window) window->branch_renamed(this, arg);
}

// ---- inserting for naming ----

bool TreeControl::insert_for_naming(TreeControlBranch* parent, TreeControlBranch* position, uint32_t add_flags) {
  // An open rename blocks the insert instead of being finished first, unlike in rename_begin.
  if (rename_box.get() || !window) return false;
  TreeControlBranch* b = branch_add_w(String(), parent, add_flags | tree_add_number, position);
  if (!b) return false;
  added_send(b);
  if (!select_branch(b, 0, tree_change_inserted)) return false;
  return rename_begin(b, tree_rename_new_branch | tree_rename_announce);
}

bool TreeControl::insert_child() {
  if (!current || !may_insert(current)) return false;
  return insert_for_naming(current, nullptr, child_insert_mode == 1 ? uint32_t{tree_add_first} : 0u);
}

// Adds at the top level, with the root above the current branch as the position, or no position
// when nothing is current.
bool TreeControl::insert_main() {
  if (!may_insert(nullptr)) return false;
  return insert_for_naming(nullptr, current ? root_of(current) : nullptr, 0);
}

bool TreeControl::insert_sibling() {
  if (!current) return insert_main();
  TreeControlBranch* parent = current->parent;
  if (!may_insert(parent)) return false;
  switch (sibling_insert_mode) {
    case 1:
      return insert_for_naming(parent, nullptr, tree_add_first);
    case 2:
      return insert_for_naming(parent, current, 0);
    case 3: {
      TreeBranchTable::Entry* e = parent_table(current)->bucket_find(name_key(current->name));
      // To land before the current branch, the previous sibling is given as the position: in A, B,
      // C with C current that is B. With A current there is none, so tree_add_first is used
      // instead.
      TreeControlBranch* before = e && e->prev ? &e->prev->value : nullptr;
      return insert_for_naming(parent, before, before ? 0u : uint32_t{tree_add_first});
    }
    default:
      return insert_for_naming(parent, nullptr, 0);
  }
}
