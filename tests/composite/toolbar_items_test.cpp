// The toolbar's metrics, size steps, adding and changing items, and the
// layout over rows and groups.
#include "qx/controls/checkbox.h"
#include "qx/window/stock_pictures.h"
#include "toolbar_fixture.h"

namespace {

// The heights build on each other: a row is the item plus one gap, 22 + 1 = 23, and the toolbar
// adds another gap and both borders, 23 + 1 + 2 x 2 = 28. With labels the same sum is 39 + 1 + 1 +
// 4 = 45. The arrow width stays at 7, so it does not grow with the caption.
TEST_F(ToolbarTest, MetricsFollowSettingsAndAppearance) {
  open_owner();
  toolbar_.metrics_update();
  EXPECT_EQ(toolbar_.item_height, 22);
  EXPECT_EQ(toolbar_.edge_gap_get(), 1);
  EXPECT_EQ(toolbar_.border_get(), 2);
  EXPECT_EQ(toolbar_.row_height, 23);
  EXPECT_EQ(toolbar_.height, 28);
  EXPECT_EQ(toolbar_.arrow_width, 7);
  toolbar_.appearance = toolbar_icons_and_label;
  toolbar_.metrics_update();
  EXPECT_EQ(toolbar_.item_height, 39);
  EXPECT_EQ(toolbar_.height, 45);
  EXPECT_EQ(toolbar_.arrow_width, 7);
}

// A negative height setting shrinks the item, and with gap and border at zero nothing else adds to
// the sum, so the result rests on the lower limit.
TEST_F(ToolbarTest, HeightIsAtLeastTenPixels) {
  open_owner();
  ToolbarSettings::values[setting_toolbar_height] = -0.4;
  ToolbarSettings::values[setting_toolbar_gap] = 0;
  ToolbarSettings::values[setting_toolbar_border] = 0;
  toolbar_.metrics_update();
  EXPECT_EQ(toolbar_.height, 10);
}

// The table has the indexes 0 to 8. size_set answers true only for a real change to an index
// inside it.
TEST_F(ToolbarTest, SizeChangesOnlyWithinTheTable) {
  open_owner();
  EXPECT_EQ(toolbar_size_entry(9), nullptr);
  EXPECT_EQ(toolbar_size_entry(-1), nullptr);
  ASSERT_NE(toolbar_size_entry(4), nullptr);
  EXPECT_STREQ(toolbar_size_entry(4)->name, "Normal");
  // 9 and -1 lie just outside the table, and 4 is the size already in force, which counts as no
  // change.
  for (int index : {9, -1, 4}) {
    EXPECT_FALSE(toolbar_.size_set(index, true)) << index;
    EXPECT_EQ(toolbar_.size_index, 4);
  }
  // The index is written directly to start at each end of the table, where a further step must be
  // refused and not wrap round.
  toolbar_.size_index = 0;
  EXPECT_FALSE(toolbar_.size_step(-1));
  EXPECT_EQ(toolbar_.size_index, 0);
  toolbar_.size_index = 8;
  EXPECT_FALSE(toolbar_.size_step(1));
  EXPECT_EQ(toolbar_.size_index, 8);
  EXPECT_TRUE(toolbar_.size_set(5, true));
  // A size change only marks the layout as out of date; the positions are worked out later.
  EXPECT_TRUE(toolbar_.layout_dirty);
}

// Covers how button_add turns its arguments into an item's group and flags. A null picture or one
// without an image adds nothing, and the count stays at 0.
TEST_F(ToolbarTest, AddingButtonsFollowsTheCallersFlagsAndGroups) {
  open_owner();
  Picture empty;
  EXPECT_EQ(toolbar_.button_add(nullptr, 1, 0, "", "a"), nullptr);
  EXPECT_EQ(toolbar_.button_add(&empty, 1, 0, "", "a"), nullptr);
  EXPECT_EQ(toolbar_.items.count, 0);
  toolbar_.end_group();  // nothing on an empty toolbar
  EXPECT_EQ(toolbar_.items.count, 0);

  // A negative group number is taken as the toggle group, and the button starts up.
  ToolItem* toggle = add_button(10, -5);
  EXPECT_EQ(toggle->group, tool_group_toggle);
  EXPECT_FALSE(toggle->is_down());
  // This group value is only a request: the item ends in the ordinary toggle group with its down
  // flag set.
  ToolItem* down = add_button(11, tool_group_toggle_down);
  EXPECT_EQ(down->group, tool_group_toggle);
  EXPECT_TRUE(down->is_down());
  // The hidden flag is stored twice, as the present state and as the default, so the defaults can
  // be restored after the user has changed it.
  ToolItem* hidden = add_button(12, 0, tool_hidden);
  EXPECT_EQ(hidden->flags, tool_hidden | tool_hidden_default);
  // Works the other way round from hidden: passing the default flag also sets the present one.
  ToolItem* ends = add_button(13, 0, tool_group_end_default);
  EXPECT_EQ(ends->flags, tool_group_end_default | tool_group_end);
  // Acts on the last item added. That item already ends its group, so both flags simply stay set.
  toolbar_.end_group();
  EXPECT_EQ(ends->flags & (tool_group_end | tool_group_end_default), tool_group_end | tool_group_end_default);
  EXPECT_FALSE(toolbar_.has_labels);
  toolbar_.label_add("Cell:");
  EXPECT_TRUE(toolbar_.has_labels);
  EXPECT_TRUE(toolbar_.needs_label_font);
}

// The stock picture is shared, so the test keeps a copy and puts it back. It gets an image first
// because an empty picture adds no button.
TEST_F(ToolbarTest, HelpButtonCarriesTheHelpTexts) {
  open_owner();
  Picture* help = stock_picture_named("Help");
  ASSERT_NE(help, nullptr);
  Picture saved = *help;
  help->image_set(wide_image_);
  ToolItem* item = toolbar_.help_button_add();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->image, help);
  EXPECT_EQ(item->command, 11377);
  EXPECT_TRUE(item->name == "Help");
  EXPECT_TRUE(item->shortcut == "F1");
  EXPECT_TRUE(item->description ==
              "Open the help file.  To get help for a specific control, right click on it and choose \"Help\".");
  ToolItem* other = toolbar_.help_button_add(0, "Read me.");
  EXPECT_TRUE(other->description == "Read me.");
  // The items point at the stock picture, so they must go before it is changed back.
  toolbar_.close();
  *help = saved;
}

