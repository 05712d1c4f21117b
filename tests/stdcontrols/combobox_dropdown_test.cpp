// ComboboxControl: placing, opening, hiding and cancelling the drop-down,
// choosing an entry, the list's messages, keys, the wheel and
// auto-completion.
#include "combobox_fixture.h"
#include "qx/window/keyboard_input.h"

namespace {

// One placement case: the box's rectangle, the work area and the list height go into
// combobox_dropdown_rect. Its result is compared with placed, and with expected only when placed
// is true, so a refusing row leaves expected at its default.
struct PlaceCase {
  const char* name;
  Rect box;
  Rect work;
  int height;
  bool placed;
  Rect expected;
};

// Edges are inclusive: a box ending at 120 with height 150 gives a list from 120 to 269. Below
// wins whenever the list fits there, even with more room above (500 rows above against 247 below).
// At bottom 720, a height of 150 would reach 869, past 767, so the list goes above, ending at 699,
// one less than the box's top. If it fits on neither side, the roomier side is taken: above, the
// top is held at the work area's 600; below, the list runs on to 919.
const PlaceCase place_cases[] = {
    {"fits below", Rect(10, 100, 200, 120), Rect(0, 0, 1023, 767), 150, true, Rect(10, 120, 200, 269)},
    {"fits below with more room above", Rect(10, 500, 200, 520), Rect(0, 0, 1023, 767), 200, true,
     Rect(10, 520, 200, 719)},
    {"above when the bottom is passed", Rect(10, 700, 200, 720), Rect(0, 0, 1023, 767), 150, true,
     Rect(10, 549, 200, 699)},
    {"above keeps its top inside", Rect(10, 700, 200, 720), Rect(0, 600, 1023, 767), 300, true,
     Rect(10, 600, 200, 699)},
    {"more room below opens down past the end", Rect(10, 300, 200, 320), Rect(0, 200, 1023, 767), 600, true,
     Rect(10, 320, 200, 919)},
    {"empty box", Rect(10, 10, 5, 20), Rect(0, 0, 1023, 767), 100, false, Rect()},
    {"empty work area", Rect(10, 10, 50, 20), Rect(0, 0, -1, -1), 100, false, Rect()},
    {"no height", Rect(10, 10, 50, 20), Rect(0, 0, 1023, 767), 0, false, Rect()},
};

}  // namespace

TEST_F(ComboboxTest, PlacementAgainstTheWorkArea) {
  for (const PlaceCase& c : place_cases) {
    Rect out;
    EXPECT_EQ(combobox_dropdown_rect(c.box, c.work, c.height, out), c.placed) << c.name;
    if (c.placed) {
      EXPECT_EQ(out, c.expected) << c.name << ": " << out.left << "," << out.top << "," << out.right << ","
                                 << out.bottom;
    }
  }
}

// Hosts one box with three entries in a real window for each test. The window is declared before
// the box, so the box is destroyed first.
class ComboDropTest : public ComboboxTest {
 protected:
  void SetUp() override {
    ComboboxTest::SetUp();
    open(w);
    host(w, box, Rect(10, 10, 200, 35));
    fill(box, {"alpha", "beta", "gamma"});
    // Hosting and filling may already have recorded notices, so the log is emptied and each test
    // compares only its own.
    ComboEvents::log.clear();
  }
  void TearDown() override {
    // Hides the box while its window and the recording seams still exist, since the base TearDown
    // takes the seams away.
    box.shown_set(false);
    ComboboxTest::TearDown();
  }
  ComboWindow w;
  ComboboxControl box;
};

