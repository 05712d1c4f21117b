// The standard window commands, the caption menu, the capture rules and the
// default window operations.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "appearance_seams.h"
#include "qx/system/busy_state.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/vendor_info.h"
#include "qx/window/command_hooks.h"
#include "qx/window/menu.h"
#include "qx/window/window_commands.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_seams.h"
#include "window_fixture.h"

namespace {

// Records message boxes and popup menus; the popup picks nothing.
struct CommandSeams {
  // The hooks are plain function pointers without a context argument, so what they record has to
  // live in static members. The constructor empties them, which gives each test a fresh record.
  static inline std::vector<std::string> boxes;
  static inline int popups = 0;
  static inline std::vector<CaptureChoice> dialog_answers;
  static inline int dialogs = 0;
  static int box(WindowBase*, const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  }
  // A null result means that the user chose nothing, so a test can count menus without a command
  // being run.
  static MenuOption* popup(WindowBase*, Menu*, const Point&, int) {
    ++popups;
    return nullptr;
  }
  static bool no_developer() { return false; }
  // Hands out the scripted answers in order and returns false once they are used up. A caller that
  // reopens the dialog after an error therefore stops: with three answers the fourth call fails
  // and is not counted.
  static bool dialog(WindowBase*, CaptureChoice& choice) {
    if (dialogs >= static_cast<int>(dialog_answers.size())) return false;
    choice = dialog_answers[dialogs++];
    return true;
  }
  static inline std::vector<uint32_t> clipboard_flags;
  // Keeps the flags, drops the scale factor and reports success without touching the real
  // clipboard.
  static bool to_clipboard(WindowBase*, uint32_t flags, double) {
    clipboard_flags.push_back(flags);
    return true;
  }
  static void sound(int) {}
  // The hooks that were in force before, put back by the destructor.
  WindowCommandHooks saved;
  CommandSeams() {
    boxes.clear();
    popups = 0;
    dialogs = 0;
    dialog_answers.clear();
    clipboard_flags.clear();
    WindowCommandHooks mine;
    mine.message_box = box;
    mine.popup_menu_run = popup;
    mine.developer_flag = no_developer;
    mine.capture_dialog = dialog;
    mine.image_to_clipboard = to_clipboard;
    mine.resource_sound = sound;
    saved = window_command_hooks_set(&mine);
  }
  ~CommandSeams() { window_command_hooks_set(&saved); }
};

// Members are built in declaration order, so the settings exist before the hooks are swapped and
// outlive them at the end. The test framework makes a new fixture object for each test, so both
// are renewed every time.
class CommandTest : public WindowTest {
 protected:
  SettingsTable settings;
  CommandSeams seams;
  void SetUp() override {
    WindowTest::SetUp();
    // The font size has to be in the table before the metrics are refreshed, or the refresh would
    // work from the earlier value.
    SettingsTable::values[setting_control_font_size] = 12;
    window_metrics_refresh();
    // Command hooks are registered globally. They are cleared here and again in TearDown so that a
    // hook added by one test can't swallow a command in the next.
    command_hooks_clear();
  }
  void TearDown() override {
    command_hooks_clear();
    WindowTest::TearDown();
  }
  // The frame mode and size must be set before creation. A failed assertion here returns from this
  // helper only, so the calling test carries on with a window that may have no handle.
  static void open(WindowBase& w, int frame_mode = 2) {
    w.frame_mode = frame_mode;
    w.placement.pixels_set(Size(400, 300));
    ASSERT_TRUE(w.create_with_style(creation_default));
    pump();
  }
  static std::vector<std::string> texts(const Menu& menu) {
    std::vector<std::string> out;
    for (int i = 0; i < menu.count(); ++i) {
      MenuOption* o = menu.option_at(i);
      // Separators become "-", so comparing the lists checks the grouping of the items as well as
      // their texts and order.
      out.push_back(o->is_separator() ? std::string("-") : std::string(o->text.c_str()));
    }
    return out;
  }
};

// Key-state readers with Shift held.
SHORT WINAPI shift_down(int key) { return key == VK_SHIFT ? static_cast<SHORT>(0x8000) : 0; }
// Windows reports a held key in the high bit of the result, so zero means that the key is up,
// whichever key is asked for.
SHORT WINAPI nothing_down(int) { return 0; }

// Each hook appends its own number, so the contents show both which hooks ran and in what order.
std::vector<int> hook_calls;
// Declines every command, which lets the search go on to the next hook.
bool hook_a(WindowBase*, int command) {
  hook_calls.push_back(1);
  return false;
}
// Claims 12345 alone and passes on the rest.
bool hook_b(WindowBase*, int command) {
  hook_calls.push_back(2);
  return command == 12345;
}
// Claims whatever reaches it, so it ends the search.
bool hook_c(WindowBase*, int) {
  hook_calls.push_back(3);
  return true;
}

std::wstring shell_folder;
std::wstring shell_file;
// Stands in for ShellExecuteW and starts nothing. Null arguments become empty strings because a
// std::wstring can't be assigned from null. The result 42 reads as success, since ShellExecute
// reports failure with values up to 32.
HINSTANCE WINAPI record_shell(HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR folder, INT) {
  shell_file = file ? file : L"";
  shell_folder = folder ? folder : L"";
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

}  // namespace

TEST_F(CommandTest, CaptionMenuOfARestoredSizableTopLevelWindow) {
  WindowBase w;
  w.offers_transparency = 1;
  open(w);
  // The third expected text and its disabled state hold only while the window is still where it
  // was first placed.
  ASSERT_TRUE(w.at_default_position());
  Menu menu;
  w.system_menu_build(menu, true);
  // The whole list is compared, so an item that is added, dropped, moved or given another shortcut
  // fails the test.
  std::vector<std::string> expected = {
      "&Center window",
      "Ca&pture window image\tPrtSc",
      "Default position (already there)",
      "&Enlarge window\tShift+F6",
      "M&aximize window\tCtrl+F7",
      "Maximize/left\tCtrl+Alt+F6",
      "Maximize/right\tCtrl+Alt+F7",
      "M&inimize window\tCtrl+F6",
      "Re&fresh window\tAlt+F5",
      "&Shrink window\tShift+F7",
      "-",
      "Above all",
      "Balloon help disabled",
      "Transparency",
      "-",
      "E&xit\tCtrl+F4",
  };
  EXPECT_EQ(texts(menu), expected);
  MenuOption* already = menu.option_at(2);
  EXPECT_FALSE(already->is_enabled());
  EXPECT_EQ(already->command, command_default_position);
  // Chosen anyway, it does nothing.
  Rect before = w.window_rect_get();
  // True means that the command was recognised, not that the window moved.
  EXPECT_TRUE(w.standard_command(command_default_position));
  EXPECT_EQ(w.window_rect_get(), before);

  // The transparency radio submenu checks the current value only when listed.
  for (int value : {30, 35}) {
    // 30 is one of the listed values and 35 is not. For 35 no option's radio_value equals the
    // bound value, so the count stays 0 instead of the nearest entry being marked.
    w.transparency = value;
    Menu m;
    w.system_menu_build(m, true);
    MenuOption* t = MenuOption::find_submenu_by_parent(&m, command_transparency);
    ASSERT_NE(t, nullptr);
    Menu* sub = t->submenu;
    ASSERT_NE(sub->bound_radio, nullptr);
    int checked = 0;
    std::string which;
    for (int i = 0; i < sub->count(); ++i)
      if (sub->option_at(i)->radio_value == *sub->bound_radio) {
        ++checked;
        which = sub->option_at(i)->text.c_str();
      }
    EXPECT_EQ(checked, value == 30 ? 1 : 0) << value;
    if (value == 30) {
      EXPECT_EQ(which, "30%");
    }
  }
  w.transparency = 0;

  // Minimised: no capture, refresh or option items; Unminimize.
  ShowWindow(w.hwnd, SW_MINIMIZE);
  pump();
  ASSERT_TRUE(w.is_minimized());
  Menu minimized;
  w.system_menu_build(minimized, true);
  std::vector<std::string> got = texts(minimized);
  // std::count compares whole strings, shortcut included. These texts must stay in step with the
  // expected list above, because an outdated spelling would count as absent and prove nothing.
  for (const char* absent : {"Ca&pture window image\tPrtSc", "Re&fresh window\tAlt+F5", "Above all",
                             "Balloon help disabled", "Transparency"})
    EXPECT_EQ(std::count(got.begin(), got.end(), absent), 0) << absent;
  EXPECT_EQ(std::count(got.begin(), got.end(), "&Unminimize window"), 1);
  w.close(close_no_ask);
}

TEST_F(CommandTest, OkAndCancelCloseWithTheirExitCodes) {
  for (int command : {command_ok, command_cancel}) {
    // The block runs in a child process because it ends that process. Clearing the main handle
    // first lets this window become the main one. The command is posted, not sent, so it waits in
    // the queue until run() fetches it. OK must give 1 and Cancel 0, while 99 tells a failed
    // creation apart from both.
    EXPECT_EXIT(
        {
          window_main_handle_set(nullptr);
          WindowBase w;
          w.frame_mode = 2;
          w.placement.pixels_set(Size(200, 100));
          if (!w.create_with_style(creation_default)) std::_Exit(99);
          PostMessageW(w.hwnd, WM_COMMAND, command, 0);
          std::_Exit(w.run());
        },
        ::testing::ExitedWithCode(command == command_ok ? 1 : 0), "");
  }
}

TEST_F(CommandTest, EndSessionEndsTheProgramWithThePendingExitCode) {
  // SendMessageW returns after the handler is done, so the result can be checked at once: the
  // pending code 5 must have become exit_code and the handle must be gone. Otherwise the child
  // leaves with 98, or with 99 if the window was never created.
  EXPECT_EXIT(
      {
        window_main_handle_set(nullptr);
        WindowBase w;
        w.frame_mode = 2;
        w.placement.pixels_set(Size(200, 100));
        if (!w.create_with_style(creation_default)) std::_Exit(99);
        w.pending_exit_code = 5;
        SendMessageW(w.hwnd, WM_ENDSESSION, TRUE, 0);
        std::_Exit(w.exit_code == 5 && w.hwnd == nullptr ? 5 : 98);
      },
      ::testing::ExitedWithCode(5), "");
}

TEST_F(CommandTest, TheCommandTableAndTheGlobalHooks) {
  WindowBase w;
  open(w);
  // The order of registration matters, as the hooks are expected to run in it until one returns
  // true.
  command_hook_add(hook_a);
  command_hook_add(hook_b);
  command_hook_add(hook_c);
  hook_calls.clear();
  // The empty command is refused and the next one accepted, both before the hooks are asked.
  EXPECT_FALSE(w.standard_command(command_none));
  EXPECT_TRUE(hook_calls.empty());
  EXPECT_TRUE(w.standard_command(command_handled_nothing));
  EXPECT_TRUE(hook_calls.empty());
  EXPECT_TRUE(w.standard_command(12345));
  // The first hook declines and the second claims 12345, so the third must not run.
  EXPECT_EQ(hook_calls, (std::vector<int>{1, 2}));
  hook_calls.clear();
  // Numbers the table leaves to others reach the hooks too.
  EXPECT_TRUE(w.standard_command(11378));
  EXPECT_EQ(hook_calls, (std::vector<int>{1, 2, 3}));
  w.close(close_no_ask);
}

TEST_F(CommandTest, RevisionHistoryOpensWithTheProgramFolder) {
  WindowBase w;
  open(w);
  // The vendor record is global, so the old pointer is kept and put back once the command has run.
  const char* saved_name = vendor_info.history_file_name;
  vendor_info.history_file_name = "history.txt";
  ShellExecuteWFunction saved = shell_execute_w_function_set(record_shell);
  shell_folder.clear();
  EXPECT_TRUE(w.standard_command(command_history));
  shell_execute_w_function_set(saved);
  vendor_info.history_file_name = saved_name;
  String folder = program_folder_w();
  // The folder must match exactly, while the file only has to contain the name, so a bare name and
  // a full path both pass.
  EXPECT_EQ(shell_folder, std::wstring(folder.c_str_w()));
  EXPECT_NE(shell_file.find(L"history.txt"), std::wstring::npos);
  w.close(close_no_ask);
}

TEST_F(CommandTest, EmptyingTheClipboard) {
  WindowBase w;
  open(w);
  ASSERT_TRUE(OpenClipboard(w.hwnd));
  // Emptying the clipboard makes this window its owner, which SetClipboardData needs.
  EmptyClipboard();
  // Clipboard data must be movable memory. Ten bytes hold the nine letters of "something" and the
  // closing zero that CF_TEXT requires.
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, 10);
  std::memcpy(GlobalLock(data), "something", 10);
  GlobalUnlock(data);
  // On success the system owns the memory, so it is not freed here.
  SetClipboardData(CF_TEXT, data);
  // Only one window can hold the clipboard open, so it is closed before the command needs it.
  CloseClipboard();
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(w.standard_command(command_clipboard_empty));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  w.close(close_no_ask);
}

