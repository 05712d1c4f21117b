// TreeControl: construction and teardown, the read-only queries of the
// model (name keys, paths, counts, order, display texts, permissions), the
// feature buttons and the Control operations of showing, metrics, help
// keywords, window links and clearing (tree_control.h).
#include "qx/stdcontrols/tree_control.h"

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/system/os_version.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_settings.h"

namespace {

constexpr double tree_preferred_height_units = 6.0;
// Added to the flags2 of each feature button, on top of what ButtonControl sets for itself.
constexpr uint32_t tree_button_look_flags = control2_outside_focus_chain | control2_own_tab_stop;
constexpr char tree_keyword_separator[] = "\r\n";

// The caption without its hotkey marks.
String tree_caption_unmarked(const char* caption) {
  // A null caption gives an empty string, and every backtick is dropped wherever it stands, so
  // "`Add" becomes "Add".
  String out;
  for (const char* p = caption ? caption : ""; *p; ++p)
    if (*p != '`') out += *p;
  return out;
}

String tree_wide_from_1252(const String& text) {
  String out;
  multibyte_to_wide_str(text, out, tree_code_page);
  return out;
}

}  // namespace

// FNV-1a over the key's bytes.
uint32_t HashKey<TreeNameKey>::hash(const TreeNameKey& key) {
  // The bytes are hashed as they stand, with no case folding, so a key must already have passed
  // through name_key. An empty key hashes to the offset basis.
  constexpr uint32_t offset_basis = 2166136261u;
  constexpr uint32_t prime = 16777619u;
  uint32_t h = offset_basis;
  const auto* p = reinterpret_cast<const unsigned char*>(key.data);
  for (int i = 0; i < key.length; ++i) h = (h ^ p[i]) * prime;
  return h;
}

// Returned by reference so that callers both test and set the same flag.
bool& tree_selection_busy() {
  static bool busy = false;
  return busy;
}

// A branch's subtree goes leaf by leaf, so that a deep chain never recurses.
void tree_table_free(TreeBranchTable& table) {
  // Each pass starts again at the given table and follows the oldest child down to a branch
  // without children, which it removes. For A holding B holding C, the passes remove C, then B,
  // then A. A parent counts as childless once its last child is gone, even though its empty child
  // table still exists.
  while (table.count > 0) {
    TreeBranchTable* t = &table;
    TreeBranchTable::Entry* e = t->oldest;
    while (e->value.has_children()) {
      t = e->value.children.get();
      e = t->oldest;
    }
    // Destroying the entry also destroys the child table it owns. That table is empty by now, so
    // the destruction goes no deeper.
    t->remove_bucket(e);
  }
}

TreeControl::TreeControl() {
  kind = control_kind_tree;
  background_element = element_tree_background;
  text_element = element_tree_text;
  highlight_background_element = element_highlight2_background;
  highlight_text_element = element_highlight2_text;
  flags |= control_wants_double_clicks | control_fills_row_height;
  flags2 |= control2_whole_rect_hits | control2_balloon_every_move;
  marching_ants = os_is_win2000_or_later() ? 1 : 0;
  clipboard_format_name = String("Tree Clipboard Format");
  // Construction picks one of the two resting states, so a new tree never starts in the middle of
  // a fade.
  linkage_fade_state = window_setting_bool(setting_tree_hide_linkage) ? tree_fade_hidden : tree_fade_shown;
  hbar.vertical_set(false);
  vbar.vertical_set(true);
  subcontrol_add(&vbar);
  subcontrol_add(&hbar);
}

TreeControl::~TreeControl() {
  // The rename box goes first, while the bars, the buttons and the branches still exist.
  rename_box.reset();
  for (TreeFeatureButton& b : feature_buttons) {
    if (!b.button) continue;
    b.button->detach_window();
    delete b.button;
    b.button = nullptr;
  }
  feature_buttons.clear();
  // The bars are members, not heap objects like the feature buttons, so they are only detached
  // here and destroyed along with the tree.
  vbar.owner_detach();
  vbar.detach_window();
  hbar.owner_detach();
  hbar.detach_window();
  // Cleared before the branches are freed, so that none of these borrowed pointers outlives its
  // branch.
  current = hot_branch = pressed = second_click = pending_rename = drag_branch = nullptr;
  tree_table_free(main_branches);
}