// Walks one full open and close. Opening lifts control_show_refused from the list and gives it an
// unclipped window of its own; hiding puts both back. The list's top equals the box's bottom edge.
// A second open returns false and sends no notice, so the log still holds a single "dropdown 1".
TEST_F(ComboDropTest, OpensBelowWithRowsForItsEntries) {
  EXPECT_TRUE(box.invariants_hold());
  EXPECT_TRUE(box.dropdown_open());
  EXPECT_TRUE(box.is_dropped());
  EXPECT_TRUE(box.invariants_hold());
  EXPECT_FALSE(box.list.flags & control_show_refused);
  EXPECT_NE(box.list.unclipped_window, nullptr);
  EXPECT_EQ(box.list.preferred_rows, 3);
  Rect screen, list_screen;
  box.window_rect(screen);
  box.list.window_rect(list_screen);
  EXPECT_EQ(list_screen.top, screen.bottom);
  EXPECT_EQ(list_screen.left, screen.left);
  EXPECT_TRUE(box.dropdown_button.is_pressed());
  EXPECT_FALSE(box.dropdown_open());  // already open
  EXPECT_EQ(events(), "dropdown 1");
  EXPECT_TRUE(box.dropdown_hide());
  EXPECT_FALSE(box.is_dropped());
  EXPECT_TRUE(box.list.flags & control_show_refused);
  EXPECT_EQ(box.list.unclipped_window, nullptr);
  EXPECT_FALSE(box.dropdown_button.is_pressed());
  EXPECT_EQ(events(), "dropdown 1; dropdown 0");
}

// Each obstacle is removed before the next is set up, so every refusal has one cause. The final
// open must succeed, which shows that the refusals left nothing behind that blocks the list.
TEST_F(ComboDropTest, NothingOpensWhenHiddenDisabledEmptyOrUnplaceable) {
  box.enable(false);
  EXPECT_FALSE(box.dropdown_open());
  box.enable(true);
  box.hidden_set(true);
  EXPECT_FALSE(box.dropdown_open());
  box.hidden_set(false);
  ComboEvents::work_area = Rect(0, 0, -1, -1);
  EXPECT_FALSE(box.dropdown_open());
  ComboEvents::work_area = Rect(0, 0, 1023, 767);
  box.entries_clear();
  EXPECT_FALSE(box.dropdown_open());
  // The flag is set before the box is refilled; with an entry present again, only combo_busy can
  // explain the refusal that follows.
  box.combo_flags |= combo_busy;
  fill(box, {"x"});
  EXPECT_FALSE(box.dropdown_open());
  box.combo_flags &= ~combo_busy;
  EXPECT_TRUE(box.dropdown_open());
}

TEST_F(ComboDropTest, OpensAboveNearTheBottomOfTheWorkArea) {
  Rect screen;
  box.window_rect(screen);
  // Leaves 5 pixels under the box and 300 above it, so three rows can't fit below and the list has
  // to flip. The area is in screen coordinates, hence the use of window_rect.
  ComboEvents::work_area = Rect(0, screen.top - 300, 1023, screen.bottom + 5);
  ASSERT_TRUE(box.dropdown_open());
  Rect list_screen;
  box.list.window_rect(list_screen);
  EXPECT_EQ(list_screen.bottom, screen.top - 1);
  EXPECT_LT(list_screen.top, screen.top);
}

// text_set alone makes the match here; no entry is selected beforehand. Opening looks the text up,
// makes entry 1 current and also stores 1 in kept_index, the choice held from the moment of
// opening.
TEST_F(ComboDropTest, OpeningSelectsTheEntryMatchingTheText) {
  box.text_set("beta");
  ASSERT_TRUE(box.dropdown_open());
  EXPECT_EQ(box.list.current, 1);
  EXPECT_EQ(box.kept_index, 1);
}

// With combo_open_writes_entry the transfer runs the other way: entry 0 is current, the text no
// longer matches it, and opening renames the entry instead of searching for the text.
TEST_F(ComboDropTest, OpeningWritesTheTextIntoTheCurrentEntry) {
  box.select_index(0);
  box.combo_flags |= combo_open_writes_entry;
  box.text_set("changed");
  ASSERT_TRUE(box.dropdown_open());
  EXPECT_EQ(narrow(box.list.entry_text(0)), "changed");
}

