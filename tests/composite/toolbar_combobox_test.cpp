// Combo boxes on the toolbar: the history and the plain combo box are
// embedded items that need the label font, keep their width in characters,
// take the item's command and stay hidden until activation.
#include "qx/stdcontrols/combobox.h"
#include "toolbar_fixture.h"

namespace {

TEST_F(ToolbarTest, ComboBoxesAreEmbeddedItems) {
  open_owner();
  EXPECT_FALSE(toolbar_.needs_label_font);
  HistoryComboboxControl* history = toolbar_.combobox_add(9, 710, "Scale.", "Scale");
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(toolbar_.needs_label_font);
  ComboboxControl* plain = toolbar_.combobox_add_plain(15, 711, "Page.", "Page", tool_alphabetised);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(dynamic_cast<HistoryComboboxControl*>(static_cast<ComboboxControl*>(plain)), nullptr);
  ComboboxControl* unsorted = toolbar_.combobox_add_plain(4, toolbar_command_none, "", "Free");

  struct Case {
    ComboboxControl* box;
    int32_t command;
    int32_t width_chars;
  };
  for (const Case& c : {Case{history, 710, 9}, Case{plain, 711, 15}}) {
    ToolItem* item = toolbar_.find_item_by_control(c.box);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, tool_kind_combobox);
    EXPECT_EQ(item->command, c.command);
    EXPECT_EQ(item->width_chars, c.width_chars);
    EXPECT_EQ(c.box->id, c.command);
    EXPECT_EQ(c.box->window, &toolbar_);
    EXPECT_TRUE(c.box->is_hidden());
  }
  EXPECT_NE(unsorted->id, toolbar_command_none);

  // Alphabetised entries come out sorted; without the flag in their order.
  for (ComboboxControl* box : {plain, unsorted}) {
    box->entry_add("b");
    box->entry_add("a");
  }
  EXPECT_EQ(plain->list.entry_text(0), "a");
  EXPECT_EQ(unsorted->list.entry_text(0), "b");

  toolbar_.activate();
  EXPECT_TRUE(history->is_shown());
  EXPECT_TRUE(plain->is_shown());
}

}  // namespace
