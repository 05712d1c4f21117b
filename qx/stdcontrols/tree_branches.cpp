// TreeControl: adding branches by name and by path, numbering duplicate
// names, and finding branches by name, by path and among siblings
// (tree_control.h).
#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"
#include "qx/stdcontrols/tree_control.h"

namespace {

// Adds branches to the tree and finds them again, by single name or by a path split at separator.
// Additions end in branch_file, which cleans the name, settles a clash, files the entry under its
// name_key and sets parent and level; path_add calls it once per path part, each resulting branch
// becoming the parent of the next. Lookups go down one level at a time through child_find_w,
// except main_branch_find_exact, which compares the names themselves. Both path walks can start at
// current, but a leading separator sends them to the top.
constexpr int tree_new_table_buckets = 50;
// A table is rehashed to twice its size when more than this many branches
// share a bucket on average.
constexpr int tree_table_load = 4;
constexpr double tree_table_growth = 2.0;
constexpr wchar_t tree_first_printable = 32;

String tree_wide_of(const char* text) {
  String out;
  if (text) multibyte_to_wide_str(String(text), out, tree_code_page);
  return out;
}

bool tree_is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Adds one to the decimal number that ends the name, as text, keeping at
// least as many digits; a name without one gets the digit 1.
void tree_name_number_next(String& name_w) {
  int n = name_w.length_w();
  wchar_t* p = name_w.wptr_at(0);
  int start = n;
  while (start > 0 && tree_is_digit(p[start - 1])) --start;
  // Also taken by an empty name, which becomes "1"; "Item" becomes "Item1".
  if (start == n) {
    name_w.append_wchar(L'1');
    return;
  }
  // The carry runs leftwards: trailing nines turn to zeros until a smaller digit takes the one, so
  // "a199" passes through "a100" and ends as "a200".
  int i = n - 1;
  while (i >= start && p[i] == L'9') p[i--] = L'0';
  if (i >= start) {
    ++p[i];
    return;
  }
  // The number was all nines and is now all zeros, so it needs one more digit in front: "a99" is
  // "a00" here and becomes "a100".
  const wchar_t one[] = L"1";
  name_w.insert_w(one, start);
}

TreeBranchTable::Entry* tree_entry_of(TreeBranchTable* table, TreeControlBranch* branch,
                                      const TreeNameKey& key) {
  if (!table || !branch) return nullptr;
  TreeBranchTable::Entry* e = table->bucket_find(key);
  // Equal keys are not enough: a branch of the same name under another parent has the same key, so
  // the address must match too.
  return e && &e->value == branch ? e : nullptr;
}

}  // namespace

void TreeControl::name_clean(String& name_w) const {
  int n = name_w.length_w();
  wchar_t* p = n > 0 ? name_w.wptr_at(0) : nullptr;
  for (int i = 0; i < n; ++i) {
    wchar_t c = p[i];
    // The range test comes before the cast, which would otherwise turn a wide character such as
    // 0x0141 into 'A'.
    bool forbidden = c < 256 && c != 0 && forbidden_chars.contains_char(static_cast<char>(c));
    if (c < tree_first_printable || forbidden) p[i] = L' ';
  }
}

TreeControlBranch* TreeControl::branch_add_w(const String& name_w, TreeControlBranch* parent, uint32_t add_flags,
                                             TreeControlBranch* position) {
  // A path picks its own starting point, so parent and position are not used with tree_add_path.
  if (add_flags & tree_add_path) return path_add(name_w, add_flags);
  TreeBranchTable* table = table_of(parent);
  String name = name_w;
  return branch_file(table, name, parent, add_flags, position);
}

TreeControlBranch* TreeControl::branch_file(TreeBranchTable* table, String& name, TreeControlBranch* parent,
                                            uint32_t add_flags, TreeControlBranch* position) {
  // A branch below the deepest level could not be saved and read back.
  if (parent && parent->level >= tree_level_limit) return nullptr;
  // Step 1: the table has buckets.
  if (table->bucket_count() == 0) table->clear(tree_new_table_buckets);
  // Step 2: the name is cleaned.
  name_clean(name);
  // Step 3: an existing name is numbered, refused or answered.
  TreeNameKey key = name_key(name);
  // With "Item" and "Item1" present, tree_add_number moves on to "Item2". Without that flag the
  // first clash ends the call: null under tree_add_new_only, otherwise the existing branch, its
  // fields untouched.
  while (TreeBranchTable::Entry* found = table->bucket_find(key)) {
    if (!(add_flags & tree_add_number)) return (add_flags & tree_add_new_only) ? nullptr : &found->value;
    tree_name_number_next(name);
    key = name_key(name);
  }
  // Step 4: filed and placed.
  table->grow_if_loaded(tree_table_load, tree_table_growth);
  TreeBranchTable::Entry* e = table->bucket_find_or_add(key);
  ++structure_stamp;
  if (position) {
    // A position that is not in this table finds no entry and is ignored; tree_add_first is not
    // consulted then either.
    TreeBranchTable::Entry* after = tree_entry_of(table, position, name_key(position->name));
    if (after) table->move_after(e, after);
  } else if (add_flags & tree_add_first) {
    table->move_to_first(e);
  }
  // Step 5: the branch's own fields.
  TreeControlBranch& b = e->value;
  b.parent = parent;
  b.name.take(name);
  b.level = parent ? parent->level + 1 : 0;
  if (alphabetize_main) b.flags |= branch_alphabetized;
  b.image_scale = new_image_scale;
  if (!collapsable || (add_flags & tree_add_unfurled)) b.flags |= branch_unfurled;
  // Step 6.
  layout_invalidate();
  return &b;
}