// The first Down only opens the list and leaves entry 0 current; the next two move to 1 and then
// 2. Escape goes back to the choice held at opening, so both the list position and the text are
// those of entry 0 again.
TEST_F(ComboDropTest, EscapeAfterArrowKeysLeavesTheEarlierChoice) {
  box.select_index(0);
  ASSERT_TRUE(box.key_down(key_arrow_down, 0));
  ASSERT_TRUE(box.is_dropped());
  box.key_down(key_arrow_down, 0);
  box.key_down(key_arrow_down, 0);
  EXPECT_EQ(box.list.current, 2);
  box.key_down(key_escape, 0);
  EXPECT_FALSE(box.is_dropped());
  EXPECT_EQ(box.list.current, 0);
  EXPECT_EQ(narrow(box.text()), "alpha");
  EXPECT_TRUE(ComboEvents::pauses.empty());  // no pause on arrow steps
}

// Opened with nothing selected, the list has no choice to go back to, so cancelling from entry 2
// ends at -1. The second close returns false because no list is open any more.
TEST_F(ComboDropTest, CancelWithoutEarlierChoiceDeselects) {
  ASSERT_TRUE(box.dropdown_open());
  box.list.current_entry_set(2, list_change_keyboard);
  EXPECT_TRUE(box.dropdown_close());
  EXPECT_EQ(box.list.current, -1);
  EXPECT_FALSE(box.dropdown_close());
}

// From no selection, the first Down after opening reaches entry 0 and the second entry 1, "beta".
// Enter then reports in a fixed order: selection, drop-down closed, text, and last the box's
// command. A handler of the command thus finds the list closed and the new text in place.
TEST_F(ComboDropTest, EnterChoosesAfterThePauseWithEventsAndCommand) {
  box.command = 11500;
  ASSERT_TRUE(box.dropdown_open());
  box.key_down(key_arrow_down, 0);
  box.key_down(key_arrow_down, 0);
  // Drops the notices of opening and of the arrow steps, leaving just those of Enter.
  ComboEvents::log.clear();
  box.key_down(key_enter, 0);
  EXPECT_FALSE(box.is_dropped());
  EXPECT_EQ(narrow(box.text()), "beta");
  // The pause goes through the replaced sleep function, so its length is recorded and the test
  // doesn't wait.
  EXPECT_EQ(ComboEvents::pauses, std::vector<uint32_t>{combo_choose_pause_ms});
  EXPECT_EQ(events(), "selection 2; dropdown 0; text 2; command 11500");
  // The chosen text is written as an undoable edit, and one undo takes it back.
  box.undo();
  EXPECT_EQ(narrow(box.text()), "");
}

// Tries four ways of closing an open list: disabling, hiding, popup_cancel and popups_close. The
// list is opened again between them, so each one must also leave the box able to open.
TEST_F(ComboDropTest, HidingTheBoxOrDisablingItClosesTheList) {
  ASSERT_TRUE(box.dropdown_open());
  box.enable(false);
  EXPECT_FALSE(box.is_dropped());
  box.enable(true);
  ASSERT_TRUE(box.dropdown_open());
  box.hidden_set(true);
  EXPECT_FALSE(box.is_dropped());
  box.hidden_set(false);
  ASSERT_TRUE(box.dropdown_open());
  box.popup_cancel();
  EXPECT_FALSE(box.is_dropped());
  ASSERT_TRUE(box.dropdown_open());
  box.popups_close(0, 0);
  EXPECT_FALSE(box.is_dropped());
}

// A child reports to its owner by passing its own address as the argument, which is how the box
// knows that its drop-down button is meant. The same event opens a closed list and closes an open
// one.
TEST_F(ComboDropTest, ButtonTogglesTheList) {
  box.subcontrol_event(reinterpret_cast<ControlArg>(&box.dropdown_button));
  EXPECT_TRUE(box.is_dropped());
  box.subcontrol_event(reinterpret_cast<ControlArg>(&box.dropdown_button));
  EXPECT_FALSE(box.is_dropped());
  EXPECT_TRUE(box.button_pressed(&box.dropdown_button));
}