// The checkbox becomes a control of the toolbar window and uses the item's command as its id.
TEST_F(ToolbarTest, CheckboxIsOwnedAttachedAndHiddenUntilActivation) {
  open_owner();
  CheckboxControl* box = toolbar_.checkbox_add("Wrap", 700, "Wraps.", "Wrap");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->window, &toolbar_);
  EXPECT_EQ(box->id, 700);
  EXPECT_TRUE(box->is_hidden());
  EXPECT_EQ(box->text_element, element_toolbar_text);
  EXPECT_EQ(toolbar_.find_checkbox_item(box)->command, 700);
  // The value for "no command" is not used as an id; such a control gets another one.
  CheckboxControl* none = toolbar_.checkbox_add("None", toolbar_command_none, "", "None");
  EXPECT_NE(none->id, toolbar_command_none);
  toolbar_.activate();
  EXPECT_TRUE(box->is_shown());
  EXPECT_TRUE(IsWindowVisible(toolbar_.hwnd));
}

// Being active and being visible are separate states. Under a hidden owner the toolbar turns
// active and arrange still reserves its 28 pixels, but the window stays unseen.
TEST_F(ToolbarTest, ActivationWaitsForAHiddenOwner) {
  ASSERT_TRUE(owner_.create_with_style(0x3F));  // never shown
  ASSERT_TRUE(toolbar_.create(&owner_, 0));
  toolbar_.activate();
  EXPECT_TRUE(toolbar_.active);
  EXPECT_FALSE(IsWindowVisible(toolbar_.hwnd));
  EXPECT_EQ(toolbar_.arrange(300), 28);  // placed, but not shown while the owner is hidden
  EXPECT_FALSE(IsWindowVisible(toolbar_.hwnd));
}

