// The global command handlers and the Interface-menu handler.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "qx/forms/qx_config.h"
#include "qx/window/command_hooks.h"
#include "qx/window/input_hooks.h"
#include "qx/window/interface_commands.h"
#include "qx/window/popup_menu.h"
#include "qx/window/window_settings.h"
#include "qx/window/window_system.h"
#include "window_fixture.h"
#include "window_settings_support.h"

namespace {

// Shared by the two handlers below, so it shows the order in which they were asked. Tests empty it
// themselves.
std::vector<std::string> runs;

// The call is recorded before the decision, so a handler that was asked and refused can be told
// from one that was never asked.
bool first_knows_five(WindowBase*, int command) {
  runs.push_back("first " + std::to_string(command));
  return command == 5;
}
// Shares command 5 with the first handler, which is what makes the order of registration visible,
// and knows 6 alone.
bool second_knows_five_and_six(WindowBase*, int command) {
  runs.push_back("second " + std::to_string(command));
  return command == 5 || command == 6;
}

// Every entry of the handler, recording what it was given.
struct Entries {
  // One recorded call. The window is null for the entries that are not given one, which are skin
  // and apply; the arguments are joined into one text so that a table of cases can compare them.
  struct Call {
    std::string what;
    WindowBase* window;
    std::string argument;
  };
  static inline std::vector<Call> calls;
  static inline bool skin_result = true;
  static void note(const char* what, WindowBase* w, std::string argument = "") {
    calls.push_back({what, w, argument});
  }
  // On failure the name of the skin goes out through the reference, and the handler builds its
  // error text from it. d is the direction, 1 or -1.
  static bool skin(int d, String& failed) {
    note("skin", nullptr, std::to_string(d));
    if (!skin_result) failed.assign("Ocean");
    return skin_result;
  }
  static void editor(WindowBase* w) { note("editor", w); }
  // The starting value is cut to a whole number for the text, so flags 4 with a start of 0 reads
  // "4 0".
  static void calculator(WindowBase* w, int flags, double initial) {
    note("calculator", w, std::to_string(flags) + " " + std::to_string(static_cast<int>(initial)));
  }
  // The text says "today" only for a date that equals today's and has a day number other than 0,
  // so an unset date cannot pass as today's.
  static void calendar(WindowBase* w, const Date& d, int flags) {
    note("calendar", w, std::string(d.day_number == Date::today().day_number && d.day_number != 0 ? "today " : "other ") + std::to_string(flags));
  }
  static void charmap(WindowBase* w, int cp, int flags) {
    note("charmap", w, std::to_string(cp) + " " + std::to_string(flags));
  }
  static void unicode(WindowBase* w) { note("unicode", w); }
  static void help(WindowBase* w, const char* topic) { note("help", w, topic); }
  static void color(WindowBase* w, int flags) { note("color", w, std::to_string(flags)); }
  static void contact(WindowBase* w) { note("contact", w); }
  static void browser(WindowBase* w) { note("browser", w); }
  static void tools(WindowBase* w) { note("tools", w); }
  static void clipboard(WindowBase* w) { note("clipboard", w); }
  static void regex(WindowBase* w) { note("regex", w); }
  // Not recorded on purpose of the counts: a skin command shows up as its apply call, and its
  // error call if there is one, without this lookup in between.
  static String option_text(WindowBase*, int command) {
    return String(command == 13005 ? "Ocean" : "");
  }
  // Follows the same switch as skin, so one assignment to skin_result makes both ways of changing
  // the skin fail.
  static bool apply(const char* name) {
    note("apply", nullptr, name);
    return skin_result;
  }
  static void error(WindowBase* w, const String& text) { note("error", w, text.c_str()); }

