/*
 * Checks the menu model without showing a menu: building options, checks and radio groups,
 * numbering, text measuring, lookup, copying and sorting. A Menu holds a list of MenuOption
 * entries, and an option may carry a submenu, so searches, enabling and copying work through a
 * tree. Command numbers link the parts, since options are found, enabled and renumbered by them,
 * while checks can be tied to a variable owned by the caller. Most measuring tests replace the
 * text width function first, so that widths follow from character counts and not from installed
 * fonts.
 */
#include "qx/window/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "qx/core/charset_names.h"
#include "qx/window/canvas.h"
#include "qx/window/menu_standard.h"

namespace {

// Both helpers build the string from the stored length, so a wrong length shows up in a comparison
// as well as wrong characters.
std::wstring wide(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }
std::string narrow(const String& s) { return std::string(s.c_str(), s.length); }

// Five options with the consecutive commands 100 to 104, each carrying the numbered flag that lets
// a removal renumber them.
Menu numbered_menu() {
  Menu m;
  for (int c = 100; c <= 104; ++c)
    m.item_add(("Item " + std::to_string(c)).c_str(), c, nullptr, menu_option_numbered);
  return m;
}

// A width of 10 per unit in the item font, 7 in the accelerator font.
HFONT const item_font = reinterpret_cast<HFONT>(1);
// These handles are only compared, never passed to GDI, so they work only while fake_width is
// installed.
HFONT const accel_font = reinterpret_cast<HFONT>(2);
int fake_width(Canvas&, HFONT font, const wchar_t*, int count) {
  return count * (font == accel_font ? 7 : 10);
}

// The member initializer installs the fake and keeps the previous function, and the destructor
// puts that one back. Create it before the first measure call of a test.
struct FakeWidths {
  MenuTextWidthFunction saved = menu_text_width_function_set(fake_width);
  ~FakeWidths() { menu_text_width_function_set(saved); }
};

}  // namespace

TEST(Menu, NewMenuHasItsDefaults) {
  Menu m;
  EXPECT_EQ(m.tag, 0xE752CA49u);
  EXPECT_EQ(m.parent_command, 0);
  EXPECT_EQ(m.layout_value, 80u);
  EXPECT_EQ(m.bound_radio, nullptr);
  EXPECT_EQ(m.owner_control, nullptr);
  EXPECT_DOUBLE_EQ(m.scale, 1.0);
  EXPECT_EQ(m.mnemonic, 0);
  EXPECT_EQ(m.count(), 0);
  EXPECT_TRUE(m.is_blank());
}

TEST(Menu, TagIsClearedOnDestruction) {
  // The menu is built in a local buffer so that its destructor can be run by hand while the memory
  // stays allocated.
  alignas(Menu) unsigned char storage[sizeof(Menu)];
  Menu* m = new (storage) Menu;
  m->item_add("x", 1);
  EXPECT_EQ(m->tag, 0xE752CA49u);
  m->~Menu();
  EXPECT_EQ(reinterpret_cast<Menu*>(storage)->tag, 0u);
}

TEST(Menu, SeparatorAddTwiceAddsOne) {
  Menu m;
  m.item_add("A", 1);
  MenuOption* s1 = m.separator_add();
  // A separator directly after another is not added; the call returns the existing one, so the
  // caller always has an option to work with.
  MenuOption* s2 = m.separator_add();
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(m.count(), 2);
  EXPECT_TRUE(m.is_separator(1));
  EXPECT_FALSE(m.is_separator(0));
  EXPECT_TRUE(m.is_separator(2));   // outside the list
  EXPECT_TRUE(m.is_separator(-1));
  EXPECT_EQ(m.last_separator_index(), 1);
}

TEST(Menu, RemovingANumberedOptionRenumbersTheFollowingOnes) {
  Menu m = numbered_menu();
  // Removing 102 moves the later numbers down by one: 103 becomes 102 and 104 becomes 103, which
  // keeps the run without a gap.
  ASSERT_TRUE(m.option_remove(2));
  ASSERT_EQ(m.count(), 4);
  int expected[] = {100, 101, 102, 103};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m.option_at(i)->command, expected[i]);
  // Four options are left, so index 4 is just past the end.
  EXPECT_FALSE(m.option_remove(4));
  EXPECT_FALSE(m.option_remove(-1));
}

