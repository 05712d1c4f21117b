// ListboxControl menu, feature buttons and tools: the context menu's items,
// the commands, the stock buttons and their updates, the clipboard, the
// list search, the reports and the debug lines.
#include <string>
#include <vector>

#include "listbox_fixture.h"
#include "qx/controls/control_flags.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/system/clipboard.h"
#include "qx/window/window_frame.h"

namespace {

// Drives the extras of a ListboxControl hosted in an open window: its context menu, commands,
// feature buttons, clipboard, search and reports. BoxSeen and DialogSeen take the place of the
// message box and the dialogs, so a command that asks or reports returns at once and leaves its
// request in static members for the checks. ListboxToolsTest installs them before a test and takes
// them out afterwards. The tests that host a list detach it from the window before both go out of
// scope.
struct BoxSeen {
  static inline std::vector<MessageBoxRequest> boxes;
  // Answers at once with box_button_first, so the calling code goes on as if that button had been
  // pressed and no box waits for input.
  static int record(const MessageBoxRequest& r) {
    boxes.push_back(r);
    return box_button_first;
  }
};

// Plays the user of the dialogs: a test sets the answer first and reads the recorded arguments
// afterwards. The fixture resets only asks and answered, so a test that searches must set its own
// answer.
struct DialogSeen {
  static inline String answer;
  static inline bool answered = true;
  static inline int asks = 0;
  static inline String last_title, last_prompt, view_title, view_text;
  static inline int last_max = 0;
  // Records the arguments even for a cancelled dialog, but writes the text only when answered is
  // true. With answered false the caller's text stays as it was.
  static bool ask(FormWindow*, const String& title, const String& prompt, int max_length, String& text) {
    ++asks;
    last_title = title;
    last_prompt = prompt;
    last_max = max_length;
    if (answered) text = answer;
    return answered;
  }
  static void view(FormWindow*, const String& title, const String& text) {
    view_title = title;
    view_text = text;
  }
};

// The base fixture is set up first and torn down last, so the hooks are changed only while it is
// in place.
class ListboxToolsTest : public ListboxTest {
 protected:
  void SetUp() override {
    ListboxTest::SetUp();
    BoxSeen::boxes.clear();
    // Setting a hook returns the one installed before, which TearDown puts back.
    previous_box_ = message_box_hook_set(BoxSeen::record);
    DialogSeen::asks = 0;
    DialogSeen::answered = true;
    dialog_hooks = DialogHooks{DialogSeen::ask, DialogSeen::view};
    // The search text is shared state outside the list, so one test's search would otherwise be
    // known to the next.
    listbox_search_text() = String();
  }
  void TearDown() override {
    dialog_hooks = DialogHooks{};
    message_box_hook_set(previous_box_);
    listbox_search_text() = String();
    ListboxTest::TearDown();
  }

  // The menu's item texts, "|"-joined, submenus in brackets.
  static std::string items(const Menu& m) {
    // Calls itself for a submenu and puts the result in brackets behind the item's own text: an
    // entry A, a separator and an entry B with submenu entries C and D give "A|-|B[C|D]".
    std::string out;
    for (const MenuOption& o : const_cast<Menu&>(m).options) {
      if (!out.empty()) out += "|";
      out += o.is_separator() ? "-" : narrow(o.text);
      if (o.submenu) out += "[" + items(*o.submenu) + "]";
    }
    return out;
  }
  // Builds the menu without showing it and returns the text of the list's own part. The separator
  // in front of the list's entries stays, which is why the expected texts start with "-|".
  static std::string menu_of(ListboxControl& list) {
    Menu m;
    list.context_menu_build(m, 1, Point(0, 0));
    std::string s = items(m);
    // The standard entries after the list's own are not the list's.
    size_t cut = s.find("|-|Capture control image");
    // Without the marker the whole text is returned, so an unexpected menu shows up complete in
    // the failure message.
    return cut == std::string::npos ? s : s.substr(0, cut);
  }

  MessageBoxRunner previous_box_ = nullptr;
};

// Converts a copy to the system code page, so the recorded request keeps its wide text. Characters
// outside that code page would not survive, which is why it is used here for plain ASCII texts.
std::string narrow_w(const String& w) {
  String n = w;
  n.to_multibyte(CP_ACP);
  return narrow(n);
}

}  // namespace