TEST_F(CommandTest, RenderSpeedCountsAtLeastOneMillisecond) {
  struct Frozen {
    static uint32_t get() { return 777; }
  };
  // With the clock stuck at 777 the measured time is 0 ms. Counting it as 1 ms avoids a division
  // by zero and gives 100 renders * 1000 / 1 = 100000 frames per second.
  TickCountFunction saved = window_tick_count_set(Frozen::get);
  WindowBase w;
  open(w);
  w.render_speed_test();
  window_tick_count_set(saved);
  ASSERT_EQ(CommandSeams::boxes.size(), 1u);
  EXPECT_NE(CommandSeams::boxes[0].find("Time to render window 100 times: "), std::string::npos);
  EXPECT_NE(CommandSeams::boxes[0].find("Frame rate: 100000.0"), std::string::npos);
  w.close(close_no_ask);
}

TEST_F(CommandTest, CaptureRules) {
  struct Case {
    int destination;
    bool cleartype_off, client_only;
    double factor;
    const char* path;
    const char* error;
    uint32_t flags;
  };
  // Bit 0x4 is expected when ClearType is off or the factor differs from 1.0, and bit 0x20 when
  // only the client area is wanted. The print row has both: 0x4 + 0x20 = 0x24. A path is demanded
  // for the file destination alone.
  const Case cases[] = {
      {CaptureChoice::clipboard, true, false, 1.0, "", nullptr, 0x4},
      {CaptureChoice::clipboard, false, false, 1.0, "", nullptr, 0x0},
      {CaptureChoice::clipboard, false, false, 2.0, "", nullptr, 0x4},
      {CaptureChoice::clipboard, false, true, 1.0, "", nullptr, 0x20},
      {CaptureChoice::print, true, true, 0.5, "", nullptr, 0x24},
      {CaptureChoice::clipboard, false, false, 0.0, "", "The scale is invalid.", 0x4},
      {CaptureChoice::file, false, false, 1.0, "", "The image filepath must be specified.", 0x0},
      {CaptureChoice::file, false, false, 1.0, "a.png", nullptr, 0x0},
  };
  for (const Case& c : cases) {
    CaptureChoice choice;
    choice.destination = c.destination;
    choice.cleartype_off = c.cleartype_off;
    choice.client_only = c.client_only;
    choice.factor = c.factor;
    choice.path.assign(c.path);
    const char* error = capture_choice_error(choice);
    if (c.error)
      EXPECT_STREQ(error, c.error);
    else
      EXPECT_EQ(error, nullptr);
    // The flags are checked for rejected choices too: a factor of 0.0 is an error and still yields
    // 0x4.
    EXPECT_EQ(capture_flags(choice), c.flags);
  }
  // Through the dialog: the errors keep the dialog open.
  WindowBase w;
  open(w);
  CaptureChoice bad_scale;
  bad_scale.factor = 0;
  CaptureChoice no_path;
  no_path.destination = CaptureChoice::file;
  CaptureChoice good;
  // Only client_only is set, so the 0x4 in the expected 0x24 and the clipboard destination come
  // from the defaults of CaptureChoice.
  good.client_only = true;
  // The first two answers each bring up one message box and another round of the dialog. The third
  // is accepted, which makes three dialogs but two boxes.
  CommandSeams::dialog_answers = {bad_scale, no_path, good};
  w.image_capture();
  EXPECT_EQ(CommandSeams::dialogs, 3);
  EXPECT_EQ(CommandSeams::boxes,
            (std::vector<std::string>{"The scale is invalid.", "The image filepath must be specified."}));
  EXPECT_EQ(CommandSeams::clipboard_flags, (std::vector<uint32_t>{0x24}));
  w.close(close_no_ask);
}

