// The CSV main window's commands: the toolbar catalogue with its groups,
// filter controls and help button, the start buttons, the accelerators (from
// real key messages), the menu bar, the menus filled when they open, the
// "Sort on column" sub-menu, the context menus of a document's controls, and
// the Undo entry's idle state.
#include <windows.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "editor/csv_main_window.h"
#include "editor/editor_pictures.h"
#include "editor/recent_files_panel.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/image_library.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/key_tables.h"
#include "qx/window/menu_standard.h"
#include "qx/window/stock_pictures.h"
#include "tests/editor/csv_window_fixture.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/child_process.h"

namespace {

// Converts the option's wide text to the byte encoding the expected strings use, then copies by
// length rather than up to a terminator. The tab between a label and its shortcut stays in the
// result, so expectations must spell it, as in "&Save file\tCtrl+S".
std::string text_of(const MenuOption* o) {
  String t;
  o->text_get_w(t);
  String n = path_from_wide(t.c_str_w());
  return std::string(n.c_str(), n.length);
}

// The menu's options as "text=command" ("-" for a separator).
std::vector<std::string> menu_lines(const Menu* m) {
  std::vector<std::string> out;
  for (int i = 0; i < m->count(); ++i) {
    const MenuOption* o = m->option_at(i);
    // A separator is reduced to "-" before its text or command is read. A plain option such as
    // Print with command 11467 becomes "Print=11467", so one comparison covers order, wording and
    // command.
    out.push_back(o->is_separator() ? "-" : text_of(o) + "=" + std::to_string(o->command));
  }
  return out;
}

// A CSV window without data files that records the commands it runs.
class CommandsWindow : public CSV_MainWindow {
 public:
  String settings_folder() override { return String(); }
  // Every id is recorded before anything is decided, so a test sees a command whether or not it is
  // then carried out.
  bool on_command(int id, LPARAM source) override {
    commands.push_back(id);
    // Both ends of the range are included. Undo (16233) is recorded and reported as handled
    // without running, while Print (11467) lies outside and goes on to the real dispatcher after
    // being recorded. A test that needs the real effect of an id in the range has to call the base
    // class by name.
    if (id >= 16150 && id <= 16236) return true;  // the editor's own: recorded only
    return CSV_MainWindow::on_command(id, source);
  }
  std::vector<int> commands;
};

// Fixture that owns the window as w and gives the tests lookups over its live menu bar and
// toolbar. The pointers these helpers return belong to the window, so changes made through them
// change the window under test.
class CsvCommandsTest : public CsvWindowTest<CommandsWindow> {
 protected:
  static void SetUpTestSuite() {
    // This static function hides the base class's one of the same name, so the shared suite setup
    // runs only because it is called here.
    CsvWindowFixtureBase::SetUpTestSuite();
    key_tables_fill();
    program_pictures_load();
  }
  // The window has to be really shown: IsWindowVisible answers true for a child such as the
  // toolbar only when its parents are visible too.
  void before_create() override { show_window = true; }