TEST_F(ListboxToolsTest, MenuItemsFollowTheFlagsInTheirOrder) {
  ListWindow w;
  open(w);
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 150));
  list.list_flags |= list_multiple | list_renamable | list_add_at_end | list_deletable | list_delete_all_offered |
                     list_movable | list_clear_selection_offered | list_alphabetize_offered;
  fill(list, {"b", "a", "c"});
  // Two selected entries give the plural "Delete selections"; the second half of the test
  // deselects one and expects the singular.
  list.entry_selected_set(0, true);
  list.entry_selected_set(1, true);
  EXPECT_EQ(menu_of(list),
            "-|Alphabetize list|Rename entry\tEnter|Add entry\tIns|Delete selections\tDel|Delete all|"
            "Move selection up\tAlt+Up|Move selection down\tAlt+Down|Select all\tCtrl+A|Deselect all|"
            "Bottom of list\tEnd|Listbox tools[Copy entry text|Copy entire list|Search list\tCtrl+F|Statistics]");
  list.entry_selected_set(1, false);
  // The two flags act differently: the first takes only the "\tCtrl+A" key text from "Select all"
  // and keeps the entry, the second removes "Search list" altogether.
  list.list_flags |= list_no_select_all_key | list_no_search;
  // Puts the tools straight into the menu behind a separator, where they were in the "Listbox
  // tools" submenu before.
  list.list_flags2 |= list2_tools_in_menu;
  EXPECT_EQ(menu_of(list),
            "-|Alphabetize list|Rename entry\tEnter|Add entry\tIns|Delete selection\tDel|Delete all|"
            "Move selection up\tAlt+Up|Move selection down\tAlt+Down|Select all|Deselect all|"
            "Bottom of list\tEnd|-|Copy entry text|Copy entire list|Statistics");
  // The list is declared after the window and is therefore destroyed first, so it is detached here
  // while both still exist.
  list.window_set(nullptr);
}

TEST_F(ListboxToolsTest, ACheckListOffersCheckAllWithoutACurrentEntry) {
  ListWindow w;
  open(w);
  ListboxControl list(ListboxControl::CheckList{});
  host_list(w, list, Rect(10, 10, 200, 250));
  // Masking and comparing with the same value demands that these bits are all set and lets other
  // flags be set too.
  EXPECT_EQ(list.list_flags & 0x380002u, 0x380002u);
  EXPECT_EQ(list.value_kind, list_value_selection);
  EXPECT_DOUBLE_EQ(list.outer_padding.left, 0.1);
  EXPECT_FALSE(list.flags & control_wants_double_clicks);
  // The test adds no buttons itself; both are there once the check list is constructed and hosted.
  ASSERT_EQ(list.feature_buttons.count, 2);
  EXPECT_EQ(list.feature_buttons.get(0)->button->command_plain, list_command_select_all);
  EXPECT_EQ(list.feature_buttons.get(1)->button->command_plain, list_command_deselect_all);
  // Both show their stock pictures (two different ones) without captions;
  // their balloons keep the titles.
  Picture* check_all = list.feature_buttons.get(0)->button->picture.get();
  Picture* uncheck_all = list.feature_buttons.get(1)->button->picture.get();
  ASSERT_NE(check_all, nullptr);
  ASSERT_NE(uncheck_all, nullptr);
  EXPECT_NE(check_all, uncheck_all);
  EXPECT_FALSE(check_all->is_empty());
  EXPECT_FALSE(uncheck_all->is_empty());
  EXPECT_EQ(narrow(list.feature_buttons.get(0)->button->caption), "");
  EXPECT_EQ(narrow(list.feature_buttons.get(1)->button->balloon_title), "Uncheck All");
  fill(list, {"a", "b"});
  // Without the tools the list's part of the menu shrinks to the two check entries, which are
  // worded "Check all" and "Uncheck all" instead of "Select all" and "Deselect all".
  list.list_flags |= list_no_tools;
  EXPECT_EQ(menu_of(list), "-|Check all\tCtrl+A|Uncheck all");
  list.window_set(nullptr);
}