TEST_F(CommandTest, TrayRightButtonWithShiftDoesNothing) {
  WindowBase w;
  open(w);
  ShowWindow(w.hwnd, SW_MINIMIZE);
  pump();
  w.tray_icon_id = -1;
  // Both readers are replaced, so the outcome doesn't depend on which of them the handler asks or
  // on the real keyboard.
  KeyStateReader a = async_key_state_reader_set(shift_down);
  KeyStateReader k = key_state_reader_set(shift_down);
  w.on_tray_right_up(0);
  EXPECT_EQ(CommandSeams::popups, 0);
  async_key_state_reader_set(nothing_down);
  key_state_reader_set(nothing_down);
  w.on_tray_right_up(0);
  // The counter is not reset between the two calls, so 1 means that only the call without Shift
  // opened a menu.
  EXPECT_EQ(CommandSeams::popups, 1);
  async_key_state_reader_set(a);
  key_state_reader_set(k);
  w.tray_icon_id = 0;
  w.close(close_no_ask);
}

TEST_F(CommandTest, DeletingARecentFileOption) {
  WindowBase w;
  for (const char* name : {"a.csv", "b.csv", "c.csv", "d.csv"}) *w.recent_files.add_new() = String(name);
  Menu menu;
  menu.item_add("x", 11023);
  menu.item_add("y", 11025);
  // Menu index 1 carries command 11025, two above 11023, so the third file, "c.csv", goes. Using
  // the menu index itself would have removed "b.csv".
  EXPECT_TRUE(w.menu_option_delete(&menu, 1));
  ASSERT_EQ(w.recent_files.count, 3);
  EXPECT_STREQ(w.recent_files.at(2)->c_str(), "d.csv");
  EXPECT_STREQ(w.recent_files.at(1)->c_str(), "b.csv");
  // Index 7 is beyond the two menu items. The call still returns true but must leave the list
  // alone.
  EXPECT_TRUE(w.menu_option_delete(&menu, 7));
  EXPECT_EQ(w.recent_files.count, 3);
}

