// ListboxControl selection, search and value: the current entry and its
// events, multiple selection, the finders and the seven value kinds.
#include <climits>

#include "listbox_fixture.h"
#include "qx/system/ini_settings_store.h"

TEST_F(ListboxTest, CurrentEntrySetSendsBeforeAndAfterAndRefusesNoOps) {
  ListWindow w;
  open(w);
  RecordingList list;
  host_list(w, list, Rect(10, 10, 200, 150));
  // An empty list has no entry to make current, so this is refused without an event.
  EXPECT_FALSE(list.current_entry_set(0, list_change_keyboard));
  fill(list, {"a", "b", "c"});
  EXPECT_TRUE(list.current_entry_set(1, list_change_keyboard));
  // The window hears before and after the change, and the list's own hook comes last. The repeated
  // call for entry 1 changes nothing and adds nothing to the log.
  EXPECT_EQ(log_text(), "before 2; after 2; hook 2");
  EXPECT_FALSE(list.current_entry_set(1, list_change_keyboard));
  // Index 9 is limited to the last entry, 2. A plain change sends no events, so the log stays as
  // it was.
  EXPECT_TRUE(list.current_entry_set(9, list_change_plain));
  EXPECT_EQ(list.current, 2);
  EXPECT_EQ(log_text(), "before 2; after 2; hook 2");
  EXPECT_FALSE(list.entry_get(1)->is_selected());
  EXPECT_TRUE(list.entry_get(2)->is_selected());
  // While busy is set the list refuses to change its current entry.
  list.busy = 1;
  EXPECT_FALSE(list.current_entry_set(0, list_change_plain));
  list.busy = 0;
  list.window_set(nullptr);
}

TEST_F(ListboxTest, ClosestPrefixPicksTheFirstLongestMatch) {
  ListboxControl list;
  fill(list, {"Banana", "Apple", "Apricot"});
  // "Apple" and "Apricot" both share two letters with "apx", ignoring case, and the first of them
  // wins. "x" shares none, so the current entry stays.
  EXPECT_TRUE(list.closest_prefix_select("apx"));
  EXPECT_EQ(list.current, 1);
  EXPECT_FALSE(list.closest_prefix_select("x"));
  EXPECT_EQ(list.current, 1);
}

TEST_F(ListboxTest, PlainSelectingDeselectsNothingInASingleList) {
  ListboxControl list;
  fill(list, {"a", "b"});
  EXPECT_TRUE(list.entry_selected_set(1, true));
  EXPECT_EQ(list.current, 1);
  // A single list keeps its selection here: deselecting the current entry through either setter
  // returns false.
  EXPECT_FALSE(list.entry_selected_set(1, false));
  EXPECT_EQ(list.current, 1);
  EXPECT_FALSE(list.entry_selected_ex_set(1, false, list_change_plain));
  EXPECT_FALSE(list.entry_selected_set(5, true));
}

TEST_F(ListboxTest, MultipleSelectionBitsCountsAndNeighbours) {
  ListboxControl list;
  list.list_flags |= list_multiple;
  fill(list, {"a", "b", "c", "d"});
  list.entry_selected_set(1, true);
  EXPECT_EQ(list.current, 1);
  // In a multiple list the first selected entry became current; selecting another one leaves
  // current at 1.
  list.entry_selected_set(3, true);
  EXPECT_EQ(list.current, 1);
  EXPECT_EQ(list.selected_count(), 2);
  EXPECT_EQ(list.next_selected(1), 3);
  EXPECT_EQ(list.previous_selected(3), 1);
  EXPECT_EQ(list.previous_selected(1), -1);
  // The range adds to what is selected: 0 to 2 join entry 3 from before, which gives 4. select_all
  // then has nothing to change and returns false.
  EXPECT_TRUE(list.range_select(0, 2));
  EXPECT_EQ(list.count_selected(), 4);
  EXPECT_FALSE(list.select_all(false));
  EXPECT_TRUE(list.deselect_all(true));
  EXPECT_EQ(list.count_selected(), 0);
  EXPECT_FALSE(list.deselect_all(false));
}

