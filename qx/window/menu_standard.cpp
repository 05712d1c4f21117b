// Standard menu options and the "Character set" submenu.
#include "qx/window/menu_standard.h"

#include "qx/containers/collection.h"
#include "qx/core/charset_names.h"
#include "qx/system/vendor_info.h"

namespace {

// Adds ready-made options to a menu and builds the character set submenu from the code page table.
// The single options go through standard_add, which asks the current picture function for a
// picture at that moment, so a program's own function must be installed before the options are
// added. That function is shared by the whole program.
Picture* no_picture(int32_t) { return nullptr; }

StandardMenuPictureFunction picture_function = no_picture;

MenuOption* standard_add(Menu& menu, const char* text, int32_t command) {
  return menu.item_add(text, command, picture_function(command), 0);
}

}  // namespace

StandardMenuPictureFunction standard_menu_picture_function_set(StandardMenuPictureFunction function) {
  StandardMenuPictureFunction previous = picture_function;
  // Null brings back the default, so standard_add can call the pointer without a test.
  picture_function = function ? function : no_picture;
  return previous;
}

MenuOption* menu_item_about_add(Menu& menu) { return standard_add(menu, "&About", menu_command_about); }
MenuOption* menu_item_contact_add(Menu& menu) {
  return standard_add(menu, "Contact us", menu_command_contact);
}
MenuOption* menu_item_exit_add(Menu& menu) {
  return standard_add(menu, "E&xit\tCtrl+F4", menu_command_exit);
}
MenuOption* menu_item_help_add(Menu& menu) { return standard_add(menu, "&Help\tF1", menu_command_help); }
MenuOption* menu_item_history_add(Menu& menu) {
  return standard_add(menu, "View revision history", menu_command_history);
}
MenuOption* menu_item_website_add(Menu& menu) {
  String text = String::from_format("%s website", vendor_product_name_text());
  return standard_add(menu, text.c_str(), menu_command_website);
}
MenuOption* menu_item_print_add(Menu& menu) { return standard_add(menu, "&Print", menu_command_print); }
MenuOption* menu_item_update_check_add(Menu& menu) {
  return standard_add(menu, "&Check for update", menu_command_update_check);
}

Menu* menu_charset_submenu_add(Menu& menu, int32_t current_charset, const char* title) {
  Menu* sub = menu.submenu_add(title ? title : "Character set", nullptr, menu_command_charset);
  int32_t command = CHARSET_MENU_FIRST_COMMAND;
  CollectionPosition cursor;
  for (const CharsetData* entry = codepage_choice_first(cursor); entry;
       entry = codepage_choice_next(cursor)) {
    // Skipped entries use up no number: if the second of three entries is not offered, the third
    // gets 15002. A command therefore counts offered entries, not table rows.
    if (!(entry->flags & CHARSET_CHOICE_OFFERED)) continue;
    const char* name = entry->charset == charset_system_default ? "(System Default)" : entry->display_name;
    uint32_t flags = menu_option_radio_command;
    // If the current character set is not offered, no option is checked.
    if (entry->charset == current_charset) flags |= menu_option_checked;
    sub->radio_item_add(name, command, 0, flags);
    ++command;
  }
  // The upper bound is one past the last number used, which no option added here has. Numbers stay
  // as assigned, so a command still leads back to its table entry after the sort.
  sub->radio_options_sort(CHARSET_MENU_FIRST_COMMAND, command, nullptr, false);
  return sub;
}