TEST(Menu, RenumberingStopsAtASeparatorAndNeedsTheFlag) {
  Menu m;
  m.item_add("a", 10, nullptr, menu_option_numbered);
  m.item_add("b", 11, nullptr, menu_option_numbered);
  m.separator_add();
  m.item_add("c", 12);
  // "b" takes over 10, but "c" keeps 12 because the separator ends the run.
  ASSERT_TRUE(m.option_remove(0));
  EXPECT_EQ(m.option_at(0)->command, 10);
  EXPECT_EQ(m.option_at(2)->command, 12);
  ASSERT_TRUE(m.option_remove_by_command(12));
  // What remains is "b" and the separator.
  EXPECT_EQ(m.count(), 2);
  Menu plain;
  plain.item_add("a", 10);
  plain.item_add("b", 11);
  // Without the flag "b" keeps its own number 11.
  plain.option_remove(0);
  EXPECT_EQ(plain.option_at(0)->command, 11);
}

TEST(Menu, TitleMnemonics) {
  // A doubled ampersand is a literal one and never marks a letter, so "&&&X" is a literal followed
  // by a marker on X. A marker with nothing after it gives 0. The letter is stored in lower case,
  // while the title keeps its markers.
  struct Case {
    const char* title;
    char mnemonic;
  } cases[] = {{"Save && &Close", 'c'}, {"A&&B", 0}, {"&File", 'f'}, {"Edit", 0},
               {"Trailing&", 0},        {"&&&X", 'x'}, {"a&1", '1'}};
  for (const Case& c : cases) {
    Menu m;
    m.title_set(c.title);
    EXPECT_EQ(m.mnemonic, c.mnemonic) << c.title;
    EXPECT_EQ(narrow(m.title), c.title);
  }
  Menu m;
  // The address merely has to be recognisable; the test compares the pointer and does not use it
  // as a control.
  m.title_set("&View", reinterpret_cast<Control*>(&m));
  EXPECT_EQ(m.owner_control, reinterpret_cast<Control*>(&m));
}

TEST(Menu, MeasureSplitsTextMnemonicAndAccelerator) {
  FakeWidths fake;
  Canvas canvas;
  Menu m;
  // The indexes count characters of the display text, with the marker and the tab included: C0 u1
  // &2 t3, the tab at 4, and the accelerator from 5.
  MenuOption* o = m.item_add("Cu&t\tCtrl+X", 1);
  int total = o->measure(canvas, item_font, accel_font);
  EXPECT_EQ(o->width_before, 20);  // "Cu"
  EXPECT_EQ(o->mnemonic_char, 't');
  EXPECT_EQ(o->mnemonic_index, 3);
  EXPECT_EQ(o->width_mnemonic, 10);
  EXPECT_EQ(o->width_after, 0);
  EXPECT_EQ(o->accel_start, 5);
  EXPECT_EQ(o->width_accel, 6 * 7);  // "Ctrl+X"
  // The total is 20 + 10 + 0: the accelerator's 42 is kept apart in width_accel and not added.
  EXPECT_EQ(total, 30);
  EXPECT_EQ(wide(o->display_text_w), L"Cu&t\tCtrl+X");
  EXPECT_EQ(narrow(o->display_text), "Cu&t\tCtrl+X");
}

