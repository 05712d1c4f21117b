// ComboboxControl: construction, the editable and static modes, entries and
// the drop-down button, selecting, clearing and the ready-made entry sets.
#include "combobox_fixture.h"
#include "qx/controls/control_factory.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/stdcontrols/table_list_editor.h"
#include "qx/window/color.h"

// Pins the state that the rest of the class builds on: the list refuses to be shown until it is
// dropped, is left out when all controls are shown, and doesn't take the focus on a click. Its
// Escape is sent on, which lets the box cancel.
TEST_F(ComboboxTest, ConstructionMakesTheButtonAndAnOffScreenList) {
  ComboboxControl box;
  EXPECT_EQ(box.kind, control_kind_combobox);
  ASSERT_GE(box.feature_buttons.count, 1);
  EXPECT_EQ(box.feature_buttons.get(0)->button, &box.dropdown_button);
  EXPECT_EQ(box.feature_buttons.get(0)->flags, feature_button_no_margins);
  EXPECT_FLOAT_EQ(box.dropdown_button.icon_width_scale, 0.9f);
  EXPECT_EQ(box.dropdown_button.glyph, 25);
  EXPECT_TRUE(box.list.flags & control_show_refused);
  EXPECT_TRUE(box.list.flags2 & control2_not_shown_with_all);
  EXPECT_TRUE(box.list.flags & control_click_keeps_focus);
  EXPECT_TRUE(box.list.list_flags & list_escape_sends);
  EXPECT_FALSE(box.list.flags & control_wants_double_clicks);
  ASSERT_EQ(box.list.menu.count(), 2);
  String t;
  box.list.menu.option_at(0)->text_get(t);
  EXPECT_EQ(narrow(t), "Select entry\tEnter");
  box.list.menu.option_at(1)->text_get(t);
  EXPECT_EQ(narrow(t), "Close list\tEscape");
  EXPECT_EQ(box.list_mode, combo_mode_text);
  EXPECT_EQ(narrow(box.separator), ", ");
  EXPECT_EQ(box.command, 11000);
  EXPECT_EQ(box.visible_rows, 10);
  // -1 means no choice is held to go back to.
  EXPECT_EQ(box.kept_index, -1);
  EXPECT_TRUE(box.is_owned_by(nullptr) == false);
  // Compared as void pointers, because the returned address must be that of the EditboxControl
  // part, whatever its place inside the object.
  EXPECT_EQ(box.as_editbox(), static_cast<void*>(static_cast<EditboxControl*>(&box)));
  EXPECT_EQ(box.variety_get(), 2);
}

// Going static sets a group of bits, changes the list mode to numbers and takes the static colours
// and the arrow cursor. Going back undoes the bits, mode and cursor, except for
// editbox_select_on_activate, which stays off.
TEST_F(ComboboxTest, EditableSwitchSetsAndClearsTheStaticBits) {
  ComboboxControl box;
  // Starts from a different element so that the change to the static background can be seen.
  box.background_element = element_highlight_background;
  box.editable_set(false);
  EXPECT_FALSE(box.options & editbox_select_on_activate);
  EXPECT_TRUE(box.options & editbox_display_only);
  EXPECT_TRUE(box.options & editbox_read_only);
  EXPECT_TRUE(box.combo_flags & combo_static);
  EXPECT_TRUE(box.options2 & editbox2_no_search);
  EXPECT_EQ(box.list_mode, combo_mode_number);
  EXPECT_EQ(box.background_element, element_combo_static_background);
  EXPECT_EQ(box.text_element, element_combo_static_text);
  // LoadCursor returns the same shared handle for a system cursor each time, so the handles can be
  // compared directly.
  EXPECT_EQ(box.cursor, LoadCursor(nullptr, IDC_ARROW));
  box.editable_set(true);
  EXPECT_FALSE(box.options & editbox_select_on_activate);  // not restored
  EXPECT_FALSE(box.options & (editbox_display_only | editbox_read_only));
  EXPECT_FALSE(box.combo_flags & combo_static);
  EXPECT_FALSE(box.options2 & editbox2_no_search);
  EXPECT_EQ(box.list_mode, combo_mode_text);
  EXPECT_EQ(box.cursor, LoadCursor(nullptr, IDC_IBEAM));
}

TEST_F(ComboboxTest, ListOnlyAndTheButtonGlyphFromTheSettings) {
  // Set before the box is built and different from the editable glyph's 25, so the check shows
  // which of the two settings was read. Making the box editable must read the other one.
  EditboxSettings::values[setting_ba_dropdown_static] = 40;
  ComboboxControl box{ComboboxControl::ListOnly{}};
  EXPECT_TRUE(box.combo_flags & combo_list_only);
  EXPECT_TRUE(box.is_static());
  EXPECT_EQ(box.list_mode, combo_mode_number);
  EXPECT_EQ(box.dropdown_button.glyph, 40);
  box.editable_set(true);
  EXPECT_EQ(box.dropdown_button.glyph, 25);
}

