// TreeControl layout and scrolling: the measures from a text height of 16,
// counts, display order, printing, the scroll bars and their needs,
// scrolling into view and the scroll setters, with the font seam's metrics.
#include <string>

#include "qx/window/interface_metrics.h"
#include "tree_fixture.h"

namespace {

// Lays out small trees in a real form window and checks the numbers that come out. The usual path
// is to open the window, host the tree in it, add branches, call layout_branches, then read the
// branch rectangles, the next_visible chain of shown rows, the bar flags and the content size.
// Expected widths rest on 10 pixels per character, and right and bottom edges are inclusive, hence
// the many minus ones. Where a test writes a field of an already laid-out tree or branch directly,
// it calls layout_invalidate before the next layout. Scrolling, paging and selecting are then
// driven on top of a finished layout.
class TreeLayout : public TreeTest {
 protected:
  // n main branches "m0".. in a shown tree of the given height.
  static void fill(TreeControl& t, int n) {
    // Names start again at "m0" in each call, and adding a name that exists returns the existing
    // branch. So fill(t, 2) followed by fill(t, 20) leaves 20 main branches, not 22.
    for (int i = 0; i < n; ++i) t.branch_add(("m" + std::to_string(i)).c_str(), nullptr, 0, nullptr);
  }
};

// Each condition is added in turn: a window and a rectangle are not enough, and only showing the
// tree lets layout_branches succeed. Adding a branch afterwards makes the finished layout invalid
// again.
TEST_F(TreeLayout, NeedsAWindowAndAShownTree) {
  TreeControl t;
  t.branch_add("a", nullptr, 0, nullptr);
  EXPECT_FALSE(t.layout_branches());
  FormWindow w;
  open(w);
  t.window_set(&w);
  t.rect_set(Rect(0, 0, 100, 100));
  EXPECT_FALSE(t.layout_branches());
  t.shown_set(true);
  EXPECT_TRUE(t.layout_branches());
  EXPECT_TRUE(t.layout_is_valid());
  t.branch_add("b", nullptr, 0, nullptr);
  EXPECT_FALSE(t.layout_is_valid());
}

TEST_F(TreeLayout, MeasuresOfACollapsableTreeAtTextHeight16) {
  FormWindow w;
  open(w);
  TreeControl t;
  t.collapsable = 1;
  host_tree(w, t, Rect(10, 10, 300, 250));
  // With collapsable set, a branch added without tree_add_unfurled starts collapsed, so b is
  // counted in branch_count but gets no shown row until a is toggled.
  TreeControlBranch* a = t.branch_add("abc", nullptr, 0, nullptr);
  TreeControlBranch* b = t.branch_add("b", a, 0, nullptr);
  ASSERT_TRUE(t.layout_branches());
  EXPECT_EQ(t.text_height, 16);
  EXPECT_EQ(t.line_width, 1);
  EXPECT_EQ(t.furler_margin, 2);
  EXPECT_EQ(t.furler_width, 15);
  EXPECT_EQ(t.level_width, 11);
  EXPECT_EQ(t.branch_count, 2);
  EXPECT_EQ(t.visible_count, 1);  // b lies under a collapsed parent
  EXPECT_FALSE(b->flags & branch_shown);
  Rect lp = t.label_padding_px, cp = t.content_padding_px;
  EXPECT_EQ(a->rect.left, cp.left);
  EXPECT_EQ(a->rect.top, cp.top);
  // Three characters make 30 pixels, the furler adds 15, and 1 comes off because the right edge is
  // the last pixel inside: with a left edge of 0 and no padding, right would be 44.
  EXPECT_EQ(a->rect.right, a->rect.left + 30 + 15 - 1 + lp.left + lp.right);
  EXPECT_EQ(a->rect.bottom, a->rect.top + 16 - 1 + lp.top + lp.bottom);
  EXPECT_EQ(t.content_height, cp.top + a->row_height + cp.bottom);
  // The needed width includes the room for a vertical bar even though this short tree shows none.
  EXPECT_EQ(t.width_needed(), t.scrollbar_height_get() + t.content_width + 2 * t.padding);
  ASSERT_TRUE(t.branch_toggle(a));
  ASSERT_TRUE(t.layout_branches());
  EXPECT_EQ(t.visible_count, 2);
  // One level down means one level_width to the right, 11 pixels here. The offspring height of a
  // is just the row of b, its only shown descendant.
  EXPECT_EQ(b->rect.left, cp.left + 11);
  EXPECT_EQ(b->level, 1);
  EXPECT_EQ(a->offspring_height, b->row_height);
}

TEST_F(TreeLayout, ATreeThatIsNotCollapsableIndentsByTheTextHeight) {
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(10, 10, 300, 250));
  TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
  TreeControlBranch* b = t.branch_add("b", a, 0, nullptr);
  ASSERT_TRUE(t.layout_branches());
  // Without furlers the label starts at the edge of the branch, so the width of a is one character
  // and the padding alone, and a level steps in by the text height.
  EXPECT_EQ(t.furler_width, 0);
  EXPECT_EQ(t.level_width, 16);
  EXPECT_EQ(b->rect.left - a->rect.left, 16);
  EXPECT_EQ(a->rect.right - a->rect.left, 10 - 1 + t.label_padding_px.left + t.label_padding_px.right);
}