// The setters answer true only if they changed something, so an unknown command such as 99 and a
// value already set both give false.
TEST_F(ToolbarTest, ChangingItemsAnswersWhetherSomethingChanged) {
  open_owner();
  ToolItem* item = add_button(20, tool_group_toggle);
  EXPECT_FALSE(toolbar_.item_down_set(99, true));
  EXPECT_FALSE(toolbar_.item_down_set(20, false));
  EXPECT_TRUE(toolbar_.item_down_set(20, true));
  EXPECT_TRUE(item->is_down());
  EXPECT_FALSE(toolbar_.item_enabled_set(20, true));
  EXPECT_TRUE(toolbar_.item_enabled_set(20, false));
  EXPECT_FALSE(item->is_enabled());
  EXPECT_FALSE(toolbar_.item_enabled_set(99, false));
  EXPECT_FALSE(toolbar_.item_description_set(99, "x"));
  EXPECT_TRUE(toolbar_.item_description_set(20, "Undo the last change (typing)"));
  // The same text again is no change, which shows that the contents are compared.
  EXPECT_FALSE(toolbar_.item_description_set(20, "Undo the last change (typing)"));
  CheckboxControl* box = toolbar_.checkbox_add("Wrap", 21, "Wraps.", "Wrap");
  // Disabling the item must reach the embedded control as well, because the control takes its own
  // input.
  EXPECT_TRUE(toolbar_.item_enabled_set(21, false));
  EXPECT_TRUE(box->flags & control_disabled);
}

// The band is taken from the owner's content area: its top moves down by 28 on arranging and
// returns to the old value on hiding.
TEST_F(ToolbarTest, ArrangeRegistersTheBandAboveTheOwnersContent) {
  open_owner();
  add_button(1);
  toolbar_.activate();
  // Read after activation but before arranging, so the later difference is due to arrange alone.
  int before = owner_.content_rect_get().top;
  int h = toolbar_.arrange(owner_.client_width());
  EXPECT_EQ(h, 28);
  EXPECT_EQ(toolbar_.area.height(), 28);
  EXPECT_EQ(owner_.content_rect_get().top, before + 28);
  EXPECT_EQ(toolbar_.arrange(owner_.client_width()), 28);  // its own area does not push it down
  toolbar_.hide();
  EXPECT_FALSE(toolbar_.active);
  EXPECT_EQ(owner_.content_rect_get().top, before);
}

// Layout with a fixed area: x positions, rows and group separators.
class ToolbarLayoutTest : public ToolbarTest {
 protected:
  // Opens the owner but does not arrange the toolbar, so the tests are free to set the area
  // themselves.
  void SetUp() override {
    ToolbarTest::SetUp();
    open_owner();
  }
  // Right edges are inclusive, so a width of 60 spans 0 to 59.
  void area_width(int width) { toolbar_.area = Rect(0, 0, width - 1, 60); }
};

// Three buttons of 22 pixels need at least 66, more than the area's 60. With a single row there is
// nowhere to wrap to, so the last one runs past the edge and still counts as row 0.
TEST_F(ToolbarLayoutTest, ItemsThatDoNotFitOneRowKeepTheirPlaces) {
  area_width(60);
  ToolItem* a = add_button(1);
  ToolItem* b = add_button(2);
  ToolItem* c = add_button(3);
  toolbar_.layout_items();
  // x0 = gap 1 + border 2; shift t = trunc((g + 4) x 0.12).
  EXPECT_EQ(a->rect.left, 3);
  EXPECT_EQ(a->rect.width(), 22);
  EXPECT_LT(b->rect.left, c->rect.left);
  EXPECT_GT(c->rect.right, 60);
  EXPECT_EQ(c->row, 0);
  EXPECT_EQ(c->rect.top, a->rect.top);
}