  // Matches the whole title, ampersand included, so "C&ell" finds a menu and "Cell" does not.
  // Returns null when no title matches, which callers must check before using the result.
  Menu* bar_menu(const char* title) {
    for (int i = 0; i < w.menu_bar_count(); ++i)
      if (std::string(w.menu_bar_item(i)->title.c_str()) == title) return w.menu_bar_item(i);
    return nullptr;
  }
  // The menu as it opens: filled, then its check marks.
  Menu* opened(const char* title) {
    // This is the window's own menu, not a copy, and opening the same title again fills the same
    // object. Tests that compare two openings therefore turn the first into strings before they
    // open it again.
    Menu* m = bar_menu(title);
    if (!m) return nullptr;
    w.on_menu_open(m);
    w.on_menu_open2(nullptr, m);
    return m;
  }
  // A snapshot of the order only: the items themselves are the toolbar's, so flags flipped through
  // this list take effect in the toolbar.
  std::vector<ToolItem*> items() {
    std::vector<ToolItem*> out;
    for (int i = 0; i < w.toolbar.items.count; ++i) out.push_back(w.toolbar.item_get(i));
    return out;
  }
};

// ---- the toolbar ----

TEST_F(CsvCommandsTest, CatalogueEntriesBecomeToolbarItemsInOrder) {
  int count = 0;
  const CSV_ToolEntry* entries = csv_tool_entries(count);
  // The size is fixed on purpose as a literal: a new catalogue entry needs this number changed,
  // along with the default and group-end lists where it belongs to them. A wrong count stops the
  // test before any entry is indexed.
  ASSERT_EQ(count, 104);
  // Five group labels, the entries, "Filter:", the filter box, Help.
  std::vector<ToolItem*> all = items();
  // With 104 entries, 5 group labels and 3 closing items the toolbar holds 112 items.
  ASSERT_EQ(static_cast<int>(all.size()), count + 5 + 3);
  std::vector<std::string> labels;
  std::set<int> group_ends;
  // Counts matched catalogue entries, not toolbar items. Labels are skipped without advancing it,
  // which keeps the two sequences in step.
  int e = 0;
  for (ToolItem* item : all) {
    if (item->kind == tool_kind_label) {
      labels.push_back(item->label_text.c_str());
      // Group labels start hidden and are hidden by default as well, so restoring the defaults
      // must not bring them out.
      EXPECT_TRUE(item->is_hidden()) << item->label_text.c_str();
      EXPECT_TRUE(item->flags & tool_hidden_default);
      continue;
    }
    // After the last catalogue entry the next item that is not a label is the filter check box.
    // Leaving here keeps the loop from reading past the end of entries.
    if (e == count) break;
    const CSV_ToolEntry& entry = entries[e++];
    EXPECT_EQ(item->command, entry.command);
    EXPECT_EQ(item->kind, tool_kind_button);
    EXPECT_STREQ(item->name.c_str(), entry.name);
    // A catalogue row may leave its caption or shortcut null, while the item then holds an empty
    // string. EXPECT_STREQ treats null and "" as different, hence the substitution here and for
    // the shortcut below.
    EXPECT_STREQ(item->caption.c_str(), entry.caption ? entry.caption : "");
    EXPECT_STREQ(item->shortcut.c_str(), entry.shortcut ? entry.shortcut : "");
    EXPECT_STREQ(item->description.c_str(), entry.tooltip);
    // The present state and the default state are separate flags; a fresh toolbar must have both
    // agree with the entry's shown field.
    EXPECT_EQ(item->is_hidden(), !entry.shown) << entry.command;
    EXPECT_EQ((item->flags & tool_hidden_default) != 0, !entry.shown) << entry.command;
    if (item->flags & tool_group_end) group_ends.insert(item->command);
    // These two entries draw a numbered glyph in place of a picture, so they are the only ones
    // whose image must be null. Their glyph numbers, 2 and 3, are checked after the loop.
    bool glyph = entry.command == 11057 || entry.command == 11056;
    EXPECT_EQ(item->image == nullptr, glyph) << entry.command;
    // Only the commands that move a row up and down carry a repeat interval; for all other entries
    // it must be zero.
    EXPECT_EQ(item->repeat_interval, entry.command == 11299 || entry.command == 11300 ? 100 : 0);
  }
  // Without this the loop could pass on a toolbar that ends early, since it checks only the items
  // it meets.
  EXPECT_EQ(e, count);
  EXPECT_EQ(labels, (std::vector<std::string>{"Cell:", "Column:", "Row:", "Table:", "Tools:"}));
  // Collected in a set, so the order in which the expected commands are written here does not
  // matter.
  EXPECT_EQ(group_ends,
            (std::set<int>{11376, 11467, 16150, 11132, 11173, 11228, 16192, 16166, 11151, 16168}));
  EXPECT_EQ(w.toolbar.item_by_command(11057)->glyph, 2);
  EXPECT_EQ(w.toolbar.item_by_command(11056)->glyph, 3);
  // Rows as written for the user.
  ToolItem* copy_mode = w.toolbar.item_by_command(16229);
  EXPECT_STREQ(copy_mode->description.c_str(),
               "Enter \"Cell Copy Mode\".  Click on the cell you wish to copy, then click on the target cell.  "
               "Repeat as desired, then press Escape.");
  EXPECT_STREQ(w.toolbar.item_by_command(11347)->caption.c_str(), "Export Sel-\nect Columns");
  EXPECT_STREQ(w.toolbar.item_by_command(16217)->shortcut.c_str(), "Ctrl+Alt+Shift+V");
  EXPECT_EQ(w.toolbar.appearance, toolbar_icons_and_label);
  EXPECT_TRUE(w.toolbar.appearance_persisted);
  // The toolbar holds the address of the window's setting, not a copy, so a change to
  // toolbar_shown is seen by both.
  EXPECT_EQ(w.toolbar.shown_flag, &w.toolbar_shown);
}

TEST_F(CsvCommandsTest, ResetToDefaultsShowsExactlyTheDefaultEntries) {
  // Flipping the bit puts every item in the opposite of its default state. A restore that missed
  // an item, whether it should be shown or hidden, would then show up in the checks below.
  for (ToolItem* item : items()) item->flags ^= tool_hidden;
  w.toolbar.defaults_restore();
  std::vector<int> shown;
  // The filter check box and combobox drop out by kind and Help by its command, which leaves the
  // 18 catalogue entries shown by default, in toolbar order.
  for (ToolItem* item : items())
    if (!item->is_hidden() && item->kind == tool_kind_button && item->command != 11377) shown.push_back(item->command);
  EXPECT_EQ(shown, (std::vector<int>{11373, 11374, 11375, 11158, 11376, 16233, 16161, 16163, 16152, 16181, 16182,
                                     16155, 16160, 16158, 16156, 16157, 11299, 11300}));
  for (ToolItem* item : items()) {
    if (item->kind != tool_kind_label) continue;
    EXPECT_TRUE(item->is_hidden());
  }
}

TEST_F(CsvCommandsTest, FilterControlsAndHelpButtonCloseTheToolbar) {
  std::vector<ToolItem*> all = items();
  ASSERT_GE(all.size(), 3u);
  // The three closing items are found by counting back from the end. The size check above matters
  // because an unsigned size below 3 would wrap round in the subtraction.
  ToolItem* check = all[all.size() - 3];
  ToolItem* box = all[all.size() - 2];
  ToolItem* help = all[all.size() - 1];
  EXPECT_EQ(check->kind, tool_kind_checkbox);
  EXPECT_EQ(check->command, 16172);
  // The toolbar item and the window must refer to the same control, since the window reads the
  // tick from its own pointer.
  EXPECT_EQ(check->control, w.filter_enabled_box);
  ASSERT_TRUE(w.filter_enabled_box);
  EXPECT_STREQ(w.filter_enabled_box->caption.c_str(), "Filter:");
  EXPECT_STREQ(w.filter_enabled_box->balloon_title.c_str(), "Filter Enabled");
  EXPECT_STREQ(check->description.c_str(), "If checked, any row that doesn't contain the specified text is hidden.");

  EXPECT_EQ(box->kind, tool_kind_combobox);
  EXPECT_EQ(box->command, 16173);
  EXPECT_EQ(box->flags & tool_enter_runs, static_cast<uint32_t>(tool_enter_runs));
  EXPECT_EQ(box->width_chars, w.filter_width);
  EXPECT_TRUE(box->flags & tool_group_end);
  ASSERT_EQ(box->control, w.filter_text_box);
  HistoryComboboxControl& filter = *w.filter_text_box;
  EXPECT_STREQ(filter.name.c_str(), "Filter");
  EXPECT_STREQ(filter.balloon_title.c_str(), "Filter Text");
  EXPECT_EQ(filter.history_limit, 40);
  EXPECT_EQ(filter.enter_command, 16173);
  EXPECT_FALSE(filter.auto_complete);
  ButtonControl* feature = nullptr;
  // The loop ends when feature_button_get returns null for an index past the last button. The
  // command is what identifies the filter settings button, so its place among the buttons is free
  // to change.
  for (int i = 0; ButtonControl* b = filter.feature_button_get(i); ++i)
    if (b->command_plain == 16226) feature = b;
  ASSERT_TRUE(feature);
  EXPECT_EQ(feature->command_plain, 16226);
  // Compares addresses: the button must share the editor's loaded picture rather than hold a
  // second one that looks the same.
  EXPECT_EQ(feature->picture.get(), editor_picture(2923));
  // At most 1000 characters of text.
  filter.text_set_fresh("");
  // The text is typed one character at a time so that the limit on typing is what gets tested. Of
  // 1200 characters the last 200 must be refused.
  for (int i = 0; i < 1200; ++i) filter.type_char('x');
  EXPECT_EQ(filter.text_get().length, 1000);

  EXPECT_EQ(help->command, 11377);
  EXPECT_STREQ(help->shortcut.c_str(), "F1");
  EXPECT_STREQ(help->description.c_str(), "Open the help file.");
}

TEST_F(CsvCommandsTest, EnterInTheFilterBoxTicksFilterOnlyWithADocument) {
  // The editor's own dispatcher (this window only records its commands).
  ASSERT_TRUE(w.filter_enabled_box);
  // Naming the class makes the call non-virtual and so passes by the recording override. Without a
  // document the command must leave the check box as it is.
  w.CSV_MainWindow::on_command(command_filter_text, 0);
  EXPECT_FALSE(w.filter_enabled_box->is_checked());
  // Makes a document with one data column and two rows; the same command then ticks the box.
  table_with(1, 2);
  w.CSV_MainWindow::on_command(command_filter_text, 0);
  EXPECT_TRUE(w.filter_enabled_box->is_checked());
}

TEST_F(CsvCommandsTest, ToolbarHandsTheFilterSettingsButtonToTheWindow) {
  // Creating the window may already have run commands, so the list is emptied to count only what
  // the toolbar hands on.
  w.commands.clear();
  w.toolbar.on_command(command_filter_settings, 0);
  EXPECT_EQ(w.commands, std::vector<int>{16226});
}

TEST_F(CsvCommandsTest, ToolbarTakesTheTopOfTheWindowAndHidesWithItsSetting) {
  ASSERT_TRUE(w.toolbar.hwnd);
  EXPECT_TRUE(IsWindowVisible(w.toolbar.hwnd));
  RECT r{};
  GetWindowRect(w.toolbar.hwnd, &r);
  EXPECT_GT(r.bottom - r.top, 0);
  EXPECT_GT(w.content_rect_get().top, 0);
  // Sets the value directly, as the bound menu item does, and lets arrange apply it. The layout
  // must then give the toolbar's strip back, so the content starts at 0 again.
  w.toolbar_shown = false;
  w.arrange();
  EXPECT_FALSE(IsWindowVisible(w.toolbar.hwnd));
  EXPECT_EQ(w.content_rect_get().top, 0);
}

// ---- the start buttons ----

TEST_F(CsvCommandsTest, StartPageShowsTheEightStartButtons) {
  struct Row {
    const char* caption;
    int command;
    const char* title;
  };
  const Row rows[] = {{"Create CSV File", 11373, "Create"},
                      {"Open CSV File", 12946, "Open"},
                      {"Open Nonstandard File", 12947, "Open Nonstandard File"},
                      {"Paste New File", 16236, "Paste New File"},
                      {"Print CSV File", 11467, "Print"},
                      {"Graph CSV Data", 16214, "Graph"},
                      {"Search", 16176, "Search"},
                      {"Help", 11377, "Help"}};
  // Both lists are checked for size first because the loop indexes them without further tests.
  ASSERT_EQ(w.start_buttons.size(), 8u);
  ASSERT_EQ(w.start_page->buttons.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    ButtonControl& b = *w.start_buttons[i];
    // The page refers to the window's own button objects in the same order, so a change to a
    // button through either list is the same change.
    EXPECT_EQ(w.start_page->buttons[i], &b);
    EXPECT_STREQ(b.caption.c_str(), rows[i].caption);
    EXPECT_EQ(b.command_plain, rows[i].command);
    EXPECT_STREQ(b.balloon_title.c_str(), rows[i].title);
    EXPECT_FLOAT_EQ(b.icon_height_scale, 1.3f);
    EXPECT_EQ(b.justification, 96);
    EXPECT_TRUE(b.is_shown()) << rows[i].caption;
  }
  EXPECT_STREQ(w.start_buttons[2]->balloon_hint.c_str(), "Ctrl+Shift+O");
  EXPECT_STREQ(w.start_buttons[3]->balloon_text.c_str(), "Paste the clipboard data as a new CSV file.");
  // Pictures shared with the toolbar's entries and the help picture.
  EXPECT_EQ(w.start_buttons[0]->picture.get(), w.toolbar.item_by_command(11373)->image);
  // Paste New File runs 16236 but borrows the picture of the toolbar entry 11196, so the picture
  // cannot be looked up by the button's own command.
  EXPECT_EQ(w.start_buttons[3]->picture.get(), w.toolbar.item_by_command(11196)->image);
  EXPECT_EQ(w.start_buttons[7]->picture.get(), stock_picture_named("Help"));
}

// ---- accelerators ----

void keys_hold(uint32_t mods) {
  // The table starts with every key up, so modifiers from an earlier call do not linger and
  // keys_hold(0) releases them all. The high bit, 0x80, is what marks a key as down.
  BYTE state[256] = {};
  if (mods & input_shift) state[VK_SHIFT] = 0x80;
  if (mods & input_ctrl) state[VK_CONTROL] = 0x80;
  if (mods & input_alt) state[VK_MENU] = 0x80;
  // This changes only the calling thread's key state, the one GetKeyState reads while the window
  // handles the message sent from this same thread.
  SetKeyboardState(state);
}

TEST_F(CsvCommandsTest, KeyMessagesRunTheBoundCommands) {
  struct Case {
    UINT vk;
    uint32_t mods;
    int command;
  };
  const Case cases[] = {
      {VK_F2, input_ctrl, 16169},  {VK_F2, input_alt, 16170},
      {VK_F2, 0, 16171},           {VK_F2, input_shift, 16209},
      {VK_F4, 0, 16221},           {VK_F4, input_shift, 16222},
      {VK_INSERT, input_alt, 16157}, {VK_INSERT, input_alt | input_shift, 16156},
      {'C', input_ctrl | input_shift, 16194}, {'O', input_ctrl | input_shift, 16196},
      {'X', input_ctrl | input_shift, 16193}, {'V', input_ctrl | input_shift, 16195},
      {'V', input_ctrl | input_alt | input_shift, 16217}, {'P', input_alt, 16150},
      {'Z', input_ctrl | input_shift, 16233}, {VK_RETURN, input_ctrl, 16161},
      {VK_DELETE, input_alt, 16160},
  };
  int count = 0;
  csv_accelerators(count);
  // Equals the number of rows in cases, so a binding added to the table without a row here fails
  // the test.
  EXPECT_EQ(count, 17);
  for (const Case& c : cases) {
    w.commands.clear();
    keys_hold(c.mods);
    bool alt = (c.mods & input_alt) != 0;
    // With Alt held Windows delivers a key as WM_SYSKEYDOWN with bit 29 of lParam set, so the Alt
    // cases are sent in that form.
    SendMessageW(w.hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, c.vk, alt ? (1 << 29) : 0);
    // The modifiers are released before the queue is drained, so messages handled by pump do not
    // see them as held. Draining before the comparison also counts a command that was posted
    // instead of run at once.
    keys_hold(0);
    pump();
    EXPECT_EQ(w.commands, std::vector<int>{c.command}) << "vk " << c.vk << " mods " << c.mods;
  }
  // The document window's own stay bound.
  EXPECT_EQ(w.accelerator_find('O', input_ctrl), command_document_open);
}

// ---- the menu bar ----

TEST_F(CsvCommandsTest, MenuBarHasTheEditorsMenusInOrder) {
  std::vector<std::string> titles;
  for (int i = 0; i < w.menu_bar_count(); ++i) titles.push_back(w.menu_bar_item(i)->title.c_str());
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Options", "C&ell", "&Column", "&Row", "T&able", "&Tools",
                                              "&Interface", "&Window"}));
  // Read without opening it first: the File and Table menus have their items from the start,
  // unlike the four that are filled on opening.
  EXPECT_EQ(menu_lines(bar_menu("&File")),
            (std::vector<std::string>{"&New file=11373", "&Open file\tCtrl+O=11374",
                                      "Open nonstandard file\tCtrl+Shift+O=16196", "&Save file\tCtrl+S=11375",
                                      "Save file &as=11158", "&Close file=11376", "-", "File properties=16205",
                                      "Explore folder=16210", "Export select columns=11347",
                                      "Export to HTML=16215", "Import from CSV file=11297", "Print=11467",
                                      "Restore backup=11464", "-", "E&xit\tCtrl+F4=11140"}));
  std::vector<std::string> table = menu_lines(bar_menu("T&able"));
  EXPECT_EQ(table, (std::vector<std::string>{"Bookmark/return\tF4=16221", "Bookmark/set\tShift+F4=16222",
                                             "Column settings=16232", "Deselect all rows=11152",
                                             "Jump to row=11303", "Maximize all column widths=11456",
                                             "Minimize all column widths=11145", "Select all rows=11212",
                                             "Sort on column=16219", "Table statistics=11151"}));
  // No help file: no help items.
  for (const char* title : {"&Options", "T&able"})
    for (const std::string& line : menu_lines(bar_menu(title))) EXPECT_EQ(line.find("Help - "), std::string::npos);
}

