// ListboxControl entries: adding by the accept rule and the add flags,
// bulk adds, inserting, deleting, moving and sorting.
#include <string>
#include <vector>

#include "listbox_fixture.h"
#include "qx/stdcontrols/listbox_text_index.h"

namespace {

// Checks how a list gains, loses and reorders entries, mainly by comparing its texts joined with
// commas. The AddCase rows share one test, which fills a fresh list, applies the row's flags and
// accept mode, makes one add and compares the result. The other list tests also follow what goes
// along with the texts: values and data, the event log and the index of the current entry, which
// some operations carry along and others leave alone. Only the insertion test puts its list into a
// window, to see the hook being called. The last test uses TextIndex by itself, without a list.
struct AddCase {
  const char* name;
  uint32_t list_flags;
  int32_t accept_mode;
  std::vector<const char*> existing;
  const char* text;
  const char* data;
  uint32_t add_flags;
  // The texts joined by commas, so "a," stands for "a" followed by an empty entry.
  const char* expected;
};

// The unique data row shows that missing data is no duplicate: "a" has none, "b" brings an empty
// string, and both stay. In the number rows a number at the end is raised and not added to, so x9
// becomes x10, and taken results are passed over, so x goes beyond x1 to x2. A duplicate moved to
// the top keeps its own spelling, ABC.
const AddCase add_cases[] = {
    {"blanks refused in mode 0", 0, list_accept_not_blank, {}, "\t  ", "", 0, ""},
    {"mode 0 takes a letter", 0, list_accept_not_blank, {}, " a ", "", 0, " a "},
    {"mode 1 refuses empty", 0, list_accept_not_empty, {}, "", "", 0, ""},
    {"mode 1 takes a blank", 0, list_accept_not_empty, {}, " ", "", 0, " "},
    {"mode 2 takes empty", 0, list_accept_anything, {"a"}, "", "", 0, "a,"},
    {"equal text in other case refused", 0, 2, {"ABC"}, "abc", "", list_add_unique_text, "ABC"},
    {"case-sensitive list takes it", list_text_case_sensitive, 2, {"ABC"}, "abc", "", list_add_unique_text,
     "ABC,abc"},
    {"refused duplicate moves to the top", 0, 2, {"x", "ABC"}, "abc", "", list_add_unique_text | list_add_first,
     "ABC,x"},
    {"unique data", 0, 2, {"a"}, "b", "", list_add_unique_data, "a,b"},
    {"number appended", 0, 2, {"x"}, "x", "", list_add_number_text, "x,x1"},
    {"number increased", 0, 2, {"x9"}, "x9", "", list_add_number_text, "x9,x10"},
    {"number skips taken ones", 0, 2, {"x", "x1"}, "x", "", list_add_number_text, "x,x1,x2"},
    {"first", 0, 2, {"a"}, "b", "", list_add_first, "b,a"},
    {"trimmed", 0, 2, {}, "  a b  ", "", list_add_trim_leading | list_add_trim_trailing, "a b"},
    {"commas collapsed", 0, 2, {}, "a,,b", "", list_add_collapse_commas, "a,b"},
    {"alphabetised", list_alphabetized, 2, {"b", "d"}, "c", "", 0, "b,c,d"},
    {"alphabetised at the front", list_alphabetized, 2, {"b", "d"}, "A", "", 0, "A,b,d"},
};

class CountingList : public ListboxControl {
 public:
  void entry_added(ListboxEntry*) override { ++added; }
  int added = 0;
};

}  // namespace

TEST_F(ListboxTest, AddFollowsTheAcceptRuleAndTheAddFlags) {
  for (const AddCase& c : add_cases) {
    ListboxControl list;
    for (const char* t : c.existing) list.entry_add(t);
    // Set after the existing texts are in, so those enter in the order given and under the default
    // rules; only the add under test meets the row's flags.
    list.list_flags |= c.list_flags;
    list.accept_mode = c.accept_mode;
    list.entry_add(c.text, 7, c.data, c.add_flags);
    EXPECT_EQ(texts(list), c.expected) << c.name;
  }
}

