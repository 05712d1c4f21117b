// TableControl context menu as built (without opening the popup): where a
// right click lands (cell, empty space, header, header button), the rows
// part, the column header menu, where the tools go, the hooks' order and
// the keyboard opening's point.
#include <memory>
#include <string>
#include <vector>

#include "qx/controls/menu_window.h"
#include "qx/window/input_hooks.h"
#include "qx/window/popup_menu.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/clipboard.h"
#include "qx/system/sound.h"
#include "qx/window/menu.h"
#include "table_window_fixture.h"

namespace {

// A window recording the table menu hooks; each hook adds an item so that
// its place in the menu shows. It may take the whole menu (recording the
// point it was asked at).
class MenuHookWindow : public FormWindow {
 public:
  void table_menu_hook_begin(Control* table) override { hook(table, "W begin", 101); }
  void table_menu_hook_rows(Control* table) override { hook(table, "W rows", 102); }
  void table_menu_hook_tools(Control* table) override { hook(table, "W tools", 103); }
  void table_menu_hook_end(Control* table) override { hook(table, "W end", 104); }
  bool context_menu_begin_hook(Control* control, Menu&, int x, int y) override {
    asked_by = control;
    asked_at = Point(x, y);
    return take_menu;
  }
  void hook(Control* table, const char* text, int command) {
    if (add_items) table->menu_option_add(text, command);
  }
  bool add_items = false;
  bool take_menu = false;
  Control* asked_by = nullptr;
  Point asked_at{0, 0};
};

std::string menu_text_of(const String& s) { return std::string(s.data ? s.data : "", s.length); }

// The items, "|"-joined, separators "-" (none at either end), submenus in
// brackets.
std::string menu_items(const Menu& m) {
  std::vector<std::string> parts;
  for (int i = 0; i < m.count(); ++i) {
    MenuOption* o = m.option_at(i);
    if (o->is_separator()) {
      if (!parts.empty() && parts.back() != "-") parts.push_back("-");
      continue;
    }
    std::string item = menu_text_of(o->text);
    if (o->submenu) item += "[" + menu_items(*o->submenu) + "]";
    parts.push_back(item);
  }
  while (!parts.empty() && parts.back() == "-") parts.pop_back();
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "|") + p;
  return out;
}

const char* const table_options =
    "Table options[Alternating rows[Default|Enabled|Disabled]|Row dividers[Default|Visible|Hidden]|"
    "Tab through cells]";
const char* const tools_sorted =
    "Column widths: default|Column widths: maximize|Column widths: minimize|Export to CSV file|"
    "Export to HTML file|Jump to row|Statistics";