TEST_F(CsvCommandsTest, OptionsMenuChecksFollowTheirValues) {
  Menu* options = bar_menu("&Options");
  ASSERT_TRUE(options);
  std::vector<std::string> lines = menu_lines(options);
  // Guards the slice of the first five lines taken next.
  ASSERT_GE(lines.size(), 13u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{"Preferences\tAlt+P=16150", "Filter settings=16226",
                                      "Customize toolbar=11367", "Character set=15000", "-"}));
  struct Bound {
    int command;
    bool* value;
  };
  // Each of these items is tied to the address of a value. The loop changes only the value and
  // never reopens the menu, so the check mark has to be read through that address each time.
  const Bound bound[] = {{16224, &w.copy_rows_no_names}, {11529, &w.toolbar_shown}, {16231, &w.fixed_pitch},
                         {11081, &w.LockFile},           {16225, &w.warn_too_few}, {12948, &w.start_page->sort}};
  for (const Bound& b : bound) {
    MenuOption* o = MenuOption::find_by_command(options, b.command);
    ASSERT_TRUE(o) << b.command;
    *b.value = true;
    EXPECT_TRUE(o->is_checked()) << b.command;
    *b.value = false;
    EXPECT_FALSE(o->is_checked()) << b.command;
  }
  // The loop left every bound value false, so the toolbar's setting is put back before the rest of
  // the test.
  w.toolbar_shown = true;
  // Multiline mode and warnings follow the current document when the menu opens.
  table_with(1, 2);
  CSV_Instance& d = *w.current_document();
  // These two marks belong to whichever document is current and so are not tied to one address.
  // They are worked out on opening, which is why on_menu_open2 is called after each change.
  d.edit_mode = csv_mode_multiline;
  d.warnings_visible = true;
  w.on_menu_open2(nullptr, options);
  EXPECT_TRUE(MenuOption::find_by_command(options, 16179)->is_checked());
  EXPECT_TRUE(MenuOption::find_by_command(options, 16180)->is_checked());
  d.edit_mode = csv_mode_table;
  d.warnings_visible = false;
  w.on_menu_open2(nullptr, options);
  EXPECT_FALSE(MenuOption::find_by_command(options, 16179)->is_checked());
  EXPECT_FALSE(MenuOption::find_by_command(options, 16180)->is_checked());
}