TEST_F(TreeLayout, AlphabetisedChildrenShowSortedWhileTheChainKeepsItsOrder) {
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(10, 10, 300, 250));
  TreeControlBranch* p = t.branch_add("p", nullptr, 0, nullptr);
  // The flag sits on the parent and orders its children. The tests tell the two orders apart by
  // reading next_visible through shown_names and the stored chain through chain_names.
  p->flags |= branch_alphabetized;
  for (const char* n : {"b", "A", "c", "ab"}) t.branch_add(n, p, 0, nullptr);
  ASSERT_TRUE(t.layout_branches());
  EXPECT_EQ(shown_names(t), "p,A,ab,b,c");
  EXPECT_EQ(chain_names(p->children.get()), "b,A,c,ab");
  // The kept sorted order follows adding and deleting.
  t.branch_add("0", p, 0, nullptr);
  ASSERT_TRUE(t.layout_branches());
  EXPECT_EQ(shown_names(t), "p,0,A,ab,b,c");
  // A deletion followed by an addition must leave no trace of "ab" in the kept order and put "aa"
  // in its place, between "A" and "b".
  ASSERT_TRUE(t.branch_delete(t.find_path("p\\ab", 0)));
  t.branch_add("aa", p, 0, nullptr);
  ASSERT_TRUE(t.layout_branches());
  EXPECT_EQ(shown_names(t), "p,0,A,aa,b,c");
  // Collapsing and expanding again must bring back the same sorted rows.
  ASSERT_TRUE(t.branch_toggle(p));
  ASSERT_TRUE(t.branch_toggle(p));
  ASSERT_TRUE(t.layout_branches());
  EXPECT_EQ(shown_names(t), "p,0,A,aa,b,c");
  t.tree_flags |= tree_case_sensitive;
  TreeControl cs;
  cs.tree_flags |= tree_case_sensitive;
  cs.alphabetize_main = 1;
  host_tree(w, cs, Rect(10, 10, 300, 250));
  // Case sensitivity makes "b" and "B" two branches. Only the first letter shown is checked, which
  // leaves the order between those two open.
  for (const char* n : {"b", "B", "a"}) cs.branch_add(n, nullptr, 0, nullptr);
  ASSERT_TRUE(cs.layout_branches());
  EXPECT_EQ(shown_names(cs).substr(0, 1), "a");
}

