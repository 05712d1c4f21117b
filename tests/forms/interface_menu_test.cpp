// The Interface menu: its items in order, the Preferences submenu sorted by
// display name with its check marks, the Skins submenu, and the commands
// behind them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx/forms/forms_hooks.h"
#include "qx/forms/interface_menu.h"
#include "qx/window/interface_commands.h"
#include "qx/window/menu.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_base.h"
#include "skin_test_support.h"

namespace {

// Builds the Interface menu and its submenus, compares them as plain text and command pairs, and
// sends their commands through interface_command_handler. The command numbers carry data: a
// preference is 14000 plus its setting number, a skin 13000 plus its place in the sorted list.
// Commands change shared settings and colors, which the tests read back through setting_bool,
// settings.ini, the recorded broadcasts and the current skin.
constexpr int setting_sound_enabled = 25;

using InterfaceMenu = SkinFixture;

struct Item {
  std::string text;
  int command;
};

// Copies the items in menu order. A separator is given command 0 whatever it holds, so expected
// lists can write it as an empty text with 0.
std::vector<Item> items_of(const Menu& menu) {
  std::vector<Item> items;
  for (int i = 0; i < menu.count(); ++i) {
    const MenuOption* o = menu.option_at(i);
    items.push_back({o->text.c_str(), o->is_separator() ? 0 : o->command});
  }
  return items;
}

bool operator==(const Item& a, const Item& b) { return a.text == b.text && a.command == b.command; }
// Found by GoogleTest through the argument's namespace, so a failed comparison prints readable
// items instead of raw bytes.
void PrintTo(const Item& i, std::ostream* os) { *os << "{" << i.text << ", " << i.command << "}"; }

}  // namespace

TEST_F(InterfaceMenu, ItemsInOrderWithTheirCommands) {
  build_interface_menu(nullptr);  // nothing
  Deque<Menu> bar;
  Menu* menu = add_interface_menu(bar, nullptr);
  ASSERT_EQ(bar.count, 1);
  EXPECT_STREQ(bar.get(0)->title.c_str(), "&Interface");
  std::vector<Item> expected = {
      {"Interface editor", 11126},
      {"Skin browser", 11390},
      {"", 0},
      {"Enlarge interface\tF11", 11121},
      {"Shrink interface\tF12", 11122},
      {"Skins", 11220},
      {"Preferences", 11181},
      {"", 0},
      {"Calculator", 11155},
      {"Calendar", 11156},
      {"Character map (ASCII)", 11162},
      {"Character map (Unicode)", 11163},
      {"Clipboard inspector", 11537},
      {"Color picker", 11302},
      {"Regex Tester", 11551},
      {"System tools", 11460},
      {"", 0},
      {"&Help - Interface Menu", 11191},
  };
  EXPECT_EQ(items_of(*menu), expected);
  // Pictures by name from the stock set (kept when the program carries them).
  Picture* editor_picture = stock_picture_named("Quillox");
  ASSERT_NE(editor_picture, nullptr);
  // An empty stock picture must leave the item with none, so the check holds whether or not the
  // program carries the image.
  EXPECT_EQ(menu->option_at(0)->picture, editor_picture->is_empty() ? nullptr : editor_picture);
  EXPECT_EQ(menu->option_at(5)->submenu->parent_command, 11220);
  // The submenu is there but empty: its entries are added when it is opened, through on_menu_open.
  EXPECT_EQ(menu->option_at(5)->submenu->count(), 0);

  Menu* preferences = menu->option_at(6)->submenu;
  ASSERT_NE(preferences, nullptr);
  std::vector<Item> prefs = {
      {"Comboboxes Ignore Mouse Wheel", 14059}, {"Editboxes: Multiline Search", 14120},
      {"Large Caption Icon", 14054},            {"Menu Slide", 14111},
      {"Movement Hides Balloon Help", 14020},   {"Mute Message Window Sounds", 14104},
      {"Prompt For Date Format", 14112},        {"Select After Paste", 14022},
      {"Show Balloon Help", 14018},             {"Show Enlarge/Shrink Buttons", 14023},
      {"Sound Enabled", 14025},
  };
  EXPECT_EQ(items_of(*preferences), prefs);
  for (int i = 0; i < preferences->count(); ++i) {
    const MenuOption* o = preferences->option_at(i);
    // Taking 14000 off the command gives the setting number, so 14025 is compared with setting 25.
    EXPECT_EQ(o->is_checked(), setting_bool(o->command - 14000)) << o->text.c_str();
  }
}

