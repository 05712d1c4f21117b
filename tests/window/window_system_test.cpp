/*
 * Takes the window system through its start, its tables and window classes, the message loop and
 * the shutdown. The start holds for the whole process, so the fixture does it once for its tests;
 * cases that need a different start, or that shut the system down, run in a child process that
 * reports through its exit code. The loop tests share one pattern: the first idle() call of a
 * LoopWindow posts a message, its handler acts, and the value returned by run() shows how the loop
 * ended.
 */
#include "qx/window/window_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qx/system/fatal.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/message_handlers.h"
#include "qx/system/message_pump.h"
#include "qx/window/message_loop.h"
#include "qx/window/paint_buffer.h"
#include "qx/window/window_base.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "window_settings_support.h"
#include "window_test_support.h"

namespace {

// Shares one started window system among its tests, so each test has to leave the message queue
// and the global window state as it found them.
class SystemTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to come before the start, which reads its settings through these seams; otherwise the
    // real user folders would be used.
    ScratchSettings::use();
    window_system_start();
  }
  void TearDown() override {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A WM_QUIT is taken out and dropped here. Left in the queue, it would end the loop of the
      // next test at once.
      if (msg.message != WM_QUIT) DispatchMessageW(&msg);
    }
    // With the handle cleared, a window of the next test can become the main window again.
    window_main_handle_set(nullptr);
    session_ending_set(false);
  }
};

// Ends a child process with 0 when every check held, else names the first
// failed one.
#define CHILD_CHECK(condition)                                   \
  do {                                                           \
    if (!(condition)) {                                          \
      std::fprintf(stderr, "failed: %s\n", #condition);          \
      std::fflush(stderr);                                       \
      std::_Exit(2);                                             \
    }                                                            \
  } while (0)

class FilledWindow : public WindowBase {
 public:
  void paint_content(Canvas& canvas) override {
    // A COLORREF is 0x00BBGGRR, so this is blue 33, green 66 and red 99; read back as a pixel with
    // red on top it is 0x996633.
    HBRUSH brush = CreateSolidBrush(0x00336699);
    // Larger than the client area of the test window; the device context clips the rest.
    RECT r{0, 0, 4000, 4000};
    FillRect(canvas.hdc, &r, brush);
    DeleteObject(brush);
  }
};

}  // namespace

TEST_F(SystemTest, FirstWindowOpensPaintsAndClosesWithItsExitCode) {
  // Only with no main window registered does the new window take that role, and the test needs it
  // for the exit code of run().
  window_main_handle_set(nullptr);
  FilledWindow w;
  w.frame_mode = 2;
  w.placement.pixels_set(Size(400, 300));
  ASSERT_TRUE(w.create_with_style(0x803F));
  EXPECT_FALSE(w.draws_own_frame);
  RECT wr{};
  GetWindowRect(w.hwnd, &wr);
  EXPECT_EQ(wr.right - wr.left, 400);
  EXPECT_EQ(wr.bottom - wr.top, 300);
  // Sends WM_PAINT directly instead of waiting for the loop, so the pixel can be read before run()
  // starts.
  UpdateWindow(w.hwnd);
  RECT client{};
  GetClientRect(w.hwnd, &client);
  // Bytes 33 66 99 (B, G, R) of the DIB.
  EXPECT_EQ(client_pixel(w.hwnd, client.right / 2, client.bottom / 2), 0x996633u);
  w.exit_code = 17;
  // Posted rather than sent, so the window is still open when run() begins and closes inside the
  // loop.
  PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(w.run(), 17);
  EXPECT_EQ(w.hwnd, nullptr);
  MSG msg;
  // The loop must have consumed its WM_QUIT; one left over would end the next loop in this thread.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(SystemTest, KeyTables) {
  EXPECT_EQ(key_table().count, 83);
  EXPECT_EQ(keypad_table().count, 16);
  auto key = [](uint32_t vk) { return key_table().value_find(vk); };
  ASSERT_NE(key(VK_PAUSE), nullptr);
  // Keys without a character have codes from 0x10000000 up, clear of the character codes: F12 is
  // 0x10000016, while 'Q' is simply 'q' or 'Q'.
  EXPECT_EQ(key(VK_PAUSE)->plain, 0x10000000);
  EXPECT_EQ(key(VK_CANCEL)->plain, 0x10000000);
  EXPECT_EQ(key('2')->plain, '2');
  EXPECT_EQ(key('2')->shifted, 0x40);
  EXPECT_EQ(key(VK_OEM_3)->plain, 0x60);
  EXPECT_EQ(key(VK_OEM_3)->shifted, '~');
  EXPECT_EQ(key(VK_F12)->plain, 0x10000016);
  EXPECT_EQ(key('Q')->plain, 'q');
  EXPECT_EQ(key('Q')->shifted, 'Q');
  EXPECT_TRUE(key(VK_SPACE)->is_character);
  EXPECT_FALSE(key(VK_SNAPSHOT)->is_character);
  EXPECT_EQ(key(VK_SNAPSHOT)->plain, 0x10000027);
  // The 5 of the keypad arrives as VK_NUMPAD5 or VK_CLEAR, depending on Num Lock, so both must
  // lead to the same values.
  for (uint32_t vk : {static_cast<uint32_t>(VK_NUMPAD5), static_cast<uint32_t>(VK_CLEAR)}) {
    const KeyEntry* e = keypad_table().value_find(vk);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->plain, 0x1000001C);
    EXPECT_EQ(e->shifted, '5');
    EXPECT_EQ(e->alternate, 0x1000001C);
  }
  const KeyEntry* decimal = keypad_table().value_find(VK_DECIMAL);
  EXPECT_EQ(decimal->plain, 0x10000002);
  EXPECT_EQ(decimal->shifted, '.');
  EXPECT_EQ(decimal->alternate, 0x10000025);
}

