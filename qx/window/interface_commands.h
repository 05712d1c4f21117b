// The framework's Interface menu and tool-window commands, answered for
// every framework window by one global command handler.
//
// | command       | action                                                 |
// | 11098, 11099  | next, previous skin                                    |
// | 11121, 11122  | control font half a point larger, smaller; waiting     |
// |               | key messages are dropped                               |
// | 11126         | the interface editor over the window                   |
// | 11155         | the calculator (flags 4, initial value 0)              |
// | 11156         | the calendar at today's date (flags 1)                 |
// | 11162, 11163  | the character map (code page -1, flags 22), Unicode map|
// | 11191         | the framework help at "interface menu"                 |
// | 11302         | the colour picker (flags 1)                            |
// | 11348         | the contact dialog                                     |
// | 11390, 11460  | the skin browser, the system tools                     |
// | 11537, 11551  | the clipboard inspector, the regular-expression tester |
// | 13000-13999   | the skin named by that menu-bar option's text          |
// | 14000-14124   | toggles the boolean framework setting (command - 14000)|
//
// The tool windows, dialogs and skins live in higher layers or modules of
// their own; they reach this handler through the entries below, which those
// modules (or tests) install. A null entry does nothing and the command
// still counts as handled, except the menu-bar option text and the error
// box, which fall back to the window's own. Main thread only.
#pragma once

#include "qx/core/date.h"
#include "qx/core/string.h"

class WindowBase;

// Command numbers of the Interface menu.
enum InterfaceCommand : int {
  command_skin_next = 11098,
  command_skin_previous = 11099,
  command_font_larger = 11121,
  command_font_smaller = 11122,
  command_interface_editor = 11126,
  command_calculator = 11155,
  command_calendar = 11156,
  command_character_map = 11162,
  command_unicode_map = 11163,
  command_interface_help = 11191,
  command_color_picker = 11302,
  command_contact = 11348,
  command_skin_browser = 11390,
  command_system_tools = 11460,
  command_clipboard_inspector = 11537,
  command_regex_tester = 11551,
  command_skin_first = 13000,
  command_skin_last = 13999,
  command_setting_toggle_first = 14000,
  command_setting_toggle_last = 14124,
};

// Arguments the handler gives the tool windows.
constexpr int calculator_flags = 4;
constexpr double calculator_initial_value = 0.0;
constexpr int calendar_flags = 1;
constexpr int character_map_code_page = -1;
constexpr int character_map_flags = 22;
constexpr int color_picker_flags = 1;
constexpr double control_font_size_step = 0.5;
constexpr const char* interface_help_topic = "interface menu";
constexpr const char* skin_import_failed_format = "Failed to import skin \"%s\".";

struct InterfaceCommandEntries {
  // Steps through the skins; false with the name of the skin that failed to
  // load (the handler then tells the user, as for a skin menu item).
  bool (*select_next_skin)(int direction, String& failed_name) = nullptr;
  void (*run_interface_editor)(WindowBase* parent) = nullptr;
  void (*run_calculator)(WindowBase* parent, int flags, double initial) = nullptr;
  void (*choose_date)(WindowBase* parent, const Date& date, int flags) = nullptr;
  void (*run_character_map)(WindowBase* parent, int code_page, int flags) = nullptr;
  void (*run_unicode_character_map)(WindowBase* parent) = nullptr;
  void (*framework_help_open)(WindowBase* window, const char* topic) = nullptr;
  void (*choose_color)(WindowBase* parent, int flags) = nullptr;
  void (*show_contact_dialog)(WindowBase* parent) = nullptr;
  void (*show_skin_browser)(WindowBase* parent) = nullptr;
  void (*show_system_tools)(WindowBase* parent) = nullptr;
  void (*show_clipboard_inspector)(WindowBase* parent) = nullptr;
  void (*show_regex_tester)(WindowBase* parent) = nullptr;
  // The text of the menu-bar option of a command (empty: none); null: the
  // window's own menu_bar_option_text.
  String (*menu_bar_option_text)(WindowBase* window, int command) = nullptr;
  // Applies a skin by name; null: the settings store's switch_to_skin.
  bool (*skin_apply)(const char* name) = nullptr;
  // Tells the user of an error over the window; null: the window's error
  // box (WindowBase::error_format).
  void (*error_box)(WindowBase* window, const String& text) = nullptr;
};

// Installs the entries (null: none); returns the ones installed before.
InterfaceCommandEntries interface_command_entries_set(const InterfaceCommandEntries* entries);

// The handler: false without a window or for a command it does not know.
bool interface_command_handler(WindowBase* window, int command);
// Enters the handler into the global list once (the window-system start).
void interface_command_handler_register();
