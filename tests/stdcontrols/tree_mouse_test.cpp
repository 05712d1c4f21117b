// TreeControl mouse: clicks select and toggle, masked clicks are ignored,
// right clicks select or deselect, empty space selects by column.
#include "qx/window/keyboard_input.h"
#include "tree_fixture.h"

namespace {

class TreeMouse : public TreeTest {
 protected:
  // A point on the branch's label, or on its furler.
  static Point label_point(TreeControl& t, TreeControlBranch* b) {
    return Point(t.content_rect.left - t.scroll_x + b->rect.left + t.furler_width + 4,
                 t.content_rect.top - t.scroll_y + (b->rect.top + b->rect.bottom) / 2);
  }
  static Point furler_point(TreeControl& t, TreeControlBranch* b) {
    return Point(t.content_rect.left - t.scroll_x + b->rect.left + t.furler_width / 2,
                 t.content_rect.top - t.scroll_y + (b->rect.top + b->rect.bottom) / 2);
  }
  static bool click(TreeControl& t, Point p, int keys = 0) {
    t.mouse_left_down(p.x, p.y, keys);
    return t.mouse_left_click(p.x, p.y, keys);
  }
};

TEST_F(TreeMouse, ClicksSelectAndToggle) {
  TreeWindow w;
  open(w);
  TreeControl t;
  t.collapsable = 1;
  host_tree(w, t, Rect(10, 10, 300, 280));
  TreeControlBranch* a = t.branch_add("a", nullptr, 0, nullptr);
  t.branch_add("a1", a, 0, nullptr);
  TreeControlBranch* b = t.branch_add("b", nullptr, 0, nullptr);
  ASSERT_TRUE(t.layout_branches());
  EXPECT_TRUE(click(t, label_point(t, b)));
  EXPECT_EQ(t.current, b);
  // A click with Ctrl held is ignored.
  EXPECT_FALSE(click(t, label_point(t, a), input_ctrl));
  EXPECT_EQ(t.current, b);
  // The furler expands the branch it selects.
  EXPECT_FALSE(a->is_unfurled());
  EXPECT_TRUE(click(t, furler_point(t, a)));
  EXPECT_EQ(t.current, a);
  EXPECT_TRUE(a->is_unfurled());
  // A release over another branch than the pressed one is not a click.
  ASSERT_TRUE(t.layout_branches());
  Point pb = label_point(t, b), pa = label_point(t, a);
  t.mouse_left_down(pb.x, pb.y, 0);
  EXPECT_FALSE(t.mouse_left_click(pa.x, pa.y, 0));
  // Right clicks select, or deselect on empty space, and leave the menu.
  EXPECT_FALSE(t.mouse_right_click(pb.x, pb.y, 0));
  EXPECT_EQ(t.current, b);
  EXPECT_FALSE(t.mouse_right_click(pb.x, t.content_rect.bottom - 1, 0));
  EXPECT_EQ(t.current, nullptr);
  t.window_set(nullptr);
}

}  // namespace