namespace {

// One join case: the text already in the box, the entry to append, the quote and trigger strings,
// and the resulting text.
struct AppendCase {
  const char* start;
  const char* entry;
  const char* quote;
  const char* trigger;
  const char* expected;
};

// A separator already at the end isn't doubled, whether complete or without its space: "a, " and
// "a," both give "a, b". With a space as the trigger, "b c" contains it and is quoted, while "bc"
// doesn't and is joined as it is.
const AppendCase append_cases[] = {
    {"a", "b", "", "", "a, b"},
    {"a, ", "b", "", "", "a, b"},
    {"a,", "b", "", "", "a, b"},
    {"", "b", "\"", "", "b"},
    {"a", "b c", "\"", "", "a, \"b c\""},
    {"a", "b c", "\"", " ", "a, \"b c\""},
    {"a", "bc", "\"", " ", "a, bc"},
};

}  // namespace

TEST_F(ComboDropTest, AppendModeJoinsWithTheSeparatorAndQuotes) {
  for (const AppendCase& c : append_cases) {
    // A new box for each row, because choosing changes the text and the entries would pile up.
    ComboboxControl b;
    b.append_mode = 1;
    b.quote.assign(c.quote);
    b.quote_trigger.assign(c.trigger);
    b.entry_add(c.entry);
    b.text_set(c.start);
    b.list.current_entry_set(0, list_change_plain);
    b.entry_choose(combo_reason_none);
    EXPECT_EQ(narrow(b.text()), c.expected) << c.start << " + " << c.entry;
  }
}

// Covers both directions: choosing "42 Answer" puts only "42" into the text, and the text "42"
// finds that entry again although the full texts differ.
TEST_F(ComboDropTest, NumericEntriesPutTheLeadingNumber) {
  ComboboxControl b;
  b.numeric_entries = 1;
  b.entry_add("42 Answer");
  b.list.current_entry_set(0, list_change_plain);
  b.entry_choose(combo_reason_none);
  EXPECT_EQ(narrow(b.text()), "42");
  b.text_set("42");
  EXPECT_EQ(b.entry_matching_text(), 0);
}

// In a check list, choosing gathers every checked entry and leaves the list open for further
// checks. The text joins the entries' texts with the separator, while in number mode the value
// joins their numbers with a bare comma: entries 0 and 2 give "10,30". Setting the value "20"
// replaces the checks rather than adding to them, and the text follows.
TEST_F(ComboDropTest, CheckListJoinsCheckedTextsAndStaysOpen) {
  box.list.checklist_set();
  ASSERT_TRUE(box.dropdown_open());
  box.list.entry_selected_set(0, true);
  box.list.entry_selected_set(2, true);
  box.entry_choose(combo_reason_list);
  EXPECT_TRUE(box.is_dropped());
  EXPECT_EQ(wide(box.text_w()), L"alpha, gamma");
  box.list_mode = combo_mode_number;
  EXPECT_EQ(value_text(box), "10,30");
  box.value_set(Var(String("20")));
  EXPECT_FALSE(box.list.is_entry_selected(0));
  EXPECT_TRUE(box.list.is_entry_selected(1));
  EXPECT_EQ(wide(box.text_w()), L"beta");
}

// Without combo_clear_offered, Delete leaves entry 1 selected. With it, the choice is cleared and
// both notices carry code 4.
TEST_F(ComboDropTest, DeleteClearsAStaticBoxWithTheFlag) {
  box.editable_set(false);
  box.select_index(1);
  box.key_down(key_delete, 0);
  EXPECT_EQ(box.list.current, 1);
  box.combo_flags |= combo_clear_offered;
  ComboEvents::log.clear();
  EXPECT_TRUE(box.key_down(key_delete, 0));
  EXPECT_EQ(box.list.current, -1);
  EXPECT_EQ(events(), "selection 4; text 4");
}