TEST_F(CsvCommandsTest, CharsetMenuChecksTheCurrentCharacterSet) {
  ASSERT_TRUE(w.charset_menu);
  // Each offered set in turn: its item is the one checked.
  for (int i = 0; i < w.charset_menu->count(); ++i) {
    // This pointer is used again after the menu has been opened, so the test relies on opening to
    // change the marks and keep the items.
    MenuOption* o = w.charset_menu->option_at(i);
    int place = o->command - command_charset_first;
    w.charset_command(o->command);
    w.on_menu_open(w.charset_menu);
    int checked = 0;
    // Adds up the marks as 0 or 1. A total of one, together with the check on the chosen item,
    // proves that the previous set lost its mark.
    for (int j = 0; j < w.charset_menu->count(); ++j) checked += w.charset_menu->option_at(j)->is_checked();
    EXPECT_EQ(checked, 1) << place;
    EXPECT_TRUE(o->is_checked()) << place;
  }
}

// ---- menus filled when they open ----

TEST_F(CsvCommandsTest, MenusThatNeedADocumentStayEmptyWithoutOne) {
  // Checks that the menu exists before counting, so an empty menu is not confused with a title
  // that was not found.
  for (const char* title : {"C&ell", "&Column", "&Row", "&Tools"}) {
    Menu* m = opened(title);
    ASSERT_TRUE(m) << title;
    EXPECT_EQ(m->count(), 0) << title;
  }
}

