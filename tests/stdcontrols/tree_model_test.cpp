// TreeControl model: the values it is made with, name keys, adding (cleaning,
// numbering, placing, paths), finding, paths, display order and the
// permission tests.
#include <string>

#include "tree_fixture.h"

namespace {

// Exercises the branch data of TreeControl without a window or a layout. Branches are added by
// name or path, and the tests then look at the pointers returned, the order of the sibling chain,
// parents and levels. A name is unique among its siblings, so adding doubles as finding, and
// several checks rely on getting the same pointer back. Permissions come from tree_flags, with
// separate bits for main branches and for deeper ones, and a null branch stands for the main level
// in calls such as may_insert and child_count.
class TreeModel : public TreeTest {};

TEST_F(TreeModel, MadeWithItsValues) {
  TreeControl t;
  EXPECT_EQ(t.kind, control_kind_tree);
  EXPECT_EQ(t.background_element, element_tree_background);
  EXPECT_EQ(t.text_element, element_tree_text);
  EXPECT_EQ(t.separator, '\\');
  EXPECT_EQ(t.sibling_insert_mode, 2);
  EXPECT_EQ(t.linkage_fade_mode, 2);
  EXPECT_EQ(t.linkage_lines_mode, 1);
  EXPECT_EQ(t.click_modifier_mask, 7);
  EXPECT_EQ(t.drag_mode, 1);
  EXPECT_TRUE(t.show_images);
  EXPECT_STREQ(t.clipboard_format_name.c_str(), "Tree Clipboard Format");
  EXPECT_TRUE(t.flags & control_wants_double_clicks);
  EXPECT_TRUE(t.flags & control_fills_row_height);
  EXPECT_TRUE(t.value_is_default());
  EXPECT_EQ(t.linkage_fade_state, tree_fade_shown);
  // The fade state is taken from this shared setting while a tree is being made, so the setting
  // must be in place before the second tree is constructed.
  EditboxSettings::values[setting_tree_hide_linkage] = 1;
  TreeControl hidden;
  EXPECT_EQ(hidden.linkage_fade_state, tree_fade_hidden);
}

TEST_F(TreeModel, NameKeysFollowTheCaseRule) {
  TreeControl t;
  TreeControlBranch* a = t.branch_add("Abc", nullptr, 0, nullptr);
  // Adding a name that differs only in case gives back the existing branch and leaves the count at
  // 1. With tree_add_new_only the same clash gives null.
  EXPECT_EQ(t.branch_add("abc", nullptr, 0, nullptr), a);
  EXPECT_EQ(t.main_branches.count, 1);
  EXPECT_EQ(t.branch_add("abc", nullptr, tree_add_new_only, nullptr), nullptr);
  TreeControl cs;
  cs.tree_flags |= tree_case_sensitive;
  TreeControlBranch* b = cs.branch_add("Abc", nullptr, 0, nullptr);
  EXPECT_NE(cs.branch_add("abc", nullptr, 0, nullptr), b);
  EXPECT_EQ(cs.main_branches.count, 2);
}

TEST_F(TreeModel, NamesAreCleaned) {
  TreeControl t;
  t.forbidden_chars = String("*");
  String name;
  // The tab, the forbidden '*' and the control character each become one space, so the six
  // characters stay six, including the trailing space.
  name.assign_exact_w(L"a\tb*c\x1f", 6);
  TreeControlBranch* b = t.branch_add_w(name, nullptr, 0, nullptr);
  EXPECT_EQ(tree_text(b->name), "a b c ");
  String nul;
  const wchar_t with_zero[] = {L'x', 0, L'y'};
  // The length is passed explicitly because the zero in the middle would otherwise end the text
  // after "x".
  nul.assign_exact_w(with_zero, 3);
  EXPECT_EQ(tree_text(t.branch_add_w(nul, nullptr, 0, nullptr)->name), "x y");
  EXPECT_EQ(t.main_branches.bucket_count(), 50);
}

// A clash raises the number at the end of the name, or starts at 1 if there is none. "Item09"
// becomes "Item10", keeping two digits, and eleven nines grow to a twelve-digit number, which
// would not fit in 32 bits.
TEST_F(TreeModel, NumberingCountsOnTheDigitsAsText) {
  struct Case {
    const char* name;
    const char* numbered;
  } cases[] = {{"Item", "Item1"}, {"Item09", "Item10"}, {"x99999999999", "x100000000000"}, {"a7", "a8"}};
  for (const Case& c : cases) {
    TreeControl t;
    t.branch_add(c.name, nullptr, 0, nullptr);
    TreeControlBranch* b = t.branch_add(c.name, nullptr, tree_add_number, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(tree_text(b->name), c.numbered) << c.name;
  }
  TreeControl t;
  t.branch_add("n", nullptr, 0, nullptr);
  t.branch_add("n1", nullptr, 0, nullptr);
  // Both "n" and "n1" are taken, so the counting goes on to the first free name.
  EXPECT_EQ(tree_text(t.branch_add("n", nullptr, tree_add_number, nullptr)->name), "n2");
}

TEST_F(TreeModel, PlacesFirstAfterASiblingOrLast) {
  TreeControl t;
  TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
  t.branch_add("b", nullptr, 0, nullptr);
  // tree_add_first puts c ahead of a and b, and d then goes directly behind the sibling given, a,
  // which makes c,a,d,b.
  t.branch_add("c", nullptr, tree_add_first, nullptr);
  t.branch_add("d", nullptr, 0, a);
  EXPECT_EQ(chain_names(&t.main_branches), "c,a,d,b");
  TreeControlBranch* child = t.branch_add("x", a, 0, nullptr);
  t.branch_add("e", nullptr, 0, child);  // a sibling of another table: last
  EXPECT_EQ(chain_names(&t.main_branches), "c,a,d,b,e");
  EXPECT_EQ(child->parent, a);
  EXPECT_EQ(child->level, 1);
}

TEST_F(TreeModel, NewBranchesTakeTheTreeSettings) {
  TreeControl t;
  t.alphabetize_main = 1;
  t.new_image_scale = 2.0f;
  // With alphabetize_main set the new main branch carries the alphabetized flag itself, the one
  // that sorts its own children.
  TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
  EXPECT_TRUE(a->flags & branch_alphabetized);
  EXPECT_FLOAT_EQ(a->image_scale, 2.0f);
  EXPECT_TRUE(a->is_unfurled());  // not collapsable
  t.collapsable = 1;
  // In a collapsable tree a new branch starts collapsed unless tree_add_unfurled asks otherwise.
  EXPECT_FALSE(t.branch_add("b", nullptr, 0, nullptr)->is_unfurled());
  EXPECT_TRUE(t.branch_add("c", nullptr, tree_add_unfurled, nullptr)->is_unfurled());
}

TEST_F(TreeModel, PathsNameOneBranch) {
  TreeControl t;
  TreeControlBranch* b = t.branch_add("a\\b", nullptr, tree_add_path | tree_add_from_top, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(tree_text(b->name), "b");
  EXPECT_EQ(tree_text(b->parent->name), "a");
  // One or two leading separators, a trailing one and other letter case all lead to the same
  // branch, and an empty path finds nothing.
  for (const char* path : {"\\a\\b", "\\\\a\\b", "a\\b", "a\\b\\", "A\\B"}) EXPECT_EQ(t.find_path(path, 0), b) << path;
  EXPECT_EQ(t.find_path("a\\c", 0), nullptr);
  EXPECT_EQ(t.find_path("", 0), nullptr);
  EXPECT_EQ(tree_text(t.branch_path(b, tree_path_plain)), "a\\b");
  EXPECT_EQ(tree_text(t.branch_path(b, tree_path_one_separator)), "\\a\\b");
  EXPECT_EQ(tree_text(t.branch_path(b, tree_path_two_separators)), "\\\\a\\b");
  EXPECT_TRUE(t.branch_path(nullptr, 1).is_empty());
  // Relative to the current branch.
  t.current = b->parent;
  EXPECT_EQ(t.find_path("b", tree_find_relative), b);
  // Without tree_find_relative the search starts at the main branches, where there is no "b".
  EXPECT_EQ(t.find_path("b", 0), nullptr);
  // Without tree_add_from_top the path is added below the current branch, so c becomes a child of
  // a.
  TreeControlBranch* c = t.branch_add("c\\d", nullptr, tree_add_path, nullptr);
  EXPECT_EQ(c->parent->parent, b->parent);
  // Every missing level is made; existing ones are reused.
  TreeControlBranch* deep = t.branch_add("\\a\\x\\y", nullptr, tree_add_path, nullptr);
  // The leading separator starts this path at the top even though a is current and
  // tree_add_from_top is missing. The existing a is reused, so there is still one main branch.
  EXPECT_EQ(deep->parent->parent, b->parent);
  EXPECT_EQ(t.main_branches.count, 1);
}

TEST_F(TreeModel, EightBitNamesGoThroughTheWesternCodePage) {
  TreeControl t;
  TreeControlBranch* b = t.branch_add("caf\xe9", nullptr, 0, nullptr);
  EXPECT_EQ(b->name.c_str_w()[3], 0xE9);
  String euro;
  euro.assign_w(L"\x20AC\x4E00");
  TreeControlBranch* e = t.branch_add_w(euro, nullptr, 0, nullptr);
  // In the Windows-1252 code page the euro sign is byte 0x80. The second character has no place
  // there and comes out as '?'.
  EXPECT_STREQ(t.branch_path_8bit(e, 0).c_str(), "\x80?");
  e->suffix = String(" \x80");
  // The display text is the name followed by the suffix: two characters, a space, then the
  // suffix's 0x80 turned back into the euro sign at index 3.
  EXPECT_EQ(TreeControl::display_text(e).c_str_w()[3], 0x20AC);
  // Ignoring case works for accented letters too: 0xC9 is the capital of 0xE9.
  EXPECT_EQ(t.child_find("CAF\xc9", nullptr), b);
}

TEST_F(TreeModel, FindersAndHelpTopics) {
  TreeControl t;
  TreeControlBranch* a = t.branch_add("Alpha", nullptr, 0, nullptr);
  TreeControlBranch* x = t.branch_add("x", a, 0, nullptr);
  TreeControlBranch* y = t.branch_add("y", a, 0, nullptr);
  // A sibling search looks through the table that holds x, so it finds y, whereas child_find with
  // a null parent looks only at the main branches.
  EXPECT_EQ(t.sibling_find_w(w("Y"), x), y);
  EXPECT_EQ(t.child_find("y", nullptr), nullptr);
  EXPECT_EQ(t.branch_find_or_add("x", a), x);
  EXPECT_EQ(t.main_branch_find_exact(w("Alpha")), a);
  // The exact finder minds the case even in a tree that otherwise ignores it.
  EXPECT_EQ(t.main_branch_find_exact(w("alpha")), nullptr);
  EXPECT_TRUE(t.help_topic_set("Alpha\\y", "topic_y"));
  // A topic for a path that does not exist is refused.
  EXPECT_FALSE(t.help_topic_set("Alpha\\z", "t"));
  // A topic of blanks adds no keyword, so only "topic_y" is listed, with its line end.
  t.help_topic_set("Alpha", "  ");
  String keys;
  t.help_keywords_add(keys);
  EXPECT_STREQ(keys.c_str(), "topic_y\r\n");
}

TEST_F(TreeModel, QueriesOfTheModel) {
  TreeControl t;
  TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
  TreeControlBranch* b = t.branch_add("b", a, 0, nullptr);
  TreeControlBranch* c = t.branch_add("c", b, 0, nullptr);
  TreeControlBranch* d = t.branch_add("d", a, 0, nullptr);
  EXPECT_EQ(TreeControl::root_of(c), a);
  EXPECT_TRUE(TreeControl::is_ancestor(a, c));
  EXPECT_FALSE(TreeControl::is_ancestor(c, a));
  EXPECT_TRUE(t.is_first(b));
  EXPECT_TRUE(t.is_last(d));
  EXPECT_EQ(t.child_count(a), 2);
  EXPECT_EQ(t.child_count(nullptr), 1);
  EXPECT_EQ(t.parent_table(a), &t.main_branches);
  // Each row sets a few flags and expects only the matching rights. The third, for instance,
  // allows renaming the main branch a but not its child b, and deleting b but not a.
  struct Perm {
    uint32_t flags;
    bool insert_main, insert_child, rename_main, rename_child, delete_main, delete_child;
  } perms[] = {{tree_main_insertable, true, false, false, false, false, false},
               {tree_children_insertable, false, true, false, false, false, false},
               {tree_main_renamable | tree_deletable, false, false, true, false, false, true},
               {tree_renamable | tree_main_deletable, false, false, false, true, true, false}};
  for (const Perm& p : perms) {
    t.tree_flags = p.flags;
    EXPECT_EQ(t.may_insert(nullptr), p.insert_main);
    EXPECT_EQ(t.may_insert(a), p.insert_child);
    EXPECT_EQ(t.may_rename(a), p.rename_main);
    EXPECT_EQ(t.may_rename(b), p.rename_child);
    EXPECT_EQ(t.may_delete(a), p.delete_main);
    EXPECT_EQ(t.may_delete(b), p.delete_child);
  }
  t.tree_flags = tree_movable;
  // tree_movable covers only branches below the main level. There b, as the first child, can go
  // down but not up.
  EXPECT_FALSE(t.may_move(a));
  EXPECT_FALSE(t.may_move_up(b));
  EXPECT_TRUE(t.may_move_down(b));
  a->flags |= branch_alphabetized;
  // Sorted children have no order of their own to change, so the parent's flag overrides the
  // permission.
  EXPECT_FALSE(t.may_move(b));
}

TEST_F(TreeModel, MovingSwapsInTheChain) {
  TreeControl t;
  t.tree_flags = tree_main_movable;
  TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
  t.branch_add("b", nullptr, 0, nullptr);
  TreeControlBranch* c = t.branch_add("c", nullptr, 0, nullptr);
  EXPECT_TRUE(t.move_down(a));
  EXPECT_EQ(chain_names(&t.main_branches), "b,a,c");
  EXPECT_TRUE(t.move_up(c));
  EXPECT_EQ(chain_names(&t.main_branches), "b,c,a");
  // By now a is last, so there is nothing to swap with. The chain's links are then checked for
  // damage from the swaps.
  EXPECT_FALSE(t.move_down(a));
  EXPECT_TRUE(t.main_branches.chain_sound());
  // A null branch means the main level. Once that is sorted, a cannot move up although two
  // siblings stand before it.
  t.alphabetize_toggle(nullptr);
  EXPECT_FALSE(t.move_up(a));
}

TEST_F(TreeModel, ADeepChainIsBuiltAndFreedWithoutRecursion) {
  // The tree is made on the heap so that freeing all 1000 nested levels happens at the delete,
  // inside the test.
  auto* t = new TreeControl();
  TreeControlBranch* b = nullptr;
  for (int i = 0; i < 1000; ++i) b = t->branch_add("n", b, 0, nullptr);
  EXPECT_EQ(b->level, 999);
  // 1000 names of one character and the 999 separators between them make 1999.
  EXPECT_EQ(t->branch_path(b, 0).length_w(), 1999);
  delete t;
}

}  // namespace