// The sorted order compares collation keys made once per name: on a corpus
// of case, accents, expansions, hyphen, apostrophe, digits, CJK and
// surrogates it is the order the names' pairwise comparison gives, ties and
// all.
TEST_F(TreeLayout, AlphabetisedOrderIsThePairwiseComparisonsOrder) {
  const wchar_t* corpus[] = {L"ss",   L"\u00df", L"ssx",   L"\u00dfx", L"\u00e6", L"aex",   L"ae",  L"AE",
                             L"a",    L"A",      L"\u00e1", L"co-op",   L"coop",   L"co'op", L"it's", L"its",
                             L"2",    L"10",     L"1",      L"\u4e2d",  L"\u6587", L"\U0001F600",
                             L"\U0001F601", L"abc", L"abcd", L"Abc",  L"ab",     L"r\u00e9sum\u00e9", L"resume",
                             L"R\u00c9SUM\u00c9", L"a b", L"a-b", L"a_b", L"\u00c5ngstr\u00f6m", L"zebra"};
  FormWindow w;
  open(w);
  TreeControl t;
  // The flag decides which names count as the same branch. The expected order below still uses
  // compare_w_nocase, so names differing only in case may tie there.
  t.tree_flags |= tree_case_sensitive;  // "a" and "A" are two branches
  host_tree(w, t, Rect(10, 10, 300, 250));
  TreeControlBranch* p = t.branch_add("p", nullptr, tree_add_unfurled, nullptr);
  p->flags |= branch_alphabetized;
  for (const wchar_t* name : corpus) {
    String n;
    n.assign_w(name);
    ASSERT_NE(t.branch_add_w(n, p, 0, nullptr), nullptr);
  }
  // The expected list is built apart from the tree's own sorting, from the same children. Its
  // elements are branch pointers, so the comparator receives pointers to pointers and dereferences
  // twice.
  Throng<TreeControlBranch*> expected;
  for (TreeControlBranch& b : *p->children) expected.add(&b);
  expected.sort([](const void* a, const void* b) {
    return (*static_cast<TreeControlBranch* const*>(a))->name.compare_w_nocase(
        (*static_cast<TreeControlBranch* const*>(b))->name);
  });
  ASSERT_TRUE(t.layout_branches());
  // As p is expanded, the row after it is its first shown child. If the tree shows too few rows,
  // shown stays null and the remaining comparisons fail without a null being followed.
  TreeControlBranch* shown = p->next_visible;
  for (int i = 0; i < expected.count; ++i, shown = shown ? shown->next_visible : nullptr)
    EXPECT_EQ(shown, *expected.at(i)) << i;
}

// The search by height answers what a walk over the shown rows does: the
// first row reaching down to the y, else the last; rows of several heights,
// spaces above, collapsed and expanded parents.
TEST_F(TreeLayout, SearchByHeightMatchesAWalkOverTheShownRows) {
  FormWindow w;
  open(w);
  TreeControl t;
  t.collapsable = 1;
  host_tree(w, t, Rect(10, 10, 300, 250));
  // The remainders mix the cases: m0, m3, m6 and m9 stay collapsed, m1, m5 and m9 have larger
  // text, and m2 and m7 have space above. Eight expanded branches with 7 children each and 12 main
  // rows give 68 shown rows out of 96 branches.
  for (int m = 0; m < 12; ++m) {
    TreeControlBranch* main = t.branch_add(("m" + std::to_string(m)).c_str(), nullptr,
                                           m % 3 ? uint32_t{tree_add_unfurled} : 0u, nullptr);
    if (m % 4 == 1) main->text_scale = 1.5;
    if (m % 5 == 2) main->space_above = 1.0;
    for (int c = 0; c < 7; ++c) {
      TreeControlBranch* child = t.branch_add(("c" + std::to_string(c)).c_str(), main, 0, nullptr);
      if (c % 3 == 0) child->space_above = 0.5;
    }
  }
  ASSERT_TRUE(t.layout_branches());
  // The search by height is compared only once the rows are known to run downwards in order.
  ASSERT_TRUE(t.rows_ascending);
  // The range runs past both ends, so heights above the first row and below the last are tried
  // too. A y in the space above a row belongs to that row, because the row before it already ends
  // higher up.
  for (int y = -3; y <= t.content_height + 3; ++y) {
    TreeControlBranch* walk = t.first_visible;
    while (walk->rect.bottom < y && walk->next_visible) walk = walk->next_visible;
    EXPECT_EQ(t.shown_branch_at_y(y), walk) << y;
  }
}

TEST_F(TreeLayout, PrintingDropsUnprintedBranchesWithTheirChildren) {
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(10, 10, 300, 250));
  TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
  t.branch_add("a1", a, 0, nullptr);
  t.branch_add("b", nullptr, 0, nullptr);
  // The flag has no effect on screen. Once printing is set, a goes and takes a1 with it, although
  // a1 does not carry the flag itself, while branch_count still counts all 3.
  a->flags |= branch_not_printed;
  ASSERT_TRUE(t.layout_branches());
  EXPECT_EQ(shown_names(t), "a,a1,b");
  t.printing = 1;
  t.layout_invalidate();
  ASSERT_TRUE(t.layout_branches());
  EXPECT_EQ(shown_names(t), "b");
  EXPECT_EQ(t.branch_count, 3);
}