TEST_F(CommandTest, SystemAppearanceLeavesAFixedOwnFrame) {
  WindowBase fixed;
  open(fixed, 1);
  WindowBase follows;
  // Mode 0 takes its frame from this setting, so the value must be in place before the window
  // opens. Mode 1 draws its own frame whatever the setting says.
  SettingsTable::values[setting_nc_appearance] = 2;
  open(follows, 0);
  ASSERT_TRUE(fixed.draws_own_frame);
  ASSERT_TRUE(follows.draws_own_frame);
  SettingsTable::values[setting_nc_appearance] = 1;
  // Writing to the table tells nobody, so the notification is delivered to each window by hand.
  fixed.on_settings_notify(broadcast_setting_changed, setting_nc_appearance);
  follows.on_settings_notify(broadcast_setting_changed, setting_nc_appearance);
  EXPECT_TRUE(fixed.draws_own_frame);
  EXPECT_FALSE(follows.draws_own_frame);
  fixed.close(close_no_ask);
  follows.close(close_no_ask);
}

namespace {
// A popup that picks the option with the wanted command.
struct PickingPopup {
  static inline int wanted = 0;
  static inline Point shown_at{0, 0};
  static MenuOption* run(WindowBase*, Menu* menu, const Point& at, int) {
    shown_at = at;
    return MenuOption::find_by_command(menu, wanted);
  }
};
}  // namespace

