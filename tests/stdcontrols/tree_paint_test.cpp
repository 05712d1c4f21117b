// TreeControl painting, fading and hovering: furler squares with plus and
// minus, bare ends, connecting lines and the highlight read back from the
// window's own DC; the linkage fades on the tick seam; the hover frame and
// the balloon of a clipped label.
#include <string>

#include "qx/controls/balloon_request.h"
#include "qx/system/ticks.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/window_frame.h"
#include "qx/window/surface.h"
#include "tree_fixture.h"

namespace {

// Paints trees in a real window and compares pixels of its DC with positions worked out from the
// branch, content and scroll rectangles. Branches must be added and laid out before those
// positions are taken, since they come from each branch's rect. Skin surfaces, the tick source and
// the editbox settings are shared by the whole process, so tests that change them put them back.
// Fading and hovering are driven by calling the mouse, tick and setting handlers directly and then
// reading the tree's state.
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t black = 0x000000;

// Sets a skin element's colour for the length of a test.
class TreeElementColor {
 public:
  // The initialiser copies the whole surface before the body recolours it, so the destructor can
  // restore everything color_set may have touched.
  TreeElementColor(int element, uint32_t color) : element_(element), saved_(*skin_element_surface(element)) {
    skin_element_surface(element)->color_set(color);
  }
  ~TreeElementColor() { *skin_element_surface(element_) = saved_; }
  // A copy would write the saved surface back a second time when it died, perhaps over a colour
  // set since.
  TreeElementColor(const TreeElementColor&) = delete;
  TreeElementColor& operator=(const TreeElementColor&) = delete;

 private:
  int element_;
  Surface saved_;
};

// A clock that moves only when a test adds to it, so a fade level depends on chosen tick counts
// and not on how fast the machine paints.
struct FakeTicks {
  static inline uint32_t now = 100000;
  static uint32_t get() { return now; }
};

class TreePaint : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    // Swapped after the base set-up and put back before the base tear-down, so the base fixture
    // runs on the former tick source.
    previous_ticks_ = tick_function_set(FakeTicks::get);
    // The counter is static and keeps what an earlier test added, so it is reset here.
    FakeTicks::now = 100000;
  }
  void TearDown() override {
    tick_function_set(previous_ticks_);
    TreeTest::TearDown();
  }

  // Paints the window now and reads a pixel of its own DC.
  static uint32_t pixel(FormWindow& w, int x, int y) {
    // UpdateWindow paints at once but does nothing without an update region, so the window is
    // invalidated first. That lets a test change a field directly and see it in the next read.
    InvalidateRect(w.hwnd, nullptr, FALSE);
    UpdateWindow(w.hwnd);
    HDC dc = GetDC(w.hwnd);
    COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
    ReleaseDC(w.hwnd, dc);
    return c;
  }

  // The furler square of a branch in window coordinates, as drawn.
  static Rect square_of(TreeControl& t, TreeControlBranch* b) {
    // Branch rectangles are in content coordinates; the content origin less the scroll position
    // turns them into window coordinates.
    int ox = t.content_rect.left - t.scroll_x, oy = t.content_rect.top - t.scroll_y;
    Rect box(b->rect.left + ox, b->rect.top + oy, b->rect.right + ox, b->rect.bottom + oy);
    // The square is centred on the branch's height but never starts above the top label padding.
    int top = std::max((box.top + box.bottom) / 2 - t.furler_width / 2, t.label_padding_px.top);
    // The extra 1 makes right and bottom the last pixels of the square. With a furler_width of 13
    // and a margin of 2, say, it spans left + 2 to left + 10, leaving two pixels free on both
    // sides.
    return Rect(box.left + t.furler_margin, top + t.furler_margin, box.left + t.furler_width - 1 - t.furler_margin,
                top + t.furler_width - 1 - t.furler_margin);
  }

  TickFunction previous_ticks_ = nullptr;
};