// Shows that an item's row number and the place where it is drawn can differ once an item is too
// wide for its row.
TEST_F(ToolbarLayoutTest, WrapsOverRowsAndAWideItemPushesTheRowOn) {
  area_width(60);
  toolbar_.rows = 3;
  ToolItem* a = add_button(1);
  ToolItem* b = add_button(2);
  ToolItem* wide = toolbar_.button_add(&wide_picture_, 3, 0, "", "Wide");  // 44 wide
  ToolItem* after = add_button(4);
  // Replaces the area set above. A button at 3 ends at 24, and a second one beside it would pass
  // the right edge at 40, so each row takes one button.
  toolbar_.area = Rect(0, 0, 40, 80);  // a row holds one button, not the wide one
  toolbar_.layout_items();
  EXPECT_EQ(a->row, 0);
  EXPECT_EQ(b->row, 1);
  EXPECT_EQ(b->rect.left, 3);
  // The wide item is drawn at the start of row 2, but belongs to no row
  // left; with no further row the following item stays after it.
  EXPECT_EQ(wide->rect.left, 3);
  EXPECT_EQ(wide->row, 2);
  EXPECT_GT(after->rect.left, wide->rect.right);
  EXPECT_EQ(after->row, 2);

  // With a fourth row the wide item is still drawn one row below b, in row 2, but is counted in
  // row 3. The next item is in row 3 too and starts no further left than 3 + 44 = 47.
  toolbar_.rows = 4;
  toolbar_.layout_items();
  EXPECT_EQ(wide->rect.left, 3);
  EXPECT_EQ(wide->rect.top, b->rect.top + toolbar_.row_height);
  EXPECT_EQ(wide->row, 3);
  EXPECT_EQ(after->row, 3);
  EXPECT_GE(after->rect.left, 3 + 44);
}

// The first end follows the visible a and gets a separator. The second follows only a hidden item
// and gets none, marked by -1. Then b is visible, so the end on the hidden item after it counts
// again.
TEST_F(ToolbarLayoutTest, GroupEndsCountOnlyAfterAVisibleItem) {
  area_width(400);
  ToolItem* a = add_button(1);
  toolbar_.end_group();
  ToolItem* hidden_end = add_button(2, 0, tool_hidden);
  toolbar_.end_group();
  ToolItem* b = add_button(3);
  ToolItem* hidden = add_button(4, 0, tool_hidden);
  toolbar_.end_group();
  ToolItem* c = add_button(5);
  toolbar_.layout_items();
  EXPECT_GT(a->separator_x, 0);
  EXPECT_EQ(hidden_end->separator_x, -1);  // two ends, one separator
  EXPECT_GT(hidden->separator_x, 0);       // a hidden end still ends b's group
  EXPECT_TRUE(hidden->rect.is_empty());
  // The next group starts only after the separator's full width.
  EXPECT_GE(c->rect.left, hidden->separator_x + toolbar_.separator_width);
  EXPECT_GT(b->rect.left, a->rect.right);
}

TEST_F(ToolbarLayoutTest, AdjacentButtonsTouchWithLabels) {
  area_width(400);
  toolbar_.appearance = toolbar_icons_and_label;
  ToolItem* a = add_button(1);
  ToolItem* b = add_button(2);
  toolbar_.layout_items();
  // Right edges are inclusive, so the pixel after a's right edge is the first one free: the two
  // buttons touch without overlapping.
  EXPECT_EQ(b->rect.left, a->rect.right + 1);
}

}  // namespace
