// The drawer's tab layout as numbers: tab widths, row breaks, rows rotated
// so that the open row touches the content, the inset of the other rows,
// spare width spread over a row, shrinking of one forced row, the content
// area, and hits in the tab row only.
#include <cmath>
#include <vector>

#include "composite_fixture.h"
#include "qx/composite/drawer.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/window_system.h"

namespace {

class DrawerLayoutTest : public CompositeTest {
 protected:
  // Five folders without captions, so every tab has the same width; the
  // drawer is then made `tabs` tab widths wide inside its borders.
  void build(DrawerControl& d, double tabs, int count = 5) {
    open(w);
    place(d, w, Rect(left, top, left + 399, top + 239));
    for (int i = 0; i < count; ++i) d.folder_add("", "", nullptr);
    tab = d.folder_at(0)->tab_width;
    border = d.padding;
    inner = static_cast<int>(tabs * tab);
    d.rect_set(Rect(left, top, left + inner + 2 * border - 1, top + 239));
  }
  std::vector<Rect> tabs_of(DrawerControl& d) {
    std::vector<Rect> out;
    for (int i = 0; i < d.folder_count(); ++i) out.push_back(d.folder_at(i)->tab_rect);
    return out;
  }
  static constexpr int left = 20;
  static constexpr int top = 12;
  DrawerWindow w;
  int tab = 0;
  int border = 0;
  int inner = 0;
};

TEST_F(DrawerLayoutTest, MetricsFollowTheFontAndBorder) {
  DrawerControl d;
  build(d, 10);
  EXPECT_EQ(d.padding % 2, 0);
  double font_pixels = w.points_to_pixels(d.font.size);
  EXPECT_EQ(d.drawer_gap, d.padding + static_cast<int>(std::lround(font_pixels / 4)));
  EXPECT_EQ(d.tab_row_height, static_cast<int>((d.line_height + 2 * d.padding + 1) * 1.12));
  // A caption-less tab: four slants and no padding.
  EXPECT_EQ(tab, 4 * d.drawer_gap);
}

TEST_F(DrawerLayoutTest, OneRowWhenTheTabsFit) {
  DrawerControl d;
  build(d, 6);
  ASSERT_EQ(d.rows, 1);
  std::vector<Rect> t = tabs_of(d);
  for (int i = 0; i < 5; ++i) {
    int x = left + border + i * tab;
    EXPECT_EQ(t[i], Rect(x, top, x + tab - 1, top + d.tab_row_height - 2)) << i;
  }
  EXPECT_EQ(d.content_rect, Rect(left + border, top + d.tab_row_height, d.rect.right - border, d.rect.bottom - border));
  EXPECT_EQ(d.folder_at(0)->group->rect, d.content_rect);
}

TEST_F(DrawerLayoutTest, TwoRowsWithTheOpenRowNextToTheContent) {
  DrawerControl d;
  build(d, 3.2);
  ASSERT_EQ(d.rows, 2);
  int h = d.tab_row_height;
  // Folders 0-2 on row 0, 3-4 on row 1.
  std::vector<int> rows;
  for (int i = 0; i < 5; ++i) rows.push_back(d.folder_at(i)->row);
  EXPECT_EQ(rows, (std::vector<int>{0, 0, 0, 1, 1}));
  // Folder 0 open: row 0 sits at the bottom, inset by the border, its
  // spare width spread over its three tabs; row 1 spans the top.
  std::vector<Rect> t = tabs_of(d);
  int bottom_y = top + h;
  int bottom_width = inner - 2 * border;
  int spare = bottom_width - 3 * tab;
  int x = left + 2 * border;
  for (int i = 0; i < 3; ++i) {
    int width = tab + spare / 3 + (i >= 3 - spare % 3 ? 1 : 0);
    EXPECT_EQ(t[i].top, bottom_y) << i;
    EXPECT_EQ(t[i].left, x) << i;
    x += t[i].width();
    EXPECT_NEAR(t[i].width(), width, 1) << i;
  }
  EXPECT_EQ(t[2].right, left + border + inner - border - 1);
  EXPECT_EQ(t[3].top, top);
  EXPECT_EQ(t[3].left, left + border);
  EXPECT_EQ(t[4].right, left + border + inner - 1);
  EXPECT_EQ(d.content_rect.top, top + 2 * h);
  // Opening folder 4 turns the rows round.
  ASSERT_TRUE(d.current_folder_set(4, 0));
  t = tabs_of(d);
  EXPECT_EQ(t[4].top, top + h);
  EXPECT_EQ(t[3].left, left + 2 * border);
  EXPECT_EQ(t[0].top, top);
  EXPECT_EQ(t[0].left, left + border);
}

TEST_F(DrawerLayoutTest, OneForcedRowShrinksEvenlyUnlessTold) {
  struct Case {
    uint32_t options;
    bool shrinks;
  };
  const Case cases[] = {{drawer_one_row, true}, {drawer_one_row | drawer_no_shrink, false}};
  for (const Case& c : cases) {
    DrawerWindow window;
    DrawerControl d;
    d.options = c.options;
    open(window);
    place(d, window, Rect(left, top, left + 399, top + 239));
    for (int i = 0; i < 5; ++i) d.folder_add("", "", nullptr);
    int full = d.folder_at(0)->tab_width;
    int inside = static_cast<int>(3.2 * full);
    d.rect_set(Rect(left, top, left + inside + 2 * d.padding - 1, top + 239));
    ASSERT_EQ(d.rows, 1);
    int sum = 0;
    for (int i = 0; i < 5; ++i) {
      int width = d.folder_at(i)->tab_rect.width();
      sum += width;
      if (c.shrinks)
        EXPECT_NEAR(width, inside / 5, 1) << i;
      else
        EXPECT_EQ(width, full) << i;
    }
    EXPECT_EQ(sum, c.shrinks ? inside : 5 * full);
  }
}

TEST_F(DrawerLayoutTest, HitsOnlyInTheTabRow) {
  DrawerControl d;
  build(d, 6);
  Rect t1 = d.folder_at(1)->tab_rect;
  Point inside((t1.left + t1.right) / 2, (t1.top + t1.bottom) / 2);
  EXPECT_EQ(d.tab_hit(inside), 1);
  EXPECT_TRUE(d.point_hit(inside.x, inside.y));
  Point below(inside.x, d.content_rect.top + 5);
  EXPECT_EQ(d.tab_hit(below), -1);
  EXPECT_FALSE(d.point_hit(below.x, below.y));
  Point right_of_tabs(d.folder_at(4)->tab_rect.right + 3, inside.y);
  EXPECT_EQ(d.tab_hit(right_of_tabs), -1);
}

TEST_F(DrawerLayoutTest, ClicksOpenOtherTabsAndSoundOtherwise) {
  DrawerControl d;
  build(d, 6);
  auto middle = [&](int i) {
    Rect r = d.folder_at(i)->tab_rect;
    return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  Point p = middle(2);
  EXPECT_TRUE(d.mouse_left_click(p.x, p.y, 0));
  EXPECT_EQ(d.current_folder(), 2);
  EXPECT_TRUE(CompositeEvents::sounds.empty());
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, w.hwnd, 0, 0, PM_NOREMOVE));
  // The open tab and outside: silent unless option 0x1.
  d.mouse_left_click(p.x, p.y, 0);
  d.mouse_left_click(p.x, d.content_rect.top + 4, 0);
  EXPECT_TRUE(CompositeEvents::sounds.empty());
  d.options |= drawer_error_sound_outside;
  d.mouse_left_click(p.x, p.y, 0);
  EXPECT_EQ(CompositeEvents::sounds.size(), 1u);
  // Modifiers: a sound and no change.
  Point q = middle(3);
  d.mouse_left_click(q.x, q.y, input_ctrl);
  EXPECT_EQ(d.current_folder(), 2);
  EXPECT_EQ(CompositeEvents::sounds.size(), 2u);
  // Disabled: a sound and no change.
  d.enable(false);
  d.mouse_left_click(q.x, q.y, 0);
  EXPECT_EQ(d.current_folder(), 2);
  EXPECT_EQ(CompositeEvents::sounds.size(), 3u);
}

TEST_F(DrawerLayoutTest, TheHandCursorOverOtherTabsOnly) {
  DrawerControl d;
  build(d, 6);
  auto middle = [&](int i) {
    Rect r = d.folder_at(i)->tab_rect;
    return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  EXPECT_TRUE(d.cursor_update(middle(3)));
  EXPECT_EQ(GetCursor(), stock_cursor(cursor_hand));
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  d.cursor_update(middle(0));
  EXPECT_NE(GetCursor(), stock_cursor(cursor_hand));
}

}  // namespace