TEST_F(ListboxTest, SelectAllAndDeselectAllSendTheirCodesOnChange) {
  ListWindow w;
  open(w);
  RecordingList list;
  host_list(w, list, Rect(10, 10, 200, 150));
  list.list_flags |= list_multiple;
  fill(list, {"a", "b"});
  EXPECT_TRUE(list.select_all(false));
  EXPECT_EQ(log_text(), "before 10; after 10; hook 10");
  ListEvents::log.clear();
  EXPECT_TRUE(list.deselect_all(false));
  EXPECT_EQ(log_text(), "before 11; after 11; hook 11");
  ListEvents::log.clear();
  // With nothing selected there is no change, so neither the window nor the hook is called.
  EXPECT_FALSE(list.deselect_all(false));
  EXPECT_EQ(log_text(), "");
  list.window_set(nullptr);
}

TEST_F(ListboxTest, ToggleInASingleListMovesTheSelection) {
  ListboxControl list;
  fill(list, {"a", "b"});
  list.current_entry_set(0, list_change_plain);
  // Entry 1 was not selected, so toggling selects it, and in a single list that takes the
  // selection from entry 0.
  EXPECT_TRUE(list.entry_toggle(1, list_change_plain));
  EXPECT_EQ(list.current, 1);
  EXPECT_FALSE(list.entry_get(0)->is_selected());
}

TEST_F(ListboxTest, FindersMatchByTheirRules) {
  ListboxControl list;
  list.code_page = 1252;
  list.entry_add("Alpha 12", 5, "One");
  list.entry_add("beta", 6, "two");
  list.entry_add("\xe9t\xe9", 7);
  list.entry_add_w(L"\u0101z", 8);
  EXPECT_EQ(list.find_value(6), 1);
  EXPECT_EQ(list.find_value(99), -1);
  EXPECT_EQ(list.find_data("one"), 0);
  // Two of the entries were added without data, but an empty or null search text matches none of
  // them.
  EXPECT_EQ(list.find_data(""), -1);
  EXPECT_EQ(list.find_data(nullptr), -1);
  list.list_flags |= list_data_case_sensitive;
  EXPECT_EQ(list.find_data("one"), -1);
  EXPECT_EQ(list.find_text("BETA"), 1);
  // The second argument is where the search starts from, and that entry itself is not looked at:
  // "beta" is at 1 and is not found.
  EXPECT_EQ(list.find_text("BETA", 1), -1);
  list.list_flags |= list_text_case_sensitive;
  EXPECT_EQ(list.find_text("BETA"), -1);
  list.list_flags &= ~list_text_case_sensitive;
  EXPECT_EQ(list.find_text_w(L"\u00c9T\u00c9"), 2);  // 8-bit read as 1252
  // Case is ignored beyond ASCII too: the capital letter finds the entry stored with the small
  // one.
  EXPECT_EQ(list.find_text_w(L"\u0100Z"), 3);
  EXPECT_EQ(list.find_prefix("Al"), 0);
  // find_prefix minds case even though list_text_case_sensitive has just been cleared;
  // find_containing below does not.
  EXPECT_EQ(list.find_prefix("al"), -1);
  EXPECT_EQ(list.find_prefix_w(L"\u0101"), 3);
  EXPECT_EQ(list.find_prefix_w(L"be"), 1);
  EXPECT_EQ(list.find_containing("HA 1"), 0);
  // Finds the 12 written in the text "Alpha 12"; the entries' own values are 5 to 8.
  EXPECT_EQ(list.find_number(12), 0);
  EXPECT_EQ(list.value_by_text("beta"), 6);
  // INT_MIN stands for no match, so that -1 can remain an ordinary value.
  EXPECT_EQ(list.value_by_text("gamma"), INT_MIN);
}