TreeControlBranch* TreeControl::path_add(const String& path_w, uint32_t add_flags) {
  // The remaining flags apply to every part: with '/' as separator, tree_add_number and an
  // existing "a", the path "a/b" makes "a1" with "b" below it.
  uint32_t part_flags = add_flags & ~tree_add_path;
  // Cast through unsigned char so that a separator above 127 is not sign-extended into a different
  // wide character.
  wchar_t sep = static_cast<unsigned char>(separator);
  const wchar_t* p = path_w.c_str_w();
  int n = path_w.length_w();
  int i = 0;
  TreeControlBranch* at = (add_flags & tree_add_from_top) ? nullptr : current;
  if (n > 0 && p[0] == sep) {
    at = nullptr;
    i = (n > 1 && p[1] == sep) ? 2 : 1;
  }
  TreeControlBranch* result = nullptr;
  while (i < n) {
    int end = i;
    while (end < n && p[end] != sep) ++end;
    // Empty parts are skipped, so "a//b" puts "b" directly under "a", and a path of separators
    // alone returns null.
    if (end > i) {
      String part;
      part.assign_exact_w(p + i, end - i);
      result = branch_file(table_of(at), part, at, part_flags, nullptr);
      // Parts filed before the failure stay in the tree.
      if (!result) return nullptr;
      at = result;
    }
    i = end + 1;
  }
  return result;
}

TreeControlBranch* TreeControl::branch_add(const char* name, TreeControlBranch* parent, uint32_t add_flags,
                                           TreeControlBranch* position) {
  return branch_add_w(tree_wide_of(name), parent, add_flags, position);
}

TreeControlBranch* TreeControl::branch_find_or_add(const char* name, TreeControlBranch* parent) {
  return branch_add(name, parent, 0, nullptr);
}

TreeControlBranch* TreeControl::child_find_w(const String& name_w, TreeControlBranch* parent) {
  if (parent && !parent->children.get()) return nullptr;
  TreeBranchTable* table = table_of(parent);
  return table->value_find(name_key(name_w));
}

TreeControlBranch* TreeControl::child_find(const char* name, TreeControlBranch* parent) {
  return child_find_w(tree_wide_of(name), parent);
}

TreeControlBranch* TreeControl::sibling_find_w(const String& name_w, TreeControlBranch* branch) {
  if (!branch) return nullptr;
  // A main branch has a null parent, so its siblings are looked up among the main branches. Given
  // its own name, the branch itself is found.
  return child_find_w(name_w, branch->parent);
}

TreeControlBranch* TreeControl::find_path_w(const String& path_w, uint32_t find_flags) {
  wchar_t sep = static_cast<unsigned char>(separator);
  const wchar_t* p = path_w.c_str_w();
  int n = path_w.length_w();
  int i = 0;
  TreeControlBranch* at = (find_flags & tree_find_relative) ? current : nullptr;
  if (n > 0 && p[0] == sep) {
    at = nullptr;
    i = (n > 1 && p[1] == sep) ? 2 : 1;
  }
  while (true) {
    int end = i;
    while (end < n && p[end] != sep) ++end;
    String part;
    part.assign_exact_w(p + i, end - i);
    at = child_find_w(part, at);
    if (!at) return nullptr;
    // One trailing separator is ignored: "a/" finds "a".
    if (end >= n || end + 1 >= n) return at;
    i = end + 1;
  }
}

TreeControlBranch* TreeControl::find_path(const char* path, uint32_t find_flags) {
  return find_path_w(tree_wide_of(path), find_flags);
}

bool TreeControl::help_topic_set(const char* path, const char* topic) {
  TreeControlBranch* b = find_path(path, 0);
  if (!b) return false;
  b->help_topic = String(topic ? topic : "");
  return true;
}

TreeControlBranch* TreeControl::main_branch_find_exact(const String& name_w) {
  for (TreeControlBranch& b : main_branches)
    if (b.name.compare_w_exact(name_w) == 0 && b.name.length == name_w.length) return &b;
  return nullptr;
}

bool TreeControl::main_branch_select(const String& name_w, uint32_t select_flags, int code) {
  TreeControlBranch* b = main_branch_find_exact(name_w);
  return b && select_branch(b, select_flags, code);
}

// Asks the tree first, then its owners upwards. The first true answer ends the round, so the
// window hears only of additions that no control claimed.
void TreeControl::added_send(TreeControlBranch* branch) {
  auto arg = reinterpret_cast<ControlArg>(branch);
  auto self = reinterpret_cast<ControlArg>(this);
  for (Control* c = this; c; c = c->owner())
    if (c->tree_branch_added(self, arg)) return;
  if (window) window->branch_added(this, arg);
}