TEST_F(TreePaint, FurlersLinesAndBareEnds) {
  // Furler and tree backgrounds are both white, so any black pixel read below is a frame, a sign
  // or a line.
  TreeElementColor bg(element_tree_background, white), fg(element_tree_text, black),
      furl(element_tree_furler_background, white);
  FormWindow w;
  open(w);
  TreeControl t;
  t.collapsable = 1;
  t.linkage_lines_mode = 2;
  host_tree(w, t, Rect(10, 10, 250, 250));
  TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
  t.branch_add("a1", a, 0, nullptr);
  TreeControlBranch* b = t.branch_add("b", nullptr, 0, nullptr);
  // c starts open, so its square shows only the bar and its children get rows; a stays furled and
  // shows a plus.
  TreeControlBranch* c = t.branch_add("c", nullptr, tree_add_unfurled, nullptr);
  TreeControlBranch* c1 = t.branch_add("c1", c, 0, nullptr);
  TreeControlBranch* c2 = t.branch_add("c2", c, 0, nullptr);
  ASSERT_TRUE(t.layout_branches());
  struct Sign {
    TreeControlBranch* branch;
    bool bar, arm;  // horizontal bar, vertical arm
  } signs[] = {{a, true, true}, {b, false, false}, {c, true, false}};
  for (const Sign& s : signs) {
    Rect sq = square_of(t, s.branch);
    int cx = (sq.left + sq.right) / 2, cy = (sq.top + sq.bottom) / 2;
    std::string name = tree_text(s.branch->name);
    EXPECT_EQ(pixel(w, sq.left, cy), black) << name << " frame";
    EXPECT_EQ(pixel(w, sq.left + 1, sq.top + 1), white) << name << " inside";
    // Three pixels in from the frame, the middle row meets only the bar and the middle column only
    // the arm. The centre would be black for either and could not tell a plus from a minus.
    EXPECT_EQ(pixel(w, sq.left + 3, cy), s.bar ? black : white) << name << " bar";
    EXPECT_EQ(pixel(w, cx, sq.top + 3), s.arm ? black : white) << name << " arm";
  }
  // A childless child has a bare end: the line runs through where its
  // square would be.
  Rect bare = square_of(t, c1);
  int c1_mid = c1->rect.top + t.content_rect.top - t.scroll_y + (c1->rect.bottom - c1->rect.top) / 2;
  EXPECT_EQ(pixel(w, bare.left + 2, c1_mid), black);
  // A square's frame would be black along this row, so white shows that none was drawn.
  EXPECT_EQ(pixel(w, bare.left + 2, bare.top), white);
  // The connector ends at the middle of the last child.
  Rect csq = square_of(t, c);
  int line_x = (csq.left + csq.right) / 2;
  int c2_top = c2->rect.top + t.content_rect.top - t.scroll_y;
  // One pixel into c2's row is still above its middle, so the connector must cross it; the row's
  // bottom edge lies past the middle and must be clear.
  EXPECT_EQ(pixel(w, line_x, c2_top + 1), black);
  EXPECT_EQ(pixel(w, line_x, c2->rect.bottom + t.content_rect.top - t.scroll_y), white);
  // Without lines, no connector.
  t.linkage_lines_mode = 0;
  // No new layout is needed: pixel() repaints everything, and the mode is applied while painting.
  EXPECT_EQ(pixel(w, line_x, c2_top + 1), white);
}

// Neither branch has children. With tree_unloaded_children set, a still gets the plus because it
// isn't marked branch_loaded, while b is marked and gets none.
TEST_F(TreePaint, APlusIsForcedForUnloadedBranches) {
  TreeElementColor bg(element_tree_background, white), fg(element_tree_text, black),
      furl(element_tree_furler_background, white);
  FormWindow w;
  open(w);
  TreeControl t;
  t.collapsable = 1;
  t.tree_flags |= tree_unloaded_children;
  host_tree(w, t, Rect(10, 10, 250, 250));
  TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
  TreeControlBranch* b = t.branch_add("b", nullptr, 0, nullptr);
  b->flags |= branch_loaded;
  ASSERT_TRUE(t.layout_branches());
  Rect sa = square_of(t, a), sb = square_of(t, b);
  EXPECT_EQ(pixel(w, (sa.left + sa.right) / 2, sa.top + 3), black);
  EXPECT_EQ(pixel(w, (sb.left + sb.right) / 2, sb.top + 3), white);
}

TEST_F(TreePaint, TheCurrentLabelIsFaintWithoutTheFocus) {
  TreeElementColor bg(element_tree_background, white), fg(element_tree_text, black),
      hl(element_highlight2_background, 0x0000FF);
  FormWindow w;
  open(w);
  TreeControl t;
  host_tree(w, t, Rect(10, 10, 250, 250));
  TreeControlBranch* a = t.branch_add("abcdef", nullptr, 0, nullptr);
  ASSERT_TRUE(t.layout_branches());
  // A point near the label's top right corner, meant to hit its background and not a letter. It is
  // read before selecting too, to show that the tint comes from the selection.
  int x = a->rect.right + t.content_rect.left - 2, y = a->rect.top + t.content_rect.top + 1;
  EXPECT_EQ(pixel(w, x, y), white);
  ASSERT_TRUE(t.select_branch(a, 0, 0));
  EXPECT_EQ(pixel(w, x, y), Color(white).mix(Color(0x0000FF), 0.17).value);
}