// Once a fixed text is set, the box is static and nothing the user does replaces the text: not
// choosing an entry, not emptying the list, not typing.
TEST_F(ComboboxTest, FixedTextSurvivesChoosingAndClearing) {
  ComboboxControl box;
  fill(box, {"one", "two"});
  EXPECT_TRUE(box.fixed_text_set("Pick"));
  EXPECT_TRUE(box.is_static());
  EXPECT_EQ(narrow(box.text()), "Pick");
  box.list.current_entry_set(1, list_change_plain);
  box.entry_choose(combo_reason_list);
  EXPECT_EQ(narrow(box.text()), "Pick");
  box.entries_clear();
  EXPECT_EQ(narrow(box.text()), "Pick");
  box.key_down('x', 0);
  EXPECT_EQ(narrow(box.text()), "Pick");
}

// The button depends on the box being visible and having entries, and the text area gives way to
// it when it appears. A list-only box is the exception and keeps its button with no entries.
TEST_F(ComboboxTest, ButtonShowsWhileVisibleWithEntries) {
  ComboWindow w;
  open(w);
  ComboboxControl box;
  host(w, box, Rect(10, 10, 200, 35));
  EXPECT_TRUE(box.dropdown_button.is_hidden());
  box.entry_add("first");
  EXPECT_FALSE(box.dropdown_button.is_hidden());
  EXPECT_EQ(box.list.current, -1);  // the first entry chooses nothing
  EXPECT_LT(box.text_rect.right, box.dropdown_button.rect.left);
  box.entries_clear();
  EXPECT_TRUE(box.dropdown_button.is_hidden());
  box.combo_flags |= combo_list_only;
  // The flag is written directly, which updates nothing by itself, so the button has to be
  // refreshed by hand.
  box.dropdown_button_update();
  EXPECT_FALSE(box.dropdown_button.is_hidden());
  // Hides the local box while its window is still open; the box is then destroyed before the
  // window.
  box.shown_set(false);
}

// The array ends at the null pointer. The entries keep the given order c, a, b and are numbered 0
// to 2 although the list is alphabetized: sorting would separate numbers from positions. The flag
// must still be set afterwards.
TEST_F(ComboboxTest, EntriesListNumbersByPosition) {
  ComboboxControl box;
  box.list.list_flags |= list_alphabetized;
  const char* texts[] = {"c", "a", "b", nullptr};
  box.entries_list_set(texts);
  ASSERT_EQ(box.list.count(), 3);
  EXPECT_EQ(narrow(box.list.entry_text(0)), "c");
  EXPECT_EQ(box.list.entry_value(0), 0);
  EXPECT_EQ(box.list.entry_value(2), 2);
  EXPECT_TRUE(box.list.list_flags & list_alphabetized);
}

// The earlier entry has to go, or the count would be one too high and every index shifted. The
// sampled entries must show the colour both as value and as swatch; the casts compare the signed
// fields as unsigned colours.
TEST_F(ComboboxTest, NamedColoursInTableOrderWithSwatches) {
  ComboboxControl box;
  box.entry_add("gone");
  box.add_named_colors();
  ASSERT_EQ(box.list.count(), named_color_count);
  for (int i = 0; i < named_color_count; i += 17) {
    EXPECT_EQ(narrow(box.list.entry_text(i)), named_color_name(i));
    EXPECT_EQ(static_cast<uint32_t>(box.list.entry_value(i)), named_color_value(i));
    EXPECT_EQ(static_cast<uint32_t>(box.list.entry_get(i)->swatch), named_color_value(i));
  }
}