class TableContextMenu : public TableWithControlsTest<MenuHookWindow> {
 protected:
  // A text column, an integer column and a checkbox column, 60 pixels
  // wide each, `rows` rows.
  void host(int rows) {
    table->column_add_plain("text", 0, 1.0);
    table->column_add_integer("number", 0, 1.0, 0);
    table->column_add_checkbox("check", 0, 1.0);
    for (int c = 0; c < 3; ++c) table->column(c)->width = 60;
    if (rows > 0) table->add_rows(rows, TABLE_ROWS_NO_WINDOW);
    for (int row = 0; row < rows; ++row) table->cell_text_set(row, 0, ("r" + std::to_string(row)).c_str());
    table->no_image_menu = true;
    table_place();
  }
  Point cell_point(int row, int column) {
    Rect r = table->cell_rect(row, column);
    return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  Point header_point(int column) {
    const Rect& r = table->header_button(column)->rect;
    return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  Point below_rows() {
    Rect last = table->cell_rect(table->row_count() - 1, 0);
    return Point(last.left + 5, last.bottom + 20);
  }
  std::string built(const Point& p, int reason = 1) {
    Menu target;
    table->context_menu_build(target, reason, p);
    return menu_items(target);
  }
};

}  // namespace

// Below the rows of a table without owner items the rows part and the
// tools stand inline, sorted by text; on a header the column menu comes
// first and the tools go into "Table tools"; a cell gives the rows part.
TEST_F(TableContextMenu, WhereTheClickLandsDecidesTheParts) {
  host(3);
  EXPECT_EQ(built(below_rows()), std::string(tools_sorted) + "|" + table_options);
  EXPECT_EQ(table->context_column, -1);
  EXPECT_EQ(table->context_row, -1);

  EXPECT_EQ(built(header_point(0)),
            std::string("Sort ascending|Sort descending|Column width: maximize|Column width: minimize|"
                        "Copy entire column to clipboard|Search column|Set entire column|Trim column whitespace|-|") +
                table_options + "|Table tools[" + tools_sorted + "]");
  EXPECT_EQ(table->context_column, 0);

  EXPECT_EQ(built(cell_point(1, 2)), std::string(tools_sorted) + "|" + table_options);
  EXPECT_EQ(table->context_column, 2);
  EXPECT_EQ(table->context_row, 1);

  // Opened from the header button itself: a header click on its column.
  Menu target;
  table->header_button(2)->no_image_menu = true;
  table->header_button(2)->context_menu_build(target, 1, Point(INT_MIN, INT_MIN));
  EXPECT_EQ(menu_items(target),
            std::string("Sort ascending|Sort descending|Column width: minimize|Check all|Uncheck all|Toggle all|-|") +
                table_options + "|Table tools[" + tools_sorted + "]");
  EXPECT_EQ(table->context_column, 2);
}

TEST_F(TableContextMenu, ToolsGoByModeAndMenuSource) {
  host(3);
  struct Case {
    const char* what;
    int mode;
    bool header;
    int reason;
    bool inline_tools;
  } cases[] = {
      {"mode 1, empty space", 1, false, 1, true},
      {"mode 1, header", 1, true, 1, false},
      {"mode 2, header", 2, true, 1, true},
      {"mode 0, empty space", 0, false, 1, false},
      {"mode 0, not the table's popup", 0, false, 0, true},
      {"mode 1, header, not the table's popup", 1, true, 0, true},
  };
  for (const Case& c : cases) {
    table->tools_menu_mode = c.mode;
    std::string items = built(c.header ? header_point(1) : below_rows(), c.reason);
    EXPECT_EQ(items.find("Table tools[") == std::string::npos, c.inline_tools) << c.what << ": " << items;
    EXPECT_NE(items.find("Statistics"), std::string::npos) << c.what;
  }
  // Built for a header button, the button's menu source counts.
  table->tools_menu_mode = 1;
  ButtonControl* header = table->header_button(1);
  for (int reason : {1, 0}) {
    Menu target;
    header->context_menu_build(target, reason, Point(INT_MIN, INT_MIN));
    EXPECT_EQ(menu_items(target).find("Table tools[") == std::string::npos, reason == 0) << reason;
  }
}

TEST_F(TableContextMenu, RowsPart) {
  host(4);
  table->tools_menu_mode = 0;  // the tools apart: the rows part keeps its order
  table->table_flags |= 0x4 | 0x8 | 0x10 | 0x200;
  table->multi_row_selection_mode_set();
  table->row_selected_set(1, true, 0);
  table->row_selected_set(2, true, 0);
  table->focus_row = 1;
  table->focus_column = 0;
  auto rows_part = [&](const Point& p) {
    std::string items = built(p);
    items = items.substr(0, items.find("Table options"));
    if (!items.empty() && items.back() == '|') items.pop_back();
    return items;
  };
  EXPECT_EQ(rows_part(cell_point(1, 0)),
            "Add row|Delete rows|Duplicate row|Move row up\tAlt+Up|Move row down\tAlt+Down|Deselect all rows|"
            "Select all rows");
  table->row_selected_set(2, false, 0);
  EXPECT_EQ(rows_part(cell_point(1, 0)).substr(0, 19), "Add row|Delete row|");
  // Sorted: "Don't sort rows" (not from a header), and no moves.
  table->sort_set(0, true, true);
  EXPECT_EQ(rows_part(cell_point(1, 0)),
            "Add row|Delete row|Don't sort rows|Duplicate row|Deselect all rows|Select all rows");
  table->sort_off(0);
  // All selected: no "Select all rows"; flag 0x400000: no "Deselect all rows".
  table->select_all(true, false);
  table->table_flags |= 0x400000;
  EXPECT_EQ(rows_part(cell_point(1, 0)),
            "Add row|Delete rows|Duplicate row|Move row up\tAlt+Up|Move row down\tAlt+Down");
  // A read-only text cell offers its text for copying.
  table->column(0)->flags |= COLUMN_READ_ONLY;
  EXPECT_EQ(rows_part(cell_point(0, 0)).substr(0, 23), "Copy cell text|Add row|");
  // A disabled table leaves the row items out (never greyed).
  table->enable(false);
  EXPECT_EQ(rows_part(cell_point(0, 1)), "");
}

TEST_F(TableContextMenu, ColumnHeaderMenu) {
  host(3);
  struct Case {
    const char* what;
    int column;
    uint32_t column_flags;
    uint32_t table_flags;
    int rows;
    const char* expected;
  } cases[] = {
      {"text column", 0, 0, 0, 3,
       "Sort ascending|Sort descending|Column width: maximize|Column width: minimize|"
       "Copy entire column to clipboard|Search column|Set entire column|Trim column whitespace"},
      {"not sortable, no copy, no search, no set", 0, 0x40 | 0x400 | 0x8 | 0x20, 0, 3,
       "Column width: maximize|Column width: minimize|Trim column whitespace"},
      {"read-only text", 0, COLUMN_READ_ONLY, 0, 3,
       "Sort ascending|Sort descending|Column width: maximize|Column width: minimize|"
       "Copy entire column to clipboard"},
      {"integer column, reset offered", 1, 0x40000000, 0, 3,
       "Sort ascending|Sort descending|Column width: maximize|Column width: minimize|"
       "Copy entire column to clipboard|Set entire column|Reset entire column"},
      {"checkbox column", 2, 0, 0, 3,
       "Sort ascending|Sort descending|Column width: minimize|Check all|Uncheck all|Toggle all"},
      {"no shown rows", 2, 0, 0, 0, "Column width: minimize"},
      {"column options direct", 0, 0x10000000 | 0x8 | 0x20, 0x4000000, 1,
       "Sort ascending|Sort descending|Column width: maximize|Column width: minimize|"
       "Copy entire column to clipboard|Alignment[Left|Center|Right]"},
      {"column options submenu", 0, 0x800000 | 0x8 | 0x20 | 0x400, 0, 1,
       "Sort ascending|Sort descending|Column width: maximize|Column width: minimize|"
       "Column options[Sort method[Text (case insensitive)|Text (case sensitive)|Numeric (blanks=0)|"
       "Numeric (blanks=-9999)|Date/time|Memory (e.g. 3.1 KB)]]"},
  };
  for (const Case& c : cases) {
    table->column(c.column)->flags = c.column_flags;
    table->table_flags = c.table_flags;
    for (int r = 0; r < table->row_count(); ++r) table->row_hidden_set(r, r >= c.rows);
    table->context_column = c.column;
    Menu m;
    table->column_header_menu_add(m, c.column);
    EXPECT_EQ(menu_items(m), c.expected) << c.what;
    table->column(c.column)->flags = 0;
  }
}

// The two sort items carry their stock glyphs as pictures (ink on a
// transparent ground); the other items have none.
TEST_F(TableContextMenu, SortItemsCarryTheirGlyphs) {
  host(3);
  Menu m;
  table->column_header_menu_add(m, 0);
  Picture* pictures[2] = {nullptr, nullptr};
  for (int i = 0; i < m.count(); ++i) {
    MenuOption* o = m.option_at(i);
    if (o->command == 11142) pictures[0] = o->picture;
    else if (o->command == 11143) pictures[1] = o->picture;
    else EXPECT_EQ(o->picture, nullptr) << menu_text_of(o->text);
  }
  ASSERT_NE(pictures[0], nullptr);
  ASSERT_NE(pictures[1], nullptr);
  EXPECT_NE(pictures[0], pictures[1]);
  for (Picture* p : pictures) {
    ASSERT_FALSE(p->is_empty());
    int ink = 0, clear = 0;
    for (int y = 0; y < p->image.height(); ++y)
      for (int x = 0; x < p->image.width(); ++x) (p->image.pixel_get(x, y) ? ink : clear)++;
    EXPECT_GT(ink, 10);
    EXPECT_GT(clear, ink);
  }
}

TEST_F(TableContextMenu, SearchContinueAndPasteNewRows) {
  host(3);
  table->replace_row = 1;
  Menu m;
  table->column_header_menu_add(m, 0);
  EXPECT_NE(menu_items(m).find("|Search column|Search column/continue\tCtrl+N|"), std::string::npos);
  table->table_flags = 0x800000;
  Menu quiet;
  table->column_header_menu_add(quiet, 0);
  EXPECT_NE(menu_items(quiet).find("|Search column/continue|"), std::string::npos);
  // "Paste new rows" needs flag 0x800 and text on the clipboard.
  table->table_flags = 0x800;
  ASSERT_TRUE(clipboard_set_text(String("a\r\nb"), 0));
  Menu paste;
  table->column_header_menu_add(paste, 0);
  EXPECT_NE(menu_items(paste).find("|Paste new rows|"), std::string::npos);
  clipboard_clear();
  Menu none;
  table->column_header_menu_add(none, 0);
  EXPECT_EQ(menu_items(none).find("Paste new rows"), std::string::npos);
}

// The table's hooks and the window's come at the beginning, after the rows
// part's start, before the options and at the end.
TEST_F(TableContextMenu, HooksInTheirPlaces) {
  host(3);
  w.add_items = true;
  table->tools_menu_mode = 0;
  table->table_flags |= 0x4;
  EXPECT_EQ(built(header_point(0)),
            std::string("W begin|-|Sort ascending|Sort descending|Column width: maximize|Column width: minimize|"
                        "Copy entire column to clipboard|Search column|Set entire column|Trim column whitespace|-|"
                        "W rows|Add row|W tools|") +
                table_options + "|Table tools[" + tools_sorted + "]|W end");
}

TEST_F(TableContextMenu, AHiddenTableAddsNothing) {
  host(3);
  table->shown_set(false);
  Menu target;
  EXPECT_FALSE(table->context_menu_build(target, 1, below_rows()));
  EXPECT_EQ(menu_items(target), "");
}

// A right click reaches the menu building with its point; the keyboard
// opens the menu of cell mode at the focus column's header centre, that of
// other modes at the table's anchor (no point).
TEST_F(TableContextMenu, RightClickAndKeyboardOpenAskAtTheirPoints) {
  host(3);
  w.take_menu = true;
  Point p = cell_point(1, 0);
  table->right_click_default(p.x, p.y, 0);
  EXPECT_EQ(w.asked_by, table.get());
  EXPECT_EQ(w.asked_at, p);
  table->focus_row = 1;
  table->focus_column = 1;
  w.asked_by = nullptr;
  table->context_menu_open();
  EXPECT_EQ(w.asked_by, table.get());
  EXPECT_EQ(w.asked_at, header_point(1));
  table->row_selection_mode_set();
  table->context_menu_open();
  EXPECT_EQ(w.asked_at.x, INT_MIN);
}

namespace {

// Drives the popup that a right click opens, from a one-shot timer inside
// its loop (a watchdog closes a menu left open).
struct TablePopupScript {
  static inline std::string seen;
  static inline const char* choose = nullptr;
  static inline bool watchdog_fired = false;
  static void CALLBACK fire(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    WindowBase* w = popup_menu_window_get();
    if (!MenuWindow::is_menu_window(w)) return;
    auto* mw = static_cast<MenuWindow*>(w);
    seen = mw->menu ? menu_items(*mw->menu) : "";
    MenuOption* chosen = nullptr;
    for (int i = 0; mw->menu && i < mw->menu->count(); ++i) {
      MenuOption* o = mw->menu->option_at(i);
      if (choose && menu_text_of(o->text) == choose) chosen = o;
    }
    if (chosen)
      mw->option_choose(chosen);
    else
      mw->close();
  }
  static void CALLBACK watchdog(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    watchdog_fired = true;
    popup_menu_close_active();
  }
};

}  // namespace

// A right click on a header opens the table's menu in the popup window;
// choosing "Sort descending" there sorts by that column.
TEST_F(TableContextMenu, ARightClickOnAHeaderOpensTheMenuAndItsChoiceRuns) {
  host(3);
  MenuWindowHooks saved_menu_hooks = menu_window_hooks();
  InputHooks saved_input = input_hooks();
  // The menu's sounds go nowhere (a real one would keep the sound worker
  // busy into the next tests).
  PlaySoundFunction saved_sound = play_sound_function_set([](const wchar_t*, HMODULE, DWORD) -> BOOL { return TRUE; });
  controls_hooks_install();
  TablePopupScript::seen.clear();
  TablePopupScript::choose = "Sort descending";
  TablePopupScript::watchdog_fired = false;
  UINT_PTR t = SetTimer(nullptr, 0, 1, TablePopupScript::fire);
  UINT_PTR wd = SetTimer(nullptr, 0, 5000, TablePopupScript::watchdog);
  Point p = header_point(0);
  table->right_click_default(p.x, p.y, 0);
  KillTimer(nullptr, t);
  KillTimer(nullptr, wd);
  pump();
  menu_window_hooks_set(&saved_menu_hooks);
  input_hooks_set(&saved_input);
  Sleep(20);  // the sound worker finishes what it was given
  play_sound_function_set(saved_sound);
  EXPECT_FALSE(TablePopupScript::watchdog_fired);
  EXPECT_EQ(TablePopupScript::seen.substr(0, 30), "Sort ascending|Sort descending");
  EXPECT_EQ(table->sort_column, 0);
  EXPECT_FALSE(table->sort_ascending);
  EXPECT_EQ(narrow(table->cell_text(table->positions[0], 0)), "r2");
}