TEST_F(ListboxTest, DuplicateTestsComeInTheirOrder) {
  ListboxControl list;
  list.entry_add("a", 1, "alias");
  // The text test refuses first: with 0x1000 the equal entry moves to the top
  // even though the data and the value would refuse too.
  list.entry_add("b", 2);
  EXPECT_EQ(list.entry_add("A", 1, "alias", list_add_unique_text | list_add_unique_data | list_add_unique_value |
                                                 list_add_first),
            nullptr);
  // The equal entry is already at the top, so the move changes nothing; the next add shows it on
  // the second entry.
  EXPECT_EQ(texts(list), "a,b");
  list.entry_add("B", 9, "x", list_add_unique_text | list_add_first);
  EXPECT_EQ(texts(list), "b,a");
  // The text "c" is new in these three adds, so data and value decide alone: "alias" belongs to
  // "a", 2 belongs to "b", and "other" with 3 is free.
  EXPECT_EQ(list.entry_add("c", 2, "alias", list_add_unique_data), nullptr);
  EXPECT_EQ(list.entry_add("c", 2, "other", list_add_unique_value), nullptr);
  EXPECT_NE(list.entry_add("c", 3, "other", list_add_unique_value | list_add_unique_data), nullptr);
}

TEST_F(ListboxTest, AValidatorMustAgree) {
  ListboxControl list;
  // False from the validator refuses the add, and entry_add then returns null.
  list.validator = [](ListboxControl*, const String& t) { return !t.equals("no"); };
  EXPECT_EQ(list.entry_add("no"), nullptr);
  EXPECT_NE(list.entry_add("yes"), nullptr);
}

TEST_F(ListboxTest, WideEntryKeepsAQuestionMarkCopyAndIsFoundByIt) {
  ListboxControl list;
  // Code page 1252 has no U+0101, so the narrow copy gets a question mark in its place. Fixing the
  // page keeps the result independent of the machine.
  list.code_page = 1252;
  list.entry_add_w(L"\u0101b");
  EXPECT_EQ(narrow(list.entry_text(0)), "?b");
  EXPECT_EQ(wide(list.entry_text_w(0)), L"\u0101b");
  EXPECT_EQ(list.find_text("?b"), 0);
  list.entry_add("plain");
  // An entry added as narrow text leaves text_w empty, and entry_text_w still returns its text as
  // wide. An empty field therefore does not mean an empty entry.
  EXPECT_TRUE(list.entry_get(1)->text_w.is_empty());
  EXPECT_EQ(wide(list.entry_text_w(1)), L"plain");
}

TEST_F(ListboxTest, EntryAddedHookRunsForBulkAddsToo) {
  CountingList list;
  list.entry_add("a");
  list.entry_add("b", 0, nullptr, list_add_bulk);
  EXPECT_EQ(list.added, 2);
  const char* batch[] = {"c", "d"};
  list.entries_add(batch, 2, 0);
  // Two entries in one call raise the count by two: the hook runs for each entry and not once per
  // batch.
  EXPECT_EQ(list.added, 4);
}

TEST_F(ListboxTest, BulkAddsTakeValuesDataAndCuts) {
  ListboxControl list;
  list.entry_add("old", 50);
  const char* batch[] = {"one", "two"};
  list.entries_add(batch, 2, 0);
  // Without a value flag the batch is numbered: behind "old" at index 0, "one" gets 1 and "two"
  // gets 2.
  EXPECT_EQ(list.entry_value(1), 1);
  EXPECT_EQ(list.entry_value(2), 2);

  const char* valued[] = {"a [7]", "b {alias}", "c", "line\r\nrest"};
  // The bracketed value and the data in braces are taken out of the text together with the blank
  // before them, so "a [7]" becomes "a" with value 7.
  list.entries_add(valued, 4,
                   list_add_clear_first | list_add_value_in_brackets | list_add_data_in_braces |
                       list_add_cut_at_line_break);
  EXPECT_EQ(texts(list), "a,b,c,line");
  EXPECT_EQ(list.entry_value(0), 7);
  // When values are read from brackets, a text without them gets 0 and no number by position.
  EXPECT_EQ(list.entry_value(2), 0);
  EXPECT_EQ(narrow(list.entry_data(1)), "alias");
}