  InterfaceCommandEntries saved;
  // Empties the static record and installs the full set of entries. A new object therefore gives a
  // test, or one round of a loop, a count that starts at zero.
  Entries() {
    calls.clear();
    skin_result = true;
    InterfaceCommandEntries e;
    e.select_next_skin = skin;
    e.run_interface_editor = editor;
    e.run_calculator = calculator;
    e.choose_date = calendar;
    e.run_character_map = charmap;
    e.run_unicode_character_map = unicode;
    e.framework_help_open = help;
    e.choose_color = color;
    e.show_contact_dialog = contact;
    e.show_skin_browser = browser;
    e.show_system_tools = tools;
    e.show_clipboard_inspector = clipboard;
    e.show_regex_tester = regex;
    e.menu_bar_option_text = option_text;
    e.skin_apply = apply;
    e.error_box = error;
    saved = interface_command_entries_set(&e);
  }
  ~Entries() { interface_command_entries_set(&saved); }
};

// The settings table over a scratch settings folder, emptied again at the
// end (the other window tests read the built-in defaults).
// The settings start-up in a scratch folder. It also installs the forms'
// hooks in the layers below, among them the control layer's popup-menu
// window, whose menus wait for a user: the popup entries this program had
// before are put back afterwards, so that a later test's popup does not
// open a real menu.
struct SettingsInScratch {
  // These members are initialised before the constructor's body runs, so they hold the hooks from
  // before config_startup replaces them.
  MenuWindowHooks saved_menus = menu_window_hooks();
  InputHooks saved_input = input_hooks();
  // The former procedure is learned by exchanging it, so null is installed for a moment and the
  // constructor's first statement puts the procedure back.
  KeyboardHookProcedure saved_keyboard = keyboard_hook_procedure_set(nullptr);
  SettingsInScratch() {
    keyboard_hook_procedure_set(saved_keyboard);
    // The order matters: the scratch folder is chosen first, then the start-up runs against it,
    // and the table is built last.
    ScratchSettings::use();
    config_startup();
    build_settings_table();
  }
  ~SettingsInScratch() {
    // The table goes first, so that settings are back to the built-in defaults; then the three
    // hooks saved at the start are put back.
    settings_table_clear();
    menu_window_hooks_set(&saved_menus);
    input_hooks_set(&saved_input);
    keyboard_hook_procedure_set(saved_keyboard);
  }
};

}  // namespace

TEST(CommandHooks, FirstHandlerThatKnowsTheCommandWins) {
  command_hooks_clear();
  runs.clear();
  command_hook_add(first_knows_five);
  // A null handler is ignored and takes no place in the list, hence the count of 2 after three
  // calls.
  command_hook_add(nullptr);
  command_hook_add(second_knows_five_and_six);
  EXPECT_EQ(command_hook_count(), 2);
  EXPECT_TRUE(command_hooks_run(nullptr, 5));
  EXPECT_EQ(runs, (std::vector<std::string>{"first 5"}));
  runs.clear();
  // The first handler is asked and refuses 6, so both lines appear. With 5 the first handler took
  // the command and the second was never asked.
  EXPECT_TRUE(command_hooks_run(nullptr, 6));
  EXPECT_EQ(runs, (std::vector<std::string>{"first 6", "second 6"}));
  EXPECT_FALSE(command_hooks_run(nullptr, 7));
  command_hooks_clear();
  // With the list empty, even a command that was known a moment ago is reported as not handled.
  EXPECT_FALSE(command_hooks_run(nullptr, 5));
}

// on_command of a plain window passes what it does not know to the registered handlers and returns
// their answer: 5 is known to the handler and 8 is not.
TEST_F(WindowTest, WindowCommandsFallBackToTheGlobalHandlers) {
  command_hooks_clear();
  runs.clear();
  command_hook_add(first_knows_five);
  WindowBase w;
  EXPECT_TRUE(w.on_command(5, 0));
  EXPECT_FALSE(w.on_command(8, 0));
  command_hooks_clear();
  // Clearing the list also removed the interface handler, which later tests in the same process
  // may rely on, so it has to be registered again.
  interface_command_handler_register();  // the start's registration
}

TEST_F(WindowTest, InterfaceCommandsNeedAWindow) {
  Entries entries;
  // The commands cover a skin step, a font step, the tools, a skin by name and the setting
  // toggles. With a null window each is refused before an entry is reached.
  for (int command : {11098, 11121, 11155, 11191, 13005, 14023, 14124})
    EXPECT_FALSE(interface_command_handler(nullptr, command)) << command;
  EXPECT_TRUE(Entries::calls.empty());
}

TEST_F(WindowTest, ToolCommandsCallTheirEntryOnceOverTheWindow) {
  struct Case {
    int command;
    const char* what;
    const char* argument;
  };
  // Each row holds the command, the entry it must reach and the arguments as text. "4 0" is
  // calculator flags 4 and start 0, "today 1" is today's date with flags 1, and "-1 22" is code
  // point -1 with flags 22.
  const Case cases[] = {
      {11126, "editor", ""},        {11155, "calculator", "4 0"}, {11156, "calendar", "today 1"},
      {11162, "charmap", "-1 22"},  {11163, "unicode", ""},       {11191, "help", "interface menu"},
      {11302, "color", "1"},        {11348, "contact", ""},       {11390, "browser", ""},
      {11460, "tools", ""},         {11537, "clipboard", ""},     {11551, "regex", ""},
  };
  WindowBase w;
  for (const Case& c : cases) {
    // Made anew in each round, so the count below belongs to this one command.
    Entries entries;
    EXPECT_TRUE(interface_command_handler(&w, c.command)) << c.command;
    // Has to stop the test on a mismatch, because the next lines read the first element.
    ASSERT_EQ(Entries::calls.size(), 1u) << c.command;
    EXPECT_EQ(Entries::calls[0].what, c.what);
    EXPECT_EQ(Entries::calls[0].window, &w);
    EXPECT_EQ(Entries::calls[0].argument, c.argument) << c.command;
  }
  // Without entries the commands still count as handled.
  InterfaceCommandEntries saved = interface_command_entries_set(nullptr);
  // Success here means that the command was recognised, not that something was opened.
  for (const Case& c : cases) EXPECT_TRUE(interface_command_handler(&w, c.command)) << c.command;
  interface_command_entries_set(&saved);
}