TEST_F(InterfaceMenu, PreferencesToggleStoreBroadcastAndShowTheirChecks) {
  forms_hooks_install();
  Deque<Menu> bar;
  add_interface_menu(bar, nullptr);
  WindowBase w;
  // The window has to know the bar, because update_preferences_menu is given the window and not
  // the menu.
  w.menu_bar_set(&bar);
  bool before = setting_bool(setting_sound_enabled);
  // Broadcasts are collected in a shared list; clearing it lets the final comparison count just
  // the two toggles below.
  ConfigRecord::broadcasts().clear();
  // Two rounds show both directions and leave the setting as it was found. If it starts on, round
  // 1 stores "0" and round 2 stores "1".
  for (int round = 1; round <= 2; ++round) {
    EXPECT_TRUE(interface_command_handler(&w, 14000 + setting_sound_enabled));
    bool now = round == 1 ? !before : before;
    EXPECT_EQ(setting_bool(setting_sound_enabled), now);
    EXPECT_EQ(std::string(ini_read_string("Quillox", "SoundEnabled", "", settings_ini_path()).c_str()),
              now ? "1" : "0");
    // Must run before the item is read, as this call brings the check marks in line with the
    // stored settings.
    update_preferences_menu(&w);
    MenuOption* item = MenuOption::find_by_command(bar.get(0), 14000 + setting_sound_enabled);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->is_checked(), now);
  }
  // Each choice reached settings.ini and the other instances.
  std::vector<std::pair<uint32_t, int>> expected(2, {BROADCAST_SETTING_CHANGED, setting_sound_enabled});
  EXPECT_EQ(ConfigRecord::broadcasts(), expected);
  // Within the same number range but not one of the menu's preferences, so the handler reports it
  // as not handled.
  EXPECT_FALSE(interface_command_handler(&w, 14125));
  update_preferences_menu(nullptr);
  // Detaches the bar, a local of this test, before the locals are destroyed.
  w.menu_bar_set(nullptr);
}

TEST_F(InterfaceMenu, TheSkinsSubmenuListsTheSkinFiles) {
  forms_hooks_install();
  Menu empty;
  // With no skin files nothing is added, not even the separator or the Next and Previous items.
  build_skins_menu(&empty);
  EXPECT_EQ(empty.count(), 0);
  // Without skins Ctrl+F11 does nothing.
  WindowBase w;
  skin_color_set(0, 0x010101);
  // The command counts as handled although there is no skin to go to, and the color set just
  // before stays.
  EXPECT_TRUE(interface_command_handler(&w, command_skin_next));
  EXPECT_EQ(color_of(0), 0x010101u);

  // The files are written out of order, so the sorted menu below cannot come from the order of
  // creation.
  put_skin(L"b.skin", "[Colors]\r\nWindowBackground=2,2,2\r\n");
  put_skin(L"A.skin", "[Colors]\r\nWindowBackground=1,1,1\r\n");
  put_skin(L"c.skin", "[Colors]\r\nWindowBackground=3,3,3\r\n");
  Menu skins;
  // This number tells on_menu_open which submenu it is filling.
  skins.parent_command = INTERFACE_SKINS_SUBMENU;
  // An old entry that must be gone afterwards: opening the menu rebuilds it and does not append.
  skins.item_add("stale", 1);
  w.on_menu_open(&skins);  // the window empties it and the forms layer fills it
  std::vector<Item> expected = {{"A", 13000}, {"b", 13001}, {"c", 13002}, {"", 0},
                                {"Next skin\tCtrl+F11", 11098}, {"Previous skin\tCtrl+F12", 11099}};
  EXPECT_EQ(items_of(skins), expected);
  EXPECT_TRUE(interface_command_handler(&w, command_skin_next));
  EXPECT_EQ(color_of(0), 0x010101u);  // from no skin to the first
  // The current skin's name keeps its extension, while the menu shows "A" without it.
  EXPECT_STREQ(skin_name().c_str(), "A.skin");
}
