// Group boxes, plain controls and blank lines: the item list, arranging,
// scrolling and clipping the items, the title, sizes and the drawn frame.
#include <vector>

#include "control_fixture.h"
#include "memory_canvas.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/group_box.h"
#include "qx/controls/plain_control.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/keyboard_input.h"

namespace {

// An item of a fixed preferred height.
class Tall : public Control {
 public:
  explicit Tall(int h = 100, int w = 0) : height(h), width(w) {}
  int height;
  int width;
  // Ignores the width offered, so the expected heights in the tests can be added up by hand.
  int height_preferred_get(int) override { return height; }
  int width_preferred_get() override { return width; }
};

class GroupboxTest : public ControlTest {
 protected:
  // A box with the given inner height: no title, no frame, no inner space,
  // so that its inner rectangle is the control rectangle.
  static void bare(FormWindow& w, GroupboxControl& box, int inner_height) {
    box.padding_clear();
    box.window_set(&w);
    box.shown_set(true);
    // Rect edges are inclusive, hence the -1: an inner height of 200 gives 10 to 209. The
    // rectangle is set last, once padding, window and shown state are in place.
    box.rect_set(Rect(10, 10, 209, 10 + inner_height - 1));
  }
};

TEST_F(GroupboxTest, ItemsTallerThanTheViewShowTheScrollBarAndWheelScrollsThem) {
  FormWindow w;
  open(w);
  GroupboxControl box;
  Tall a, b, c;
  // The variable arguments are pairs of control and flags, ended by a null control. They have no
  // declared type to convert to, so the casts make sure that each is passed with the type the
  // callee reads.
  box.items_add_va(&a, static_cast<uint32_t>(arrange_no_vgap), &b, static_cast<uint32_t>(arrange_new_row), &c, static_cast<uint32_t>(arrange_new_row),
                   static_cast<Control*>(nullptr));
  bare(w, box, 200);
  EXPECT_EQ(box.items_height, 300);
  ASSERT_TRUE(box.scrollbar_shown);
  EXPECT_TRUE(box.scrollbar.is_visible());
  EXPECT_EQ(box.scrollbar.minimum, 0);
  // Three items of 100 make 300 rows of content, numbered from 0, so the last is 299. The page is
  // the 200 rows in view.
  EXPECT_EQ(box.scrollbar.maximum, 299);
  EXPECT_EQ(box.scrollbar.page_size, 200);
  // The bar takes its thickness plus one gap from the right of the inner rectangle, so the items
  // are not laid out beneath it.
  EXPECT_EQ(box.inner_rect.right, box.rect.right - box.scrollbar.thickness_get() - w.gap_pixels_font());
  int a_top = a.rect.top;
  EXPECT_TRUE(box.wheel(50, 50, 1.0));
  // How far one wheel step goes is left open. What must hold is that the item's shift, the box's
  // offset and the bar's value agree.
  EXPECT_GT(box.scroll_offset, 0);
  EXPECT_EQ(a.rect.top, a_top - box.scroll_offset);
  EXPECT_EQ(box.scroll_offset, box.scrollbar.value);
  // Scrolled back by the bar's value.
  box.scrollbar.value_set(0, true);
  EXPECT_EQ(box.scroll_offset, 0);
  EXPECT_EQ(a.rect.top, a_top);
  box.window_release();
  w.close(close_no_ask);
}

TEST_F(GroupboxTest, BoxFlagsClipOrAlwaysShowTheBar) {
  FormWindow w;
  open(w);
  struct Case {
    const char* name;
    uint32_t box_flags;
    int items;
    bool shown;
  };
  // The view is 200 high. One item of 100 fits, three need 300 and would bring up the bar if the
  // flag did not forbid it, and the last case shows the bar although nothing needs scrolling.
  const Case cases[] = {
      {"fits", 0, 1, false},
      {"clipped", groupbox_scrollbar_never, 3, false},
      {"always", groupbox_scrollbar_always, 1, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GroupboxControl box;
    Tall items[3];
    box.box_flags = k.box_flags;
    for (int i = 0; i < k.items; ++i) box.item_add(&items[i], i ? static_cast<uint32_t>(arrange_new_row) : 0u);
    bare(w, box, 200);
    EXPECT_EQ(box.scrollbar_shown, k.shown);
    EXPECT_EQ(box.scrollbar.is_visible(), k.shown);
    // The items are clipped to the inner rectangle either way.
    Rect visible;
    items[0].clip_rect_get(visible);
    EXPECT_LE(visible.bottom, box.inner_rect.bottom);
    // The window outlives each round of the loop, so the box and its items are released from it
    // before they go out of scope.
    box.window_release();
    for (Tall& t : items) t.window_release();
  }
  w.close(close_no_ask);
}

TEST_F(GroupboxTest, FocusOnAnItemBelowTheViewScrollsItIn) {
  FormWindow w;
  open(w);
  GroupboxControl box;
  Tall a(150), b(150), huge(400);
  box.item_add(&a, arrange_no_vgap);
  box.item_add(&b, arrange_new_row);
  box.item_add(&huge, arrange_new_row);
  bare(w, box, 200);
  ASSERT_TRUE(box.scrollbar_shown);
  // Adding the offset gives b's bottom as it would be unscrolled. The view runs from 10 to 209, a
  // from 10 to 159 and b from 160 to 309, so bringing b's bottom to 209 takes an offset of 309 -
  // 209 = 100.
  int b_content_bottom = b.rect.bottom + box.scroll_offset;
  box.subcontrol_focus_changed(&b, true);
  EXPECT_EQ(b.rect.bottom, box.inner_rect.bottom);
  EXPECT_EQ(box.scroll_offset, b_content_bottom - box.inner_rect.bottom);
  // A span taller than the view shows its top.
  box.subcontrol_focus_changed(&huge, true);
  // At 400 high this item cannot fit in 200. It starts at 310 unscrolled, so aligning its top with
  // the view's at 10 takes an offset of 300.
  EXPECT_EQ(huge.rect.top, box.inner_rect.top);
  box.item_scroll_into_view(&a, true);
  EXPECT_EQ(a.rect.top, box.inner_rect.top);
  // With this set, a focus change must not move the content: a stays at the top although huge is
  // reported as focused.
  box.no_auto_scroll = true;
  box.subcontrol_focus_changed(&huge, true);
  EXPECT_EQ(a.rect.top, box.inner_rect.top);
  box.window_release();
  w.close(close_no_ask);
}

TEST_F(GroupboxTest, TabbingToAnItemBelowTheViewScrollsItIn) {
  FormWindow w;
  open(w);
  SetForegroundWindow(w.hwnd);
  SetFocus(w.hwnd);
  pump();
  GroupboxControl box;
  Tall a(150), b(150);
  box.item_add(&a, arrange_no_vgap);
  box.item_add(&b, arrange_new_row);
  bare(w, box, 200);
  ASSERT_TRUE(box.scrollbar_shown);
  ASSERT_TRUE(a.focus_set(true));
  // Makes sure that b starts out below the view, so the equality after the tab key proves a scroll
  // and not just the initial layout.
  EXPECT_GT(b.rect.bottom, box.inner_rect.bottom);
  EXPECT_TRUE(w.key_first(key_tab, 0));
  EXPECT_EQ(w.focus_control, &b);
  EXPECT_EQ(b.rect.bottom, box.inner_rect.bottom);
  box.window_release();
  w.close(close_no_ask);
}

TEST_F(GroupboxTest, ItemsAreAddedAndRemovedAsTheBoxSays) {
  FormWindow w;
  open(w);
  GroupboxControl box;
  box.window_set(&w);
  Tall a, b, skipped;
  // A null control and an item flagged arrange_skip are both ignored without leaving an entry, so
  // the count stays at 0.
  box.item_add(nullptr, 0);
  box.item_add(&skipped, arrange_skip);
  EXPECT_EQ(box.items.count, 0);
  box.item_add(&a, 0);
  EXPECT_EQ(a.owner(), &box);
  EXPECT_EQ(a.window, &w);
  EXPECT_EQ(a.flags2 & (control2_outside_focus_chain | control2_own_tab_stop),
            control2_outside_focus_chain | control2_own_tab_stop);
  EXPECT_FALSE(a.is_hidden());
  // Hiding the box before adding b shows that a new item takes on the box's hidden state; a, added
  // while the box was visible, did not.
  box.hidden_set(true);
  box.item_add(&b, 0);
  EXPECT_TRUE(b.is_hidden());
  EXPECT_EQ(box.arrange_flags(), box.item_flags | arrange_hidden);
  EXPECT_EQ(box.item_find(&b)->control, &b);
  EXPECT_EQ(box.item_find(nullptr), nullptr);
  EXPECT_EQ(box.item_find(&skipped), nullptr);
  int cursor;
  // item_first sets the cursor, which is why it is declared without a value; item_next depends on
  // that call having come first.
  EXPECT_EQ(box.item_first(cursor), &a);
  EXPECT_EQ(box.item_next(cursor), &b);
  EXPECT_EQ(box.item_next(cursor), nullptr);
  EXPECT_TRUE(box.item_remove_last());
  EXPECT_EQ(b.owner(), nullptr);
  EXPECT_FALSE(b.is_shown());
  EXPECT_EQ(box.items.count, 1);
  // A negative count is treated as 0 and empties the list. Removing from the empty list afterwards
  // reports false.
  box.items_truncate(-3);
  EXPECT_EQ(box.items.count, 0);
  EXPECT_FALSE(box.item_remove_last());
  box.window_release();
  a.window_release();
  b.window_release();
  w.close(close_no_ask);
}

TEST_F(GroupboxTest, CaptionMakesTheBoxActiveWithATitleBand) {
  FormWindow w;
  open(w);
  GroupboxControl box;
  box.window_set(&w);
  EXPECT_TRUE(box.flags2 & control2_passive);
  box.rect_set(Rect(0, 0, 199, 99));
  Rect bare_inner = box.inner_area();
  EXPECT_EQ(bare_inner.top, box.padding + w.gap_pixels_font());
  box.text_set("Options");
  EXPECT_FALSE(box.flags2 & control2_passive);
  Rect inner = box.inner_area();
  EXPECT_GT(box.title_height, 2);
  // With a caption, the title height plus 2 takes the place of the padding at the top; the gap is
  // added in both cases.
  EXPECT_EQ(inner.top, box.title_height + 2 + w.gap_pixels_font());
  EXPECT_EQ(box.title_gap, units_to_pixels_int(0.16, &w));
  Rect title;
  box.title_rect_get(title);
  EXPECT_EQ(title.width(), box.title_width);
  EXPECT_TRUE(box.title_hit(Point(title.left + 1, title.top + 1)));
  box.text_set("");
  EXPECT_TRUE(box.flags2 & control2_passive);
  // The point comes from the local copy of the title rectangle taken while there was a caption, so
  // it is the same spot that was hit before and now misses.
  EXPECT_FALSE(box.title_hit(Point(title.left + 1, title.top + 1)));
  box.padding_clear();
  EXPECT_EQ(box.padding, 0);
  EXPECT_EQ(box.inner_area(), box.rect);
  box.window_release();
  w.close(close_no_ask);
}

TEST_F(GroupboxTest, PreferredSizes) {
  FormWindow w;
  open(w);
  GroupboxControl box;
  // Without a window the box gives no measured height and answers INT_MAX.
  EXPECT_EQ(box.height_preferred_get(100), INT_MAX);
  box.window_set(&w);
  Tall a(40, 30), b(60, 80);
  box.item_add(&a, arrange_no_vgap);
  box.item_add(&b, arrange_new_row);
  box.padding_clear();
  // Rows add up and columns do not: the height is 40 + 60 = 100, while the width below is the
  // wider item's 80. The maximum then caps 100 to 70, and a fixed height overrides both.
  EXPECT_EQ(box.height_preferred_get(200), 100);
  box.maximum_height = 70;
  EXPECT_EQ(box.height_preferred_get(200), 70);
  box.fixed_height = 1;
  EXPECT_EQ(box.height_preferred_get(200), 1);
  EXPECT_EQ(box.width_preferred_get(), 0);
  // In the mode the box starts with, the preferred width is 0 whatever the items ask for; mode 1
  // measures them.
  box.width_mode = 1;
  EXPECT_EQ(box.width_preferred_get(), 80);
  box.window_release();
  a.window_release();
  b.window_release();
  w.close(close_no_ask);
}

// A row whose only box fills the row's height by its kind (as a multi-line
// text field does) still measures at the box's own height: the group's
// preferred height is its items', not the unbounded measuring area's
// (which came out as one font height, a scrolled strip).
TEST_F(GroupboxTest, AnItemThatFillsItsRowMeasuresAtItsOwnHeight) {
  FormWindow w;
  open(w);
  GroupboxControl box;
  box.window_set(&w);
  Tall field(60, 80), below(20, 30);
  field.flags |= control_fills_row_height;
  box.item_add(&field, arrange_no_vgap);
  box.item_add(&below, arrange_new_row);
  box.padding_clear();
  // This is 60 + 20, the heights of the two rows. That field is also 80 wide is a coincidence.
  EXPECT_EQ(box.height_preferred_get(200), 80);
  box.window_release();
  field.window_release();
  below.window_release();
  w.close(close_no_ask);
}

TEST_F(GroupboxTest, BalancedRowsSpreadTheItems) {
  FormWindow w;
  open(w);
  GroupboxControl box;
  Tall items[5] = {Tall(20, 10), Tall(20, 10), Tall(20, 10), Tall(20, 10), Tall(20, 10)};
  box.balance_rows = true;
  for (Tall& t : items) box.item_add(&t, 0);
  int gap = w.gap_pixels_font();
  // Room for two rows.
  bare(w, box, 2 * (20 + gap));
  // The items were added with flags of 0, so what is read here was set by the balancing: five
  // items over two rows split into three and two, with items 0 and 3 starting a row and 1 and 2
  // held on the first.
  EXPECT_EQ(box.items.at(0)->flags & arrange_new_row, static_cast<uint32_t>(arrange_new_row));
  EXPECT_EQ(box.items.at(1)->flags & arrange_no_wrap, static_cast<uint32_t>(arrange_no_wrap));
  EXPECT_EQ(box.items.at(2)->flags & arrange_no_wrap, static_cast<uint32_t>(arrange_no_wrap));
  EXPECT_EQ(box.items.at(3)->flags & arrange_new_row, static_cast<uint32_t>(arrange_new_row));
  EXPECT_EQ(items[3].rect.left, items[0].rect.left);
  EXPECT_GT(items[3].rect.top, items[0].rect.top);
  box.window_release();
  w.close(close_no_ask);
}

TEST_F(GroupboxTest, FrameAndTitleBandAreDrawnInTheirElements) {
  SkinColors colors{{element_control_box, RGB(0, 0, 180)},
                    {element_highlight_background, RGB(0, 170, 0)},
                    {element_highlight_text, RGB(255, 255, 255)}};
  FormWindow w;
  open(w);
  TestSettings::values[setting_control_box_thickness] = 1.0;
  GroupboxControl box;
  box.window_set(&w);
  box.padding_update();
  ASSERT_GT(box.padding, 0);
  box.rect = Rect(0, 0, 199, 99);
  MemoryCanvas canvas(200, 100);
  box.draw(canvas);
  // The etched frame around a box without a title: the left edge at mid
  // height is coloured, the middle is not.
  EXPECT_NE(canvas.pixel(0, 50), RGB(255, 255, 255));
  EXPECT_EQ(canvas.pixel(100, 50), RGB(255, 255, 255));
  box.text_set("Band");
  box.box_flags = groupbox_title_band;
  MemoryCanvas band(200, 100);
  box.draw(band);
  EXPECT_EQ(band.pixel(box.title_rect.left, box.title_rect.bottom), RGB(0, 170, 0));
  // The shadow and highlight passes of the title text.
  box.box_flags = 0;
  // The same colour as element_control_box above, which the title text is drawn in here; the
  // shadow and highlight colours are mixed from it with black and white.
  const Color text(RGB(0, 0, 180));
  struct Pass {
    int setting;
    COLORREF color;
  };
  const Pass passes[] = {{setting_box_text_shadow, Color::lerp(0.75, text, Color(0u))},
                         {setting_box_text_hilite, Color::lerp(0.75, text, Color(0xFFFFFFu))}};
  for (const Pass& p : passes) {
    for (int on = 0; on < 2; ++on) {
      // Each setting is tried off and then on. Off must give no pixel of the mixed colour, which
      // shows that the matches found with it on come from that pass.
      TestSettings::values[p.setting] = on;
      MemoryCanvas title(200, 100);
      box.draw(title);
      int found = 0;
      // The extra 2 pixels to the right and below take in passes drawn offset from the text.
      for (int y = box.title_rect.top; y <= box.title_rect.bottom + 2; ++y)
        for (int x = box.title_rect.left; x <= box.title_rect.right + 2; ++x) found += title.pixel(x, y) == p.color;
      EXPECT_EQ(found > 0, on == 1) << p.setting;
    }
    // Switched off again so that the highlight is tested without the shadow.
    TestSettings::values[p.setting] = 0;
  }
  box.window_release();
  w.close(close_no_ask);
}

TEST_F(ControlTest, GroupFrameIsEtchedAndOpenBehindTheTitle) {
  const Color base(RGB(100, 100, 160));
  MemoryCanvas canvas(100, 50);
  Rect title(30, 0, 59, 9);
  // The frame is 4 thick, so its left edge covers x 0 to 3. The title spans 30 to 59 and the gap
  // of 3 widens the opening to 27 to 62: 28 and 61 lie inside it, 25 outside.
  ASSERT_TRUE(canvas.group_frame_draw(Rect(0, 0, 99, 49), base, 4, &title, 3));
  const COLORREF white = RGB(255, 255, 255);
  // The outer pass lighter, the inner pass darker.
  EXPECT_EQ(canvas.pixel(0, 25), static_cast<COLORREF>(base.lightened(0.1)));
  EXPECT_EQ(canvas.pixel(3, 25), static_cast<COLORREF>(base.lightened(-0.1)));
  EXPECT_EQ(canvas.pixel(50, 25), white);
  // Open behind the title widened by the gap, closed beyond it.
  EXPECT_EQ(canvas.pixel(28, 1), white);
  EXPECT_EQ(canvas.pixel(61, 1), white);
  EXPECT_NE(canvas.pixel(25, 1), white);
  // Below the title's own columns the bottom edge is still drawn; the opening is cut into the top
  // edge alone.
  EXPECT_NE(canvas.pixel(50, 48), white);
  // Rounded corners leave the corner pixel alone.
  EXPECT_EQ(canvas.pixel(0, 0), white);
}

TEST_F(ControlTest, PlainControlRunsItsClickCommandOnly) {
  PlainControl p;
  EXPECT_EQ(p.kind, control_kind_plain);
  EXPECT_EQ(p.hot_mode, 0);
  EXPECT_TRUE(p.flags & control_unfocusable);
  EXPECT_TRUE(p.value_is_default());
  // Without a command the click is reported as not handled; once click_command is set, the same
  // click returns true.
  EXPECT_FALSE(p.mouse_left_click(1, 1, 0));
  p.click_command = 12345;
  EXPECT_TRUE(p.mouse_left_click(1, 1, 0));
}

TEST_F(ControlTest, BlankLineHasNoHeightWhileCollapsed) {
  FormWindow w;
  open(w);
  BlankLineControl blank;
  Control* as_control = &blank;
  EXPECT_EQ(as_control->kind, control_kind_plain_base);
  // Asked through a Control pointer, so the cast tests the run-time type: a blank line is not a
  // PlainControl, despite its similar kind.
  EXPECT_EQ(dynamic_cast<PlainControl*>(as_control), nullptr);
  EXPECT_TRUE(blank.flags & control_transparent);
  EXPECT_TRUE(blank.flags & control_unfocusable);
  EXPECT_TRUE(blank.no_image_menu);
  blank.window_set(&w);
  // Stores a known line height, so the expected sum does not depend on the font: 14, plus a margin
  // of 0.09 units and the padding, each counted for top and bottom.
  blank.line_height_store(14);
  EXPECT_EQ(blank.height_preferred_get(100), 14 + 2 * units_to_pixels_int(0.09, &w) + 2 * blank.padding);
  // Collapsing overrides the stored height, margins and padding alike, so the line takes up no
  // room at all.
  blank.collapsed = true;
  EXPECT_EQ(blank.height_preferred_get(100), 0);
  blank.window_release();
  w.close(close_no_ask);
}

}  // namespace