TEST_F(ListboxTest, BulkSkipsRepeatsWithinTheListAndTheBatch) {
  ListboxControl list;
  list.entry_add("Apple");
  const char* batch[] = {"apple", "pear", "PEAR", "plum", "pear"};
  // "apple" equals the "Apple" in the list, and "PEAR" and the last "pear" equal the batch's own
  // "pear", which leaves "pear" and "plum".
  EXPECT_EQ(list.entries_add(batch, 5, list_add_unique_text), 2);
  EXPECT_EQ(texts(list), "Apple,pear,plum");
  list.list_flags |= list_text_case_sensitive;
  // With case counting, the same batch now brings "apple" and "PEAR" as new texts, while "pear"
  // and "plum" are already there.
  EXPECT_EQ(list.entries_add(batch, 5, list_add_unique_text), 2);
  EXPECT_EQ(texts(list), "Apple,pear,plum,apple,PEAR");
}

TEST_F(ListboxTest, BulkUtf8CommasAndDoubleNul) {
  ListboxControl list;
  list.code_page = 1252;
  // The bytes C4 81 are U+0101 in UTF-8. The second text repeats the first and is refused.
  const char* batch[] = {"\xC4\x81x", "\xC4\x81x"};
  list.entries_add(batch, 2, list_add_utf8 | list_add_unique_text);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(wide(list.entry_text_w(0)), L"\u0101x");

  // The empty piece between the two commas adds no entry.
  list.entries_add_split(String("a,,b,c"), list_split_at_commas | list_add_clear_first);
  EXPECT_EQ(texts(list), "a,b,c");
  // Without the comma flag the text is split at line breaks, both CR LF and a lone LF.
  list.entries_add_split(String("x\r\ny\nz"), list_add_clear_first);
  EXPECT_EQ(texts(list), "x,y,z");
  // Each text ends with a zero, and the empty text after "q" ends the whole list.
  list.entries_add_multi("p\0q\0\0", list_add_clear_first);
  EXPECT_EQ(texts(list), "p,q");
}

TEST_F(ListboxTest, AlphabetisedListSortsAfterEveryAddAndOnceAfterABulkAdd) {
  ListboxControl list;
  list.sorted_set(true);
  fill(list, {"delta", "Bravo", "alpha"});
  EXPECT_EQ(texts(list), "alpha,Bravo,delta");
  EXPECT_TRUE(list.list_flags & list_sorted_now);
  // The bulk flag puts the entry at the end unsorted and clears list_sorted_now, so a run of
  // single adds does not sort each time. The next entries_add sorts the whole list, "charlie"
  // included.
  list.entry_add("charlie", 0, nullptr, list_add_bulk);
  EXPECT_FALSE(list.list_flags & list_sorted_now);
  EXPECT_EQ(texts(list), "alpha,Bravo,delta,charlie");
  const char* batch[] = {"echo", "aardvark"};
  list.entries_add(batch, 2, 0);
  EXPECT_EQ(texts(list), "aardvark,alpha,Bravo,charlie,delta,echo");
}

TEST_F(ListboxTest, SortedAddKeepsTheCurrentEntry) {
  ListboxControl list;
  list.sorted_set(true);
  fill(list, {"b", "d"});
  list.current_entry_set(1, list_change_plain);
  list.entry_add("a");
  // "a" goes in front, so the index rises from 1 to 2 to stay on "d".
  EXPECT_EQ(list.current, 2);
  EXPECT_EQ(narrow(list.current_entry_text()), "d");
}