TEST_F(TreeLayout, SpaceAboveGapsAndPictureSquares) {
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(10, 10, 300, 250));
  t.main_branch_gap = 1.0f;
  TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
  TreeControlBranch* b = t.branch_add("b", nullptr, 0, nullptr);
  b->space_above = 1.0;
  ASSERT_TRUE(t.layout_branches());
  int unit = units_to_pixels_int(1.0, &w);
  // The bottom edge is inclusive, so the next free pixel is one further down. The gap between main
  // branches and b's own space above then add up rather than the larger one winning.
  EXPECT_EQ(b->rect.top, a->rect.bottom + 1 + t.main_branch_gap_px + unit);
  EXPECT_EQ(t.main_branch_gap_px, unit);
  Picture picture;
  a->image = &picture;
  a->image_scale = 2.0f;
  t.layout_invalidate();
  ASSERT_TRUE(t.layout_branches());
  // The picture is a square of image_scale times the text height, 2 x 16 = 32, which exceeds the
  // 16 of the text and so sets the row height.
  EXPECT_EQ(a->row_height, 32 + t.label_padding_px.top + t.label_padding_px.bottom);
  EXPECT_EQ(a->rect.right - a->rect.left + 1,
            10 + 32 + t.image_gap + t.label_padding_px.left + t.label_padding_px.right);
  EXPECT_EQ(t.image_gap, 2);
  // The picture is declared after the tree and so is destroyed before it. Clearing the pointer
  // keeps the branch from referring to a picture that is gone while the tree is torn down.
  a->image = nullptr;
}

TEST_F(TreeLayout, BarsComeWhenNeededAndBothWithTheFlag) {
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(10, 10, 200, 120));
  fill(t, 2);
  ASSERT_TRUE(t.layout_branches());
  EXPECT_FALSE(t.vbar_needed);
  EXPECT_FALSE(t.hbar_needed);
  fill(t, 20);
  ASSERT_TRUE(t.layout_branches());
  EXPECT_TRUE(t.vbar_needed);
  EXPECT_FALSE(t.hbar_needed);
  EXPECT_TRUE(t.vbar.is_shown());
  // A shown vertical bar takes its width out of the content area, inside the padding.
  EXPECT_EQ(t.content_rect.right, t.rect.right - t.padding - t.scrollbar_size_get());
  // With this flag a single branch, which would fit easily, still gets both bars.
  t.tree_flags |= tree_bars_always;
  t.entries_clear();
  fill(t, 1);
  ASSERT_TRUE(t.layout_branches());
  EXPECT_TRUE(t.vbar_needed);
  EXPECT_TRUE(t.hbar_needed);
}

TEST_F(TreeLayout, NarrowingByOneBarBringsTheOther) {
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(10, 10, 200, 120));
  // The widest name of 10-pixel characters that fits: narrower than the
  // area by less than a bar, so it fits only while no vertical bar takes
  // its share (at any dpi: the bar is 10 pixels at 96, 13 at 120).
  t.content_padding = Margins{};
  // With both paddings at zero the content is exactly as wide as the name, so the name's length
  // alone decides whether it fits.
  t.label_padding = Margins{};
  // The tree spans 10 to 200 inclusive, 191 pixels, less the padding on both sides. Were the
  // padding 2, the inner width would be 187, the name 18 characters or 180 pixels, and the 7 left
  // over less than a bar.
  int inner_w = 200 - 10 + 1 - 2 * t.padding;
  std::string name(static_cast<size_t>(inner_w / 10), 'x');
  ASSERT_LT(inner_w - 10 * static_cast<int>(name.size()), t.scrollbar_size_get());
  t.branch_add(name.c_str(), nullptr, 0, nullptr);
  ASSERT_TRUE(t.layout_branches());
  EXPECT_EQ(t.content_width, 10 * static_cast<int>(name.size()));
  EXPECT_FALSE(t.hbar_needed);
  fill(t, 20);
  ASSERT_TRUE(t.layout_branches());
  EXPECT_TRUE(t.vbar_needed);
  EXPECT_TRUE(t.hbar_needed);
}