Control* tree_control_make() { return new TreeControl(); }

// ---- names and paths ----

TreeNameKey TreeControl::name_key(const String& name_w) const {
  // Works on a copy, so the branch's own name keeps its case. Unless the tree is case-sensitive,
  // "Files" and "FILES" give the same key. Filing and lookup must both use this folding, or a
  // stored branch is not found.
  TreeNameKey key = name_w;
  if (!(tree_flags & tree_case_sensitive)) key.to_lower_w();
  return key;
}

String TreeControl::branch_path(const TreeControlBranch* branch, int type) const {
  String out;
  if (!branch) return out;
  Throng<const TreeControlBranch*> line;
  // Collected from the branch up to its main branch, then written in reverse. For A in Docs in
  // Root with the separator '\', the plain type gives Root\Docs\A, and the other types put one or
  // two separators in front. A separator inside a name is not escaped.
  for (const TreeControlBranch* b = branch; b; b = b->parent) line.add(b);
  // The step through unsigned char stops sign extension where char is signed: a separator of 0xA6
  // would otherwise become 0xFFA6 as a 16-bit character.
  wchar_t sep = static_cast<unsigned char>(separator);
  if (type == tree_path_one_separator || type == tree_path_two_separators) out.append_wchar(sep);
  if (type == tree_path_two_separators) out.append_wchar(sep);
  for (int i = line.count - 1; i >= 0; --i) {
    const String& name = (*line.at(i))->name;
    out.append_w(name.c_str_w(), name.length_w());
    if (i > 0) out.append_wchar(sep);
  }
  return out;
}

String TreeControl::branch_path_8bit(const TreeControlBranch* branch, int type) const {
  String out;
  // Characters that code page 1252 lacks do not survive this conversion, so such a path may no
  // longer lead back to its branch.
  wide_to_multibyte_str(branch_path(branch, type), out, tree_code_page);
  return out;
}

String TreeControl::display_text(const TreeControlBranch* branch) {
  String out;
  if (!branch) return out;
  out = branch->name;
  if (!branch->suffix.is_empty()) {
    // The name is UTF-16 but the suffix is 8-bit, so it is widened before joining. The suffix is
    // display only: neither name keys nor paths contain it.
    String tail = tree_wide_from_1252(branch->suffix);
    out.append_w(tail.c_str_w(), tail.length_w());
  }
  return out;
}

// ---- counts, tables and order ----

int TreeControl::child_count(const TreeControlBranch* branch) const {
  // Counts without creating a child table, unlike table_of.
  return branch ? branch->child_count() : main_branches.count;
}

TreeBranchTable* TreeControl::table_of(TreeControlBranch* branch) {
  if (!branch) return &main_branches;
  // A mere request leaves an empty table behind, so a non-null children pointer does not prove
  // that there are children; has_children tests the count.
  if (!branch->children.get()) branch->children.ptr = new TreeBranchTable();
  return branch->children.get();
}

TreeBranchTable* TreeControl::parent_table(const TreeControlBranch* branch) {
  if (!branch) return nullptr;
  // A main branch has a null parent, for which table_of returns the main table.
  return table_of(branch->parent);
}

TreeControlBranch* TreeControl::root_of(TreeControlBranch* branch) {
  while (branch && branch->parent) branch = branch->parent;
  return branch;
}

bool TreeControl::is_first(const TreeControlBranch* branch) {
  TreeBranchTable* t = parent_table(branch);
  // Judged by the table's chain order, not by the sorted order an alphabetised list is displayed
  // in. Comparing addresses works because nodes are never copied.
  return t && t->oldest && &t->oldest->value == branch;
}

bool TreeControl::is_last(const TreeControlBranch* branch) {
  TreeBranchTable* t = parent_table(branch);
  return t && t->newest && &t->newest->value == branch;
}

// Walking up from the branch finds the ancestor as surely as searching the
// subtree, in depth steps instead of subtree-size steps.
bool TreeControl::is_ancestor(const TreeControlBranch* ancestor, const TreeControlBranch* branch) {
  // A branch does not count as its own ancestor, since the walk starts at its parent.
  if (!ancestor || !branch) return false;
  for (const TreeControlBranch* b = branch->parent; b; b = b->parent)
    if (b == ancestor) return true;
  return false;
}

