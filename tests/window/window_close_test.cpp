/*
 * Runs real windows through closing, frame-part clicks, timers, a registered broadcast and
 * buffered painting. Closing asks close_query unless told not to, closes owned windows before
 * on_closing runs, and posts its follow-up commands. Sent messages are handled before the next
 * check, while posted ones arrive when pump runs. The main window handle and the paint buffer are
 * shared by the whole process, so tests that depend on them reset them first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "qx/window/buffer_canvas.h"
#include "qx/window/paint_buffer.h"
#include "popup_test_support.h"
#include "window_fixture.h"
#include "window_test_support.h"

namespace {

// Points to the running test's list, or is null when closings are not recorded.
std::vector<int>* events = nullptr;

// Records what the close sequence calls, and can refuse the query or try to close again from
// inside it.
class ClosingWindow : public WindowBase {
 public:
  int id = 0;
  int queries = 0;
  bool refuse = false;
  bool close_again = false;
  // Starts as true, so a false afterwards proves that the nested close ran and was turned down.
  bool nested_close_result = true;
  int commands_seen = 0;
  int last_command = 0;

  bool close_query(int flags) override {
    ++queries;
    // Relies on close returning at once while a close is under way; otherwise it would ask again
    // and recurse without end.
    if (close_again) nested_close_result = close(0);
    return !refuse;
  }
  void on_closing() override {
    if (events) events->push_back(id);
  }
  bool on_command(int command, LPARAM) override {
    ++commands_seen;
    last_command = command;
    return true;
  }
};

}  // namespace

TEST_F(WindowTest, CloseWithoutAskingNeverAsks) {
  ClosingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // A refusal is set up, yet the window goes: with close_no_ask the query is not called at all.
  w.refuse = true;
  EXPECT_TRUE(w.close(close_no_ask));
  EXPECT_EQ(w.queries, 0);
  EXPECT_EQ(w.hwnd, nullptr);
}

TEST_F(WindowTest, CloseAsksAndARefusalKeepsTheWindow) {
  ClosingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  w.refuse = true;
  EXPECT_FALSE(w.close(0));
  EXPECT_EQ(w.queries, 1);
  EXPECT_NE(w.hwnd, nullptr);
  w.refuse = false;
  // WM_CLOSE leads to the same close sequence, and the send returns after the window is gone.
  SendMessageW(w.hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(w.hwnd, nullptr);
}

TEST_F(WindowTest, ClosePostExitOnlyPostsTheExitCommand) {
  ClosingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // True here means that the command was posted. The window stays open, and the command is seen
  // after pump.
  EXPECT_TRUE(w.close(close_post_exit));
  EXPECT_NE(w.hwnd, nullptr);
  EXPECT_EQ(w.queries, 0);
  pump();
  EXPECT_EQ(w.last_command, command_exit);
}

TEST_F(WindowTest, ARefusingModalChildKeepsItsOwnerOpen) {
  ClosingWindow owner;
  ASSERT_TRUE(owner.create_with_style(0x3F));
  ClosingWindow child;
  child.owner_set(&owner);
  // Creating an owned popup makes it the owner's modal child and disables the owner.
  ASSERT_TRUE(child.create_with_style(0x3F | creation_owned_popup));
  EXPECT_EQ(owner.modal_child, &child);
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd) == FALSE);
  child.refuse = true;
  // The owner itself agrees; the child's refusal is enough to stop the close and keep both
  // windows.
  EXPECT_FALSE(owner.close(0));
  EXPECT_NE(owner.hwnd, nullptr);
  EXPECT_NE(child.hwnd, nullptr);
  child.refuse = false;
  EXPECT_TRUE(owner.close(0));
  EXPECT_EQ(child.hwnd, nullptr);
  EXPECT_EQ(owner.hwnd, nullptr);
}

TEST_F(WindowTest, OwnedWindowsCloseLastToFirstBeforeOnClosing) {
  std::vector<int> order;
  events = &order;
  ClosingWindow owner;
  owner.id = 100;
  ASSERT_TRUE(owner.create_with_style(0x3F));
  ClosingWindow a, b, c;
  a.id = 1;
  b.id = 2;
  c.id = 3;
  for (ClosingWindow* w : {&a, &b, &c}) {
    w->owner_set(&owner);
    ASSERT_TRUE(w->create_with_style(0x3F));
  }
  EXPECT_TRUE(owner.close(0));
  // The list is a local of this test, so the pointer is cleared as soon as recording is done.
  events = nullptr;
  // Owned windows were added as 1, 2, 3 and go in reverse; the owner, 100, reports last.
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 100}));
  EXPECT_EQ(owner.owned_windows.count, 0);
}

TEST_F(WindowTest, CloseDuringACloseReturnsFalse) {
  ClosingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  w.close_again = true;
  EXPECT_TRUE(w.close(0));
  EXPECT_FALSE(w.nested_close_result);
  EXPECT_EQ(w.hwnd, nullptr);
}

TEST_F(WindowTest, ClosingTheMainWindowPostsQuitWithItsExitCode) {
  // With no main window registered, the next one created takes that role, and its closing ends the
  // message loop with its exit code.
  window_main_handle_set(nullptr);
  ClosingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  EXPECT_EQ(window_main_handle(), w.hwnd);
  w.exit_code = 42;
  EXPECT_TRUE(w.close(0));
  EXPECT_EQ(window_main_handle(), nullptr);
  EXPECT_EQ(pump(), 42);
}

TEST_F(WindowTest, ClosingAnOwnedWindowPostsTheAfterCloseCommandToItsOwner) {
  ClosingWindow owner;
  ASSERT_TRUE(owner.create_with_style(0x3F));
  ClosingWindow w;
  w.owner_set(&owner);
  ASSERT_TRUE(w.create_with_style(0x3F));
  EXPECT_TRUE(w.close(0));
  // The command to the owner is posted, so it is not there until the queue has been run.
  pump();
  EXPECT_EQ(owner.last_command, command_owner_after_close);
}

namespace {

class RestoringWindow : public WindowBase {
 public:
  int restores = 0;
  void position_restore() override { ++restores; }
};

}  // namespace

TEST_F(WindowTest, SavedPositionIsRestoredOncePerCreation) {
  RestoringWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  EXPECT_EQ(w.restores, 1);
  // Hiding and showing does not restore the position again; closing and creating anew does.
  w.show(false);
  w.show(true);
  EXPECT_EQ(w.restores, 1);
  ASSERT_TRUE(w.close(0));
  ASSERT_TRUE(w.create_with_style(0x3F));
  EXPECT_EQ(w.restores, 2);
  RestoringWindow none;
  ASSERT_TRUE(none.create_with_style(0x3F | creation_no_restore));
  EXPECT_EQ(none.restores, 0);
}

TEST_F(WindowTest, DestroyingTheObjectClosesItsWindow) {
  HWND hwnd;
  {
    WindowBase w;
    ASSERT_TRUE(w.create_with_style(0x3F));
    // Copied out, because the object is gone when the handle is checked.
    hwnd = w.hwnd;
  }
  EXPECT_FALSE(IsWindow(hwnd));
}

// ---- frame-part actions ----

TEST_F(WindowTest, CloseFramePartClosesUnlessDisabled) {
  ClosingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  w.state_set(state_close_disabled);
  // The result says that the click was dealt with, not that the window closed: it is true for a
  // disabled close button as well.
  EXPECT_TRUE(w.frame_part_action(hit_close, Point(0, 0)));
  EXPECT_NE(w.hwnd, nullptr);
  w.state_clear(state_close_disabled);
  EXPECT_TRUE(w.frame_part_action(hit_close, Point(0, 0)));
  EXPECT_EQ(w.hwnd, nullptr);
}

// The system icon with Alt held is left to the system; without Alt it
// opens the window menu (here in the stand-in menu window, which closes
// itself: a real one waits for a user).
TEST_F(WindowTest, SystemIconFramePartWithAltGivesFalse) {
  StandInMenuScope menus;
  ClosingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  BYTE saved = keys[VK_MENU];
  // The high bit marks a key as down. This changes the keyboard table of the calling thread, so
  // the saved value is put back before the second call.
  keys[VK_MENU] = 0x80;
  SetKeyboardState(keys);
  EXPECT_FALSE(w.frame_part_action(hit_system_icon, Point(0, 0)));
  EXPECT_EQ(StandInMenuWindow::record.opened, 0);
  keys[VK_MENU] = saved;
  SetKeyboardState(keys);
  EXPECT_TRUE(w.frame_part_action(hit_system_icon, Point(0, 0)));
  EXPECT_EQ(StandInMenuWindow::record.opened, 1);
  EXPECT_EQ(StandInMenuWindow::record.owner, &w);
  EXPECT_FALSE(w.frame_part_action(hit_nowhere, Point(0, 0)));
}

// ---- timers ----

namespace {

constexpr UINT_PTR test_timer = 4001;
constexpr UINT_PTR other_timer = 4002;

class TimerWindow : public WindowBase {
 public:
  int runs = 0;
  int other_runs = 0;
  bool delete_self = false;
  // While handling one timer it sends itself the same timer and another one. The other one returns
  // early, which keeps the nesting at one level.
  void on_timer(UINT_PTR id) override {
    if (id == other_timer) {
      ++other_runs;
      return;
    }
    ++runs;
    // The handle is kept in a local, and deletion comes last, so no member is touched once the
    // object is gone.
    HWND h = hwnd;
    SendMessageW(h, WM_TIMER, test_timer, 0);
    SendMessageW(h, WM_TIMER, other_timer, 0);
    if (delete_self) delete this;
  }
};

}  // namespace

TEST_F(WindowTest, TimerHandlerIsNotReentered) {
  TimerWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  SendMessageW(w.hwnd, WM_TIMER, test_timer, 0);
  // The nested message with the same id is dropped and the one with the other id gets through, so
  // both counters are 1. Afterwards the list of running timers is empty and the id is accepted
  // again.
  EXPECT_EQ(w.runs, 1);
  EXPECT_EQ(w.other_runs, 1);
  EXPECT_EQ(w.running_timers.count, 0);
  SendMessageW(w.hwnd, WM_TIMER, test_timer, 0);
  EXPECT_EQ(w.runs, 2);
}

TEST_F(WindowTest, TimerHandlerThatDeletesItsWindowLeavesItAlone) {
  auto* w = new TimerWindow;
  w->delete_self = true;
  ASSERT_TRUE(w->create_with_style(0x3F));
  HWND hwnd = w->hwnd;
  // After the handler returns, the dispatching code must not use the object any more, including
  // for its list of running timers.
  SendMessageW(hwnd, WM_TIMER, test_timer, 0);
  EXPECT_FALSE(WindowBase::is_alive(w));
  EXPECT_FALSE(IsWindow(hwnd));
}

// ---- the options-changed broadcast ----

namespace {

class PingWindow : public WindowBase {
 public:
  int pings = 0;
  void on_foreign_process_ping() override { ++pings; }
};

}  // namespace

TEST_F(WindowTest, BroadcastFromAnotherProcessPingsOnce) {
  PingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  UINT message = w.broadcast_register("Orvantis.nqsync.31597");
  ASSERT_NE(message, 0u);
  EXPECT_EQ(w.ping_message, message);
  // The first message parameter carries the sender's process id. A different id counts as foreign
  // and pings; the window's own id is ignored, and so is any sender while the window is closing.
  SendMessageW(w.hwnd, message, GetCurrentProcessId() + 4, 0);
  EXPECT_EQ(w.pings, 1);
  SendMessageW(w.hwnd, message, GetCurrentProcessId(), 0);
  EXPECT_EQ(w.pings, 1);
  w.state_set(state_closing);
  SendMessageW(w.hwnd, message, GetCurrentProcessId() + 4, 0);
  EXPECT_EQ(w.pings, 1);
  w.state_clear(state_closing);
}

// ---- painting through the paint buffer ----

namespace {

class RedWindow : public WindowBase {
 public:
  int paints = 0;
  void paint_content(Canvas& canvas) override {
    ++paints;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Larger than the client area on purpose; GDI clips the fill.
    RECT r{0, 0, 4000, 4000};
    FillRect(canvas.hdc, &r, red);
    DeleteObject(red);
  }
};

}  // namespace

TEST_F(WindowTest, PaintGoesThroughThePaintBuffer) {
  RedWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F | creation_show));
  w.invalidate();
  EXPECT_TRUE(w.state_has(state_high_repaint_pending));
  UpdateWindow(w.hwnd);
  // At least one, because showing the window may already have painted it before the invalidation.
  EXPECT_GE(w.paints, 1);
  EXPECT_FALSE(w.state_has(state_high_repaint_pending));
  EXPECT_EQ(client_pixel(w.hwnd, 5, 5), 0xFF0000u);
  EXPECT_NE(paint_buffer.hdc, nullptr);
  EXPECT_TRUE(w.state_has(state_high_paint_buffer_timer));
  w.close(close_no_ask);
  paint_buffer.release();
}

TEST_F(WindowTest, PaintBufferPrepareRules) {
  WindowFakeTicks ticks;
  WindowBase w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // The buffer is shared and may still hold a bitmap from an earlier test.
  paint_buffer.release();
  EXPECT_FALSE(paint_buffer_prepare(&w, Size(0, 10)));
  EXPECT_FALSE(paint_buffer_prepare(&w, Size(10, 0)));
  // A composited window is refused even with a valid size.
  w.state_set(state_high_composited);
  EXPECT_FALSE(paint_buffer_prepare(&w, Size(10, 10)));
  w.state_clear(state_high_composited);

  FakeTicks::now = 5000;
  ASSERT_TRUE(paint_buffer_prepare(&w, Size(10, 10)));
  EXPECT_TRUE(w.state_has(state_high_paint_buffer_timer));
  EXPECT_EQ(paint_buffer_last_use, 5000u);
  // A second preparation does not start the timer again (the bit is set).
  ASSERT_TRUE(paint_buffer_prepare(&w, Size(20, 10)));
  EXPECT_EQ(paint_buffer.buffer_width, 20);

  // The timer message is sent by hand and the clock is set by the test, so nothing waits. At 29999
  // ms since the last use the buffer stays; at 30000 it is released and the timer bit cleared.
  FakeTicks::now = 5000 + 29999;
  SendMessageW(w.hwnd, WM_TIMER, paint_buffer_timer_id, 0);
  EXPECT_NE(paint_buffer.hdc, nullptr);
  EXPECT_TRUE(w.state_has(state_high_paint_buffer_timer));
  FakeTicks::now = 5000 + 30000;
  SendMessageW(w.hwnd, WM_TIMER, paint_buffer_timer_id, 0);
  EXPECT_EQ(paint_buffer.hdc, nullptr);
  EXPECT_FALSE(w.state_has(state_high_paint_buffer_timer));
}

TEST_F(WindowTest, PaintBufferTimerRunsOnTheMainWindow) {
  window_main_handle_set(nullptr);
  WindowBase main_window;
  ASSERT_TRUE(main_window.create_with_style(0x3F));
  WindowBase other;
  ASSERT_TRUE(other.create_with_style(0x3F));
  paint_buffer.release();
  // The buffer is prepared for the second window, but the timer bit appears on the main one.
  ASSERT_TRUE(paint_buffer_prepare(&other, Size(8, 8)));
  EXPECT_TRUE(main_window.state_has(state_high_paint_buffer_timer));
  EXPECT_FALSE(other.state_has(state_high_paint_buffer_timer));
  other.close(close_no_ask);
  main_window.close(close_no_ask);
  paint_buffer.release();
}