TEST_F(TreePaint, TheLinkageFadesInAndOutAndAReversalContinues) {
  // Set before the tree is hosted, so the linkage starts out hidden.
  EditboxSettings::values[setting_tree_hide_linkage] = 1;
  FormWindow w;
  open(w);
  TreeControl t;
  t.collapsable = 1;
  host_tree(w, t, Rect(10, 10, 250, 250));
  t.branch_add("a", nullptr, 0, nullptr);
  EXPECT_EQ(t.linkage_fade_state, tree_fade_hidden);
  t.mouse_enter(20, 20, 0);
  EXPECT_EQ(t.linkage_fade_state, tree_fade_in);
  FakeTicks::now += 125;
  // Read only for the paint it causes, which brings fade_level up to the current tick: 125 ticks
  // give half of the fade-in.
  pixel(w, 0, 0);
  EXPECT_NEAR(t.fade_level, 0.5, 0.01);
  t.mouse_leave();
  EXPECT_EQ(t.linkage_fade_state, tree_fade_out);
  // No ticks have passed since the mouse left, so a fade-out that started from full would show 1
  // here instead of 0.5.
  pixel(w, 0, 0);
  EXPECT_NEAR(t.fade_level, 0.5, 0.01);  // continues from where the fade-in stood
  FakeTicks::now += 375;
  t.tick();
  EXPECT_EQ(t.linkage_fade_state, tree_fade_hidden);
  // Mode 0 never fades and hides; a changed setting applies to mode 2.
  t.linkage_fade_mode_set(1);
  // Mode 1 shows the linkage although the setting still asks to hide it; mode 2 follows the
  // setting, so it hides again.
  EXPECT_EQ(t.linkage_fade_state, tree_fade_shown);
  t.linkage_fade_mode_set(2);
  EXPECT_EQ(t.linkage_fade_state, tree_fade_hidden);
  EditboxSettings::values[setting_tree_hide_linkage] = 0;
  // The settings table is written directly, so the tree is told of the change by hand.
  t.setting_changed(0, setting_tree_hide_linkage);
  EXPECT_EQ(t.linkage_fade_state, tree_fade_shown);
}

TEST_F(TreePaint, HoverFollowsTheMouseButNotWhileDragging) {
  FormWindow w;
  open(w);
  TreeControl t;
  t.marching_ants = 1;
  host_tree(w, t, Rect(10, 10, 250, 250));
  TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
  TreeControlBranch* b = t.branch_add("b", nullptr, 0, nullptr);
  ASSERT_TRUE(t.layout_branches());
  int x = t.content_rect.left + b->rect.left + 2, y = t.content_rect.top + b->rect.top + 2;
  EXPECT_EQ(t.branch_at_point(x, y), b);
  // Five pixels right of a's rectangle but in its row: a hit needs the branch's rectangle, not
  // just its row.
  EXPECT_EQ(t.branch_at_point(t.content_rect.left + a->rect.right + 5, t.content_rect.top + a->rect.top + 2), nullptr);
  t.mouse_move(x, y, 0);
  EXPECT_EQ(t.hot_branch, b);
  t.mouse_move(x, t.content_rect.top + a->rect.top + 2, 0);
  EXPECT_EQ(t.hot_branch, a);
  t.dragging = 1;
  t.mouse_move(x, y, 0);
  // The point is over b, yet a stays hot while dragging is set.
  EXPECT_EQ(t.hot_branch, a);
  t.dragging = 0;
  // The tick lets go when the cursor is outside the content.
  SetCursorPos(1000, 700);
  // The moves above passed their points by hand and left the real cursor alone; the tick goes by
  // the real cursor, which has just been put far away.
  t.tick();
  EXPECT_EQ(t.hot_branch, nullptr);
}

TEST_F(TreePaint, AClippedLabelAsksForABalloonWithItsWholeText) {
  FormWindow w;
  open(w);
  TreeControl t;
  // Only 70 pixels wide, enough to clip the long name but not "b".
  host_tree(w, t, Rect(10, 10, 80, 100));
  TreeControlBranch* a = t.branch_add("a long branch name", nullptr, 0, nullptr);
  TreeControlBranch* b = t.branch_add("b", nullptr, 0, nullptr);
  pixel(w, 0, 0);  // painted: the label rectangles are known
  // The query gets no position, so the real cursor is placed over the label first, in screen
  // coordinates.
  auto ask_at = [&](TreeControlBranch* br, BalloonHelpRequest& r) {
    POINT p{t.content_rect.left + br->rect.left + 3, t.content_rect.top + br->rect.top + 3};
    ClientToScreen(w.hwnd, &p);
    SetCursorPos(p.x, p.y);
    return t.appearance_query(reinterpret_cast<ControlArg>(&r));
  };
  BalloonHelpRequest r;
  ASSERT_TRUE(ask_at(a, r));
  // The text starts with a U+FEFF mark, so the comparison below drops the first character.
  EXPECT_EQ(r.text.c_str_w()[0], 0xFEFF);
  EXPECT_EQ(tree_text(r.text).substr(1), "a long branch name");
  EXPECT_EQ(r.flags, 2110u);
  EXPECT_TRUE(r.force);
  BalloonHelpRequest unclipped;
  EXPECT_FALSE(ask_at(b, unclipped));
}

}  // namespace
