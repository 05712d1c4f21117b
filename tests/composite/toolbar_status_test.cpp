// A toolbar whose owner has a status bar: the items' descriptions go to the
// bar, the hot item's shows in its first pane and the pane empties when no
// item is hot; an owner without a bar keeps its toolbar as it was.
#include <string>

#include "qx/controls/status_bar.h"
#include "toolbar_fixture.h"

namespace {

std::string first_pane(StatusBar& bar) {
  std::string out;
  const String& text = bar.pane_get(0)->text;
  for (int i = 0; i < text.length_w(); ++i) out += static_cast<char>(text.c_str_w()[i]);
  return out;
}

}  // namespace

TEST_F(ToolbarTest, TheHotItemsDescriptionShowsInTheOwnersStatusBar) {
  open_arranged();
  ToolItem* early = toolbar_.button_add(&picture_, 1, 0, "Opens a file.", "Open");
  StatusBar bar;
  ASSERT_TRUE(bar.create(&owner_));
  owner_.status_bar = &bar;
  ToolItem* later = toolbar_.button_add(&picture_, 2, 0, "Saves the file.", "Save");
  ToolItem* quiet = toolbar_.button_add(&picture_, 3, 0, "", "Quiet");
  toolbar_.layout_items();
  ASSERT_NE(bar.command_text_get(2), nullptr) << "put there when added";
  EXPECT_EQ(*bar.command_text_get(2), String("Saves the file."));
  auto over = [&](const ToolItem* item) { toolbar_.ToolbarCore::mouse_move(Point(item->rect.left + 1, item->rect.top + 1)); };
  over(early);
  EXPECT_EQ(first_pane(bar), "Opens a file.") << "an item from before the bar";
  over(later);
  EXPECT_EQ(first_pane(bar), "Saves the file.");
  over(quiet);
  EXPECT_EQ(first_pane(bar), "") << "no description";
  over(later);
  toolbar_.ToolbarCore::mouse_move(Point(-50, -50));
  EXPECT_EQ(first_pane(bar), "") << "no item hot";
  over(later);
  toolbar_.hot_clear();
  EXPECT_EQ(first_pane(bar), "");
  ASSERT_TRUE(toolbar_.item_description_set(2, "Writes the file."));
  over(later);
  EXPECT_EQ(first_pane(bar), "Writes the file.");
  owner_.status_bar = nullptr;
}

TEST_F(ToolbarTest, WithoutAStatusBarHoverChangesNoBar) {
  open_arranged();
  StatusBar bar;
  ASSERT_TRUE(bar.create(&owner_));
  ToolItem* a = toolbar_.button_add(&picture_, 1, 0, "Opens a file.", "Open");
  toolbar_.layout_items();
  toolbar_.ToolbarCore::mouse_move(Point(a->rect.left + 1, a->rect.top + 1));
  EXPECT_EQ(toolbar_.hot_index, 0);
  EXPECT_EQ(first_pane(bar), "");
  EXPECT_EQ(bar.command_text_get(1), nullptr);
}
