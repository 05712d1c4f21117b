// The standard menu options many windows share (About, Help, Exit, ...) and
// the "Character set" submenu of the offered character sets.
#pragma once

#include <cstdint>

#include "qx/window/menu.h"

// Command numbers of the standard options.
enum StandardMenuCommand : int32_t {
  menu_command_about = 11378,
  menu_command_contact = 11348,
  menu_command_exit = 11140,
  menu_command_help = 11377,
  menu_command_history = 11276,
  menu_command_website = 11349,
  menu_command_print = 11467,
  menu_command_update_check = 11123,
  menu_command_charset = 15000,
};

// The standard picture of a command (null while the program has none); a
// program installs its picture look-up here.
using StandardMenuPictureFunction = Picture* (*)(int32_t command);
StandardMenuPictureFunction standard_menu_picture_function_set(StandardMenuPictureFunction function);

MenuOption* menu_item_about_add(Menu& menu);
MenuOption* menu_item_contact_add(Menu& menu);
MenuOption* menu_item_exit_add(Menu& menu);
MenuOption* menu_item_help_add(Menu& menu);
MenuOption* menu_item_history_add(Menu& menu);
// "<product> website".
MenuOption* menu_item_website_add(Menu& menu);
MenuOption* menu_item_print_add(Menu& menu);
MenuOption* menu_item_update_check_add(Menu& menu);

// Appends the submenu "Character set" (or `title`) with command 15000 and
// one radio option per offered character set, numbered from 15001 in table
// order ("(System Default)" for charset 1), the current one checked; then
// sorts them by name without renumbering. Returns the submenu.
Menu* menu_charset_submenu_add(Menu& menu, int32_t current_charset, const char* title = nullptr);