int TreeControl::visible_order(const TreeControlBranch* a, const TreeControlBranch* b) {
  if (!a || !b || a == b) return 0;
  // Follows the visible chain, so it needs a valid layout and takes time in proportion to the
  // distance. With A, B, C shown, (A, C) gives 1 and (C, A) gives -1. The -1 means only that b was
  // not met after a, which is also the result when b is not shown.
  for (const TreeControlBranch* p = a->next_visible; p; p = p->next_visible)
    if (p == b) return 1;
  return -1;
}

// ---- permissions ----

bool TreeControl::may_insert(const TreeControlBranch* parent) const {
  // A parent at level 999 may still take a child at level 1000; a parent at level 1000 may not.
  if (parent && parent->level >= tree_level_limit) return false;
  return (tree_flags & (parent ? tree_children_insertable : tree_main_insertable)) != 0;
}

bool TreeControl::may_rename(const TreeControlBranch* branch) const {
  if (!branch) return false;
  return (tree_flags & (branch->level > 0 ? tree_renamable : tree_main_renamable)) != 0;
}

bool TreeControl::may_delete(const TreeControlBranch* branch) const {
  if (!branch) return false;
  return (tree_flags & (branch->level > 0 ? tree_deletable : tree_main_deletable)) != 0;
}

bool TreeControl::is_alphabetized(const TreeControlBranch* parent) const {
  return parent ? (parent->flags & branch_alphabetized) != 0 : alphabetize_main != 0;
}

bool TreeControl::may_move(const TreeControlBranch* branch) const {
  // An alphabetised list takes its order from the names, so its branches cannot be moved by hand.
  if (!branch || is_alphabetized(branch->parent)) return false;
  return (tree_flags & (branch->level > 0 ? tree_movable : tree_main_movable)) != 0;
}

bool TreeControl::may_move_up(const TreeControlBranch* branch) { return may_move(branch) && !is_first(branch); }

bool TreeControl::may_move_down(const TreeControlBranch* branch) { return may_move(branch) && !is_last(branch); }

// ---- feature buttons ----

ButtonControl* TreeControl::feature_button_add(const char* caption, int command, const char* balloon,
                                               uint32_t button_flags, Picture* picture) {
  // The tree owns the button through this record, and the returned pointer is borrowed: it is
  // valid until feature_button_remove or the tree's destructor deletes the button.
  TreeFeatureButton* record = feature_buttons.add_new();
  record->flags = button_flags;
  auto* b = new ButtonControl();
  record->button = b;
  subcontrol_add(b);
  // A button added before the tree has a window receives it later, through window_set_after.
  if (window) b->window_set(window);
  b->flags2 |= tree_button_look_flags;
  b->text_set(caption ? caption : "");
  b->command_plain = command;
  b->setup(caption ? caption : "", picture, command, nullptr);
  if (balloon && *balloon) b->balloon_help_set(tree_caption_unmarked(caption).c_str(), balloon, nullptr, nullptr);
  b->font_spec_apply(font);
  // The button starts hidden, and the invalidated layout leaves its placing to the next one.
  b->shown_set(false);
  layout_invalidate();
  return b;
}

bool TreeControl::feature_button_remove(int index) {
  TreeFeatureButton* record = feature_buttons.get(index);
  if (!record) return false;
  if (record->button) {
    // The button is unhooked from its owner and its window before deletion, so that neither is
    // left holding a dead control.
    record->button->owner_detach();
    record->button->detach_window();
    delete record->button;
  }
  // Buttons after this one move down by one index, so indexes kept by a caller go stale.
  feature_buttons.remove_at(index);
  client_rect_calc();
  repaint();
  return true;
}

void TreeControl::feature_buttons_update() {
  // While the tree is disabled, the buttons keep the state they have.
  if (flags & control_disabled) return;
  for (TreeFeatureButton& b : feature_buttons) {
    if (!b.button) continue;
    // Only the first matching condition counts: a button with both the current and the focused
    // flag (0x5) follows the current branch alone. A button with none of these flags is left as it
    // is.
    if (b.flags & tree_button_when_current)
      b.button->enable(current != nullptr);
    else if (b.flags & tree_button_when_branches)
      b.button->enable(main_branches.count > 0);
    else if (b.flags & tree_button_when_focused)
      b.button->enable(has_focus());
  }
}