TEST_F(WindowTest, SkinCommands) {
  Entries entries;
  WindowBase w;
  // 11098 steps forward and 11099 back, which the entry sees as d = 1 and d = -1.
  EXPECT_TRUE(interface_command_handler(&w, 11098));
  EXPECT_TRUE(interface_command_handler(&w, 11099));
  ASSERT_EQ(Entries::calls.size(), 2u);
  EXPECT_EQ(Entries::calls[0].argument, "1");
  EXPECT_EQ(Entries::calls[1].argument, "-1");

  Entries::calls.clear();
  // The name comes from the menu bar's option text: 13005 looks up "Ocean" and hands it to apply.
  EXPECT_TRUE(interface_command_handler(&w, 13005));
  ASSERT_EQ(Entries::calls.size(), 1u);
  EXPECT_EQ(Entries::calls[0].what, "apply");
  EXPECT_EQ(Entries::calls[0].argument, "Ocean");

  Entries::calls.clear();
  Entries::skin_result = false;
  // A skin chosen by name that fails is reported in an error box and also returned as false. The
  // step commands below show the same box but still return true.
  EXPECT_FALSE(interface_command_handler(&w, 13005));
  ASSERT_EQ(Entries::calls.size(), 2u);
  EXPECT_EQ(Entries::calls[1].what, "error");
  EXPECT_EQ(Entries::calls[1].window, &w);
  EXPECT_EQ(Entries::calls[1].argument, "Failed to import skin \"Ocean\".");

  // Ctrl+F11 / Ctrl+F12 tell of a failed skin the same way.
  for (int command : {11098, 11099}) {
    Entries::calls.clear();
    EXPECT_TRUE(interface_command_handler(&w, command));
    ASSERT_EQ(Entries::calls.size(), 2u) << command;
    EXPECT_EQ(Entries::calls[1].what, "error");
    EXPECT_EQ(Entries::calls[1].argument, "Failed to import skin \"Ocean\".");
  }
}

TEST_F(WindowTest, SettingToggleAndFontSizeCommands) {
  // The toggle commands act on the settings table, so it has to be built before them. It is
  // declared first and therefore taken down last.
  SettingsInScratch table;
  Entries entries;
  WindowBase w;
  // The start value is read instead of assumed; toggling twice must bring it back, so the test
  // does not depend on the default.
  bool before = setting_bool(setting_show_size_buttons);
  EXPECT_TRUE(interface_command_handler(&w, 14023));
  EXPECT_EQ(setting_bool(setting_show_size_buttons), !before);
  EXPECT_TRUE(interface_command_handler(&w, 14023));
  EXPECT_EQ(setting_bool(setting_show_size_buttons), before);
  // 14124 is still accepted while its neighbour 14125 is not, and 12999 is refused too. None of
  // these commands goes through an entry, as the empty record shows.
  EXPECT_TRUE(interface_command_handler(&w, 14124));
  EXPECT_FALSE(interface_command_handler(&w, 14125));
  EXPECT_FALSE(interface_command_handler(&w, 12999));
  EXPECT_TRUE(Entries::calls.empty());

  // A real window is needed from here on, because the posted messages below wait in its thread's
  // queue.
  ASSERT_TRUE(w.create_with_style(creation_caption | creation_sysmenu));
  control_font_size_set(11);
  // Posted and not sent, so that it is still waiting when the font command runs.
  PostMessageW(w.hwnd, WM_KEYDOWN, 'A', 0);
  PostMessageW(w.hwnd, WM_PAINT + 0x400, 0, 0);  // not input: stays
  // One step is half a point, 11 to 11.5, and the step also throws away the key messages that are
  // waiting.
  EXPECT_TRUE(interface_command_handler(&w, 11121));
  EXPECT_DOUBLE_EQ(control_font_size(), 11.5);
  MSG msg;
  // Looks without removing: the posted key press must be gone, while the message outside the
  // keyboard range must still be there.
  EXPECT_FALSE(PeekMessageW(&msg, w.hwnd, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessageW(&msg, w.hwnd, WM_PAINT + 0x400, WM_PAINT + 0x400, PM_REMOVE));
  // Two steps down from 11.5 pass 11 and end at 10.5.
  EXPECT_TRUE(interface_command_handler(&w, 11122));
  EXPECT_TRUE(interface_command_handler(&w, 11122));
  EXPECT_DOUBLE_EQ(control_font_size(), 10.5);
  w.close(close_no_ask);
}