TEST_F(TreeLayout, ScrollingIntoViewAndTheSetters) {
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(10, 10, 200, 120));
  fill(t, 30);
  ASSERT_TRUE(t.layout_branches());
  int h = t.inner_height();
  int max_y = t.content_height - h;
  TreeControlBranch* last = t.last_visible;
  EXPECT_TRUE(t.branch_scroll_into_view(last, tree_view_minimal, 0));
  // The least scroll that shows the whole row puts its inclusive bottom on the last visible pixel:
  // a bottom of 599 and a height of 100 would give 500, showing 500 to 599. Asking again changes
  // nothing, so the result is false.
  EXPECT_EQ(t.scroll_y, std::max(0, last->rect.bottom - h + 1));
  EXPECT_FALSE(t.branch_scroll_into_view(last, tree_view_minimal, 0));
  TreeControlBranch* mid = t.find_path("m15", 0);
  // Centring accepts a range one row high and moves only to its nearer end, so the result depends
  // on where the scroll comes from. The same call is made from below and then from the top to see
  // both ends.
  EXPECT_TRUE(t.branch_scroll_into_view(mid, tree_view_centred, 0));
  EXPECT_EQ(t.scroll_y, mid->rect.bottom - h / 2 + mid->row_height);  // lowered from below to its high end
  t.scroll_reset();
  EXPECT_TRUE(t.branch_scroll_into_view(mid, tree_view_centred, 0));
  EXPECT_EQ(t.scroll_y, mid->rect.bottom - h / 2);  // raised from above to its low end
  // The first row is out of view here, but tree_view_keep_y forbids vertical movement, so nothing
  // scrolls.
  EXPECT_FALSE(t.branch_scroll_into_view(t.first_visible, tree_view_minimal, tree_view_keep_y));
  // The setter clamps to the valid range and its result tells whether the position changed: -5
  // becomes 0 and counts as a move, a second 0 does not.
  EXPECT_TRUE(t.scroll_y_set(-5));
  EXPECT_EQ(t.scroll_y, 0);
  EXPECT_FALSE(t.scroll_y_set(0));
  t.scroll_to_bottom();
  EXPECT_EQ(t.scroll_y, max_y);
  EXPECT_FALSE(t.scroll_x_set(10));  // no horizontal bar
  t.scroll_reset();
  EXPECT_EQ(t.scroll_y, 0);
  EXPECT_TRUE(t.scroll_one_step(true));
  EXPECT_GT(t.scroll_y, 0);
  int y = t.scroll_y;
  EXPECT_TRUE(t.scroll_one_step(false));
  EXPECT_LT(t.scroll_y, y);
  // Selecting scrolls by the select flags.
  t.scroll_reset();
  ASSERT_TRUE(t.select_branch(mid, tree_scroll_none, 0));
  EXPECT_EQ(t.scroll_y, 0);
  // Centring the last row would scroll past the end of the content, so the position stops at
  // max_y.
  ASSERT_TRUE(t.select_branch(last, tree_scroll_centre, 0));
  EXPECT_EQ(t.scroll_y, max_y);
  // The vertical bar follows.
  EXPECT_EQ(t.vbar.value, t.scroll_y);
}

TEST_F(TreeLayout, PagingAndSteppingStopAtTheEnds) {
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(10, 10, 200, 120));
  fill(t, 30);
  ASSERT_TRUE(t.layout_branches());
  TreeControlBranch* first = t.first_visible;
  // Steps beyond either end are cut short at the end row instead of giving null.
  EXPECT_EQ(t.step_shown(first, -3), first);
  EXPECT_EQ(t.step_shown(first, 1000), t.last_visible);
  ASSERT_TRUE(t.select_branch(first, 0, 0));
  ASSERT_TRUE(t.navigate(tree_nav_page_down, 0, tree_change_keyboard));
  TreeControlBranch* page_end = t.current;
  // After a page down the new current row must lie wholly inside the visible part. The second page
  // must then go further, which shows that paging does not stick at the edge of the view.
  EXPECT_LE(page_end->rect.bottom, t.scroll_y + t.inner_height());
  ASSERT_TRUE(t.navigate(tree_nav_page_down, 0, tree_change_keyboard));
  EXPECT_GT(t.current->rect.top, page_end->rect.top);
  ASSERT_TRUE(t.navigate(tree_nav_last, 0, 0));
  // At the last row there is nowhere to go, and navigate reports that with false.
  EXPECT_FALSE(t.navigate(tree_nav_next, 0, 0));
  ASSERT_TRUE(t.navigate(tree_nav_page_up, 0, 0));
  ASSERT_TRUE(t.navigate(tree_nav_page_up, 0, 0));
  EXPECT_LT(t.current->rect.top, t.last_visible->rect.top);
}