TEST_F(CommandTest, TheCaptionMenuRunsTheChosenCommand) {
  // Starts from the hooks in force and changes the popup alone, so the fixture's other
  // replacements stay active. They must be put back before the fixture restores the older set.
  WindowCommandHooks hooks = window_command_hooks();
  hooks.popup_menu_run = PickingPopup::run;
  WindowCommandHooks saved = window_command_hooks_set(&hooks);
  WindowBase w;
  open(w, 1);
  // From the top left corner, centring has to increase both coordinates, which the last two checks
  // rely on.
  MoveWindow(w.hwnd, 0, 0, 400, 300, TRUE);
  PickingPopup::wanted = command_centre;
  RECT wr{};
  GetWindowRect(w.hwnd, &wr);
  // The right button released on the caption opens the menu at the mouse.
  EXPECT_TRUE(w.on_nc_right_up(Point(100, 10)));
  // The handler takes a point relative to the window, while the popup expects screen coordinates,
  // so the window's corner is added.
  EXPECT_EQ(PickingPopup::shown_at, Point(wr.left + 100, wr.top + 10));
  pump();
  RECT centred{};
  GetWindowRect(w.hwnd, &centred);
  EXPECT_GT(centred.left, 0);
  EXPECT_GT(centred.top, 0);
  window_command_hooks_set(&saved);
  w.close(close_no_ask);
}