TEST_F(CsvCommandsTest, RowMenuSaysRowsWithTwoSelected) {
  CSV_TableControl& t = table_with(2, 3);
  t.selection_mode = 2;
  t.row_selected_set(0, true, 0);
  std::vector<std::string> one = menu_lines(opened("&Row"));
  EXPECT_EQ(one, (std::vector<std::string>{"Copy row\tCtrl+Shift+C=16194", "Create row=16155",
                                           "Cut row\tCtrl+Shift+X=16193", "Delete row\tAlt+Delete=16160",
                                           "Duplicate row=16158", "Insert row before\tAlt+Shift+Insert=16156",
                                           "Insert row after\tAlt+Insert=16157", "Move row up\tAlt+PageUp=11299",
                                           "Move row down\tAlt+PageDown=11300", "Paste row(s)\tCtrl+Shift+V=16195",
                                           "Shift cells left/right=16166", "-",
                                           "Destructive paste\tCtrl+Alt+Shift+V=16217"}));
  // Row 0 is still selected, so this makes two selected rows, and they need not be adjacent for
  // the plural wording.
  t.row_selected_set(2, true, 0);
  std::vector<std::string> two = menu_lines(opened("&Row"));
  // The same number of lines means positions 0, 4 and 7 name the same entries as before; the
  // wording changes while shortcuts and commands stay.
  ASSERT_EQ(two.size(), one.size());
  EXPECT_EQ(two[0], "Copy rows\tCtrl+Shift+C=16194");
  EXPECT_EQ(two[4], "Duplicate rows=16158");
  EXPECT_EQ(two[7], "Move rows up\tAlt+PageUp=11299");
}

