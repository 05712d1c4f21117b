// The Interface-menu command handler.
#include "qx/window/interface_commands.h"

#include "qx/system/busy_state.h"
#include "qx/system/message_pump.h"
#include "qx/system/message_seam.h"
#include "qx/window/command_hooks.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_base.h"
#include "qx/window/window_settings.h"

namespace {

// The one table that the handler and its helpers read at each command; a fresh one has only null
// entries.
InterfaceCommandEntries entries;

// Drops the key messages that waited while the interface changed size, so
// that a held key does not resize it again and again.
void key_messages_discard() {
  discard_messages_in_range(nullptr, WM_KEYFIRST, WM_KEYLAST);
  // These two message numbers are asked for at run time; a zero means there is nothing further to
  // drop.
  if (UINT m = key_up_message()) discard_messages_in_range(nullptr, m, m);
  if (UINT m = key_down_message()) discard_messages_in_range(nullptr, m, m);
}

// Tells the user that the skin of the name did not load.
void skin_failed_tell(WindowBase* window, const String& name) {
  // The skin change has already run by now and may have closed the window, so it is checked before
  // a box is put over it.
  if (!WindowBase::is_alive(window)) return;
  String text = String::from_format(skin_import_failed_format, name.c_str());
  // The entry gets the finished text, while the window's own box gets the format and the name and
  // does the formatting itself.
  if (entries.error_box)
    entries.error_box(window, text);
  else
    WindowBase::error_format(window, skin_import_failed_format, name.c_str());
}

// Looks up the option's text, which is the skin's name, and applies it. The answer is whether the
// skin was applied, and it becomes the handler's own answer for these commands.
bool skin_from_option(WindowBase* window, int command) {
  String name;
  if (entries.menu_bar_option_text)
    name = entries.menu_bar_option_text(window, command);
  else
    name = window->menu_bar_option_text(command);
  bool applied;
  {
    // The inner block ends the busy cursor before a failure is reported, so it does not stay on
    // while the error box is open.
    BusyCursor busy;
    busy.begin();
    applied = entries.skin_apply ? entries.skin_apply(name.c_str())
                                 : window_settings_store().switch_to_skin(name.c_str());
  }
  if (applied) return true;
  skin_failed_tell(window, name);
  return false;
}

void skin_step(WindowBase* window, int direction) {
  if (!entries.select_next_skin) return;
  String failed;
  // The entry fills in the name of the skin that failed, which is used only when it returns false.
  if (!entries.select_next_skin(direction, failed)) skin_failed_tell(window, failed);
}

}  // namespace

// Swaps the whole table, so entries left null in the replacement are gone until the returned table
// is installed again.
InterfaceCommandEntries interface_command_entries_set(const InterfaceCommandEntries* replacement) {
  InterfaceCommandEntries old = entries;
  entries = replacement ? *replacement : InterfaceCommandEntries{};
  return old;
}

// The two number ranges are tested first, as they carry an index in the command itself; the single
// commands follow in the switch.
bool interface_command_handler(WindowBase* window, int command) {
  if (!window) return false;
  if (command >= command_skin_first && command <= command_skin_last) return skin_from_option(window, command);
  if (command >= command_setting_toggle_first && command <= command_setting_toggle_last) {
    int index = command - command_setting_toggle_first;
    // Command 14003 toggles setting 3: a stored 0 becomes true, and any other value becomes false.
    window_settings_store().bool_set(index, window_settings_store().int_get(index) == 0);
    return true;
  }
  switch (command) {
    case command_skin_next:
    case command_skin_previous:
      // The direction is 1 for the next skin and -1 for the previous one.
      skin_step(window, command == command_skin_next ? 1 : -1);
      return true;
    case command_font_larger:
    case command_font_smaller:
      window_settings_store().control_font_size_add(command == command_font_larger ? control_font_size_step
                                                                                  : -control_font_size_step);
      // This has to follow the size change, since the keys to drop are those that queued up while
      // it ran.
      key_messages_discard();
      return true;
    case command_interface_editor:
      if (entries.run_interface_editor) entries.run_interface_editor(window);
      return true;
    case command_calculator:
      if (entries.run_calculator) entries.run_calculator(window, calculator_flags, calculator_initial_value);
      return true;
    case command_calendar:
      // The date is read at each command, so a program left running past midnight opens the
      // calendar on the new day.
      if (entries.choose_date) entries.choose_date(window, Date::today(), calendar_flags);
      return true;
    case command_character_map:
      if (entries.run_character_map)
        entries.run_character_map(window, character_map_code_page, character_map_flags);
      return true;
    case command_unicode_map:
      if (entries.run_unicode_character_map) entries.run_unicode_character_map(window);
      return true;
    case command_interface_help:
      // Unlike the tool windows, help still opens without an entry, through the window's own
      // method.
      if (entries.framework_help_open) {
        entries.framework_help_open(window, interface_help_topic);
      } else {
        window->framework_help_open(interface_help_topic);
      }
      return true;
    case command_color_picker:
      if (entries.choose_color) entries.choose_color(window, color_picker_flags);
      return true;
    case command_contact:
      if (entries.show_contact_dialog) entries.show_contact_dialog(window);
      return true;
    case command_skin_browser:
      if (entries.show_skin_browser) entries.show_skin_browser(window);
      return true;
    case command_system_tools:
      if (entries.show_system_tools) entries.show_system_tools(window);
      return true;
    case command_clipboard_inspector:
      if (entries.show_clipboard_inspector) entries.show_clipboard_inspector(window);
      return true;
    case command_regex_tester:
      if (entries.show_regex_tester) entries.show_regex_tester(window);
      return true;
    default:
      return false;
  }
}

void interface_command_handler_register() {
  static bool registered = false;
  if (registered) return;
  // The flag outlives the call, so later calls return early and do not add the handler to the list
  // again.
  registered = true;
  command_hook_add(interface_command_handler);
}