TEST(Menu, MeasureCases) {
  FakeWidths fake;
  Canvas canvas;
  // Expected results per text, at 10 px a character and 7 in the accelerator font. In "Save &&
  // &Close" the pair shrinks to one character, so "Save & " is 70 wide and C sits at index 8. A
  // pair after the mnemonic stays doubled: "&&w" counts 30. Trailing blanks and tabs are cut, so
  // no empty accelerator appears. The accelerator flag puts the label in the narrow font too,
  // making "Big" 21. A marker at the end or before a non-ASCII letter still gets an index, but no
  // mnemonic_char.
  struct Case {
    const wchar_t* text;
    uint32_t flags;
    const wchar_t* display;
    int before, mnemonic, after, accel_start, accel, index;
    // Unlike Menu::mnemonic, this keeps the letter as written, so "&Close" gives 'C'.
    char mnemonic_char;
  } cases[] = {
      {L"Plain", 0, L"Plain", 50, 0, 0, 0, 0, -1, 0},
      {L"Trailing  \t ", 0, L"Trailing", 80, 0, 0, 0, 0, -1, 0},
      {L"Save && &Close", 0, L"Save & &Close", 70, 10, 40, 0, 0, 8, 'C'},
      {L"A&&B", 0, L"A&B", 30, 0, 0, 0, 0, -1, 0},
      {L"&Open\tCtrl+O", 0, L"&Open\tCtrl+O", 0, 10, 30, 6, 42, 1, 'O'},
      {L"x&&y&z&&w", 0, L"x&y&z&&w", 30, 10, 30, 0, 0, 4, 'z'},
      {L"Big\tF1", menu_option_accel_font, L"Big\tF1", 21, 0, 0, 4, 14, -1, 0},
      {L"End&", 0, L"End&", 30, 0, 0, 0, 0, 4, 0},
      {L"a&\x00e9z", 0, L"a&\x00e9z", 10, 10, 10, 0, 0, 2, 0},
  };
  for (const Case& c : cases) {
    Menu m;
    MenuOption* o = m.item_add_w(c.text, 1, nullptr, c.flags);
    int total = o->measure(canvas, item_font, accel_font);
    EXPECT_EQ(wide(o->display_text_w), c.display) << c.text;
    EXPECT_EQ(o->width_before, c.before) << c.text;
    EXPECT_EQ(o->width_mnemonic, c.mnemonic) << c.text;
    EXPECT_EQ(o->width_after, c.after) << c.text;
    EXPECT_EQ(o->accel_start, c.accel_start) << c.text;
    EXPECT_EQ(o->width_accel, c.accel) << c.text;
    EXPECT_EQ(o->mnemonic_index, c.index) << c.text;
    EXPECT_EQ(o->mnemonic_char, c.mnemonic_char) << c.text;
    EXPECT_EQ(total, c.before + c.mnemonic + c.after) << c.text;
  }
}