// Checks how the flags shape the start of the list and which pages may appear.
TEST_F(ComboboxTest, CodePagesByFlags) {
  struct Case {
    uint32_t flags;
    // The values expected at the top of the list, in order; what follows them depends on the
    // system.
    std::vector<int> first;
    bool utf8, utf7;
  };
  const Case cases[] = {
      {0, {65001, 65000}, true, true},
      {combo_code_pages_system_default | combo_code_pages_utf16, {0, 1200, 1201, 65001, 65000}, true, true},
      {combo_code_pages_utf32 | combo_code_pages_no_utf8 | combo_code_pages_no_utf7, {12000, 12001}, false, false},
  };
  for (const Case& c : cases) {
    ComboboxControl box;
    box.add_code_pages(c.flags);
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(box.list.entry_value(static_cast<int>(i)), c.first[i]);
    // Counts the pages over the whole list, because a page placed at the top could turn up again
    // among the rest.
    int seen_1200 = 0, seen_65001 = 0, seen_65000 = 0;
    for (int i = 0; i < box.list.count(); ++i) {
      int cp = box.list.entry_value(i);
      seen_1200 += cp == 1200;
      seen_65001 += cp == 65001;
      seen_65000 += cp == 65000;
      EXPECT_FALSE(box.list.entry_text(i).is_empty());
    }
    EXPECT_LE(seen_1200, 1);
    // Exactly one when offered, and none when the flag excludes it: leaving it out of the top
    // group alone would not be enough.
    EXPECT_EQ(seen_65001, c.utf8 ? 1 : 0);
    EXPECT_EQ(seen_65000, c.utf7 ? 1 : 0);
    // More entries must follow the leading ones, so the system's own pages were added too.
    EXPECT_GT(box.list.count(), static_cast<int>(c.first.size()));
  }
  ComboboxControl selecting;
  selecting.add_code_pages(combo_code_pages_system_default | combo_code_pages_select_default);
  EXPECT_EQ(selecting.list.current, 0);
  EXPECT_EQ(narrow(selecting.text()), "System Default");
}

// With two entries, -1 and 2 are just outside the range and are refused. Selecting brings over the
// entry's text and its glyph.
TEST_F(ComboboxTest, SelectIndexTakesTextGlyphAndKeepsTextOnRequest) {
  ComboboxControl box;
  fill(box, {"alpha", "beta"});
  box.list.entry_get(1)->glyph = 12;
  EXPECT_FALSE(box.select_index(-1));
  EXPECT_FALSE(box.select_index(2));
  EXPECT_TRUE(box.select_index(1));
  EXPECT_EQ(narrow(box.text()), "beta");
  EXPECT_EQ(box.icon_glyph, 12);
  EXPECT_EQ(box.list.current, 1);
  // With both flags set, the index and the glyph still change, but the text stays "beta".
  box.combo_flags |= combo_text_kept | combo_selection_keeps_text;
  EXPECT_TRUE(box.select_index(0));
  EXPECT_EQ(narrow(box.text()), "beta");
  EXPECT_EQ(box.icon_glyph, 0);
  box.combo_flags &= ~combo_selection_keeps_text;
  // Entry 0 is already current, yet selecting it again writes its text, so select_index must not
  // return early on an unchanged index.
  EXPECT_TRUE(box.select_index(0));
  EXPECT_EQ(narrow(box.text()), "alpha");
}

// The selection notice comes before the text notice, and both carry the caller's code. Selecting
// the current entry again returns true without notices, and an index out of range returns false
// without them. choice_clear follows the same pattern: the second call has nothing left to clear
// and stays silent.
TEST_F(ComboboxTest, SelectNotifyBracketsWithEventsUnlessCurrent) {
  ComboWindow w;
  open(w);
  ComboboxControl box;
  host(w, box, Rect(10, 10, 200, 35));
  fill(box, {"alpha", "beta"});
  EXPECT_TRUE(box.select_index_notify(1, 3));
  EXPECT_EQ(events(), "selection 3; text 3");
  ComboEvents::log.clear();
  EXPECT_TRUE(box.select_index_notify(1, 3));
  EXPECT_EQ(events(), "");
  EXPECT_FALSE(box.select_index_notify(5, 3));
  EXPECT_EQ(events(), "");
  box.choice_clear(4);
  EXPECT_EQ(events(), "selection 4; text 4");
  EXPECT_EQ(box.list.current, -1);
  EXPECT_EQ(narrow(box.text()), "");
  ComboEvents::log.clear();
  box.choice_clear(4);
  EXPECT_EQ(events(), "");
  box.shown_set(false);
}

// Entries are found by number, by data string or by part of their text; "PEAR" finds "green pear",
// so that search ignores case. A number that no entry has returns false.
TEST_F(ComboboxTest, SelectingByNumberDataAndContainedText) {
  ComboboxControl box;
  box.entry_add("red apple", 5, "R");
  box.entry_add("green pear", 9, "G");
  EXPECT_TRUE(box.select_by_id(9));
  EXPECT_EQ(box.list.current, 1);
  EXPECT_TRUE(box.select_by_data("R"));
  EXPECT_EQ(box.list.current, 0);
  EXPECT_TRUE(box.select_containing("PEAR"));
  EXPECT_EQ(box.list.current, 1);
  EXPECT_FALSE(box.select_by_id(4));
  EXPECT_TRUE(box.select_text("red apple"));
  EXPECT_EQ(box.selected_value(), 5);
}