TEST_F(ComboDropTest, DownKeyRules) {
  box.combo_flags |= combo_no_down_key;
  box.key_down(key_arrow_down, 0);
  EXPECT_FALSE(box.is_dropped());
  box.combo_flags &= ~combo_no_down_key;
  // The blocking flag is gone by now, so it is Shift alone that keeps Down from opening the list.
  box.key_down(key_arrow_down, input_shift);
  EXPECT_FALSE(box.is_dropped());
  box.key_down(key_enter, 0);
  EXPECT_FALSE(box.is_dropped());  // Enter opens only inside a table
}

// One key press does two things: it opens the list and moves to the entry starting with that
// letter, "gamma" at index 2.
TEST_F(ComboDropTest, LetterOpensAStaticBoxAndJumps) {
  box.editable_set(false);
  EXPECT_TRUE(box.key_down('g', 0));
  EXPECT_TRUE(box.is_dropped());
  EXPECT_EQ(box.list.current, 2);
}

// The point 20,20 lies inside the hosted rectangle of 10,10 to 200,35. When the box is disabled
// the same press is refused and a sound is recorded instead.
TEST_F(ComboDropTest, StaticPressOpensAndDisabledPressSounds) {
  box.editable_set(false);
  EXPECT_TRUE(box.mouse_left_down(20, 20, input_left_button));
  EXPECT_TRUE(box.is_dropped());
  box.dropdown_hide();
  box.enable(false);
  ListEvents::sounds.clear();
  EXPECT_FALSE(box.mouse_left_down(20, 20, input_left_button));
  EXPECT_FALSE(box.is_dropped());
  EXPECT_FALSE(ListEvents::sounds.empty());
}

// The first step from no selection lands on entry 0 and two more reach the last entry, 2. A
// further step is still consumed (true) but changes nothing and sends no notice. A step back
// reports code 3. False comes back when the point is outside the box, when the setting ignores the
// wheel, or when there are no entries.
TEST_F(ComboDropTest, WheelSelectsFirstThenStepsAndStopsAtTheEnd) {
  box.editable_set(false);
  Point inside(box.rect.left + 5, box.rect.top + 5);
  EXPECT_TRUE(box.wheel(inside.x, inside.y, 1));
  EXPECT_EQ(box.list.current, 0);
  EXPECT_TRUE(box.wheel(inside.x, inside.y, 1));
  EXPECT_TRUE(box.wheel(inside.x, inside.y, 1));
  EXPECT_EQ(box.list.current, 2);
  ComboEvents::log.clear();
  EXPECT_TRUE(box.wheel(inside.x, inside.y, 1));
  EXPECT_EQ(box.list.current, 2);
  EXPECT_EQ(events(), "");
  EXPECT_TRUE(box.wheel(inside.x, inside.y, -1));
  EXPECT_EQ(box.list.current, 1);
  EXPECT_EQ(events(), "selection 3; text 3");
  EXPECT_FALSE(box.wheel(box.rect.right + 50, inside.y, 1));
  EditboxSettings::values[setting_combo_ignore_wheel] = 1;
  EXPECT_FALSE(box.wheel(inside.x, inside.y, 1));
  EXPECT_EQ(box.list.current, 1);
  ComboboxControl empty;
  EXPECT_FALSE(empty.wheel(0, 0, 1));
}

// Typing A completes to "Apple" with the added part selected, so the next p replaces that part and
// the completion runs again, now with "ple" selected. With the caret at 1 in "Ba", the typed a
// goes in the middle and gives "Baa"; nothing is completed, as text follows the caret.
TEST_F(ComboDropTest, AutoCompletionAtTheEndOnly) {
  box.entries_clear();
  fill(box, {"Apple", "Banana"});
  box.auto_complete = true;
  box.focus_set(true);
  box.key_down('A', 0);
  EXPECT_EQ(narrow(box.text()), "Apple");
  box.key_down('p', 0);
  EXPECT_EQ(narrow(box.text()), "Apple");
  EXPECT_EQ(narrow(box.selection_text()), "ple");
  box.text_set("Ba");
  box.deselect();
  box.caret_set(1, false);
  ASSERT_EQ(box.caret, 1);
  ASSERT_FALSE(box.has_selection());
  box.key_down('a', 0);
  EXPECT_EQ(narrow(box.text()), "Baa");
}