TEST(Menu, MeasureOnAMemoryCanvasUsesTheSelectedFonts) {
  Canvas canvas;
  ASSERT_TRUE(canvas.memory_dc_create(nullptr));
  // Two clearly different heights, 10 and 30 px, so that using the wrong font for a part changes
  // its width. A negative height asks for the character height without internal leading.
  HFONT small = CreateFontW(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  HFONT large = CreateFontW(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  Menu m;
  MenuOption* o = m.item_add("Cu&t\tCtrl+X", 1);
  int total = o->measure(canvas, small, large);
  HDC dc = canvas.hdc_get();
  HGDIOBJ old = SelectObject(dc, small);
  // Measures the same pieces directly through GDI, each with the font that measure should have
  // used for it.
  SIZE cu{}, t{};
  GetTextExtentPoint32W(dc, L"Cu", 2, &cu);
  GetTextExtentPoint32W(dc, L"t", 1, &t);
  SelectObject(dc, large);
  SIZE ctrl{};
  GetTextExtentPoint32W(dc, L"Ctrl+X", 6, &ctrl);
  // The fonts must not be selected in a device context when they are deleted, so the previous one
  // goes back first.
  SelectObject(dc, old);
  // Guards against both sides being 0, which would make the comparisons below pass without any
  // measuring.
  EXPECT_GT(cu.cx, 0);
  EXPECT_EQ(o->width_before, cu.cx);
  EXPECT_EQ(o->width_mnemonic, t.cx);
  EXPECT_EQ(o->width_accel, ctrl.cx);
  EXPECT_EQ(total, cu.cx + t.cx);
  EXPECT_GT(o->width_accel, o->width_before);
  canvas.dc_release();
  DeleteObject(small);
  DeleteObject(large);
}

TEST(Menu, RadioCheckWithAnUnknownValueUnchecksTheGroup) {
  int32_t variable = 2;
  Menu m;
  // radio_check writes the chosen value to this variable when it finds the option.
  m.bound_radio = &variable;
  m.radio_item_add("One", 1, 0);
  m.radio_item_add("Two", 2, 0, menu_option_checked);
  m.radio_item_add("Other group", 2, 1, menu_option_checked);
  // Value 7 does not exist in group 0. The group loses its check, but the bound variable keeps 2
  // and group 1 is not touched, although it too has an option with value 2.
  EXPECT_FALSE(m.radio_check(7, 0));
  EXPECT_FALSE(m.option_at(0)->is_checked());
  EXPECT_FALSE(m.option_at(1)->is_checked());
  EXPECT_TRUE(m.option_at(2)->is_checked());
  EXPECT_EQ(variable, 2);
  EXPECT_TRUE(m.radio_check(1, 0));
  EXPECT_TRUE(m.option_at(0)->is_checked());
  EXPECT_EQ(variable, 1);
}

TEST(Menu, RadioCheckRecursesIntoSubmenus) {
  Menu m;
  Menu* sub = m.submenu_add("Sub", nullptr, 50);
  sub->radio_item_add("a", 1, 3);
  sub->radio_item_add("b", 2, 3);
  // The options sit one level down, so without the recursion flag nothing is found.
  EXPECT_FALSE(m.radio_check(2, 3, false));
  EXPECT_TRUE(m.radio_check(2, 3, true));
  EXPECT_TRUE(sub->option_at(1)->is_checked());
}

TEST(Menu, RadioItemCommandOnlyWithTheFlag) {
  Menu m;
  // Without the flag the number 15 is only the radio value and the option sends no command. With
  // the flag, as for "b", the same number is also its command.
  MenuOption* a = m.radio_item_add("a", 15, 0);
  MenuOption* b = m.radio_item_add("b", 16, 0, menu_option_radio_command);
  EXPECT_EQ(a->command, 0);
  EXPECT_EQ(a->command_kind, menu_command_none);
  EXPECT_EQ(b->command, 16);
  EXPECT_EQ(b->command_kind, menu_command_number);
  EXPECT_EQ(a->radio_value, 15);
  EXPECT_TRUE(m.gutter_needed());
}

TEST(Menu, RadioSubmenuFollowsItsVariable) {
  int32_t choice = 20;
  Menu m;
  // The list ends at the entry with a null text, so two options are made.
  MenuRadioEntry entries[] = {{"Ten", 10}, {"Twenty", 20}, {nullptr, 0}};
  Menu* sub = m.radio_submenu_add("Size", &choice, 77, nullptr, entries);
  ASSERT_EQ(sub->count(), 2);
  EXPECT_EQ(sub->parent_command, 77);
  EXPECT_EQ(sub->bound_radio, &choice);
  // The options share the submenu's command 77; which one was chosen is read from the variable.
  EXPECT_EQ(sub->option_at(0)->command, 77);
  EXPECT_FALSE(sub->option_at(0)->is_checked());
  // The check follows the value the variable had when the submenu was built: 20 matches "Twenty".
  EXPECT_TRUE(sub->option_at(1)->is_checked());
  EXPECT_TRUE(sub->radio_check(10, 0));
  EXPECT_EQ(choice, 10);
  int32_t other = 3;
  // The same as a variable argument list: pairs of text and value, ended by a null text.
  Menu* v = m.radio_submenu_add_v("V", &other, 78, nullptr, "x", 3, "y", 4, nullptr);
  ASSERT_EQ(v->count(), 2);
  EXPECT_TRUE(v->option_at(0)->is_checked());
  EXPECT_EQ(v->option_at(1)->radio_value, 4);
}

TEST(Menu, BoundAndInvertedChecks) {
  bool flag = false;
  Menu m;
  MenuOption* o = m.check_item_add("Bound", 5, &flag);
  // Bound to the same variable but shown the other way round: checked while flag is false.
  MenuOption* inv = m.check_item_add("Inverted", 6, &flag, menu_option_inverted);
  MenuOption* plain = m.item_add("Plain", 7);
  EXPECT_FALSE(o->is_checked());
  EXPECT_TRUE(inv->is_checked());
  // Writing through one option changes the variable, and the inverted option follows without a
  // call of its own.
  EXPECT_TRUE(m.check_command(5, true));
  EXPECT_TRUE(flag);
  EXPECT_FALSE(inv->is_checked());
  // Checking the inverted option stores false, the opposite of what it shows.
  inv->check_set(true);
  EXPECT_FALSE(flag);
  EXPECT_TRUE(m.check_command(7, true));
  // An option without a bound variable keeps its check in its own flags.
  EXPECT_TRUE(plain->flags & menu_option_checked);
  EXPECT_FALSE(m.check_command(99, true));
  // No variable is given, yet the option still counts as a bound check and keeps the state it is
  // set to.
  MenuOption* unbound = m.check_item_add("No variable", 8);
  EXPECT_TRUE(unbound->flags & menu_option_bound_check);
  unbound->check_set(true);
  EXPECT_TRUE(unbound->is_checked());
}

TEST(Menu, TextFormsAreBothKept) {
  Menu m;
  MenuOption* o = m.item_add_w(L"caf\x00e9 \x4e2d", 1);
  EXPECT_TRUE(o->flags & menu_option_wide_text);
  EXPECT_EQ(wide(o->text_w), L"caf\x00e9 \x4e2d");
  // The narrow copy can lose characters: \x00e9 fits into the one byte E9, but \x4e2d has no
  // counterpart and becomes a question mark. The wide text is the complete one.
  EXPECT_EQ(narrow(o->text), "caf\xe9 ?");
  MenuOption* a = m.item_add("plain", 2);
  EXPECT_EQ(wide(a->text_w), L"plain");
  String out;
  MenuOption empty;
  // An option that never got a text gives an empty string and not a null pointer.
  empty.text_get_w(out);
  EXPECT_EQ(out.length, 0);
  EXPECT_STREQ(out.c_str_w(), L"");
  a->text_get(out);
  EXPECT_EQ(narrow(out), "plain");
}

TEST(Menu, KeystrokeOption) {
  Menu m;
  // The pair is split over two fields: the first value goes to command and the second, 4, to
  // keystroke.
  MenuOption* o = m.item_add_key("Move selection up\tAlt+Up", {0x10000000 + VK_UP, 4});
  EXPECT_EQ(o->command_kind, menu_command_keystroke);
  EXPECT_EQ(o->command, 0x10000000 + VK_UP);
  EXPECT_EQ(o->keystroke, 4u);
}

TEST(Menu, LookupIsDepthFirst) {
  Menu m;
  m.item_add("a", 1);
  Menu* sub = m.submenu_add("sub", nullptr, 2);
  sub->item_add("deep", 3);
  Menu* deeper = sub->submenu_add("deeper", nullptr, 4);
  deeper->item_add("deepest", 5);
  m.item_add("after", 3);
  Menu* holder = nullptr;
  int index = -1;
  // Command 3 occurs twice. The search enters "sub" before it goes on to "after", so "deep" wins,
  // and holder and index tell where it was found.
  MenuOption* found = MenuOption::find_by_command(&m, 3, &holder, &index);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(holder, sub);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(narrow(found->text), "deep");
  // command_index looks at the menu's own options only: 3 is "after" at index 2, and 5, which lies
  // deeper, is not found. An option with a submenu answers to the submenu's command, as 2 does.
  EXPECT_EQ(m.command_index(3), 2);
  EXPECT_EQ(m.command_index(5), -1);
  EXPECT_EQ(m.command_index(2), 1);
  found = MenuOption::find_submenu_by_parent(&m, 4, &holder, &index);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->submenu, deeper);
  EXPECT_EQ(holder, sub);
  EXPECT_EQ(index, 1);
  // The holder and index arguments may be left out.
  EXPECT_EQ(MenuOption::find_by_command(&m, 99), nullptr);
  EXPECT_EQ(m.option_at(3), nullptr);
  EXPECT_EQ(m.option_at(-1), nullptr);

  // Disabling reaches command 5 two levels down; an unknown command returns false.
  EXPECT_TRUE(MenuOption::enable_set(&m, 5, false));
  EXPECT_TRUE(m.is_separator(0) == false);
  EXPECT_TRUE(deeper->is_inactive(0));
  EXPECT_TRUE(MenuOption::enable_set(&m, 5, true));
  EXPECT_FALSE(deeper->is_inactive(0));
  EXPECT_FALSE(MenuOption::enable_set(&m, 42, true));
  Deque<Menu> bar;
  menu_bar_menu_add(bar, "&File", nullptr)->item_add("x", 9);
  menu_bar_menu_add(bar, "&Edit", nullptr)->item_add("y", 10);
  // For a bar the search covers the options of its menus, so command 10 is found in the second
  // one.
  EXPECT_TRUE(MenuOption::enable_set(bar, 10, false));
  EXPECT_TRUE(bar.at(1)->is_inactive(0));
  EXPECT_FALSE(MenuOption::enable_set(bar, 11, false));
}

TEST(Menu, MenuBarMenusAreInsertedAtTheEndOrAnIndex) {
  Deque<Menu> bar;
  menu_bar_menu_add(bar, "&File", nullptr);
  // Giving menu_index_end has the same effect as leaving the index out.
  menu_bar_menu_add(bar, "&Help", nullptr, menu_index_end);
  // Index 1 inserts before "Help", which moves to 2.
  Menu* edit = menu_bar_menu_add(bar, "&Edit", nullptr, 33, 1);
  ASSERT_EQ(bar.count, 3);
  EXPECT_EQ(bar.at(1), edit);
  EXPECT_EQ(edit->parent_command, 33);
  EXPECT_EQ(edit->mnemonic, 'e');
  EXPECT_EQ(bar.at(2)->mnemonic, 'h');
}

TEST(Menu, CopiesAreDeep) {
  Menu m;
  m.title_set("&Top");
  m.extra = 9;
  m.placement = Rect(1, 2, 3, 4);
  Menu* sub = m.submenu_add("sub", nullptr, 2);
  sub->item_add("deep", 3);
  MenuOption* o = m.item_add("x", 4);
  o->note.assign("note");
  o->note_value = 12;
  Menu copy(m);
  EXPECT_EQ(copy.count(), 2);
  EXPECT_EQ(copy.mnemonic, 't');
  EXPECT_EQ(copy.extra, 9u);
  EXPECT_EQ(copy.placement, Rect(1, 2, 3, 4));
  ASSERT_NE(copy.option_at(0)->submenu, nullptr);
  // The copy has a submenu of its own with equal contents, so changing or destroying one menu
  // leaves the other's submenu alone.
  EXPECT_NE(copy.option_at(0)->submenu, sub);
  EXPECT_EQ(copy.option_at(0)->submenu->parent_command, 2);
  EXPECT_EQ(copy.option_at(0)->submenu->count(), 1);
  EXPECT_EQ(narrow(copy.option_at(1)->note), "note");
  EXPECT_EQ(copy.option_at(1)->note_value, 12);
  Menu assigned;
  assigned = m;
  EXPECT_EQ(assigned.count(), 2);
  // Adding a copy of a single option duplicates its submenu in the same way.
  MenuOption* added = assigned.option_add_copy(*m.option_at(0));
  EXPECT_NE(added->submenu, sub);
  EXPECT_EQ(added->submenu->count(), 1);
}

TEST(Menu, GutterAndBlank) {
  Menu m;
  m.separator_add();
  // A menu holding nothing but separators still counts as blank.
  EXPECT_TRUE(m.is_blank());
  m.item_add("a", 1);
  EXPECT_FALSE(m.is_blank());
  EXPECT_FALSE(m.gutter_needed());
  // The gutter is not needed for plain text items; a colour, or a value as in the next menu, calls
  // for it.
  m.item_add("c", 2)->color = 0xFFFFFF;
  EXPECT_TRUE(m.gutter_needed());
  Menu v;
  v.item_add_value("v", 1, 3);
  EXPECT_TRUE(v.gutter_needed());
}

TEST(Menu, SortsByTextCaseSensitiveAndByRange) {
  Menu m;
  for (const char* t : {"b", "a", "B", "c"}) m.item_add(t, 1);
  // The order is case sensitive, so "B" comes before "a". The descending sort is the exact
  // reverse.
  m.options_sort();
  std::string order;
  for (const MenuOption& o : m.options) order += narrow(o.text);
  EXPECT_EQ(order, "Babc");
  m.options_sort(true);
  order.clear();
  for (const MenuOption& o : m.options) order += narrow(o.text);
  EXPECT_EQ(order, "cbaB");
  Menu g;
  for (const char* t : {"z", "y"}) g.item_add(t, 1);
  g.separator_add();
  for (const char* t : {"q", "p"}) g.item_add(t, 1);
  // Only the options after the last separator are sorted: "qp" becomes "pq" while "zy" stays as it
  // was.
  g.options_sort_last_group();
  order.clear();
  for (const MenuOption& o : g.options) order += o.is_separator() ? "|" : narrow(o.text);
  EXPECT_EQ(order, "zy|pq");
  // Both ends of the range are included, so 0 and 1 swap "z" and "y".
  g.options_sort_range(0, 1);
  order.clear();
  for (const MenuOption& o : g.options) order += o.is_separator() ? "|" : narrow(o.text);
  EXPECT_EQ(order, "yz|pq");
}

TEST(Menu, RadioOptionsSortKeepsTheTrackedOptionAndRenumbersOnRequest) {
  Menu m;
  m.item_add("outside", 5);
  m.item_add("delta", 200);
  m.item_add("Charlie", 201);
  m.item_add("alpha", 202);
  m.item_add("Bravo", 203);
  int tracked = 3;  // "alpha"
  // The command bounds may come in either order. This sort ignores letter case, and options
  // outside 200 to 203 keep their place.
  m.radio_options_sort(203, 200, &tracked, false);
  std::string order;
  for (const MenuOption& o : m.options) order += narrow(o.text) + " ";
  EXPECT_EQ(order, "outside alpha Bravo Charlie delta ");
  // The tracked index follows its option: "alpha" moved from 3 to 1. Without renumbering the
  // commands travel with their texts, so "alpha" still has 202.
  EXPECT_EQ(tracked, 1);
  EXPECT_EQ(m.option_at(1)->command, 202);
  EXPECT_EQ(m.option_at(4)->command, 200);
  m.radio_options_sort(200, 203, &tracked, true);
  // With renumbering the commands run upwards by position instead: index 1 gets 200 and index 4
  // gets 203.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(m.option_at(i)->command, 199 + i);
  EXPECT_EQ(m.option_at(0)->command, 5);
  EXPECT_EQ(tracked, 1);
}

TEST(Menu, StandardItems) {
  struct Case {
    MenuOption* (*add)(Menu&);
    const char* text;
    int command;
  } cases[] = {
      {menu_item_about_add, "&About", 11378},
      {menu_item_contact_add, "Contact us", 11348},
      {menu_item_exit_add, "E&xit\tCtrl+F4", 11140},
      {menu_item_help_add, "&Help\tF1", 11377},
      {menu_item_history_add, "View revision history", 11276},
      {menu_item_print_add, "&Print", 11467},
      {menu_item_update_check_add, "&Check for update", 11123},
  };
  Menu m;
  // The adders append to the same menu one after another, and each returns its new option, which
  // is the one checked.
  for (const Case& c : cases) {
    MenuOption* o = c.add(m);
    EXPECT_EQ(narrow(o->text), c.text);
    EXPECT_EQ(o->command, c.command);
    EXPECT_EQ(o->command_kind, menu_command_number);
  }
  MenuOption* w = menu_item_website_add(m);
  EXPECT_EQ(w->command, 11349);
  // Only the end of the text is fixed here; what comes before " website" is left open.
  EXPECT_TRUE(narrow(w->text).ends_with(" website"));
}

TEST(Menu, CharsetSubmenu) {
  Menu m;
  // With the value 1 the checked entry must be "(System Default)", and no other.
  Menu* sub = menu_charset_submenu_add(m, 1);
  EXPECT_EQ(narrow(m.option_at(0)->text), "Character set");
  EXPECT_EQ(m.option_at(0)->command, 15000);
  EXPECT_EQ(sub->parent_command, 15000);
  int offered = 0;
  for (int i = 0; i < CODEPAGE_CHOICE_COUNT; ++i)
    if (codepage_choice_entry(i)->flags & CHARSET_CHOICE_OFFERED) ++offered;
  ASSERT_EQ(sub->count(), offered);
  int checked = 0, system_default = 0;
  bool seen[CODEPAGE_CHOICE_COUNT] = {};
  for (int i = 0; i < sub->count(); ++i) {
    const MenuOption* o = sub->option_at(i);
    EXPECT_TRUE(o->flags & menu_option_radio_command);
    EXPECT_EQ(o->command, o->radio_value);
    // The distance from 15001, the first command. It has to lie below the number of offered
    // entries and occur once; together with the equal counts this means that the commands fill
    // their range without a gap.
    int k = o->command - 15001;
    ASSERT_GE(k, 0);
    ASSERT_LT(k, offered);
    EXPECT_FALSE(seen[k]);
    seen[k] = true;
    if (o->is_checked()) {
      ++checked;
      EXPECT_EQ(narrow(o->text), "(System Default)");
    }
    if (narrow(o->text) == "(System Default)") ++system_default;
    // The menu is sorted by text without regard to case, so neighbours must not decrease and the
    // commands need not rise from line to line.
    if (i > 0) { EXPECT_LE(sub->option_at(i - 1)->text_w.compare_w_nocase(o->text_w), 0); }
  }
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(system_default, 1);
  // The command follows table order: the first offered entry is 15001.
  Menu other;
  Menu* named = menu_charset_submenu_add(other, -5, "Encoding");
  EXPECT_EQ(narrow(other.option_at(0)->text), "Encoding");
  // -5 matches no entry, so nothing is checked.
  for (const MenuOption& o : named->options) EXPECT_FALSE(o.is_checked());
}