TEST_F(ListboxTest, SelectionValueInvertsPastHalfAndReadsBack) {
  ListboxControl list;
  list.list_flags |= list_multiple;
  list.value_kind = list_value_selection;
  fill(list, {"a", "b c", "d;e", "f"});
  Var v;
  list.value_get(v);
  EXPECT_EQ(narrow(v.to_string()), "");
  for (int i : {0, 1, 3}) list.entry_selected_set(i, true);
  list.value_get(v);
  // With 3 of 4 selected the value names the one left out, after "!". Semicolons separate the
  // names, so the one inside "d;e" is written as %3B.
  EXPECT_EQ(narrow(v.to_string()), "!d%3Be");
  list.entry_selected_set(2, true);
  list.value_get(v);
  EXPECT_EQ(narrow(v.to_string()), "*");
  list.entry_selected_set(0, false);
  list.entry_selected_set(3, false);
  list.entry_selected_set(2, false);
  list.value_get(v);
  // One of 4 is below half, so the selected entry is named directly, with its space escaped.
  EXPECT_EQ(narrow(v.to_string()), "b%20c");

  // Read back, "!" selects all but the named entries: without "a" and "b c", entries 2 and 3
  // remain. Each value set replaces the selection before it.
  EXPECT_TRUE(list.value_set(Var(String("!a;b%20c"))));
  EXPECT_EQ(list.count_selected(), 2);
  EXPECT_TRUE(list.entry_get(2)->is_selected() && list.entry_get(3)->is_selected());
  EXPECT_TRUE(list.value_set(Var(String("a;d%3Be"))));
  EXPECT_TRUE(list.entry_get(0)->is_selected() && list.entry_get(2)->is_selected());
  EXPECT_EQ(list.count_selected(), 2);
  EXPECT_TRUE(list.value_set(Var(String("*"))));
  EXPECT_EQ(list.count_selected(), 4);
  EXPECT_TRUE(list.value_set(Var(String(""))));
  EXPECT_EQ(list.count_selected(), 0);
}

TEST_F(ListboxTest, LinesValueJoinsAndSplitsByEncoding) {
  ListboxControl list;
  list.code_page = 1252;
  fill(list, {"a", "b"});
  list.entry_add("hidden", 0, nullptr, list_add_not_in_value);
  list.entry_add_w(L"\u0101");
  Var v;
  list.value_get(v);
  // The entry added with list_add_not_in_value is left out, and the wide letter, which code page
  // 1252 lacks, becomes "?". UTF-8 below writes it as the bytes C4 81.
  EXPECT_EQ(narrow(v.to_string()), "a\nb\n?");
  list.text_encoding = list_encoding_utf8;
  list.value_get(v);
  EXPECT_EQ(narrow(v.to_string()), "a\nb\n\xC4\x81");
  // Setting replaces the entries, so four become two; with list_value_adds below, the new line is
  // added to them and makes three.
  list.value_set(Var(String("x\n\xC4\x81y")));
  EXPECT_EQ(wide(list.entry_text_w(1)), L"\u0101y");
  EXPECT_EQ(list.count(), 2);
  list.list_flags |= list_value_adds;
  list.text_encoding = list_encoding_8bit;
  list.value_set(Var(String("z")));
  EXPECT_EQ(list.count(), 3);
}

TEST_F(ListboxTest, BracedValueQuotesAndSplits) {
  ListboxControl list;
  list.value_kind = list_value_braced;
  fill(list, {"a", "b \"c\"", ""});
  Var v;
  list.value_get(v);
  // Each text is put in quotes, with quotes inside it doubled; the empty entry is left out.
  EXPECT_EQ(narrow(v.to_string()), "{\"a\",\"b \"\"c\"\"\"}");
  // Pieces without quotes are read as well, and the empty piece between the two commas makes no
  // entry.
  list.value_set(Var(String("{\"x\",\"y \"\"z\"\"\",p,,q}")));
  EXPECT_EQ(texts(list), "x,y \"z\",p,q");
}

TEST_F(ListboxTest, BracedValueInUtf16KeepsWideTextBothWays) {
  ListboxControl list;
  list.value_kind = list_value_braced;
  list.text_encoding = list_encoding_utf16;
  list.entry_add_w(L"\u0101\u4E00");
  list.entry_add_w(L"say \"hi\"");
  list.entry_add("plain");
  Var v;
  list.value_get(v);
  // The whole value is UTF-16, so the entry added as 8-bit text is widened along with the others.
  EXPECT_EQ(wide(v.str), L"{\"\u0101\u4E00\",\"say \"\"hi\"\"\",\"plain\"}");
  ListboxControl copy;
  copy.value_kind = list_value_braced;
  copy.text_encoding = list_encoding_utf16;
  // The kind and the encoding must be set before this, since they decide how the value is split
  // and read.
  ASSERT_TRUE(copy.value_set(v));
  ASSERT_EQ(copy.count(), 3);
  EXPECT_EQ(wide(copy.entry_text_w(0)), L"\u0101\u4E00");
  EXPECT_EQ(wide(copy.entry_text_w(1)), L"say \"hi\"");
  EXPECT_EQ(wide(copy.entry_text_w(2)), L"plain");
}