// With combo_width_by_entries the width follows the widest entry at the time of the call.
// Shortening entry 3, the long one just added, makes the box narrower again, so no earlier maximum
// may be kept.
TEST_F(ComboDropTest, PreferredWidthByButtonsAndCharactersOrTheWidestEntry) {
  ComboboxControl alone;
  EXPECT_EQ(alone.width_preferred_get(), 30);
  int plain = box.width_preferred_get();
  EXPECT_GT(plain, box.buttons_width());
  box.combo_flags |= combo_width_by_entries;
  int by_entries = box.width_preferred_get();
  box.entry_add("a much, much longer entry than any before it");
  EXPECT_GT(box.width_preferred_get(), by_entries);
  int longer = box.width_preferred_get();
  box.list.entry_text_set(3, String("x"));
  EXPECT_LT(box.width_preferred_get(), longer);
}

// Setting the kind is enough to make a plain Control count as a table here. Inside it the two keys
// swap roles: Down is left alone and Enter opens.
TEST_F(ComboDropTest, InsideATableEnterOpensAndDownDoesNot) {
  Control table;
  table.kind = control_kind_table;
  table.window_set(&w);
  table.subcontrol_add(&box);
  box.key_down(key_arrow_down, 0);
  EXPECT_FALSE(box.is_dropped());
  EXPECT_TRUE(box.key_down(key_enter, 0));
  EXPECT_TRUE(box.is_dropped());
  box.dropdown_hide();
  // The table is a local that dies before the fixture's box, so the box must leave it first and
  // not keep a dangling owner.
  box.owner_detach();
}

TEST_F(ComboDropTest, ReleaseOutsideShowsTheButtonUnpressed) {
  box.dropdown_button.pressed_set(true, 0);
  box.mouse_outside_button(0, 0);
  EXPECT_FALSE(box.dropdown_button.is_pressed());
}

// The list reports to the box by code: a left click chooses and closes, Escape cancels, and a
// keyboard move isn't taken (false), since moving is not yet choosing. After "gamma" is chosen,
// the next opening holds index 2, so Escape from 1 returns there.
TEST_F(ComboDropTest, ListCodesChooseAndEscapeCancels) {
  box.select_index(0);
  ASSERT_TRUE(box.dropdown_open());
  box.list.current_entry_set(2, list_change_keyboard);
  ComboEvents::log.clear();
  EXPECT_TRUE(box.subcontrol_message(reinterpret_cast<ControlArg>(&box.list), list_change_left_mouse));
  EXPECT_EQ(narrow(box.text()), "gamma");
  EXPECT_FALSE(box.is_dropped());
  ASSERT_TRUE(box.dropdown_open());
  box.list.current_entry_set(1, list_change_keyboard);
  EXPECT_TRUE(box.subcontrol_message(reinterpret_cast<ControlArg>(&box.list), list_change_escape));
  EXPECT_FALSE(box.is_dropped());
  EXPECT_EQ(box.list.current, 2);
  EXPECT_FALSE(box.subcontrol_message(reinterpret_cast<ControlArg>(&box.list), list_change_keyboard));
  // Only the click paused; cancelling closes the list at once.
  EXPECT_EQ(ComboEvents::pauses.size(), 1u);
}

// Both calls check which list is asking. A foreign list gets no notice through to the window; the
// box's own list gives the query first and the deletion after it.
TEST_F(ComboDropTest, EntryDeletionReachesTheWindowForItsOwnListOnly) {
  ListboxControl other;
  EXPECT_FALSE(box.entry_delete_notify(reinterpret_cast<ControlArg>(&other), 1));
  box.entry_deleted(reinterpret_cast<ControlArg>(&other), 1);
  EXPECT_EQ(events(), "");
  box.entry_delete_notify(reinterpret_cast<ControlArg>(&box.list), 1);
  box.entry_deleted(reinterpret_cast<ControlArg>(&box.list), 1);
  EXPECT_EQ(events(), "delete query; entry deleted");
}