TEST_F(ListboxTest, InsertMovesTheCurrentEntryDownAndTellsTheWindow) {
  ListWindow w;
  open(w);
  ListboxControl list;
  host_list(w, list, Rect(10, 10, 200, 150));
  fill(list, {"a", "b", "c"});
  list.current_entry_set(1, list_change_plain);
  EXPECT_NE(list.entry_insert(String("x"), 1), nullptr);
  EXPECT_EQ(texts(list), "a,x,b,c");
  EXPECT_EQ(list.current, 2);
  // Nothing else is logged, so neither the adds nor the plain change above reach the window's
  // hooks.
  EXPECT_EQ(log_text(), "inserted 1");
  // The list has four entries: index 4 adds at the end, and 5 is out of range and refused.
  EXPECT_EQ(list.entry_insert(String("y"), 5), nullptr);
  EXPECT_NE(list.entry_insert(String("z"), 4), nullptr);
  EXPECT_EQ(list.current, 2);
  list.sorted_set(true);
  // In a sorted list the given index does not hold: "0" is asked for at 3 and ends up first.
  list.entry_insert(String("0"), 3);
  EXPECT_EQ(texts(list), "0,a,b,c,x,z");
  list.window_set(nullptr);
}

TEST_F(ListboxTest, DeletingTheCurrentEntryMovesCurrentAndAnotherLeavesNone) {
  RecordingList list;
  fill(list, {"a", "b", "c"});
  list.current_entry_set(1, list_change_plain);
  EXPECT_TRUE(list.entry_delete(1));
  // The entry that moves into the gap becomes current, here "c" at the same index.
  EXPECT_EQ(list.current, 1);
  EXPECT_EQ(narrow(list.current_entry_text()), "c");
  EXPECT_TRUE(list.entry_delete(1));
  EXPECT_EQ(list.current, 0);  // the last went: the one before
  list.entry_add("d");
  EXPECT_TRUE(list.entry_delete(1));
  // Deleting an entry other than the current one leaves no current entry, although "a" is still at
  // index 0, and "a" loses its selection as well.
  EXPECT_EQ(list.current, -1);
  EXPECT_FALSE(list.entry_get(0)->is_selected());
  EXPECT_FALSE(list.entry_delete(5));
  list.entry_add("e");
  list.current_entry_set(0, list_change_plain);
  EXPECT_TRUE(list.entry_delete(0, list_delete_keep_current));
  // With this flag no neighbour takes over from a deleted current entry, even though "e" is now at
  // index 0.
  EXPECT_EQ(list.current, -1);
}

TEST_F(ListboxTest, DeletionQueryRefusesAndQuietDeletesAskNobody) {
  RecordingList list;
  fill(list, {"a", "b"});
  list.refuse_index = 0;
  EXPECT_FALSE(list.entry_delete(0));
  EXPECT_EQ(list.count(), 2);
  // A quiet delete passes over the refusal that stopped the same delete above, and it logs
  // nothing.
  EXPECT_TRUE(list.entry_delete(0, list_delete_quiet));
  EXPECT_EQ(texts(list), "b");
  EXPECT_EQ(log_text(), "");
  list.refuse_index = -1;
  EXPECT_TRUE(list.entry_delete(0));
  EXPECT_EQ(log_text(), "deleted 0");
}

TEST_F(ListboxTest, DeletingTheSelectionAsksEachAndKeepsRefusedOnes) {
  RecordingList list;
  list.list_flags |= list_multiple;
  fill(list, {"a", "b", "c", "d", "e"});
  for (int i : {0, 1, 3, 4}) list.entry_selected_set(i, true);
  // Written straight to the field, so the selection made above stays as it is.
  list.current = 4;
  list.refuse_index = 1;  // "d", asked at 1 once "a" and "b" went
  EXPECT_EQ(list.selection_delete(), 3);
  EXPECT_EQ(texts(list), "c,d");
  // The indexes are those at the time of each deletion: "a" at 0, "b" at 0, "d" refused at 1, then
  // "e" at 2.
  EXPECT_EQ(log_text(), "deleted 0; deleted 0; deleted 2");
  EXPECT_EQ(list.current, 1);
}