TEST_F(SystemTest, TheSettingsShortcutsJoinTheShortcutList) {
  // The first argument is a code of the key table, not a virtual key code; the second tells plain
  // F11 (0) from Ctrl+F11 (2).
  EXPECT_EQ(shortcut_find(0x10000015, 0), 11121);  // F11: enlarge the interface
  EXPECT_EQ(shortcut_find(0x10000016, 0), 11122);  // F12: shrink it
  EXPECT_EQ(shortcut_find(0x10000015, 2), 11098);  // Ctrl+F11: next skin
  EXPECT_EQ(shortcut_find(0x10000016, 2), 11099);  // Ctrl+F12: previous skin
}

TEST_F(SystemTest, HandlerAndTimerTables) {
  // The child runs the program anew for this test alone, so the counts are those right after
  // SetUpTestSuite, without anything added by earlier tests.
  EXPECT_EXIT(
      {
        CHILD_CHECK(message_handler_count() == 72);
        CHILD_CHECK(keyboard_hook_handle() != nullptr);
        UINT_PTR ids[16];
        int n = timer_handler_ids(ids, 16);
        CHILD_CHECK(n == 8);
        for (UINT_PTR id : {11086, 11109, 11114, 11306, 11320, 11326, 11445, 11521})
          CHILD_CHECK(timer_handler_find(id) != nullptr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A plain TEST, not the fixture: the replaced registration must be in place before the one start
// of the process.
TEST(WindowSystemStart, WithoutTheWheelMessageOrAKeyMessage) {
  EXPECT_EXIT(
      {
        window_message_register_set([](const char* name) -> UINT {
          // RegisterWindowMessageA answers 0 on failure. The message then gets no handler, 71
          // instead of 72, but the keyboard hook is still installed.
          if (std::strcmp(name, "MSWHEEL_ROLLMSG") == 0) return 0;
          return RegisterWindowMessageA(name);
        });
        ScratchSettings::use();
        window_system_start();
        CHILD_CHECK(message_handler_count() == 71);
        CHILD_CHECK(keyboard_hook_handle() != nullptr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        window_message_register_set([](const char* name) -> UINT {
          // Without this message one handler is missing as well, and the keyboard hook is not
          // installed either.
          if (std::strcmp(name, "Quillox KeyUp") == 0) return 0;
          return RegisterWindowMessageA(name);
        });
        ScratchSettings::use();
        window_system_start();
        CHILD_CHECK(message_handler_count() == 71);
        CHILD_CHECK(keyboard_hook_handle() == nullptr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(WindowSystemStart, HandAndHelpCursorsFallBackToTheArrow) {
  EXPECT_EXIT(
      {
        static const char* loaded[stock_cursor_count];
        static int loads = 0;
        window_cursor_load_set([](const char* id) -> HCURSOR {
          // The loader is a plain function pointer, so the lambda can't capture and records into
          // static variables. The order of the calls is checked below.
          loaded[loads++] = id;
          // Predefined cursor ids are small integers in pointer form, so they are compared as
          // pointers, not as strings.
          if (id == IDC_HAND || id == IDC_HELP) return nullptr;
          return LoadCursorA(nullptr, id);
        });
        ScratchSettings::use();
        window_system_start();
        CHILD_CHECK(loads == stock_cursor_count);
        CHILD_CHECK(loaded[0] == IDC_ARROW && loaded[1] == IDC_APPSTARTING);
        CHILD_CHECK(loaded[11] == IDC_WAIT && loaded[13] == IDC_HELP);
        CHILD_CHECK(stock_cursor(cursor_hand) == stock_cursor(cursor_arrow));
        CHILD_CHECK(stock_cursor(cursor_help) == stock_cursor(cursor_arrow));
        CHILD_CHECK(stock_cursor_default(cursor_help) == stock_cursor(cursor_arrow));
        CHILD_CHECK(stock_cursor(cursor_ibeam) != stock_cursor(cursor_arrow));
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Nothing has started the window system in this child. The shutdown must then leave the closing
// flag clear, unlike a shutdown after a start.
TEST(WindowSystemStart, ShutdownWithoutStartDoesNothing) {
  EXPECT_EXIT(
      {
        window_system_shutdown();
        CHILD_CHECK(!is_window_system_closing());
        CHILD_CHECK(!window_system_started());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SystemTest, ClassesAreRegisteredWithTheirStyles) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wide{};
  ASSERT_TRUE(GetClassInfoW(instance, L"Quillox Window/W", &wide));
  // CS_VREDRAW, CS_HREDRAW and CS_OWNDC; the two classes below add CS_DROPSHADOW, 0x20000.
  EXPECT_EQ(wide.style, 0x23u);
  // With no class cursor the system does not set one on mouse moves, and with no class brush the
  // default procedure does not erase the background, so both are left to the window code.
  EXPECT_EQ(wide.hCursor, nullptr);
  EXPECT_EQ(wide.hbrBackground, nullptr);
  EXPECT_EQ(wide.lpfnWndProc, window_procedure);
  EXPECT_STREQ(framework_class_name(), "Quillox Window/W");
  for (const char* name : {"Quillox Balloon Help", "Quillox Menu"}) {
    WNDCLASSA narrow{};
    ASSERT_TRUE(GetClassInfoA(instance, name, &narrow));
    EXPECT_EQ(narrow.style, 0x20023u);
    EXPECT_EQ(narrow.hCursor, nullptr);
    EXPECT_EQ(narrow.hbrBackground, nullptr);
  }
}

TEST_F(SystemTest, SecondStartChangesNothing) {
  // Handles and counts are kept from before the second call; equal values afterwards show that no
  // hook, cursor or brush was made again and no table row was added twice.
  int handlers = message_handler_count();
  int keys = key_table().count;
  HHOOK hook = keyboard_hook_handle();
  HCURSOR arrow = stock_cursor(cursor_arrow);
  HBRUSH grey = stock_brush_grey();
  window_system_start();
  EXPECT_EQ(message_handler_count(), handlers);
  EXPECT_EQ(key_table().count, keys);
  EXPECT_EQ(keyboard_hook_handle(), hook);
  EXPECT_EQ(stock_cursor(cursor_arrow), arrow);
  EXPECT_EQ(stock_brush_grey(), grey);
  EXPECT_TRUE(window_system_started());
  EXPECT_NE(screen_canvas.hdc, nullptr);
  EXPECT_NE(end_idle_message(), 0u);
}

// Shuts down with a window open and the paint buffer in use, so there is something to release.
// Afterwards pump_messages() answers 0 even though a message was just posted, and a second
// shutdown keeps the closing flag set. A child process is needed because that flag stays for the
// rest of the process.
TEST_F(SystemTest, ShutdownReleasesAndStaysClosing) {
  EXPECT_EXIT(
      {
        WindowBase w;
        CHILD_CHECK(w.create_with_style(0x3F));
        CHILD_CHECK(paint_buffer_prepare(&w, Size(8, 8)));
        window_system_shutdown();
        CHILD_CHECK(is_window_system_closing());
        CHILD_CHECK(!window_system_started());
        CHILD_CHECK(keyboard_hook_handle() == nullptr);
        CHILD_CHECK(paint_buffer.hdc == nullptr);
        CHILD_CHECK(screen_canvas.hdc == nullptr);
        PostMessageW(w.hwnd, WM_USER, 0, 0);
        CHILD_CHECK(pump_messages() == 0);
        window_system_shutdown();
        CHILD_CHECK(is_window_system_closing());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// ---- the message loop ----

namespace {

// A window whose idle() and message handler are steered by fields, so a test can choose the phase
// of the loop in which something happens.
class LoopWindow : public WindowBase {
 public:
  int idle_calls = 0;
  int idle_true_until = 0;  // idle answers true for this many calls
  // -1 means no quit, because 0 is a valid exit code.
  int quit_in_idle = -1;    // posts WM_QUIT with this code on the first idle
  bool post_on_idle = false;
  UINT posted = WM_USER + 20;
  int end_idle_seen = 0;
  // A plain function pointer, so handlers can't capture; they get the window as their argument
  // instead.
  void (*on_posted)(LoopWindow*) = nullptr;

  // Counted from 1; 0 turns it off.
  int quit_on_call = 0;
  int quit_code = 0;

  bool idle() override {
    ++idle_calls;
    if (quit_in_idle >= 0 && idle_calls == 1) PostQuitMessage(quit_in_idle);
    if (quit_on_call && idle_calls == quit_on_call) PostQuitMessage(quit_code);
    // Only the first call posts. Otherwise each further idle phase would bring another message and
    // the handler would run again.
    if (post_on_idle && idle_calls == 1) PostMessageW(hwnd, posted, 0, 0);
    // The call is already counted, so 1000 gives true for calls 1 to 1000, and the default 0 gives
    // false from the first call on.
    return idle_calls <= idle_true_until;
  }
  bool on_message(UINT message, WPARAM, LPARAM) override {
    if (message == end_idle_message()) ++end_idle_seen;
    if (message == posted && on_posted) {
      on_posted(this);
      return true;
    }
    return false;
  }
};

}  // namespace

TEST_F(SystemTest, QuitInTheIdlePhase) {
  LoopWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  w.quit_in_idle = 7;
  // Idle keeps asking for more calls, so a count of 1 shows that the loop looks for WM_QUIT
  // between two idle calls.
  w.idle_true_until = 1000;
  EXPECT_EQ(w.run(), 7);
  EXPECT_EQ(w.idle_calls, 1);
}

TEST_F(SystemTest, QuitInTheBlockingPhase) {
  LoopWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // idle() answers false here, so the loop is waiting for messages when the posted one arrives,
  // and its quit brings no second idle call.
  w.post_on_idle = true;
  w.on_posted = [](LoopWindow*) { PostQuitMessage(7); };
  EXPECT_EQ(w.run(), 7);
  EXPECT_EQ(w.idle_calls, 1);
}

TEST_F(SystemTest, EndIdleBringsOneMoreIdleAndReachesNoWindow) {
  LoopWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  w.post_on_idle = true;
  w.quit_on_call = 2;
  w.quit_code = 3;
  w.on_posted = [](LoopWindow*) {
    // Posted to the thread, so it has no target window. The loop itself has to recognise it and
    // start another idle phase, whose second call quits with 3.
    PostThreadMessageW(GetCurrentThreadId(), end_idle_message(), 0, 0);
  };
  EXPECT_EQ(w.run(), 3);
  EXPECT_EQ(w.idle_calls, 2);
  EXPECT_EQ(w.end_idle_seen, 0);
}

TEST_F(SystemTest, WindowClosedInAHandlerEndsItsLoop) {
  LoopWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  w.post_on_idle = true;
  // Closing destroys the system window while run() is still on the stack. The object w lives on,
  // so the loop can notice that its handle is gone.
  w.on_posted = [](LoopWindow* self) { self->close(close_no_ask); };
  EXPECT_EQ(w.run(), 0);
  EXPECT_EQ(w.hwnd, nullptr);
}

TEST_F(SystemTest, MainWindowClosedInAHandlerReturnsItsExitCode) {
  window_main_handle_set(nullptr);
  LoopWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  w.exit_code = 9;
  w.post_on_idle = true;
  w.on_posted = [](LoopWindow* self) { self->close(close_no_ask); };
  EXPECT_EQ(w.run(), 9);
  MSG msg;
  // Closing the main window ends the loop with exit_code, and no WM_QUIT may be left for a later
  // loop.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(SystemTest, EndOfSessionEndsWithThePendingExitCode) {
  window_main_handle_set(nullptr);
  LoopWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  w.pending_exit_code = 5;
  w.post_on_idle = true;
  // TRUE means that the session really ends. The message is sent, so it is handled before the
  // handler returns, and run() gives pending_exit_code.
  w.on_posted = [](LoopWindow* self) { SendMessageW(self->hwnd, WM_ENDSESSION, TRUE, 0); };
  EXPECT_EQ(w.run(), 5);
}

TEST_F(SystemTest, ShutdownInAHandlerEndsTheLoop) {
  EXPECT_EXIT(
      {
        LoopWindow w;
        CHILD_CHECK(w.create_with_style(0x3F));
        w.post_on_idle = true;
        w.on_posted = [](LoopWindow*) { window_system_shutdown(); };
        CHILD_CHECK(w.run() == 0);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SystemTest, StartupTimeIsRecordedByTheFirstLoopOnly) {
  LoopWindow first;
  ASSERT_TRUE(first.create_with_style(0x3F));
  first.quit_in_idle = 1;
  // An earlier test in this process may already have run the first loop; this one makes sure that
  // a time is recorded.
  first.run();
  ASSERT_TRUE(startup_time_recorded());
  uint32_t recorded = startup_time();
  WindowFakeTicks ticks;
  // The fake clock is set far ahead, so a second recording would show as a different value.
  FakeTicks::now = GetTickCount() + 100000;
  LoopWindow second;
  ASSERT_TRUE(second.create_with_style(0x3F));
  second.quit_in_idle = 1;
  second.run();
  EXPECT_EQ(startup_time(), recorded);
}

TEST_F(SystemTest, ThrottledPumpWaitsMoreThan25Ms) {
  WindowFakeTicks ticks;
  FakeTicks::now = 10000;
  ThrottledPump pump;
  pump.last_tick = 10000;
  FakeTicks::now = 10025;
  // 10025 is exactly 25 after the last tick, which is not enough. The refused call leaves
  // last_tick alone, otherwise 10026 would be only 1 later and be refused too.
  EXPECT_FALSE(pump_throttled(pump));
  FakeTicks::now = 10026;
  EXPECT_TRUE(pump_throttled(pump));
  EXPECT_EQ(pump.last_tick, 10026u);
  EXPECT_FALSE(pump_throttled_no_input(pump));
  // The difference is absolute: a tick count that went back counts too.
  FakeTicks::now = 9000;
  // 9000 and 10026 are 1026 apart, well over 25.
  EXPECT_TRUE(pump_throttled_no_input(pump));
}

TEST_F(SystemTest, NoInputPumpDropsKeysAndKeepsOthers) {
  LoopWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  static int seen_user = 0;
  // Set again on each run, since a static keeps its value when the test is repeated in one
  // process.
  seen_user = 0;
  w.on_posted = [](LoopWindow*) { ++seen_user; };
  PostMessageW(w.hwnd, WM_KEYDOWN, 'A', 0);
  PostMessageW(w.hwnd, w.posted, 0, 0);
  // At least one, because other messages may be waiting beside the posted one.
  EXPECT_GE(pump_messages_no_input(), 1);
  EXPECT_EQ(seen_user, 1);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
}

namespace {

// Runs a whole loop from inside the fatal error report and prints the outcome to stderr, where the
// test matches it. If the window can't be created nothing is printed, and the match fails.
int loop_during_fatal_report(const char*) {
  LoopWindow w;
  if (!w.create_with_style(0x3F)) return 0;
  w.idle_true_until = 1000;
  // Posted before the loop starts, so that run() ends although no idle call could post a quit.
  PostQuitMessage(4);
  int result = w.run();
  std::fprintf(stderr, "loop %d, idle calls %d\n", result, w.idle_calls);
  std::fflush(stderr);
  return 0;
}

}  // namespace

TEST_F(SystemTest, IdleNeverRunsWhileAFatalErrorIsReported) {
  EXPECT_EXIT(
      {
        fatal_callback_set(loop_during_fatal_report);
        fatal_error("report");
      },
      ::testing::ExitedWithCode(1), "loop 4, idle calls 0");
}

TEST_F(SystemTest, QuitWaitingBeforeTheFirstLoopIsKept) {
  // Needs a fresh process, as a loop run by an earlier test would already have recorded the
  // startup time. The quit posted before run() must still give 6, and the time is recorded even
  // for such a short loop.
  EXPECT_EXIT(
      {
        LoopWindow w;
        CHILD_CHECK(w.create_with_style(0x3F));
        CHILD_CHECK(!startup_time_recorded());
        PostMessageW(w.hwnd, WM_USER + 40, 0, 0);
        PostQuitMessage(6);
        CHILD_CHECK(w.run() == 6);
        CHILD_CHECK(startup_time_recorded());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