TEST_F(TreeLayout, FeatureButtonsSitInARowAndLeaveWithTheirRemoval) {
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(10, 10, 200, 150));
  fill(t, 2);
  // The backtick in the label does not reach the balloon title, which is plain "Add". The button
  // depends on there being a current branch.
  ButtonControl* b = t.feature_button_add("`Add", 100, "Adds a branch.", tree_button_when_current, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->flags2 & control2_outside_focus_chain);
  EXPECT_TRUE(b->flags2 & control2_own_tab_stop);
  EXPECT_STREQ(b->balloon_title.c_str(), "Add");
  ASSERT_TRUE(t.layout_branches());
  EXPECT_TRUE(b->is_shown());
  EXPECT_EQ(b->rect.bottom, t.rect.bottom);
  // The buttons take their row from the bottom of the tree, so the content must end above them.
  EXPECT_LT(t.content_rect.bottom, b->rect.top);
  // With no current branch yet the update disables the button. Selecting a branch later enables it
  // without another call from the test.
  t.feature_buttons_update();
  EXPECT_TRUE(b->flags & control_disabled);
  ASSERT_TRUE(t.select_branch(t.first_visible, 0, 0));
  EXPECT_FALSE(b->flags & control_disabled);
  EXPECT_TRUE(t.feature_button_remove(0));
  // The only button had index 0, so a second removal finds nothing. The next layout gives its row
  // back to the content.
  EXPECT_FALSE(t.feature_button_remove(0));
  EXPECT_TRUE(t.layout_branches());
  EXPECT_EQ(t.content_rect.bottom, t.rect.bottom - t.padding);
}

}  // namespace

// Text widths are kept from one layout to the next, measured again for a
// branch whose text changed, and for every branch after a font change.
TEST_F(TreeLayout, WidthsAreMeasuredAgainOnlyWhenTheirTextOrFontChanged) {
  // The window is called win here because w would hide the helper function w() that makes the new
  // name below.
  FormWindow win;
  open(win);
  TreeControl t;
  host_tree(win, t, Rect(10, 10, 300, 250));
  TreeControlBranch* a = t.branch_add("abc", nullptr, 0, nullptr);
  TreeControlBranch* b = t.branch_add("de", nullptr, 0, nullptr);
  ASSERT_TRUE(t.layout_branches());
  int right_a = a->rect.right;
  uint32_t epoch = t.measure_epoch;
  // Each branch records the epoch in which its text was measured. A record equal to the tree's
  // measure_epoch means that the width belongs to the current font.
  EXPECT_EQ(a->measured_epoch, epoch);
  // Laid out again unchanged: the same epoch, the same widths.
  t.layout_invalidate();
  ASSERT_TRUE(t.layout_branches());
  EXPECT_EQ(t.measure_epoch, epoch);
  EXPECT_EQ(a->rect.right, right_a);
  // A longer name is measured anew.
  a->name = w("abcdef");
  t.layout_invalidate();
  ASSERT_TRUE(t.layout_branches());
  // Three more characters at 10 pixels each move the right edge by 30.
  EXPECT_EQ(a->rect.right, right_a + 30);
  // A new font starts a new epoch: every branch is measured in it.
  t.font_size_set(t.font.size * 2);
  t.layout_invalidate();
  ASSERT_TRUE(t.layout_branches());
  // Both branches must carry the new epoch, including b, whose text was never touched.
  EXPECT_GT(t.measure_epoch, epoch);
  EXPECT_EQ(a->measured_epoch, t.measure_epoch);
  EXPECT_EQ(b->measured_epoch, t.measure_epoch);
}