TEST_F(ListboxToolsTest, CommandsRunTheirActions) {
  ListWindow w;
  open(w);
  RecordingList list;
  host_list(w, list, Rect(10, 10, 200, 150));
  list.list_flags |= list_multiple;
  fill(list, {"c", "a", "b"});
  list.current_entry_set(1, list_change_plain);
  // Drops the events of the filling and of the first move, so that front() below is the first
  // event of the command.
  ListEvents::log.clear();
  EXPECT_TRUE(list.menu_command(list_command_last_entry));
  EXPECT_EQ(list.current, 2);
  // The last digit is the entry moved to. The 1 before it is not the entry left: the search test
  // moves from entry 0 to 3 and logs "before 13".
  EXPECT_EQ(ListEvents::log.front(), "before 12");
  EXPECT_TRUE(list.menu_command(list_command_first_entry));
  EXPECT_EQ(list.current, 0);
  EXPECT_TRUE(list.menu_command(list_command_select_all));
  EXPECT_EQ(list.count_selected(), 3);
  EXPECT_TRUE(list.menu_command(list_command_deselect_all));
  EXPECT_EQ(list.count_selected(), 0);
  EXPECT_TRUE(list.menu_command(list_command_alphabetize));
  EXPECT_EQ(texts(list), "a,b,c");
  EXPECT_TRUE(list.menu_command(list_command_delete_all));
  EXPECT_EQ(list.count(), 0);
  list.window_set(nullptr);
}

TEST_F(ListboxToolsTest, StockButtonsAndTheirUpdates) {
  ListWindow w;
  open(w);
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 250));
  list.feature_button_add_add(list_button_style_glyph);
  list.feature_button_delete_add(list_button_style_glyph);
  // Adds two buttons in one call, so these six calls give the seven rows checked below, in the
  // order of the calls.
  list.feature_buttons_move_add(list_button_style_picture_only);
  list.feature_button_rename_add(list_button_style_glyph);
  list.menu_button_add();
  list.feature_button_add("Sa`ve", 100, "Saves.", list_button_when_entries, nullptr);
  // The test does not set this flag; adding the move buttons switches it on.
  EXPECT_TRUE(list.list_flags & list_movable);
  // One row per button. The flags tell when a button can be used: 2 is the
  // list_button_when_entries passed for "Sa`ve", and 4 is carried by Delete, the two move buttons
  // and Rename, which work on an entry.
  struct Expected {
    const char* caption;
    int command;
    uint32_t flags;
    int glyph;
  } expected[] = {{"Add", 11325, 0, 2},       {"Delete", 11327, 4, 3}, {"", 11018, 4, 35},
                  {"", 11019, 4, 39},        {"Rename", 11345, 4, 44}, {"", 11214, 0, 77},
                  {"Sa`ve", 100, 2, 0}};
  ASSERT_EQ(list.feature_buttons.count, 7);
  for (int i = 0; i < 7; ++i) {
    ListboxFeatureButton* b = list.feature_buttons.get(i);
    EXPECT_EQ(narrow(b->button->caption), expected[i].caption) << i;
    EXPECT_EQ(b->button->command_plain, expected[i].command) << i;
    EXPECT_EQ(b->flags, expected[i].flags) << i;
    EXPECT_EQ(b->button->glyph, expected[i].glyph) << i;
  }
  EXPECT_EQ(narrow(list.feature_buttons.get(1)->button->balloon_text), "Delete the current entry.");
  // The caption keeps its "`" mark, while the balloon title made from it is shown without the
  // mark.
  EXPECT_EQ(narrow(list.feature_buttons.get(6)->button->balloon_title), "Save");
  EXPECT_TRUE(list.feature_buttons.get(5)->button->flags & control_fixed_width);

  // With an empty list Delete and "Sa`ve" become disabled, while Add, whose flags are 0, stays
  // usable.
  list.feature_buttons_update();
  EXPECT_TRUE(list.feature_buttons.get(1)->button->flags & control_disabled);
  EXPECT_TRUE(list.feature_buttons.get(6)->button->flags & control_disabled);
  EXPECT_FALSE(list.feature_buttons.get(0)->button->flags & control_disabled);
  list.entry_add("x");
  list.current_entry_set(0, list_change_plain);
  // No update call comes before this check: setting the current entry has to refresh the buttons
  // by itself. The same holds for entries_clear below.
  EXPECT_FALSE(list.feature_buttons.get(1)->button->flags & control_disabled);
  list.feature_buttons_update();
  EXPECT_FALSE(list.feature_buttons.get(6)->button->flags & control_disabled);
  list.entries_clear();
  EXPECT_TRUE(list.feature_buttons.get(1)->button->flags & control_disabled);
  // Enables regardless of the flags: the list is still empty, yet Delete becomes usable again.
  list.feature_buttons_enable_all();
  EXPECT_FALSE(list.feature_buttons.get(1)->button->flags & control_disabled);
  list.window_set(nullptr);
}