TEST_F(CsvCommandsTest, ColumnMenuMakesTheFocusColumnCurrentAndShowsItsSwitches) {
  CSV_TableControl& t = table_with(3, 2);
  t.focus_cell_set_guarded(0, 2, 0);
  t.column_not_printed_set(2, true);
  std::vector<std::string> lines = menu_lines(opened("&Column"));
  // Opening the menu copies the focus column into context_column, the column that its commands and
  // the two switches below refer to.
  EXPECT_EQ(t.context_column, 2);
  // Sixteen commands at 0 to 15, a separator at 16 and the two switches at 17 and 18. An added
  // command shifts every later index checked here.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "Combine columns=16207");
  EXPECT_EQ(lines[11], "Search column\tCtrl+Shift+N=16181");
  EXPECT_EQ(lines[15], "Trim column whitespace=16192");
  EXPECT_EQ(lines[16], "-");
  EXPECT_EQ(lines[17], "Don't export to HTML=16218");
  EXPECT_EQ(lines[18], "Don't print=16227");
  Menu* m = bar_menu("&Column");
  EXPECT_FALSE(m->option_at(17)->is_checked());
  EXPECT_TRUE(m->option_at(18)->is_checked());
}

TEST_F(CsvCommandsTest, ToolsMenuUndoItemFollowsTheNewestRecord) {
  table_with(1, 1);
  Menu* tools = opened("&Tools");
  ASSERT_GE(tools->count(), 14);
  EXPECT_EQ(text_of(tools->option_at(0)), "Undo\tCtrl+Shift+Z");
  EXPECT_FALSE(tools->option_at(0)->is_enabled());
  EXPECT_EQ(menu_lines(tools)[1], "-");
  EXPECT_EQ(menu_lines(tools)[13], "Trim whitespace=16168");
  // The record's description goes between "Undo" and the tab, which leaves the shortcut column
  // unchanged.
  w.push_undo(L"Create Row");
  tools = opened("&Tools");
  EXPECT_EQ(text_of(tools->option_at(0)), "Undo Create Row\tCtrl+Shift+Z");
  EXPECT_TRUE(tools->option_at(0)->is_enabled());
  EXPECT_EQ(tools->option_at(0)->command, 16233);
}