// A static box takes only texts that belong to an entry, and selects that entry. A refused text
// leaves "beta" standing. With combo_accepts_unknown, "gamma" is shown but no entry is current, so
// index and text never disagree. Clearing the text also drops the selection.
TEST_F(ComboboxTest, StaticTextSetTakesOnlyEntryTexts) {
  ComboboxControl box;
  fill(box, {"alpha", "beta"});
  box.editable_set(false);
  EXPECT_TRUE(box.text_set("beta"));
  EXPECT_EQ(box.list.current, 1);
  EXPECT_FALSE(box.text_set("gamma"));
  EXPECT_EQ(narrow(box.text()), "beta");
  box.combo_flags |= combo_accepts_unknown;
  EXPECT_TRUE(box.text_set("gamma"));
  EXPECT_EQ(narrow(box.text()), "gamma");
  EXPECT_EQ(box.list.current, -1);
  box.select_index(0);
  box.text_clear();
  EXPECT_EQ(box.list.current, -1);
}

// Inserting at 0 pushes the current entry from 1 to 2, so the same entry stays chosen. Position 9
// is past the end and gives null without adding anything. Copying replaces the target's entries:
// "old" is gone.
TEST_F(ComboboxTest, InsertMovesTheCurrentEntryAndCopyTakesEntries) {
  ComboboxControl box;
  fill(box, {"a", "b"});
  box.select_index(1);
  EXPECT_NE(box.entry_insert("x", 0, 3, "d"), nullptr);
  EXPECT_EQ(box.list.current, 2);
  EXPECT_EQ(narrow(box.list.entry_text(0)), "x");
  EXPECT_EQ(box.entry_insert("y", 9), nullptr);
  ComboboxControl other;
  other.entry_add("old");
  other.entries_copy(box);
  EXPECT_EQ(texts(other.list), "x,a,b");
}

TEST_F(ComboboxTest, ClonesAreComboBoxesAndGlyphBoxesStayGlyphBoxes) {
  // stdcontrols_install registers more than the factories needed here, so the table list editor's
  // hooks are saved first and put back right after it.
  TableListEditorHooks hooks_before = table_list_editor_hooks();
  stdcontrols_install();
  table_list_editor_hooks_set(hooks_before);
  HistoryComboboxControl history;
  history.entry_add("kept");
  Control* copy = control_clone(&history);
  ASSERT_NE(copy, nullptr);
  // typeid compares the exact class, which a dynamic_cast would not: the clone of a history box
  // must be a plain ComboboxControl that still has its entry.
  EXPECT_EQ(typeid(*copy), typeid(ComboboxControl));
  EXPECT_EQ(static_cast<ComboboxControl*>(copy)->list.count(), 1);
  EXPECT_EQ(copy->as_editbox(), static_cast<void*>(static_cast<EditboxControl*>(static_cast<ComboboxControl*>(copy))));
  // control_clone hands the copy to the caller, who deletes it.
  delete copy;
  GlyphComboboxControl glyphs;
  glyphs.select_glyph(7);
  Control* glyph_copy = control_clone(&glyphs);
  ASSERT_NE(glyph_copy, nullptr);
  EXPECT_EQ(typeid(*glyph_copy), typeid(GlyphComboboxControl));
  EXPECT_EQ(glyph_copy->kind, control_kind_glyph_combobox);
  // The count must not double: a glyph box fills itself on construction, and cloning must not add
  // the source's entries on top.
  EXPECT_EQ(static_cast<GlyphComboboxControl*>(glyph_copy)->list.count(), combo_glyph_count);
  EXPECT_EQ(static_cast<EditboxControl*>(static_cast<ComboboxControl*>(glyph_copy))->variety_get(), 2);
  delete glyph_copy;
  Control* made = control_create(control_kind_combobox);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(typeid(*made), typeid(ComboboxControl));
  delete made;
}

// Which pages and fonts exist depends on the machine, so only general rules are checked: the pages
// are not empty and each has a text. add_fonts clears the earlier entries and leaves the
// alphabetized flag set.
TEST_F(ComboboxTest, CommonCodePagesAndFontsFillTheList) {
  ComboboxControl pages;
  pages.add_common_code_pages();
  EXPECT_GT(pages.list.count(), 0);
  for (int i = 0; i < pages.list.count(); ++i) EXPECT_FALSE(pages.list.entry_text(i).is_empty());
  ComboboxControl fonts;
  fonts.entry_add("gone");
  fonts.list.list_flags |= list_alphabetized;
  fonts.add_fonts(0);
  EXPECT_EQ(fonts.list.find_text("gone"), -1);
  EXPECT_TRUE(fonts.list.list_flags & list_alphabetized);
}
