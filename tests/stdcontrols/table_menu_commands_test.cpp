// TableControl menus and commands: the "Table options" and column options
// menus as built (items, order, commands, check states), and the sort,
// dual-sort, option and keyboard commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/stdcontrols/table_control.h"
#include "qx/window/menu.h"

namespace {

// Takes the length from the String instead of looking for a terminator. Null data is replaced by
// "", since a std::string must not be built from a null pointer.
std::string text_of(const String& s) { return std::string(s.data ? s.data : "", s.length); }

struct Item {
  std::string text;
  int command;
  bool checked;
};

// Copies one level of the menu in order, with the check states as they are at the time of the
// call. Submenus are not entered; submenu_titled fetches those.
std::vector<Item> items_of(const Menu& menu) {
  std::vector<Item> out;
  for (int i = 0; i < menu.count(); ++i) {
    MenuOption* o = menu.option_at(i);
    out.push_back({text_of(o->text), o->command, o->is_checked()});
  }
  return out;
}

// An entry must have a submenu as well as the title, so a plain item with the same text is passed
// over. Returns null when nothing matches.
Menu* submenu_titled(const Menu& menu, const char* title) {
  for (int i = 0; i < menu.count(); ++i) {
    MenuOption* o = menu.option_at(i);
    if (o->submenu && text_of(o->text) == title) return o->submenu;
  }
  return nullptr;
}

// Column a starts unsorted as d, b, a, c and column c repeats its values, so a sort by a moves
// rows and a sort by c leaves ties.
void table_make(TableControl& t) {
  for (const char* c : {"a", "b", "c"}) t.column_add(c, 0, 1.0);
  t.add_rows(4, 0);
  const char* texts[4][3] = {{"d", "2", "x"}, {"b", "4", "y"}, {"a", "1", "x"}, {"c", "3", "y"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) t.cell_text_set(r, c, texts[r][c]);
}

TEST(TableMenus, OptionsMenu) {
  TableControl t;
  table_make(t);
  t.table_flags |= TABLE_HIDE_COLUMNS_MENU | TABLE_DUAL_SORT_OPTION;
  // Two ways of being hidden are compared: column 1 is hidden by the program, column 2 through the
  // field that the menu itself toggles.
  t.column(1)->flags |= COLUMN_PROGRAM_HIDDEN;
  t.column(2)->hidden = 1;
  t.alt_rows_mode = 2;
  t.row_divider_mode = 0;
  Menu menu;
  t.options_menu_add(menu);
  std::vector<Item> top = items_of(menu);
  ASSERT_EQ(top.size(), 5u);
  EXPECT_EQ(top[0].text, "Hide columns");
  EXPECT_EQ(top[1].text, "Alternating rows");
  EXPECT_EQ(top[2].text, "Row dividers");
  EXPECT_EQ(top[3].text, "Tab through cells");
  EXPECT_EQ(top[3].command, 11000);
  EXPECT_FALSE(top[3].checked);
  EXPECT_EQ(top[4].text, "Dual column sorting");
  EXPECT_EQ(top[4].command, 11462);

  std::vector<Item> hide = items_of(*submenu_titled(menu, "Hide columns"));
  ASSERT_EQ(hide.size(), 2u);  // the program-hidden column is left out
  EXPECT_EQ(hide[0].text, "a");
  EXPECT_FALSE(hide[0].checked);
  EXPECT_EQ(hide[1].text, "c");
  EXPECT_TRUE(hide[1].checked);
  EXPECT_EQ(hide[1].command, 11159);
  // The items share one command, so user_value carries the column. It is the table's index 2, not
  // the position 1 in the submenu, because column 1 was skipped.
  EXPECT_EQ(submenu_titled(menu, "Hide columns")->option_at(1)->user_value, 2);

  std::vector<Item> alt = items_of(*submenu_titled(menu, "Alternating rows"));
  ASSERT_EQ(alt.size(), 3u);
  EXPECT_EQ(alt[0].text, "Default");
  EXPECT_EQ(alt[1].text, "Enabled");
  EXPECT_EQ(alt[2].text, "Disabled");
  // The mode is not the item's position: mode 2 checks the second item, and for the dividers below
  // mode 0 checks the third.
  EXPECT_TRUE(alt[1].checked);
  std::vector<Item> grid = items_of(*submenu_titled(menu, "Row dividers"));
  ASSERT_EQ(grid.size(), 3u);
  EXPECT_EQ(grid[1].text, "Visible");
  EXPECT_TRUE(grid[2].checked);

  // Assigning replaces the earlier flags, so the hide and dual sort entries go along with the tab
  // entry: five minus three leaves two.
  t.table_flags = TABLE_NO_TAB_THROUGH_OPTION;
  Menu plain;
  t.options_menu_add(plain);
  EXPECT_EQ(plain.count(), 2);
}

TEST(TableMenus, HideColumnsItemTogglesItsColumn) {
  TableControl t;
  table_make(t);
  // The first argument is the item's user_value, that is the column. The same call repeated turns
  // the hiding off again.
  EXPECT_TRUE(t.menu_value_chosen(1, 11159));
  EXPECT_EQ(t.column(1)->hidden, 1);
  EXPECT_TRUE(t.menu_value_chosen(1, 11159));
  EXPECT_EQ(t.column(1)->hidden, 0);
  EXPECT_TRUE(t.menu_value_chosen(9, 11159));  // no such column: nothing
}

TEST(TableMenus, ColumnOptions) {
  TableControl t;
  table_make(t);
  // Column 1 gets these two bits and shows two submenus. Column 0, which has neither, adds nothing
  // to the menu further down.
  t.column(1)->flags |= 0x10000000 | 0x800000;
  t.column(1)->alignment_set(TABLE_ALIGN_RIGHT);
  t.column(1)->sort_type = 2;
  t.context_column = 1;
  Menu menu;
  t.column_menu_add(menu);
  ASSERT_EQ(menu.count(), 2);
  std::vector<Item> align = items_of(*submenu_titled(menu, "Alignment"));
  ASSERT_EQ(align.size(), 3u);
  EXPECT_EQ(align[0].text, "Left");
  // The command numbers do not follow the order of the items: Center comes second but has the
  // highest number, so items and commands are checked in pairs.
  EXPECT_EQ(align[0].command, 11498);
  EXPECT_EQ(align[1].text, "Center");
  EXPECT_EQ(align[1].command, 11500);
  EXPECT_EQ(align[2].text, "Right");
  EXPECT_EQ(align[2].command, 11499);
  EXPECT_TRUE(align[2].checked);
  EXPECT_FALSE(align[0].checked);
  std::vector<Item> sorts = items_of(*submenu_titled(menu, "Sort method"));
  ASSERT_EQ(sorts.size(), 6u);
  // The command is 11437 plus the sort type. With type 2 only 11439 may be checked, and the other
  // five must not be.
  for (const Item& i : sorts) EXPECT_EQ(i.checked, i.command == 11437 + 2) << i.text;
  t.context_column = 0;
  Menu none;
  t.column_menu_add(none);
  EXPECT_EQ(none.count(), 0);
}

TEST(TableMenus, ToolsByTheirConditions) {
  // One state of the table and the exact list of commands it should offer, in menu order.
  struct Case {
    bool disabled;
    uint32_t flags;
    bool focus;
    bool bookmark;
    std::vector<int> commands;
  };
  // 11064, 11456, 11145 and 11151 appear in every case. 11303 is offered in both enabled cases,
  // with and without flags, and is missing from the disabled one.
  const Case cases[] = {
      {false, 0, false, false, {11303, 11064, 11456, 11145, 11151, 11347, 11324}},
      {false, 0x8 | 0x2000 | 0x1000 | 0x8000000, true, true, {11066, 11067, 11303, 11064, 11456, 11145, 11151, 11150, 11297}},
      {true, 0x8 | 0x2000, true, false, {11067, 11064, 11456, 11145, 11151}},
  };
  for (const Case& c : cases) {
    TableControl t;
    table_make(t);
    t.table_flags = c.flags;
    if (c.disabled) t.flags |= control_disabled;
    if (c.focus) {
      t.focus_row = 1;
      t.focus_column = 0;
    }
    if (c.bookmark) {
      t.bookmark_row = 2;
      t.bookmark_column = 1;
    }
    Menu menu;
    t.table_menu_add(menu);
    std::vector<int> commands;
    for (const Item& i : items_of(menu)) commands.push_back(i.command);
    // Comparing whole vectors catches a wrong order or an extra item as well as a missing one.
    EXPECT_EQ(commands, c.commands) << c.flags;
  }
}

TEST(TableCommands, ColumnSortOffAndDualSort) {
  // From the secondary column: the primary stays, the secondary goes.
  {
    TableControl t;
    table_make(t);
    t.dual_sort = 1;
    // The latest click becomes the primary sort and pushes the earlier one down to secondary:
    // clicking b, then a, leaves a (0) primary and b (1) secondary.
    t.header_click(1);
    t.header_click(0);
    ASSERT_EQ(t.sort_column, 0);
    ASSERT_EQ(t.sort2_column, 1);
    t.context_column = 1;
    EXPECT_TRUE(t.menu_command(11147));
    EXPECT_EQ(t.sort_column, 0);
    EXPECT_EQ(t.sort2_column, -1);
  }
  // From the primary column: the secondary becomes primary.
  {
    TableControl t;
    table_make(t);
    t.dual_sort = 1;
    t.header_click(1);
    t.header_click(0);
    t.context_column = 0;
    EXPECT_TRUE(t.menu_command(11147));
    EXPECT_EQ(t.sort_column, 1);
    EXPECT_EQ(t.sort2_column, -1);
    EXPECT_TRUE(t.invariants_hold());
  }
  // Dual sorting turned off drops the secondary; turned on changes nothing.
  {
    TableControl t;
    table_make(t);
    t.dual_sort = 1;
    t.header_click(1);
    t.header_click(0);
    t.dual_sort = 0;  // as the check item leaves it
    // The command only acts on the value it finds in dual_sort and does not flip it, so the test
    // sets the value first.
    EXPECT_TRUE(t.menu_command(11462));
    EXPECT_EQ(t.dual_sort, 0);
    EXPECT_EQ(t.sort_column, 0);
    EXPECT_EQ(t.sort2_column, -1);
    t.dual_sort = 1;
    EXPECT_TRUE(t.menu_command(11462));
    EXPECT_EQ(t.sort_column, 0);
    // Turning the option on again does not bring back the secondary column that was dropped.
    EXPECT_EQ(t.sort2_column, -1);
  }
}

TEST(TableCommands, SortsAlignmentsAndTypes) {
  TableControl t;
  table_make(t);
  t.context_column = 0;
  EXPECT_TRUE(t.menu_command(11143));
  // sort_value gives the direction as a sign: -1 descending, 1 ascending, 0 for no sort.
  EXPECT_EQ(t.sort_value(), -1);
  EXPECT_TRUE(t.menu_command(11142));
  EXPECT_EQ(t.sort_value(), 1);
  EXPECT_TRUE(t.menu_command(11146));
  EXPECT_EQ(t.sort_value(), 0);
  EXPECT_TRUE(t.menu_command(11500));
  EXPECT_EQ(t.column_alignment(0), TABLE_ALIGN_CENTRE);
  EXPECT_TRUE(t.menu_command(11499));
  EXPECT_EQ(t.column_alignment(0), TABLE_ALIGN_RIGHT);
  EXPECT_TRUE(t.menu_command(11498));
  EXPECT_EQ(t.column_alignment(0), TABLE_ALIGN_LEFT);
  EXPECT_TRUE(t.menu_command(11440));
  // 11440 - 11437 = 3, the same numbering as in the sort method submenu.
  EXPECT_EQ(t.column_sort_type(0), 3);
  // "Tab through cells" runs no command: only the bound byte changes.
  EXPECT_TRUE(t.menu_command(11000));
  EXPECT_EQ(t.tab_through_cells, 0);
  // A bad context column changes nothing.
  t.context_column = 7;
  // The command still counts as handled although column 7 does not exist. The 0 checked below is
  // left from the 11146 above.
  EXPECT_TRUE(t.menu_command(11142));
  EXPECT_EQ(t.sort_value(), 0);
}

}  // namespace