// The editor's entries are gathered in its own menu, copied, then taken
// out again; its flags are as before.
TEST_F(CsvCommandsTest, CellMenuCollectsTheFocusedEditorsEntries) {
  CSV_TableControl& t = table_with(1, 1);
  // The multiline editor (the in-cell one exists while a cell is edited).
  w.current_document()->edit_mode = csv_mode_multiline;
  auto* editor = dynamic_cast<EditboxControl*>(t.editor_get());
  EXPECT_EQ(editor, &w.current_document()->editor);
  ASSERT_TRUE(editor);
  // A marker entry put in beforehand: gathering the editor's entries for the Cell menu must remove
  // only what it added and leave this one.
  editor->menu.item_add("Kept", 1);
  // Nothing while the editor has no focus.
  EXPECT_EQ(opened("C&ell")->count(), 0);
  // The focus is assigned directly, with no real focus change, and cleared again once the menu has
  // been filled.
  w.focus_control = editor;
  uint32_t flags_before = editor->flags, options_before = editor->options2;
  Menu* cell = opened("C&ell");
  w.focus_control = nullptr;
  // Filling the menu sets extra flags on the editor for the time of the gathering; both words must
  // be back to their earlier values.
  EXPECT_EQ(editor->flags, flags_before);
  EXPECT_EQ(editor->options2, options_before);
  // The same entries as the editor's own menu gathered with the Cell menu's
  // flags.
  editor->flags |= cell_menu_control_flag;
  editor->options2 |= cell_menu_editor_flag;
  editor->context_menu_entries_add(editor, INT_MIN, INT_MIN);
  editor->flags = flags_before;
  editor->options2 = options_before;
  // The editor's menu now holds the gathered entries plus "Kept", hence the minus one: with 8
  // gathered entries it counts 9 and the Cell menu 8.
  EXPECT_EQ(cell->count(), editor->menu.count() - 1);
  ASSERT_GE(editor->menu.count(), 1);
  EXPECT_EQ(text_of(editor->menu.option_at(0)), "Kept");
}

TEST_F(CsvCommandsTest, HelpItemsOnlyWithAHelpFile) {
  // The help file has to be set before the menus open, because the help item is added as they are
  // filled.
  w.help_file_set(String("test.nqfc"), String("intro"));
  table_with(1, 1);
  for (const char* title : {"&Column", "&Row", "&Tools"}) {
    std::vector<std::string> lines = menu_lines(opened(title));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "-") << title;
    EXPECT_EQ(lines.back().substr(0, 7), "Help - ") << title;
  }
}

// ---- Sort on column ----

TEST_F(CsvCommandsTest, SortOnColumnListsTheColumnsAndSorts) {
  // Starts with the index column alone, so "Name" becomes column 1 and "Age" column 2.
  CSV_TableControl& t = table_with(0, 0);
  t.column_add("Name", 0, 1.0);
  t.column_add("Age", 0, 1.0);
  t.add_rows(3, 0);
  const char* names[] = {"b", "c", "a"};
  for (int r = 0; r < 3; ++r) {
    String text(names[r]);
    w.cell_text_set(r, 1, &text);
  }
  ASSERT_TRUE(w.sort_menu);
  w.on_menu_open(w.sort_menu);
  // The column items all carry command 0, so a choice cannot be told by its command; the chosen
  // option itself is what menu_radio_chosen is given. The index column is not offered.
  EXPECT_EQ(menu_lines(w.sort_menu), (std::vector<std::string>{"No sorting=0", "-", "Name=0", "Age=0"}));
  EXPECT_TRUE(w.sort_menu->option_at(0)->is_checked());
  // Choosing "Name" sorts on it.
  MenuOption* name = w.sort_menu->option_at(2);
  EXPECT_TRUE(w.menu_radio_chosen(nullptr, name));
  // Menu position 2 stands for column 1: two lines come before the columns, and the index column
  // takes number 0.
  EXPECT_EQ(t.sort_column, 1);
  std::string order;
  // Reads the rows by their sorted place through row_at_position. The cells were entered as b, c,
  // a, so reading by plain row number could not be relied on to give the sorted order.
  for (int p = 0; p < 3; ++p) order += t.cell_text(t.row_at_position(p), 1).c_str();
  EXPECT_EQ(order, "abc");
  // The marks are renewed on opening, so the menu is opened again before they are checked.
  w.on_menu_open(w.sort_menu);
  EXPECT_TRUE(w.sort_menu->option_at(2)->is_checked());
  EXPECT_FALSE(w.sort_menu->option_at(0)->is_checked());
  // "No sorting" ends it.
  EXPECT_TRUE(w.menu_radio_chosen(nullptr, w.sort_menu->option_at(0)));
  // A sort column of -1 means the table is unsorted; 0 would name the index column.
  EXPECT_EQ(t.sort_column, -1);
}