TEST_F(ListboxToolsTest, CopyingAndPastingThroughTheClipboard) {
  ListWindow w;
  open(w);
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 150));
  fill(list, {"one", "two"});
  // A character beyond ASCII, entered as wide text among 8-bit entries, shows that both copy
  // commands hand over wide text without loss.
  list.entry_add_w(L"\u0101");
  list.current_entry_set(2, list_change_plain);
  ASSERT_TRUE(list.copy_entry_text());
  String got;
  ASSERT_TRUE(clipboard_get_text_w(got));
  EXPECT_EQ(wide(got), L"\u0101");
  ASSERT_TRUE(list.copy_entire_list());
  ASSERT_TRUE(clipboard_get_text_w(got));
  // A line break follows the last entry too, so three entries give three breaks.
  EXPECT_EQ(wide(got), L"one\r\ntwo\r\n\u0101\r\n");

  ListWindow w2;
  open(w2);
  RecordingList target;
  host_list(w2, target, Rect(10, 10, 200, 150));
  fill(target, {"a", "b", "c"});
  // Without list_paste_allowed the paste is refused with one sound and a false result.
  EXPECT_FALSE(target.paste_clipboard());
  EXPECT_EQ(ListEvents::sounds.size(), 1u);
  target.list_flags |= list_paste_allowed;
  clipboard_set_text(String("x\r\ny\r\nz"), 0);
  target.current_entry_set(1, list_change_plain);
  ListEvents::log.clear();
  EXPECT_TRUE(target.paste_clipboard());
  // The three lines go in front of the current entry b, at the indexes 1, 2 and 3. The current
  // entry stays b and so moves from 1 to 1 + 3 = 4.
  EXPECT_EQ(texts(target), "a,x,y,z,b,c");
  EXPECT_EQ(target.current, 4);
  EXPECT_EQ(log_text(), "inserted 1; inserted 2; inserted 3");
  // Replaces the line break as the separator, so "p;q" gives two entries.
  target.paste_separator.assign(";");
  clipboard_set_text(String("p;q"), 0);
  target.sorted_set(true);
  EXPECT_TRUE(target.paste_clipboard());
  // In a sorted list the pasted entries go to their sorted places and not in front of the current
  // entry.
  EXPECT_EQ(texts(target), "a,b,c,p,q,x,y,z");
  target.window_set(nullptr);
  list.window_set(nullptr);
}

TEST_F(ListboxToolsTest, CtrlVPastesOnlyWhereAllowed) {
  ListWindow w;
  open(w);
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 150));
  fill(list, {"a"});
  clipboard_set_text(String("x\r\ny"), 0);
  // The key counts as handled even though the paste is refused; the sound and the unchanged list
  // show the refusal. Both 'V' and 'v' are taken.
  EXPECT_TRUE(list.key_down('V', modifier_ctrl));
  EXPECT_EQ(texts(list), "a");
  EXPECT_EQ(ListEvents::sounds.size(), 1u);
  list.list_flags |= list_paste_allowed;
  EXPECT_TRUE(list.key_down('v', modifier_ctrl));
  // The test has set no current entry, and the lines are added at the end.
  EXPECT_EQ(texts(list), "a,x,y");
  list.window_set(nullptr);
}