TEST_F(ListboxTest, SingleValueKindsSelectOrDeselectAll) {
  ListboxControl list;
  list.entry_add("a", 10, "alias a");
  list.entry_add("b", 20, "alias b");
  Var v;
  list.value_kind = list_value_entry_value;
  EXPECT_TRUE(list.value_set(Var(int32_t{20})));
  EXPECT_EQ(list.current, 1);
  list.value_get(v);
  EXPECT_EQ(v.to_int(), 20);
  // No entry has the value 30, so the call fails and also clears the selection; compare text_set
  // in the next test, which keeps it.
  EXPECT_FALSE(list.value_set(Var(int32_t{30})));
  EXPECT_EQ(list.current, -1);
  EXPECT_TRUE(list.value_is_default());
  list.value_kind = list_value_index;
  list.value_set(Var(int32_t{0}));
  list.value_get(v);
  EXPECT_EQ(v.to_int(), 0);
  list.value_kind = list_value_data;
  EXPECT_TRUE(list.value_set(Var(String("alias b"))));
  list.value_get(v);
  EXPECT_EQ(narrow(v.to_string()), "alias b");
  list.value_kind = list_value_text;
  // Changing value_kind leaves the selection alone: "b", selected through its data, is now read
  // through its text.
  list.value_get(v);
  EXPECT_EQ(narrow(v.to_string()), "b");
  EXPECT_TRUE(list.value_reset(0));
  EXPECT_EQ(list.current, -1);
  // For this kind the entries themselves are the value. It is therefore not the default while
  // there are any, and a reset empties the list instead of only deselecting.
  list.value_kind = list_value_lines;
  EXPECT_FALSE(list.value_is_default());
  list.value_reset(0);
  EXPECT_EQ(list.count(), 0);
}

TEST_F(ListboxTest, TextSetWithAnUnknownTextChangesNothing) {
  ListboxControl list;
  fill(list, {"a", "b"});
  EXPECT_TRUE(list.text_set("B"));
  EXPECT_EQ(list.current, 1);
  EXPECT_FALSE(list.text_set("zz"));
  EXPECT_EQ(list.current, 1);
  EXPECT_EQ(narrow(list.text_get()), "b");
}

TEST_F(ListboxTest, ANamedListOfLinesComesBackWholeThroughAnIniStore) {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  std::wstring path = std::wstring(dir) + L"listbox_state_test.ini";
  // Removes what an earlier run may have left, so that the lines read back can only be those
  // written here.
  DeleteFileW(path.c_str());
  String file;
  file.assign_w(path.c_str());
  file.to_multibyte(CP_ACP);
  ListboxControl list;
  list.name_set("Names");
  // 1000 lines of 17 characters and 999 separators come to about 18,000 characters, so a value cut
  // short on the way would show in the count.
  for (int i = 0; i < 1000; ++i) list.entry_add(String::from_format("entry number %04d", i));
  {
    INI_SettingsStore store(file);
    store.set_path("Lists");
    // With writing set, state_load stores the list's value instead of reading one. The block ends
    // this store before a second one opens the same file.
    store.writing = true;
    EXPECT_TRUE(list.state_load(store));  // the value goes both ways here
  }
  ListboxControl back;
  // The name and the path must both match those used for writing, or the value would not be found.
  back.name_set("Names");
  INI_SettingsStore store(file);
  store.set_path("Lists");
  EXPECT_TRUE(back.state_load(store));
  ASSERT_EQ(back.count(), 1000);
  EXPECT_EQ(narrow(back.entry_text(0)), "entry number 0000");
  EXPECT_EQ(narrow(back.entry_text(999)), "entry number 0999");
  DeleteFileW(path.c_str());
}
