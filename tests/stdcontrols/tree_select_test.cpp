// TreeControl selection, paths, navigation, deleting and collapsing: the
// events in order with a recording tree, owner and window, refusals, the
// shared re-entry flag, and the current branch leaving a deleted subtree.
#include <string>

#include "tree_fixture.h"

namespace {

// Drives selection, navigation, deletion and folding on one small tree and checks both the
// resulting state and the text of a shared event log. make() builds the tree under a recording
// owner and window and clears the log last, so a test sees only the events of its own calls. The
// log shows which receivers were asked or told, in what order and with which change code. The
// branch pointers belong to the tree that the latest make() filled and go stale when their branch
// is deleted. Many tests also check that tree_selection_busy() is false afterwards, because a flag
// left set would block later selections.
class TreeSelect : public TreeTest {
 protected:
  // A collapsable tree in the window under a recording owner:
  // a(a1, a2(a21)), b(b1), c.
  void make(TreeWindow& win, RecordingTree& t, RecordingOwner& owner) {
    open(win);
    // The owner is joined before the tree is hosted and filled, so the whole set-up runs with the
    // owner in place.
    owner.subcontrol_add(&t);
    t.collapsable = 1;
    host_tree(win, t, Rect(10, 10, 200, 200));
    a = t.branch_add("a", nullptr, 0, nullptr);
    a1 = t.branch_add("a1", a, 0, nullptr);
    a2 = t.branch_add("a2", a, 0, nullptr);
    a21 = t.branch_add("a21", a2, 0, nullptr);
    b = t.branch_add("b", nullptr, 0, nullptr);
    b1 = t.branch_add("b1", b, 0, nullptr);
    c = t.branch_add("c", nullptr, 0, nullptr);
    TreeEvents::log.clear();
  }
  TreeControlBranch *a = nullptr, *a1 = nullptr, *a2 = nullptr, *a21 = nullptr, *b = nullptr, *b1 = nullptr,
                    *c = nullptr;
};

// Without a window the branch becomes current with no query or notification. Selecting null fails,
// and so does selecting the current branch again unless tree_select_current_true is given.
TEST_F(TreeSelect, WithoutAWindowOnlyTheCurrentBranchIsSet) {
  RecordingTree t;
  TreeControlBranch* x = t.branch_add("x", nullptr, 0, nullptr);
  EXPECT_TRUE(t.select_branch(x, 0, tree_change_plain));
  EXPECT_EQ(t.current, x);
  EXPECT_EQ(TreeEvents::text(), "");
  EXPECT_FALSE(t.select_branch(nullptr, 0, 0));
  EXPECT_FALSE(t.select_branch(x, 0, 0));
  EXPECT_TRUE(t.select_branch(x, tree_select_current_true, 0));
}

TEST_F(TreeSelect, EventsInOrderAndAncestorsOpenTopDown) {
  TreeWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  EXPECT_TRUE(t.select_branch(a21, 0, tree_change_keyboard));
  // The number in each entry is the change code passed to select_branch. The branch is asked about
  // first, then the change is put to tree, owner and window, and only then are they told.
  EXPECT_EQ(TreeEvents::text(),
            "select? a21; tree query 1; owner query 1; window query 1; tree notify 1; owner notify 1; "
            "window notify 1");
  EXPECT_TRUE(a->is_unfurled());
  EXPECT_TRUE(a2->is_unfurled());
  // Only the ancestors of the selected branch are opened, not the branch itself.
  EXPECT_FALSE(a21->is_unfurled());
  // The notification ends at the first that handles it.
  owner.handles_notify = true;
  TreeEvents::log.clear();
  EXPECT_TRUE(t.select_branch(b, tree_select_silent, 0));
  // tree_select_silent drops the change query and the notification, but the selection query is
  // still sent.
  EXPECT_EQ(TreeEvents::text(), "select? b");
  TreeEvents::log.clear();
  EXPECT_TRUE(t.select_branch(c, 0, 0));
  // The owner handles the notification, so the window is not told. Handling doesn't affect the
  // queries, which still reach the window.
  EXPECT_EQ(TreeEvents::text(),
            "select? c; tree query 0; owner query 0; window query 0; tree notify 0; owner notify 0");
}

// Each refusal is switched off before the next is tried, so every failure comes from a single
// receiver. refuse_select answers the earlier selection query, the others the change query.
TEST_F(TreeSelect, AnyReceiverMayRefuse) {
  TreeWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  t.refuse_change = true;
  EXPECT_FALSE(t.select_branch(b, 0, 0));
  t.refuse_change = false;
  owner.refuse = true;
  EXPECT_FALSE(t.select_branch(b, 0, 0));
  owner.refuse = false;
  win.refuse_change = true;
  EXPECT_FALSE(t.select_branch(b, 0, 0));
  win.refuse_change = false;
  win.refuse_select = true;
  EXPECT_FALSE(t.select_branch(b, 0, 0));
  EXPECT_EQ(t.current, nullptr);
  // The selection query may add flags: here the expansion of the branch.
  win.refuse_select = false;
  // The window receives the flags by reference, so a flag it adds takes effect in the selection
  // under way.
  win.add_select_flags = tree_select_expand;
  EXPECT_TRUE(t.select_branch(b, 0, 0));
  EXPECT_TRUE(b->is_unfurled());
  EXPECT_FALSE(tree_selection_busy());
}

TEST_F(TreeSelect, ParentRefusedWithFlagAndFixedAncestorsStopTheExpansion) {
  TreeWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  ASSERT_TRUE(t.select_branch(a1, 0, 0));
  // a1 is current, so a is the parent of the current branch and the flag refuses it; without the
  // flag the same move works.
  EXPECT_FALSE(t.select_branch(a, tree_select_not_parent, 0));
  EXPECT_TRUE(t.select_branch(a, 0, 0));
  // A fixed branch stays folded, yet its child can still become current. Selecting b1 succeeds
  // while b stays furled, whereas expand_with_ancestors reports failure.
  b->flags |= branch_fixed;
  EXPECT_TRUE(t.select_branch(b1, 0, 0));
  EXPECT_FALSE(b->is_unfurled());
  EXPECT_FALSE(t.expand_with_ancestors(b1));
}

// A window that selects from inside the selection query.
class NestingWindow : public TreeWindow {
 public:
  // Replaces the base window's answer to this query. It always returns true, so the outer
  // selection goes on whatever became of the nested one.
  bool branch_select_query(Control* tree, ControlArg branch, uint32_t& select_flags) override {
    if (nested_target) nested_answer = static_cast<TreeControl*>(tree)->select_branch(nested_target, 0, 0) ? 1 : 0;
    return true;
  }
  TreeControlBranch* nested_target = nullptr;
  // Minus one means no nested selection was tried, 0 that it was refused, 1 that it succeeded.
  int nested_answer = -1;
};

// Selecting b raises the query, which tries to select c while the busy flag is set. The inner call
// fails and b still becomes current; the later selection of c shows that the flag was released.
TEST_F(TreeSelect, ANestedSelectionIsRefusedAndTheFlagReleased) {
  NestingWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  win.nested_target = c;
  EXPECT_TRUE(t.select_branch(b, 0, 0));
  EXPECT_EQ(win.nested_answer, 0);
  EXPECT_EQ(t.current, b);
  EXPECT_FALSE(tree_selection_busy());
  win.nested_target = nullptr;
  EXPECT_TRUE(t.select_branch(c, 0, 0));
}

// From a21 to a1 the common ancestor is a, so only a2 folds. From a1 to b1 there is none, so a
// folds as well and b opens.
TEST_F(TreeSelect, AutoFurlFoldsTheOldPathToTheCommonAncestor) {
  TreeWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  t.auto_furl = 1;
  ASSERT_TRUE(t.select_branch(a21, 0, 0));
  ASSERT_TRUE(t.select_branch(a1, 0, 0));
  EXPECT_FALSE(a2->is_unfurled());
  EXPECT_TRUE(a->is_unfurled());
  ASSERT_TRUE(t.select_branch(b1, 0, 0));
  EXPECT_FALSE(a->is_unfurled());
  EXPECT_TRUE(b->is_unfurled());
}

TEST_F(TreeSelect, DeselectAsksAndTells) {
  TreeWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  ASSERT_TRUE(t.select_branch(b, tree_select_silent, 0));
  TreeEvents::log.clear();
  EXPECT_TRUE(t.deselect());
  EXPECT_EQ(t.current, nullptr);
  // Deselecting uses change code 4 and sends no selection query, as there is no new branch to ask
  // about.
  EXPECT_EQ(TreeEvents::text(),
            "tree query 4; owner query 4; window query 4; tree notify 4; owner notify 4; window notify 4");
}

TEST_F(TreeSelect, PathSelection) {
  TreeWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  EXPECT_TRUE(t.select_path("\\a\\a2\\a21", 0, 0));
  EXPECT_EQ(t.current, a21);
  // The change is asked once before the walk and told once after it, while each step gets its own
  // selection query. The leading backslash is accepted.
  EXPECT_EQ(TreeEvents::text(),
            "tree query 0; owner query 0; window query 0; select? a; select? a2; select? a21; tree notify 0; "
            "owner notify 0; window notify 0");
  TreeEvents::log.clear();
  EXPECT_TRUE(t.select_path("b\\b1\\", tree_select_each_notifies | tree_select_silent, 0));
  EXPECT_EQ(t.current, b1);
  // With tree_select_each_notifies every step is a full change with its own query and
  // notification, even though tree_select_silent is given too. The trailing backslash adds no
  // step.
  EXPECT_EQ(TreeEvents::text(),
            "select? b; tree query 0; owner query 0; window query 0; tree notify 0; owner notify 0; window notify 0; "
            "select? b1; tree query 0; owner query 0; window query 0; tree notify 0; owner notify 0; window notify 0");
  EXPECT_FALSE(t.select_path("", 0, 0));
  // c is found and "none" is not: the call fails, but the walk stays on c, the last match.
  // tree_select_deselect_on_miss clears the current branch instead.
  EXPECT_FALSE(t.select_path("c\\none", tree_select_silent, 0));
  EXPECT_EQ(t.current, c);
  EXPECT_FALSE(t.select_path("c\\none", tree_select_silent | tree_select_deselect_on_miss, 0));
  EXPECT_EQ(t.current, nullptr);
  EXPECT_TRUE(t.select_path("a\\a2", tree_select_one_step | tree_select_expand_final, 0));
  EXPECT_EQ(t.current, a2);
  EXPECT_TRUE(a2->is_unfurled());
}

TEST_F(TreeSelect, NavigationCodes) {
  TreeWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  // Only a is opened, so the visible order is a, a1, a2, b, c.
  a->flags |= branch_unfurled;
  // The flag was written directly, so the tree must be told that its layout is out of date.
  t.layout_invalidate();
  // Each row gives the start, the code, the flags and the expected branch, where null means the
  // move must fail. With tree_select_climb a branch already at the end of its siblings leaves the
  // level: a1 goes up to a, and a2 goes on to b. Without a current branch, next gives the first
  // branch and last gives the last.
  struct Step {
    TreeControlBranch* from;
    int code;
    uint32_t flags;
    TreeControlBranch* to;
  } steps[] = {
      {nullptr, tree_nav_next, 0, a},       {nullptr, tree_nav_last, 0, c},
      {a1, tree_nav_next, 0, a2},           {a2, tree_nav_previous, 0, a1},
      {a2, tree_nav_first_sibling, 0, a1},  {a1, tree_nav_first_sibling, tree_select_climb, a},
      {a1, tree_nav_last_sibling, 0, a2},   {a2, tree_nav_last_sibling, tree_select_climb, b},
      {a2, tree_nav_parent, 0, a},          {a2, tree_nav_main, 0, a},
      {a, tree_nav_next_sibling, 0, b},     {b, tree_nav_previous_sibling, 0, a},
      {b, tree_nav_last_sibling, 0, c},     {c, tree_nav_first, 0, a},
      {a2, tree_nav_first_child, 0, a21},   {c, tree_nav_next, 0, nullptr},
  };
  for (const Step& s : steps) {
    // A step may start on the branch where the one before ended, as a2 does in the fourth, so
    // selecting the current branch must count as success.
    if (s.from)
      ASSERT_TRUE(t.select_branch(s.from, tree_select_silent | tree_select_current_true, 0));
    else
      t.deselect();
    bool moved = t.navigate(s.code, s.flags, tree_change_keyboard);
    EXPECT_EQ(moved, s.to != nullptr) << s.code;
    if (s.to) {
      EXPECT_EQ(t.current, s.to) << "code " << s.code << " from " << (s.from ? tree_text(s.from->name) : "");
    }
  }
  // A collapsed parent gives none.
  ASSERT_TRUE(t.select_branch(a21, tree_select_silent, 0));
  // Selecting a21 opened a2, so a2 is folded by hand to leave the current branch hidden.
  a2->flags &= ~branch_unfurled;
  t.layout_invalidate();
  EXPECT_FALSE(t.navigate(tree_nav_first_sibling, 0, 0));
}

TEST_F(TreeSelect, DeletionQueriesAndEventsInOrder) {
  TreeWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  EXPECT_TRUE(t.branch_delete(a2));
  // Here the window is asked first, before tree and owner, unlike in a selection. The deleted
  // events carry the full path instead of the name alone.
  EXPECT_EQ(TreeEvents::text(),
            "window delete? a2; tree delete? a2; owner delete? a2; window deleted \\a\\a2; tree deleted \\a\\a2");
  EXPECT_EQ(t.child_count(a), 1);
  owner.refuse_delete = true;
  EXPECT_FALSE(t.branch_delete(b));
  owner.refuse_delete = false;
  win.refuse_delete = true;
  EXPECT_FALSE(t.branch_delete(b));
  EXPECT_EQ(t.main_branches.count, 3);
  EXPECT_FALSE(t.branch_delete(nullptr));
}

// Each case gives the current branch, the one deleted, the branch expected to be current
// afterwards, and whether that one must end up folded.
TEST_F(TreeSelect, TheCurrentBranchLeavesTheDeletedSubtree) {
  struct Case {
    const char* current;
    const char* deleted;
    const char* after;
    bool collapsed_after;
  } cases[] = {
      {"a\\a2\\a21", "a\\a2", "a\\a1", false},  // inside: the deleted branch's previous sibling
      {"a\\a1", "a\\a1", "a\\a2", false},        // itself: the next sibling
      {"b\\b1", "b\\b1", "b", true},             // no siblings: the parent, collapsed
      {"a\\a2", "a\\a2\\a21", "a\\a2", true},    // its only child: it stays, collapsed
      {"a\\a1", "a", "b", false},                // the main branch that holds it
  };
  for (const Case& k : cases) {
    TreeWindow win;
    RecordingTree t;
    RecordingOwner owner;
    make(win, t, owner);
    // tree_select_expand_final opens the selected branch too. Without it a2 in the fourth case
    // would be folded from the start, and the check for collapsing would prove nothing.
    ASSERT_TRUE(t.select_path(k.current, tree_select_expand_final, 0));
    ASSERT_TRUE(t.branch_delete(t.find_path(k.deleted, 0))) << k.deleted;
    // Looked up again by path after the deletion, so the result can only be a branch still in the
    // tree.
    TreeControlBranch* expected = t.find_path(k.after, 0);
    EXPECT_EQ(t.current, expected) << k.deleted;
    if (expected && k.collapsed_after) {
      EXPECT_FALSE(expected->is_unfurled()) << k.deleted;
    }
  }
}

TEST_F(TreeSelect, DeletionClearsEveryPointerIntoTheSubtreeEvenWhenTheCurrentCannotMove) {
  TreeWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  ASSERT_TRUE(t.select_branch(a21, 0, 0));
  // The pointers are set by hand, some to a2 itself and some to a21 below it, to cover both the
  // deleted branch and its descendants.
  t.hot_branch = a2;
  t.pressed = a21;
  t.second_click = a21;
  t.pending_rename = a2;
  t.drag_branch = a21;
  // Set only after a21 was selected, since it would refuse that as well. It blocks the change of
  // selection but not the deletion, so the current branch has to be cleared without consent.
  win.refuse_change = true;  // neither moving nor deselecting is allowed
  EXPECT_TRUE(t.branch_delete(a2));
  EXPECT_EQ(t.current, nullptr);
  EXPECT_EQ(t.hot_branch, nullptr);
  EXPECT_EQ(t.pressed, nullptr);
  EXPECT_EQ(t.second_click, nullptr);
  EXPECT_EQ(t.pending_rename, nullptr);
  EXPECT_EQ(t.drag_branch, nullptr);
  EXPECT_FALSE(tree_selection_busy());
}

// Stands in for the message box: it keeps caption and text, and returns the answer the test chose.
// The members are static because the hook is a plain function.
struct BoxRecord {
  static inline std::vector<std::string> texts;
  static inline int answer = box_button_second;
  static int run(const MessageBoxRequest& r) {
    texts.push_back(tree_text(r.caption) + "|" + tree_text(r.text));
    return answer;
  }
};

TEST_F(TreeSelect, TheDeleteCommandAsksOnlyWithChildren) {
  TreeWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  t.tree_flags |= tree_main_deletable | tree_deletable;
  MessageBoxRunner before = message_box_hook_set(BoxRecord::run);
  BoxRecord::texts.clear();
  BoxRecord::answer = box_button_second;
  ASSERT_TRUE(t.select_branch(a, 0, 0));
  // The second button declines: the call returns false and a stays.
  EXPECT_FALSE(t.current_branch_delete_asking());
  EXPECT_EQ(t.current, a);
  ASSERT_EQ(BoxRecord::texts.size(), 1u);
  // Only direct children are counted: a holds a1 and a2, and a21 below a2 doesn't make it three.
  EXPECT_EQ(BoxRecord::texts[0], "Delete Branch?|Do you want to delete the branch \"a\" and its 2 child branches?");
  ASSERT_TRUE(t.select_branch(b, 0, 0));
  BoxRecord::answer = box_button_first;
  EXPECT_TRUE(t.current_branch_delete_asking());
  EXPECT_EQ(BoxRecord::texts.back(), "Delete Branch?|Do you want to delete the branch \"b\" and its 1 child branch?");
  EXPECT_EQ(t.current, c);  // the deleted branch's next sibling
  // c has no children, so it is deleted without a question and the number of boxes stays at two.
  // Of the three main branches only a is left.
  EXPECT_TRUE(t.current_branch_delete_asking());
  EXPECT_EQ(BoxRecord::texts.size(), 2u);
  EXPECT_EQ(t.main_branches.count, 1);
  // The hook is global, so the former one is put back for later tests.
  message_box_hook_set(before);
}

TEST_F(TreeSelect, CollapsingAndExpanding) {
  TreeWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  EXPECT_FALSE(t.branch_toggle(c));  // no children
  EXPECT_TRUE(t.branch_toggle(a));
  EXPECT_TRUE(a->is_unfurled());
  EXPECT_EQ(TreeEvents::text(), "toggling a");
  b->flags |= branch_fixed;
  EXPECT_FALSE(t.branch_toggle(b));
  EXPECT_TRUE(t.branches_all_set(true));
  EXPECT_TRUE(a2->is_unfurled());
  EXPECT_FALSE(b->is_unfurled());  // fixed branches are left alone when expanding
  ASSERT_TRUE(t.select_branch(a21, 0, 0));
  // Folding everything would hide the current a21, so the selection is dropped and the scroll
  // position returns to the top.
  EXPECT_TRUE(t.branches_all_set(false));
  EXPECT_FALSE(a->is_unfurled());
  EXPECT_EQ(t.current, nullptr);
  EXPECT_EQ(t.scroll_y, 0);
  // Works on the branches below a, here a2, the only one of them with a child.
  EXPECT_TRUE(t.children_all_set(a, true));
  EXPECT_TRUE(a2->is_unfurled());
  EXPECT_TRUE(t.children_all_set(a, false));
  EXPECT_FALSE(a2->is_unfurled());
  // With collapsable off the call is refused.
  t.collapsable = 0;
  EXPECT_FALSE(t.branches_all_set(true));
}

TEST_F(TreeSelect, TheAddedEventGoesToTheTreeAndOwnersThenTheWindow) {
  TreeWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  t.added_send(b1);
  EXPECT_EQ(TreeEvents::text(), "tree added b1; window added b1");
}

TEST_F(TreeSelect, CopiesTheCurrentNameAsUnicodeText) {
  TreeWindow win;
  RecordingTree t;
  RecordingOwner owner;
  make(win, t, owner);
  // Nothing is current yet, so there is no name to copy.
  EXPECT_FALSE(t.current_name_copy());
  ASSERT_TRUE(t.select_branch(a2, 0, 0));
  ASSERT_TRUE(t.current_name_copy());
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(h, nullptr);
  // The handle belongs to the clipboard, so the text is copied into a string before it is unlocked
  // and the clipboard closed.
  std::wstring text(static_cast<const wchar_t*>(GlobalLock(h)));
  GlobalUnlock(h);
  CloseClipboard();
  EXPECT_EQ(text, L"a2");
}

}  // namespace
