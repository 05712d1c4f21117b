// The "&Interface" menu every program of the framework offers: the
// interface editor and skin browser, enlarging and shrinking the interface,
// the Skins and Preferences submenus, the tool windows and the help topic.
// The commands are carried out by the window system's interface-command
// handler (qx/window/interface_commands.h).
#pragma once

#include "qx/containers/deque.h"

class Control;
class Menu;
class WindowBase;

// Submenu commands.
constexpr int INTERFACE_PREFERENCES_SUBMENU = 11181;
constexpr int INTERFACE_SKINS_SUBMENU = 11220;
// Preference items: this + the setting's index.
constexpr int INTERFACE_PREFERENCE_FIRST = 14000;
// Skin items: this, this + 1, ... in name order.
constexpr int INTERFACE_SKIN_FIRST = 13000;

// Appends "&Interface" to the menu bar and fills it.
Menu* add_interface_menu(Deque<Menu>& menu_bar, Control* owner);
// The items of the Interface menu (nothing for null).
void build_interface_menu(Menu* menu);
// A Skins submenu (command 11220) with the caption.
Menu* add_skins_submenu(Menu* menu, const char* caption);
// The skins of the shared folder, then Next and Previous; empty without
// skins.
void build_skins_menu(Menu* menu);
// The check marks of the window's Preferences submenu (nothing without one).
void update_preferences_menu(WindowBase* window);
// The check marks of a Preferences submenu.
void preferences_checks_set(Menu* preferences);