TEST_F(CsvCommandsTest, SortOnColumnIsEmptyWithOnlyTheIndexColumn) {
  table_with(0, 0);
  ASSERT_EQ(w.current_table()->column_count(), 1);
  w.on_menu_open(w.sort_menu);
  // With no data column even "No sorting" and its separator are left out.
  EXPECT_EQ(w.sort_menu->count(), 0);
}

// ---- context menus ----

TEST_F(CsvCommandsTest, ColumnMenusOfTheTable) {
  CSV_TableControl& t = table_with(2, 1);
  t.column_not_exported_set(1, true);
  // A fresh local menu, so the count of two comes from the extension alone.
  Menu header;
  t.column_header_menu_extend(header, 1);
  ASSERT_EQ(header.count(), 2);
  EXPECT_EQ(text_of(header.option_at(0)), "Don't export to HTML");
  EXPECT_TRUE(header.option_at(0)->is_checked());
  EXPECT_EQ(text_of(header.option_at(1)), "Don't print");
  EXPECT_FALSE(header.option_at(1)->is_checked());
  // Both are check items: a menu draws the check box (marked while on)
  // only for those; a plain option's check flag draws nothing.
  for (int i = 0; i < 2; ++i) EXPECT_NE(header.option_at(i)->flags & menu_option_bound_check, 0u) << i;

  // column_menu_extend takes no column argument, so the column is named through context_column
  // first.
  t.context_column = 2;
  Menu context;
  t.column_menu_extend(context);
  // Several entries share their wording with the Column menu of the bar but not their command:
  // "Combine columns" is 16208 here and 16207 there, "Search column" 16190 against 16181.
  EXPECT_EQ(menu_lines(&context),
            (std::vector<std::string>{"Combine columns=16208", "Copy column=16199", "Delete column=16184",
                                      "Insert column after=16186", "Insert column before=16185",
                                      "Move column left=16187", "Move column right=16188", "Rename column=16189",
                                      "Search column\tCtrl+Shift+N=16190", "Search column/continue\tCtrl+N=16191"}));
}

TEST_F(CsvCommandsTest, WarningsListOffersItsEntriesOnAWarning) {
  table_with(1, 2);
  CSV_Instance& d = *w.current_document();
  d.warnings_list.entry_add_data_w(L"Row 1: too few fields", 0, L"");
  // Only this entry is given extra data, "x,y", and only its menu offers "Copy extra data".
  d.warnings_list.entry_add_data_w(L"Row 2: extra fields", 1, L"x,y");
  d.warnings_visible = true;
  // The list gets its rectangle from the layout, so arranging and draining the queue come before
  // any point on it is looked up.
  w.arrange();
  pump();
  // A point on each entry.
  const Rect& r = d.warnings_list.rect;
  int y0 = -1, y1 = -1;
  // Walks down one pixel at a time, 8 pixels in from the left, and keeps the first pixel that hits
  // each entry. This avoids assuming a line height; an entry never hit leaves -1 and fails the
  // checks below.
  for (int y = r.top; y <= r.bottom && y1 < 0; ++y) {
    int at = d.warnings_list.entry_at_point(r.left + 8, y);
    if (at == 0 && y0 < 0) y0 = y;
    if (at == 1) y1 = y;
  }
  ASSERT_GE(y0, 0);
  ASSERT_GE(y1, 0);
  Menu first;
  // The hook answers false even though it added entries, and it ends them with a separator.
  EXPECT_FALSE(w.context_menu_begin_hook(&d.warnings_list, first, r.left + 8, y0));
  EXPECT_EQ(menu_lines(&first), (std::vector<std::string>{"Go to row\tDbl Click=16164", "Dismiss=16165", "-"}));
  Menu second;
  w.context_menu_begin_hook(&d.warnings_list, second, r.left + 8, y1);
  EXPECT_EQ(menu_lines(&second), (std::vector<std::string>{"Go to row\tDbl Click=16164", "Dismiss=16165",
                                                           "Copy extra data=16206", "-"}));
}

// ---- the Undo entry ----

TEST_F(CsvCommandsTest, IdleUpdatesTheUndoEntry) {
  ToolItem* undo = w.toolbar.item_by_command(16233);
  ASSERT_TRUE(undo);
  // Called directly in place of waiting for the idle time, so the result does not depend on
  // message timing.
  w.undo_state_update();
  EXPECT_FALSE(undo->is_enabled());
  EXPECT_STREQ(undo->description.c_str(), "Undo the last change.");
  table_with(1, 1);
  w.push_undo(L"Create Row");
  w.undo_state_update();
  EXPECT_TRUE(undo->is_enabled());
  // The toolbar puts the record's name in brackets after the sentence, unlike the Tools menu,
  // which puts it straight after "Undo".
  EXPECT_STREQ(undo->description.c_str(), "Undo the last change (Create Row)");
  // Clearing the history must take the name out of the description as well as disable the entry.
  w.clear_undo();
  w.undo_state_update();
  EXPECT_FALSE(undo->is_enabled());
  EXPECT_STREQ(undo->description.c_str(), "Undo the last change.");
}

}  // namespace
