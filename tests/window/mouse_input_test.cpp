/*
 * Tests how a window turns raw Windows mouse messages into presses, releases, clicks, double
 * clicks, moves, leaves and wheel steps. A test typically creates a RecordingWindow, sets the time
 * or cursor in FakeInput's statics, sends messages and compares the lines of the window's log. A
 * button or move line holds the event, the point and the flags in hex, so "left up 30,30 60" is a
 * release at 30,30 that counted as a click. SendMessageW returns once the window has handled the
 * message, so no test waits, but time and cursor must be set before the send that is to see them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_test_support.h"
#include "qx/window/message_handlers.h"
#include "qx/window/mouse_input.h"

namespace {

// A negative coordinate keeps its low 16 bits, so -3000 travels as F448 and the receiver has to
// read the word as signed to get -3000 back.
LPARAM at(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

class MouseTest : public InputTest {
 protected:
  // Lives as long as one test, because gtest builds a new fixture for each. The fake values
  // themselves are statics, set through the class name.
  FakeInput input;

  // Press and release of the left button at message times of the test.
  static void press(RecordingWindow& w, int x, int y, uint32_t time, UINT message = WM_LBUTTONDOWN,
                    WPARAM keys = MK_LBUTTON) {
    // A message sent directly has no time the test could choose, so the fake time has to be in
    // place before SendMessageW runs the handler.
    FakeInput::message_time = time;
    SendMessageW(w.hwnd, message, keys, at(x, y));
  }
  static void release(RecordingWindow& w, int x, int y, uint32_t time, UINT message = WM_LBUTTONUP) {
    FakeInput::message_time = time;
    // wParam 0 says that no button or modifier is held any more; which button went up follows from
    // the message alone.
    SendMessageW(w.hwnd, message, 0, at(x, y));
  }
  // The lines of the log that start with the prefix.
  static std::vector<std::string> lines(const RecordingWindow& w, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : w.log)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
};

// State behind the two popup hooks. It outlives a test, so the test that uses it sets both values
// first and clears the pointer before its popup window is destroyed.
WindowBase* popup_window = nullptr;
int popups_closed = 0;
WindowBase* innermost_popup() { return popup_window; }
// Clearing the pointer makes the next innermost_popup call answer that no menu is open.
bool close_popup() {
  ++popups_closed;
  popup_window = nullptr;
  return true;
}

}  // namespace

// At 96 dots per inch a tenth is 9.6, of which the whole number 9 is kept.
TEST_F(MouseTest, ClickDistanceIsATenthOfAnInch) { EXPECT_EQ(mouse_click_distance(), 9); }

TEST_F(MouseTest, ClickNeedsAClosePointAndLessThanHalfASecond) {
  // The distance is measured in a straight line, not per axis: 6,6 is about 8.5 away and counts,
  // 7,7 is about 9.9 and does not. A distance of exactly 9 still counts, while a hold of exactly
  // 500 ms is already too long.
  struct {
    int dx, dy;
    uint32_t held;
    bool click;
  } cases[] = {
      {9, 0, 10, true}, {6, 6, 10, true},   {0, 9, 10, true},   {10, 0, 10, false},
      {7, 7, 10, false}, {0, 0, 499, true}, {0, 0, 500, false}, {0, -9, 0, true},
  };
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + " after " + std::to_string(c.held));
    // The cases reuse the same times, so a click left over from the case before could pair with
    // this one into a double click.
    for (ClickRecord& r : w.clicks) r = ClickRecord{};
    w.log.clear();
    press(w, 20, 20, 50000);
    release(w, 20 + c.dx, 20 + c.dy, 50000 + c.held);
    std::string up = "left up " + std::to_string(20 + c.dx) + "," + std::to_string(20 + c.dy);
    if (c.click) {
      // The flags add up: 20 marks a release and 40 a click, so a release that counts shows 60,
      // and one too far away or too late shows 20 alone.
      EXPECT_EQ(lines(w, "left up"), (std::vector<std::string>{up + " 60"}));
      EXPECT_EQ(lines(w, "left click").size(), 1u);
    } else {
      EXPECT_EQ(lines(w, "left up"), (std::vector<std::string>{up + " 20"}));
      EXPECT_TRUE(lines(w, "left click").empty());
    }
    EXPECT_TRUE(lines(w, "left double").empty());
  }
  w.close(close_no_ask);
}

// The second press carries 400 (408 = 400 + 8) because a click came shortly before, and its
// release adds 80 for the double click (E0 = 20 + 40 + 80). The double click uses up the pair: the
// third press comes 91 ms later and still shows a plain 8.
TEST_F(MouseTest, DoubleClickWithinASecondAndAThirdClickStartsAnew) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  press(w, 30, 30, 10000);
  release(w, 30, 30, 10010);
  press(w, 31, 30, 10600);
  release(w, 30, 31, 11009);  // 999 ms after the first click
  press(w, 30, 30, 11100);
  release(w, 30, 30, 11150);
  EXPECT_EQ(w.log, (std::vector<std::string>{
                       "left down 30,30 8", "left up 30,30 60", "left click 30,30 60",
                       "left down 31,30 408", "left up 30,31 E0", "left double 30,31 E0",
                       "left down 30,30 8", "left up 30,30 60", "left click 30,30 60"}));
  // The third click is remembered by its release time, so it can be the first half of a new pair.
  EXPECT_EQ(w.clicks[0].click_time, 11150u);
  w.close(close_no_ask);
}

TEST_F(MouseTest, ClicksASecondApartAreTwoSingleClicks) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  press(w, 30, 30, 10000);
  release(w, 30, 30, 10010);
  press(w, 30, 30, 10600);
  // The limit is measured from release to release: 11010 - 10010 is 1000, one more than the 999
  // that still made a double click.
  release(w, 30, 30, 11010);  // 1000 ms after the first click
  EXPECT_EQ(lines(w, "left click").size(), 2u);
  EXPECT_TRUE(lines(w, "left double").empty());
  // The second press comes 590 ms after the first click and gets its 400 all the same. That flag
  // says a double click is possible, not that one will follow.
  EXPECT_EQ(lines(w, "left down"), (std::vector<std::string>{"left down 30,30 8", "left down 30,30 408"}));
  w.close(close_no_ask);
}

TEST_F(MouseTest, AClickAcrossTheWrapOfTheTickCounter) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  press(w, 30, 30, 0xFFFFFF00u);
  release(w, 30, 30, 0x10u);  // 272 ms later
  press(w, 30, 30, 0x100u);
  // 0x180 - 0x10 is 0x170, so this release comes 368 ms after the first click and makes it a
  // double click.
  release(w, 30, 30, 0x180u);
  EXPECT_EQ(lines(w, "left click").size(), 1u);
  EXPECT_EQ(lines(w, "left double").size(), 1u);
  // A release "before" its press (a clock that went back) is no click.
  w.log.clear();
  press(w, 30, 30, 0x5000u);
  // As unsigned 32-bit numbers 0x4F00 - 0x5000 is 0xFFFFFF00, far over the 500 ms limit, so there
  // is no click flag.
  release(w, 30, 30, 0x4F00u);
  EXPECT_EQ(lines(w, "left up"), (std::vector<std::string>{"left up 30,30 20"}));
  w.close(close_no_ask);
}

TEST_F(MouseTest, RightAndMiddleButtonsCarryTheirFlags) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  press(w, 5, 5, 20000, WM_RBUTTONDOWN, MK_RBUTTON);
  release(w, 5, 5, 20010, WM_RBUTTONUP);
  press(w, 5, 5, 20100, WM_RBUTTONDOWN, MK_RBUTTON);
  release(w, 5, 5, 20110, WM_RBUTTONUP);
  press(w, 6, 6, 30000, WM_MBUTTONDOWN, MK_MBUTTON);
  release(w, 6, 6, 30010, WM_MBUTTONUP);
  // The bits for release, click and double click are the same for each button; just the button's
  // own bit changes, 10 for right and 100 for middle. F0 is 10 + 20 + 40 + 80.
  EXPECT_EQ(w.log, (std::vector<std::string>{
                       "right down 5,5 10", "right up 5,5 70", "right click 5,5 70",
                       "right down 5,5 410", "right up 5,5 F0", "right double 5,5 F0",
                       "middle down 6,6 100", "middle up 6,6 160", "middle click 6,6 160"}));
  w.close(close_no_ask);
}

TEST_F(MouseTest, ButtonFlagsTakeModifiersFromWParamAndAltFromTheAsyncState) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  FakeInput::alt_down = true;
  // 1F is 8 and 10 for the left and right buttons plus 7 for Shift, Control and Alt. Alt has no
  // bit in wParam, hence the separate fake state. The held middle button in wParam adds no 100.
  press(w, 1, 1, 40000, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON | MK_RBUTTON);
  EXPECT_EQ(w.log, (std::vector<std::string>{"left down 1,1 1F"}));
  w.close(close_no_ask);
}

// Returning true ends the handling, so no down, up or click line follows. The release already
// carries 160 (100 + 20 + 40): the click is decided before the window is asked, and it is no event
// of its own here.
TEST_F(MouseTest, OnMouseButtonSeesEveryEventFirst) {
  class Taking : public RecordingWindow {
   public:
    bool on_mouse_button(int button, int kind, const Point& p, int flags) override {
      add("button " + std::to_string(button) + " " + std::to_string(kind) + " " + at(p, flags));
      return true;
    }
  } w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  press(w, 3, 4, 60000, WM_MBUTTONDOWN, MK_MBUTTON);
  release(w, 3, 4, 60001, WM_MBUTTONUP);
  EXPECT_EQ(w.log, (std::vector<std::string>{"button 2 0 3,4 100", "button 2 1 3,4 160"}));
  w.close(close_no_ask);
}

TEST_F(MouseTest, SuspendedInputClosingWindowsAndOpenPopupsDropClicks) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  ASSERT_TRUE(input_suspend());
  press(w, 1, 1, 1000);
  release(w, 1, 1, 1001);
  input_resume();
  // The closing state alone must drop the press, because input has been resumed by now. The empty
  // log below covers this press and the suspended pair together.
  w.state_set(state_closing);
  press(w, 1, 1, 1002);
  w.state_clear(state_closing);
  EXPECT_TRUE(w.log.empty());
  // A click while another window's popup menu is open only closes it.
  RecordingWindow popup;
  ASSERT_TRUE(popup.create_with_style(0x3F));
  InputHooks h;
  h.popup_innermost = innermost_popup;
  h.popup_close_active = close_popup;
  HooksScope hooks(h);
  popup_window = &popup;
  popups_closed = 0;
  // The press goes to w while the menu belongs to popup, so it is spent on closing the menu and w
  // logs nothing.
  press(w, 1, 1, 1003);
  EXPECT_EQ(popups_closed, 1);
  EXPECT_TRUE(w.log.empty());
  // The popup-menu window itself takes its clicks.
  popup_window = &popup;
  // The kind is what lets the press through: the menu is open again, yet it is not closed and the
  // count stays at 1.
  popup.window_kind = window_kind_popup_menu;
  press(popup, 1, 1, 1004);
  EXPECT_EQ(popup.log.size(), 1u);
  EXPECT_EQ(popups_closed, 1);
  popup_window = nullptr;
  popup.window_kind = 0;
  popup.close(close_no_ask);
  w.close(close_no_ask);
}

TEST_F(MouseTest, MovementIsDeduplicatedAndStartsLeaveTracking) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F | creation_show));
  FakeInput::message_time = 7000;
  SendMessageW(w.hwnd, WM_MOUSEMOVE, 0, at(5, 6));
  // The time of the last input follows a move that counts. The repeated move at 7100 below changes
  // nothing, so the value is still 7000 after it.
  EXPECT_EQ(last_input_time(), 7000u);
  EXPECT_TRUE(w.state_has(0x80000));
  ASSERT_EQ(FakeInput::timers.size(), 1u);
  // Leaving is found by polling: the first move sets state 0x80000 and starts timer 11320 with a
  // period of 250 ms, and each tick checks whether the cursor is still inside.
  EXPECT_EQ(FakeInput::timers[0], (std::pair<UINT_PTR, UINT>(11320, 250)));
  FakeInput::message_time = 7100;
  SendMessageW(w.hwnd, WM_MOUSEMOVE, 0, at(5, 6));
  EXPECT_EQ(last_input_time(), 7000u);
  SendMessageW(w.hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(6, 6));
  EXPECT_EQ(w.log, (std::vector<std::string>{"move 5,6 0", "move 6,6 8"}));
  // The second counted move finds tracking already on and starts no further timer.
  EXPECT_EQ(FakeInput::timers.size(), 1u);
  EXPECT_EQ(w.mouse_hover, 1);

  // The cursor still inside: the timer keeps running.
  RECT r{};
  GetWindowRect(w.hwnd, &r);
  FakeInput::cursor = POINT{r.left + 1, r.top + 1};
  EXPECT_TRUE(w.mouse_inside());
  SendMessageW(w.hwnd, WM_TIMER, 11320, 0);
  EXPECT_TRUE(w.state_has(0x80000));
  // Outside: on_mouse_leave clears the state and forgets both points.
  FakeInput::cursor = POINT{r.right, r.bottom};
  EXPECT_FALSE(w.mouse_inside());
  // Set by hand, so that the reset on leaving can be seen for this point too.
  w.last_nc_mouse = Point(1, 2);
  SendMessageW(w.hwnd, WM_TIMER, 11320, 0);
  EXPECT_EQ(w.log.back(), "leave");
  EXPECT_FALSE(w.state_has(0x80000));
  // Message coordinates have 16 bits, so INT_MIN matches no real point and the first move after a
  // leave is not taken for a repeat.
  EXPECT_EQ(w.last_client_mouse, Point(INT_MIN, INT_MIN));
  EXPECT_EQ(w.last_nc_mouse, Point(INT_MIN, INT_MIN));
  EXPECT_EQ(w.mouse_hover, 0);
  // The next move starts tracking again.
  SendMessageW(w.hwnd, WM_MOUSEMOVE, 0, at(5, 6));
  EXPECT_EQ(FakeInput::timers.size(), 2u);
  w.close(close_no_ask);
}

TEST_F(MouseTest, HiddenOrDisabledWindowsIgnoreMovement) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // Calls mouse_move directly, first while hidden, then while shown but disabled. The third call,
  // shown and enabled, is the one that logs, which proves that the same point was not remembered
  // from the ignored calls.
  w.mouse_move(Point(1, 1), 0);
  ShowWindow(w.hwnd, SW_SHOWNA);
  EnableWindow(w.hwnd, FALSE);
  w.mouse_move(Point(1, 1), 0);
  EXPECT_TRUE(w.log.empty());
  EXPECT_FALSE(w.state_has(0x80000));
  EnableWindow(w.hwnd, TRUE);
  w.mouse_move(Point(1, 1), 0);
  EXPECT_EQ(w.log.size(), 1u);
  w.close(close_no_ask);
}

TEST_F(MouseTest, PointsArriveInLogicalCoordinates) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F | creation_show));
  ASSERT_NE(w.hdc, nullptr);
  // With this origin the device point 5,5 is 5,105 in logical units, and both moves and presses
  // must report it that way.
  SetWindowOrgEx(w.hdc, 0, 100, nullptr);
  SendMessageW(w.hwnd, WM_MOUSEMOVE, 0, at(5, 5));
  press(w, 5, 5, 9000);
  EXPECT_EQ(w.log, (std::vector<std::string>{"move 5,105 0", "left down 5,105 8"}));
  RECT client{};
  GetClientRect(w.hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(w.hwnd, &origin);
  FakeInput::cursor = POINT{origin.x + 3, origin.y + 4};
  Point p;
  EXPECT_TRUE(w.cursor_pos_client(&p));
  EXPECT_EQ(p, Point(3, 104));
  // The client width itself is one pixel past the last column, so the cursor counts as outside.
  FakeInput::cursor = POINT{origin.x + client.right, origin.y + 4};
  EXPECT_FALSE(w.cursor_pos_client(&p));
  SetWindowOrgEx(w.hdc, 0, 0, nullptr);
  w.close(close_no_ask);
}

TEST_F(MouseTest, WheelStepsAndResults) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  struct {
    UINT message;
    int delta;
    LRESULT result;
    const char* line;
  } cases[] = {
      {WM_MOUSEWHEEL, 120, 1, "wheel -1.000000"},
      {WM_MOUSEWHEEL, -120, 1, "wheel 1.000000"},
      {WM_MOUSEWHEEL, 60, 1, "wheel -0.500000"},
      {WM_MOUSEHWHEEL, 120, 0, "hwheel 1.000000"},
      {WM_MOUSEHWHEEL, -60, 0, "hwheel -0.500000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    WPARAM wp = MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(c.delta)));
    // Wheel messages carry screen coordinates. The point lies far off the window, which still gets
    // the wheel because the message was sent to it.
    EXPECT_EQ(SendMessageW(w.hwnd, c.message, wp, at(-3000, -3000)), c.result);
    EXPECT_EQ(w.log.back(), c.line);
  }
  w.close(close_no_ask);
}

TEST_F(MouseTest, OwnedWindowsUnderThePointTakeTheWheelFirst) {
  std::vector<std::string> order;
  RecordingWindow owner, tool, inner, other;
  for (RecordingWindow* r : {&owner, &tool, &inner, &other}) r->shared_log = &order;
  owner.name = "owner";
  tool.name = "tool";
  inner.name = "inner";
  other.name = "other";
  ASSERT_TRUE(owner.create_with_style(0x3F));
  ASSERT_TRUE(tool.create_with_style(0x3F));
  ASSERT_TRUE(inner.create_with_style(0x3F));
  ASSERT_TRUE(other.create_with_style(0x3F));
  // The rectangles nest: inner (160 to 210) lies in tool (150 to 350), which lies in owner (100 to
  // 500). The window other is owned too but starts at x 600, so 170,170 is in the first three
  // only.
  SetWindowPos(owner.hwnd, nullptr, 100, 100, 400, 400, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(other.hwnd, nullptr, 600, 100, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(tool.hwnd, nullptr, 150, 150, 200, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(inner.hwnd, nullptr, 160, 160, 50, 50, SWP_NOZORDER | SWP_NOACTIVATE);
  other.owner_set(&owner);
  tool.owner_set(&owner);
  inner.owner_set(&tool);
  WPARAM down = MAKEWPARAM(0, static_cast<WORD>(-120));

  // Depth first: the innermost owned window under the point, then its owner.
  SendMessageW(owner.hwnd, WM_MOUSEWHEEL, down, at(170, 170));
  EXPECT_EQ(order, (std::vector<std::string>{"inner wheel 1.000000", "tool wheel 1.000000",
                                             "owner wheel 1.000000"}));
  order.clear();
  // An answer of true means the wheel is used up, so the walk stops at tool and owner is not
  // asked.
  tool.wheel_result = true;
  SendMessageW(owner.hwnd, WM_MOUSEWHEEL, down, at(170, 170));
  EXPECT_EQ(order, (std::vector<std::string>{"inner wheel 1.000000", "tool wheel 1.000000"}));
  // Outside the tool window only the owner sees it.
  order.clear();
  SendMessageW(owner.hwnd, WM_MOUSEHWHEEL, MAKEWPARAM(0, 120), at(120, 120));
  EXPECT_EQ(order, (std::vector<std::string>{"owner hwheel 1.000000"}));

  // A child window passes the turn up to its first owner that is no child.
  RecordingWindow child;
  child.shared_log = &order;
  child.name = "child";
  child.parent_hwnd = owner.hwnd;
  ASSERT_TRUE(child.create_with_style(creation_child | creation_show));
  child.owner_set(&owner);
  order.clear();
  tool.wheel_result = false;
  // The child logs nothing itself. The search starts at owner, and 650,150 lies in other, which
  // declines and so passes the wheel on to owner.
  EXPECT_EQ(SendMessageW(child.hwnd, WM_MOUSEWHEEL, down, at(650, 150)), 1);
  EXPECT_EQ(order, (std::vector<std::string>{"other wheel 1.000000", "owner wheel 1.000000"}));
  child.close(close_no_ask);
  // Owned windows are closed before their owners.
  for (RecordingWindow* r : {&inner, &tool, &other, &owner}) r->close(close_no_ask);
}

TEST_F(MouseTest, MovementReplayedAtTheCursorAndTheScaledCursor) {
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F | creation_show));
  POINT origin{0, 0};
  ClientToScreen(w.hwnd, &origin);
  FakeInput::cursor = POINT{origin.x + 7, origin.y + 8};
  w.mouse_move_at_cursor(0x2);
  EXPECT_EQ(w.log, (std::vector<std::string>{"move 7,8 2"}));
  // The cursor has not moved, yet a second move is logged: a refresh is not dropped as a repeat.
  // Only the point is compared, not the flags.
  w.mouse_move_refresh();
  EXPECT_EQ(w.log.size(), 2u);
  EXPECT_EQ(w.log.back().rfind("move 7,8 ", 0), 0u);
  w.scaling_active = true;
  w.scale_x = 2.0;
  w.scale_y = 1.5;
  Point p;
  // The client point 7,8 is multiplied by the scales: 7 * 2.0 is 14 and 8 * 1.5 is 12.
  EXPECT_TRUE(w.cursor_pos_logical(&p));
  EXPECT_EQ(p, Point(14, 12));
  w.scaling_active = false;
  w.scale_x = w.scale_y = 1.0;
  // Minimised, the cursor is never inside.
  EXPECT_TRUE(w.mouse_inside());
  ShowWindow(w.hwnd, SW_MINIMIZE);
  EXPECT_FALSE(w.mouse_inside());
  w.close(close_no_ask);
}

namespace {
std::vector<std::string> balloon_calls;
void balloon_hide(WindowBase*) { balloon_calls.push_back("hide"); }
// Answering true claims the mouse for the balloon, which holds back the leave event.
bool balloon_keeps(WindowBase*) { return true; }
void balloon_track(WindowBase*, const Point& p) {
  balloon_calls.push_back("track " + std::to_string(p.x) + "," + std::to_string(p.y));
}
}  // namespace

TEST_F(MouseTest, BalloonHelpIsHiddenByClicksAndKeepsTheMouse) {
  InputHooks h;
  h.balloon_hide_owned = balloon_hide;
  h.balloon_keeps_mouse = balloon_keeps;
  h.balloon_track = balloon_track;
  HooksScope hooks(h);
  // The list is a global and would otherwise carry over calls from an earlier run of the test.
  balloon_calls.clear();
  RecordingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F | creation_show));
  SendMessageW(w.hwnd, WM_MOUSEMOVE, 0, at(2, 3));
  press(w, 2, 3, 5000);
  EXPECT_EQ(balloon_calls, (std::vector<std::string>{"track 2,3", "hide"}));
  // Outside, but the balloon keeps the mouse: no leave.
  SendMessageW(w.hwnd, WM_TIMER, 11320, 0);
  EXPECT_TRUE(w.state_has(0x80000));
  EXPECT_EQ(w.log.back(), "left down 2,3 8");
  w.close(close_no_ask);
}