TEST_F(ListboxTest, DeleteAllGoesFromTheLastAndKeepsRefused) {
  RecordingList list;
  fill(list, {"a", "b", "c"});
  list.current_entry_set(2, list_change_plain);
  list.refuse_index = 1;
  ListEvents::log.clear();
  EXPECT_EQ(list.all_delete(), 2);
  EXPECT_EQ(texts(list), "b");
  // Going from the last entry, a deletion does not shift the ones still to be asked about: 2 goes,
  // 1 refuses, 0 goes.
  EXPECT_EQ(log_text(), "deleted 2; deleted 0");
  EXPECT_EQ(list.current, 0);
  list.entries_clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.current, -1);
}

TEST_F(ListboxTest, MovingAndRawMoves) {
  ListboxControl list;
  fill(list, {"a", "b", "c"});
  list.current_entry_set(0, list_change_plain);
  EXPECT_TRUE(list.move_entry(0, 2));
  EXPECT_EQ(texts(list), "b,c,a");
  // The current index follows the moved entry, from 0 to 2.
  EXPECT_EQ(list.current, 2);
  EXPECT_FALSE(list.move_entry(0, 3));
  EXPECT_TRUE(list.entry_move_raw(2, 0));
  EXPECT_EQ(texts(list), "a,b,c");
  // The raw move leaves the index alone, so 2 now means "c" and no longer "a".
  EXPECT_EQ(list.current, 2);
  EXPECT_FALSE(list.entry_move_raw(3, 0));
}

TEST_F(ListboxTest, SortIgnoresCaseUsesWideTextsAndMakesTheSelectedCurrent) {
  ListboxControl list;
  list.code_page = 1252;
  fill(list, {"delta", "Charlie"});
  list.entry_add_w(L"\u0101cho");
  list.entry_add("Bravo");
  list.current_entry_set(3, list_change_plain);
  list.sort();
  EXPECT_EQ(texts(list), "?cho,Bravo,Charlie,delta");
  // "Bravo" was selected at index 3, and current follows it to its sorted place.
  EXPECT_EQ(list.current, 1);
  list.sorted_set(true);
  list.sorted_set(false);
  EXPECT_FALSE(list.list_flags & (list_sorted_now | list_alphabetized));
}

TEST(ListboxTextIndex, GrowsKeepingEveryTextUnderItsCaseRule) {
  std::vector<std::string> texts;
  for (int i = 0; i < 200; ++i) texts.push_back("Text" + std::to_string(i));
  struct Case {
    bool exact;
    const char* probe;
    bool found;
  };
  const Case cases[] = {{true, "Text7", true}, {true, "TEXT7", false}, {false, "tExT199", true}, {false, "Text200", false}};
  for (const Case& c : cases) {
    TextIndex index(0, c.exact);
    for (size_t i = 0; i < texts.size(); ++i) index.emplace(texts[i], static_cast<int>(i));
    index.emplace("text5", 999);  // an indexed text keeps its own number
    // "text5" is a new text when case counts, which makes 201; otherwise it equals "Text5", which
    // keeps its number 5.
    EXPECT_EQ(index.size(), c.exact ? 201u : 200u);
    EXPECT_EQ(index.contains(c.probe), c.found) << c.probe;
    for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(*index.find(texts[i]), static_cast<int>(i));
    // A missing text starts at 0, so two increments give 2. This comes after the size check
    // because it adds an entry.
    ++index["new"];
    ++index["new"];
    EXPECT_EQ(index["new"], 2);
  }
}