TEST_F(CommandTest, MaximiseDockResizeAndCentreCommands) {
  WindowBase w;
  open(w, 1);
  auto screen_rect = [&w] {
    RECT r{};
    GetWindowRect(w.hwnd, &r);
    return r;
  };
  RECT start = screen_rect();
  EXPECT_TRUE(w.standard_command(command_enlarge));
  RECT grown = screen_rect();
  // Each side grows by a twentieth of the width: 400 / 20 = 20, which makes 440.
  EXPECT_EQ(grown.right - grown.left, (start.right - start.left) + 2 * 20);
  EXPECT_TRUE(w.standard_command(command_shrink));
  RECT back = screen_rect();
  // Shrinking works from the current width, 440 / 20 = 22 a side, so the result is 396 and not the
  // original 400.
  EXPECT_EQ(back.right - back.left, 440 - 2 * 22);
  MoveWindow(w.hwnd, 0, 0, 400, 300, TRUE);
  EXPECT_TRUE(w.standard_command(command_centre));
  EXPECT_GT(screen_rect().left, 0);
  struct Case {
    int command;
    bool (WindowBase::*test)() const;
  };
  // Each pass must end restored, since the next starts from there. The same unmaximize command
  // undoes docking as well as maximising.
  for (Case c : {Case{command_dock_left, &WindowBase::docked_left}, Case{command_dock_right, &WindowBase::docked_right},
                 Case{command_maximize, &WindowBase::maximized_plain}}) {
    EXPECT_TRUE(w.standard_command(c.command)) << c.command;
    pump();
    EXPECT_TRUE((w.*c.test)()) << c.command;
    EXPECT_TRUE(w.standard_command(command_unmaximize)) << c.command;
    pump();
    EXPECT_FALSE(w.is_maximized_or_docked()) << c.command;
  }
  // Commands posted by the window system's own code.
  EXPECT_TRUE(w.standard_command(command_invalidate));
  EXPECT_TRUE(w.standard_command(command_frame_reapply));
  EXPECT_TRUE(w.standard_command(command_frame_paint));
  w.close(close_no_ask);
}
