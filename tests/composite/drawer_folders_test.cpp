// The drawer's folders: adding and naming, filling and comparing, deleting,
// opening with vetoes and notifications, stepping and the keys.
#include "composite_fixture.h"
#include "qx/composite/drawer.h"
#include "qx/window/keyboard_input.h"

namespace {

// Each test builds a drawer as a local and puts it in the fixture's window, so the drawer is
// destroyed before the window, which is a member. Tests that need controls declare them beside the
// drawer, add them to folders by index, and then check the answers of the drawer, the visibility
// of the folders and the focus. Where windows and owners are asked, the shared event log gives the
// exact order.
class DrawerFoldersTest : public CompositeTest {
 protected:
  // A drawer in the shown window with n folders named "F0" ... .
  void build(DrawerControl& d, int n) {
    open(w);
    place(d, w, Rect(10, 10, 409, 249));
    // The first folder added becomes the open one, so tests start with folder 0 open whenever n is
    // at least 1. With n = 0 the caller adds its own folders.
    for (int i = 0; i < n; ++i) d.folder_add(("F" + std::to_string(i)).c_str(), "", nullptr);
  }
  DrawerWindow w;
};

TEST_F(DrawerFoldersTest, NamesKeepBothFormsAndHelpFallsBackToTheDrawersTopic) {
  DrawerControl d;
  d.help_topic = String("drawer topic");
  // The drawer's topic is set before any folder is added, and the folder added with an empty topic
  // then shows it as its own.
  build(d, 0);
  EXPECT_EQ(d.folder_add("Plain", "", nullptr), 0);
  EXPECT_EQ(d.folder_add_w(L"Stra\u00DFe \u4E2D", "own topic", nullptr), 1);
  EXPECT_STREQ(d.folder_at(0)->help_topic.c_str(), "drawer topic");
  EXPECT_STREQ(d.folder_at(1)->help_topic.c_str(), "own topic");
  // The eight-bit form holds \xDF for the sharp s and a question mark for the character its code
  // page lacks. The literal is split because the letter e is a hex digit and would otherwise
  // become part of the escape.
  EXPECT_STREQ(d.folder_at(1)->name.c_str(), "Stra\xDF" "e ?");
  EXPECT_EQ(std::wstring(d.folder_at(1)->name_w.c_str_w()), L"Stra\u00DFe \u4E2D");
  EXPECT_EQ(std::wstring(d.folder_at(0)->name_w.c_str_w()), L"Plain");
  // Each folder's box is a subcontrol in the drawer's window.
  EXPECT_EQ(d.folder_at(1)->group->window, &w);
  EXPECT_EQ(d.folder_at(1)->group->owner(), &d);
}

TEST_F(DrawerFoldersTest, ControlsJoinTheirFolderHiddenUnlessItIsOpen) {
  DrawerControl d;
  build(d, 2);
  Patch a, b, c;
  // With two folders the valid indexes are 0 and 1, so 2, -1 and a null control are each refused
  // with false.
  EXPECT_FALSE(d.folder_control_add(2, &a, 0));
  EXPECT_FALSE(d.folder_control_add(-1, &a, 0));
  EXPECT_FALSE(d.folder_control_add(0, nullptr, 0));
  EXPECT_TRUE(d.folder_control_add(0, &a, drawer_item_new_row));
  EXPECT_TRUE(d.folder_control_add(0, &b, drawer_item_new_row));
  EXPECT_TRUE(d.folder_control_add(1, &c, 0));
  // The first control of a folder loses the new-row flag, the next keeps it.
  EXPECT_EQ(d.folder_at(0)->group->items.at(0)->flags & drawer_item_new_row, 0u);
  EXPECT_NE(d.folder_at(0)->group->items.at(1)->flags & drawer_item_new_row, 0u);
  // Folder 0 is open, so its control shows at once, while the control added to folder 1 stays
  // hidden.
  EXPECT_TRUE(a.is_visible());
  EXPECT_FALSE(c.is_visible());
  EXPECT_EQ(a.window, &w);
  EXPECT_EQ(d.folder_of_control(&c), 1);
  EXPECT_EQ(d.folder_of_control(&a), 0);
  EXPECT_EQ(d.folder_of_control(&d), -1);
  // The list is pairs of control and flags, ended by a null control pointer; the cast gives that
  // end mark the pointer type of the other controls.
  EXPECT_TRUE(d.folder_controls_add(1, &a, 0u, &b, 0u, static_cast<Control*>(nullptr)));
  EXPECT_FALSE(d.folder_controls_add(5, &a, 0u, static_cast<Control*>(nullptr)));
  // A form's list of pairs.
  Patch e, f;
  ArrangeList list;
  list.add(&e, drawer_item_new_row);
  list.add(&f, drawer_item_new_row);
  DrawerControl other;
  place(other, w, Rect(10, 260, 409, 299));
  other.folder_add("Only", "", nullptr);
  EXPECT_FALSE(other.folder_controls_add_list(1, list));
  EXPECT_TRUE(other.folder_controls_add_list(0, list));
  ASSERT_EQ(other.folder_at(0)->group->items.count, 2);
  EXPECT_EQ(other.folder_at(0)->group->items.at(0)->flags & drawer_item_new_row, 0u);
  EXPECT_EQ(other.folder_of_control(&f), 0);
}

TEST_F(DrawerFoldersTest, SyncRefillsOnlyWhenAControlOrFlagDiffers) {
  DrawerControl d;
  build(d, 1);
  Patch a, b, skipped;
  Throng<GroupboxItem> list;
  list.add({&a, drawer_item_new_row});
  list.add({&skipped, drawer_item_skipped});
  list.add({&b, 0});
  EXPECT_FALSE(d.folder_controls_sync(3, list));
  // The result tells whether the folder was refilled. Three pairs go in but two items come out,
  // because the pair flagged as skipped is left out.
  EXPECT_TRUE(d.folder_controls_sync(0, list));
  EXPECT_EQ(d.folder_at(0)->group->items.count, 2);
  // The same pairs again, the first pair's new-row flag aside: no change.
  list.at(0)->flags = 0;
  EXPECT_FALSE(d.folder_controls_sync(0, list));
  // List entry 2 is the folder's item 1, since the skipped entry between them takes no place. Its
  // new-row flag does count, unlike that of the first pair, so this one change forces a refill.
  list.at(2)->flags = drawer_item_new_row;
  EXPECT_TRUE(d.folder_controls_sync(0, list));
  EXPECT_NE(d.folder_at(0)->group->items.at(1)->flags & drawer_item_new_row, 0u);
}

TEST_F(DrawerFoldersTest, DeletingTheOpenLastFolderOpensTheNewLastOne) {
  DrawerControl d;
  build(d, 3);
  ASSERT_TRUE(d.current_folder_set(2, 0));
  EXPECT_FALSE(d.folder_delete(3));
  // Folder 2 is both open and last. After its deletion index 2 no longer exists, so the open index
  // moves down to 1 and that folder's box is shown.
  EXPECT_TRUE(d.folder_delete(2));
  EXPECT_EQ(d.current_folder(), 1);
  EXPECT_FALSE(d.folder_at(1)->group->is_hidden());
  EXPECT_TRUE(d.folder_at(0)->group->is_hidden());
}

TEST_F(DrawerFoldersTest, DeletingTheOnlyFolderLeavesNoFolderOpen) {
  DrawerControl d;
  build(d, 1);
  EXPECT_TRUE(d.folder_delete(0));
  // The raw field stays 0 even with no folders, while current_folder() gives -1. Code that must
  // know whether a folder is open has to use the method, not the field.
  EXPECT_EQ(d.current, 0);
  EXPECT_EQ(d.current_folder(), -1);
  EXPECT_EQ(d.current_folder_get(), nullptr);
  EXPECT_FALSE(d.folder_step(1));
  EXPECT_FALSE(d.first_folder_open());
  EXPECT_FALSE(d.last_folder_open());
  EXPECT_FALSE(d.current_folder_set(0, 0));
  EXPECT_FALSE(d.folder_help_set(0, "x"));
  // These calls have no result to check; they must simply get through with no tab at index 0 or
  // -1, as must the repaint of an empty drawer.
  d.tab_invalidate(0);
  d.tab_invalidate(-1);
  repaint_all(w);
}

TEST_F(DrawerFoldersTest, OpeningAsksTheWindowAndOwnersThenTellsThem) {
  RecordingOwner owner;
  DrawerControl d;
  owner.subcontrol_add(&d);
  build(d, 3);
  // Folder 0 is already open, so this succeeds without asking or telling anybody. Indexes 3 and -1
  // fail before any query, which is why the log is still empty.
  EXPECT_TRUE(d.current_folder_set(0, 0));
  EXPECT_FALSE(d.current_folder_set(3, 0));
  EXPECT_FALSE(d.current_folder_set(-1, 0));
  EXPECT_EQ(log_text(), "");
  EXPECT_TRUE(d.current_folder_set(2, 0));
  EXPECT_EQ(log_text(), "window query 0>2; owner query 0>2; window changed 0>2; owner changed 0>2");
  EXPECT_TRUE(d.folder_at(0)->group->is_hidden());
  EXPECT_FALSE(d.folder_at(2)->group->is_hidden());
}

TEST_F(DrawerFoldersTest, AVetoLeavesTheFolderAndTellsNobody) {
  RecordingOwner owner;
  DrawerControl d;
  owner.subcontrol_add(&d);
  build(d, 3);
  struct Case {
    bool window_refuses;
    bool owner_refuses;
    const char* log;
  };
  const Case cases[] = {
      {true, false, "window query 0>1"},
      {false, true, "window query 0>1; owner query 0>1"},
  };
  for (const Case& c : cases) {
    // Both cases share one drawer, so the log is emptied each time. A refused change leaves folder
    // 0 open, which lets the second case start from the same place. A refusal by the window also
    // ends the asking: the owner's query is missing from the first log.
    CompositeEvents::log.clear();
    w.refuse = c.window_refuses;
    owner.refuse = c.owner_refuses;
    EXPECT_FALSE(d.current_folder_set(1, 0));
    EXPECT_EQ(d.current_folder(), 0);
    EXPECT_EQ(log_text(), c.log);
  }
}

TEST_F(DrawerFoldersTest, OpeningFocusesTheFoldersControlAndRemembersTheOldOne) {
  DrawerControl d;
  build(d, 2);
  Patch a, b, c;
  d.folder_control_add(0, &a, 0);
  d.folder_control_add(0, &b, 0);
  d.folder_control_add(1, &c, 0);
  d.folder_focus_set(1, &c);
  ASSERT_TRUE(w.focus_control_set(&b, true));
  ASSERT_TRUE(d.current_folder_set(1, 0));
  EXPECT_EQ(w.focus_control, &c);
  // Leaving folder 0 stored the control that had the focus, so that opening the folder again can
  // give it back.
  EXPECT_EQ(d.folder_at(0)->focus, &b);
  // Flag 1: the opened folder's control does not take the focus.
  ASSERT_TRUE(d.current_folder_set(0, drawer_open_keep_focus));
  EXPECT_NE(w.focus_control, &b);
  EXPECT_FALSE(b.has_focus());
  // Going to folder 1 and back without the flag focuses b again, so opening with the focus kept
  // did not lose the remembered control.
  ASSERT_TRUE(d.current_folder_set(1, 0));
  ASSERT_TRUE(d.current_folder_set(0, 0));
  EXPECT_EQ(w.focus_control, &b);
}

TEST_F(DrawerFoldersTest, KeysStepWithWrapAndCtrlDigitsOpenFolders) {
  DrawerControl d;
  build(d, 4);
  struct Case {
    int key;
    int modifiers;
    int expected;
  };
  // The cases run in order on one drawer, each starting where the last ended. Left from 0 wraps to
  // 3 and right wraps back to 0. Ctrl+3 opens index 2, Ctrl+5 has no folder among four and changes
  // nothing, and End with Shift is not taken.
  const Case cases[] = {
      {key_arrow_left, 0, 3}, {key_arrow_right, 0, 0}, {key_arrow_down, 0, 1}, {key_arrow_up, 0, 0},
      {key_end, 0, 3},        {key_home, 0, 0},        {'3', modifier_ctrl, 2}, {'5', modifier_ctrl, 2},
      {'1', modifier_ctrl, 0}, {key_end, modifier_shift, 0},
  };
  for (const Case& c : cases) {
    d.key_down(c.key, c.modifiers);
    EXPECT_EQ(d.current_folder(), c.expected) << c.key << " " << c.modifiers;
  }
  Patch a;
  d.folder_control_add(0, &a, 0);
  // A key pressed in a folder's control reaches the drawer this way. Ctrl+4 opens index 3 and
  // returns true; Ctrl+5 has no folder, so it returns false.
  EXPECT_TRUE(d.subcontrol_key(reinterpret_cast<ControlArg>(&a), '4', modifier_ctrl));
  EXPECT_EQ(d.current_folder(), 3);
  EXPECT_FALSE(d.subcontrol_key(reinterpret_cast<ControlArg>(&a), '5', modifier_ctrl));
  EXPECT_EQ(d.current_folder(), 3);
}

TEST_F(DrawerFoldersTest, FocusTakeOpensTheFolderHoldingTheControl) {
  DrawerControl d;
  build(d, 3);
  Patch a;
  d.folder_control_add(2, &a, 0);
  // The control sits in a closed folder and is hidden, so its folder has to be opened for it to
  // take the focus.
  EXPECT_TRUE(d.focus_take(&a));
  EXPECT_EQ(d.current_folder(), 2);
  EXPECT_EQ(w.focus_control, &a);
}

TEST_F(DrawerFoldersTest, HelpKeywordsAndDebugText) {
  DrawerControl d;
  d.help_topic = String("Main");
  build(d, 0);
  d.folder_add("A", "Alpha", nullptr);
  d.folder_add("B", "", nullptr);
  String keywords;
  d.help_keywords_add(keywords);
  // Folder B has no topic of its own and adds the drawer's, so "Main" appears twice: repeats are
  // not removed.
  EXPECT_STREQ(keywords.c_str(), "Main\r\nAlpha\r\nMain\r\n");
  d.tab_padding[0] = 1.5;
  d.tab_padding[1] = 0.4;
  String debug;
  d.debug_info_append(debug);
  // Gap and row height are read from the drawer rather than written as numbers, because they
  // depend on the font. Only the padding, set above, has a fixed text with two decimals.
  std::string expected = "Drawer gap: " + std::to_string(d.drawer_gap) + "\r\nTab row height: " +
                         std::to_string(d.tab_row_height) + "\r\nTab padding: 1.50,0.40\r\n";
  EXPECT_EQ(std::string(debug.c_str()), expected);
}

}  // namespace
