// The Interface menu and its Skins and Preferences submenus.
#include "qx/forms/interface_menu.h"

#include <algorithm>
#include <vector>

#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/window/interface_commands.h"
#include "qx/window/menu.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_base.h"

namespace {

// Fills the Interface menu from two fixed item tables, with the Skins and Preferences submenus
// placed between them. The Skins submenu gets no items at that point; build_skins_menu fills a
// menu from the skin files as a separate step. A preference item carries its setting's index
// inside its command number, so preferences_checks_set can go from setting to item without any
// table of its own. update_preferences_menu first finds that submenu in a window's menu bar by its
// command number.
struct InterfaceItem {
  const char* text;  // null: separator
  int command;
  const char* picture;  // stock picture name; null: the regular-expression tester's
};

// The items before the two submenus, and after them.
const InterfaceItem items_before[] = {
    {"Interface editor", command_interface_editor, "Quillox"},
    {"Skin browser", command_skin_browser, "Skin Browser"},
    {nullptr, 0, nullptr},
    {"Enlarge interface\tF11", command_font_larger, "Font Size/Increase"},
    {"Shrink interface\tF12", command_font_smaller, "Font Size/Decrease"},
};
const InterfaceItem items_after[] = {
    {nullptr, 0, nullptr},
    {"Calculator", command_calculator, "Calculator"},
    {"Calendar", command_calendar, "Calendar"},
    {"Character map (ASCII)", command_character_map, "Character Map (ASCII)"},
    {"Character map (Unicode)", command_unicode_map, "Character Map (Unicode)"},
    {"Clipboard inspector", command_clipboard_inspector, "Paste"},
    {"Color picker", command_color_picker, "Color"},
    {"Regex Tester", command_regex_tester, nullptr},
    {"System tools", command_system_tools, "Tools"},
    {nullptr, 0, nullptr},
    {"&Help - Interface Menu", command_interface_help, "Help"},
};

template <int N>
void items_add(Menu* menu, const InterfaceItem (&items)[N]) {
  for (const InterfaceItem& item : items) {
    if (!item.text) {
      menu->separator_add();
      continue;
    }
    Picture* picture = item.picture ? stock_picture_named(item.picture) : stock_picture(STOCK_PICTURE_REGEX_TESTER);
    menu->item_add(item.text, item.command, picture);
  }
}

// Keeps the setting's index beside its name, because sorting by name loses the place in the
// settings table that the command number is built from.
struct Preference {
  String name;
  int index;
};

// Check items of the settings with SETTING_PREFERENCES_CHECK, by display name.
void preferences_add(Menu* menu) {
  std::vector<Preference> list;
  for (int i = 0; i < SETTINGS_COUNT; ++i) {
    const Quillox_Setting* s = setting_at(i);
    if (s && (s->flags & SETTING_PREFERENCES_CHECK)) list.push_back({String(s->display_name), i});
  }
  std::sort(list.begin(), list.end(),
            [](const Preference& a, const Preference& b) { return a.name.compare(b.name) < 0; });
  // The command follows the setting's index, not the sorted position: setting 7 gets 14007
  // wherever its name lands, and preferences_checks_set ticks it by that same number.
  for (const Preference& p : list) menu->check_item_add(p.name.c_str(), INTERFACE_PREFERENCE_FIRST + p.index);
  preferences_checks_set(menu);
}

// Callback for list_skin_files; user must point to the vector of names that build_skins_menu
// passes along.
void name_collect(const String& name, void* user) { static_cast<std::vector<String>*>(user)->push_back(name); }

}  // namespace

Menu* add_interface_menu(Deque<Menu>& menu_bar, Control* owner) {
  Menu* menu = menu_bar_menu_add(menu_bar, "&Interface", owner);
  build_interface_menu(menu);
  return menu;
}

void build_interface_menu(Menu* menu) {
  if (!menu) return;
  items_add(menu, items_before);
  add_skins_submenu(menu, "Skins");
  preferences_add(menu->submenu_add("Preferences", stock_picture_named("Settings"), INTERFACE_PREFERENCES_SUBMENU));
  items_add(menu, items_after);
}

Menu* add_skins_submenu(Menu* menu, const char* caption) {
  if (!menu) return nullptr;
  return menu->submenu_add(caption, stock_picture_named("Skins"), INTERFACE_SKINS_SUBMENU);
}

void build_skins_menu(Menu* menu) {
  if (!menu) return;
  std::vector<String> names;
  list_skin_files(name_collect, &names);
  if (names.empty()) return;
  // A skin command holds only a position in this order, ignoring case: three skins get 13000,
  // 13001 and 13002. Turning a command back into a skin needs the same list in the same order.
  std::sort(names.begin(), names.end(), [](const String& a, const String& b) { return a.compare_nocase(b) < 0; });
  int command = INTERFACE_SKIN_FIRST;
  for (const String& name : names) {
    // Names beyond the command range are dropped, so no skin takes a number above
    // command_skin_last; Next and Previous are still added.
    if (command > command_skin_last) break;
    menu->item_add(name.c_str(), command++);
  }
  menu->separator_add();
  menu->item_add("Next skin\tCtrl+F11", command_skin_next);
  menu->item_add("Previous skin\tCtrl+F12", command_skin_previous);
}

void preferences_checks_set(Menu* preferences) {
  if (!preferences) return;
  for (int i = 0; i < SETTINGS_COUNT; ++i)
    if (setting_flags(i) & SETTING_PREFERENCES_CHECK)
      preferences->check_command(INTERFACE_PREFERENCE_FIRST + i, setting_bool(i));
}

void update_preferences_menu(WindowBase* window) {
  if (!window || !window->menu_bar) return;
  for (Menu& menu : *window->menu_bar) {
    // The search goes by command number, so neither the caption nor the place of the containing
    // menu matters. The first submenu found ends it.
    MenuOption* option = MenuOption::find_submenu_by_parent(&menu, INTERFACE_PREFERENCES_SUBMENU);
    if (option && option->submenu) {
      preferences_checks_set(option->submenu);
      return;
    }
  }
}