TEST_F(ListboxToolsTest, SearchAsksOnceFindsAfterTheCurrentAndWraps) {
  ListWindow w;
  open(w);
  RecordingList list;
  host_list(w, list, Rect(10, 10, 200, 150));
  // "apple" has to match without regard to case and inside a word: entries 0 and 3 match, entries
  // 1 and 2 do not.
  fill(list, {"Apple", "banana", "grape", "PINEAPPLE"});
  DialogSeen::answer.assign("apple");
  list.current_entry_set(0, list_change_plain);
  ListEvents::log.clear();
  EXPECT_TRUE(list.key_down('F', modifier_ctrl));
  EXPECT_EQ(DialogSeen::asks, 1);
  EXPECT_EQ(narrow(DialogSeen::last_title), "Search List");
  EXPECT_EQ(narrow(DialogSeen::last_prompt), "Enter the text to search for:");
  EXPECT_EQ(DialogSeen::last_max, 1024);
  // The search starts behind the current entry, so it passes over the match at 0 and stops at 3.
  EXPECT_EQ(list.current, 3);
  EXPECT_EQ(ListEvents::log.front(), "before 13");
  // Continuing uses the stored search text, so the number of dialogs stays at 1.
  EXPECT_TRUE(list.menu_command(list_command_search_continue));
  EXPECT_EQ(DialogSeen::asks, 1);
  EXPECT_EQ(list.current, 0);  // from the last it starts at the first
  // The search text is shown as typed, never used as a format.
  DialogSeen::answer.assign("%s%n");
  EXPECT_FALSE(list.list_search(true));
  // The searches that found something showed no box; this one is for the failed search.
  ASSERT_EQ(BoxSeen::boxes.size(), 1u);
  EXPECT_EQ(narrow_w(BoxSeen::boxes[0].text), "No occurrences of \"%s%n\" found.");
  DialogSeen::answered = false;
  EXPECT_FALSE(list.list_search(true));
  // A cancelled dialog ends the search with false and leaves the last search text in place.
  EXPECT_EQ(narrow(listbox_search_text()), "%s%n");
  list.window_set(nullptr);
}

TEST_F(ListboxToolsTest, StatisticsDuplicatesAndDebugLines) {
  ListWindow w;
  open(w);
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 150));
  list.list_flags |= list_multiple;
  list.entry_add("a", 0, "alias");
  fill(list, {"bb", "cccc"});
  list.entry_selected_set(1, true);
  // Writes the field directly, which moves the current entry without running the change code of
  // current_entry_set.
  list.current = 1;
  // The lengths are 1, 2 and 4, so the average is 7 / 3 = 2.33. The index is shown counted from 1:
  // current is 1 and the text says 2.
  EXPECT_EQ(narrow(list.statistics_text()),
            "Number of entries:\t3\r\nNumber of selected entries:\t1\r\nAverage entry length:\t2.33\r\n"
            "Shortest entry length:\t1\r\nLongest entry length:\t4\r\nCurrently selected index:\t2\r\n"
            "Length of current selection:\t2");
  list.menu_command(list_command_statistics);
  ASSERT_EQ(BoxSeen::boxes.size(), 1u);
  EXPECT_EQ(narrow_w(BoxSeen::boxes[0].caption), "Listbox Statistics");
  EXPECT_EQ(BoxSeen::boxes[0].style, 0x41000000u);

  EXPECT_EQ(narrow(list.duplicates_text()), "There are no duplicates.");
  // The list is now a, bb, cccc, bb, a, bb. The report names a repeated text once, however often
  // it occurs, and leaves out cccc. It goes to the view dialog and not to a message box.
  fill(list, {"bb", "a", "bb"});
  EXPECT_TRUE(list.menu_command(list_command_duplicates));
  EXPECT_EQ(narrow(DialogSeen::view_title), "Duplicates");
  EXPECT_EQ(narrow(DialogSeen::view_text), "The following duplicates were found:\r\na\r\nbb\r\n");

  String debug;
  list.current = 0;
  list.debug_info_append(debug);
  // The debug lines count from 0, unlike the statistics.
  EXPECT_EQ(narrow(debug), "List selection index: 0\r\nList selection ID: 0\r\nList selection alias: alias\r\n");
  list.window_set(nullptr);
}

// The check style and the picture quality read the framework settings,
// which are on (black edge) and high before any settings table exists.
TEST_F(ListboxToolsTest, BuiltInDefaultsOfTheCheckStyleAndPictureQuality) {
  // Takes the settings table away for the two reads and keeps the previous access. It is put back
  // before the checks, so the values are held in locals.
  WindowSettingsAccess installed = window_settings_access_set(nullptr);
  int black_edge = window_setting_int(setting_black_control_edge);
  int icon_quality = window_setting_int(setting_control_icon_quality);
  window_settings_access_set(&installed);
  EXPECT_EQ(black_edge, 1);
  EXPECT_EQ(icon_quality, 2);
}