// ---- Control operations ----

bool TreeControl::value_is_default() { return main_branches.count == 0; }

int TreeControl::height_preferred_get(int) {
  return units_to_pixels_int(tree_preferred_height_units, window);
}

void TreeControl::show_before(bool showing) {
  Control::show_before(showing);
  if (showing)
    layout_invalidate();
  else
    rename_finish(false);
}

void TreeControl::show_after(bool showing) {
  Control::show_after(showing);
  // This only ever hides the bars. Hiding the tree also clears both needed marks, so a later
  // showing keeps the bars hidden until they are marked as needed again.
  if (!hbar_needed || !showing) hbar.shown_set(false);
  if (!vbar_needed || !showing) vbar.shown_set(false);
  if (!showing) {
    hbar_needed = vbar_needed = 0;
    for (TreeFeatureButton& b : feature_buttons)
      if (b.button) b.button->shown_set(false);
  }
}

void TreeControl::hide_before(bool hiding) {
  // Cancels an open rename, whereas show_before(false) finishes it without cancelling.
  if (hiding) rename_finish(true);
  Control::hide_before(hiding);
}

void TreeControl::metrics_update(int update_options) {
  // The base runs first, so that the buttons below copy the tree's font and colours after its
  // update.
  Control::metrics_update(update_options);
  layout_invalidate();
  for (TreeFeatureButton& b : feature_buttons) {
    if (!b.button) continue;
    b.button->font_spec_apply(font);
    b.button->color_elements_copy(this);
  }
}

void TreeControl::client_rect_calc() {
  // A hidden tree is only marked as out of date; a shown one is laid out at once.
  layout_invalidate();
  if (is_shown()) layout_branches();
}

void TreeControl::help_keywords_add(String& writer) {
  Control::help_keywords_add(writer);
  // Every branch of the tree, depth first, without recursion.
  Throng<TreeBranchTable::Entry*> stack;
  if (main_branches.oldest) stack.add(main_branches.oldest);
  while (stack.count > 0) {
    TreeBranchTable::Entry* e = *stack.at(stack.count - 1);
    stack.remove_last();
    // The sibling is pushed before the children, so the children are popped first. For A with
    // child A1, followed by B, the topics come out as A, A1, B. A topic shared by several branches
    // is written once for each.
    if (e->next) stack.add(e->next);
    TreeControlBranch& b = e->value;
    if (!b.help_topic.is_empty() && !b.help_topic.is_blank()) {
      writer += b.help_topic;
      writer += tree_keyword_separator;
    }
    if (b.children.get() && b.children->oldest) stack.add(b.children->oldest);
  }
}

void TreeControl::window_set_after() {
  vbar.window_set(window);
  hbar.window_set(window);
  for (TreeFeatureButton& b : feature_buttons)
    if (b.button) b.button->window_set(window);
}

void TreeControl::subcontrols_register() {
  vbar.subcontrols_register_all();
  hbar.subcontrols_register_all();
  for (TreeFeatureButton& b : feature_buttons)
    if (b.button) b.button->subcontrols_register_all();
}

void TreeControl::entries_clear() {
  // An open rename is cancelled while its branch still exists. After that, the borrowed pointers
  // and row lists are emptied before the branches they point to are freed.
  rename_finish(true);
  current = hot_branch = pending_rename = pressed = second_click = drag_branch = nullptr;
  first_visible = all_first = last_visible = all_last = view_hint = nullptr;
  shown_rows.clear();
  sibling_rows.clear();
  visible_count = branch_count = 0;
  content_height = 0;
  tree_table_free(main_branches);
  main_branches.clear();
  // Moves the count on, so that sorted orders cached for the old structure, which hold branch
  // pointers, are dropped and not used again.
  ++structure_stamp;
  layout_invalidate();
}

// ---- repainting ----

void TreeControl::repaint() {
  if (window && is_visible()) invalidate();
}

void TreeControl::branch_repaint(TreeControlBranch* branch) {
  // Repaints the whole tree, not just the branch's row; a null branch does nothing.
  if (branch) repaint();
}
