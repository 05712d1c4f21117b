/*
 * Runs real windows through repaint requests, layout posts, commands, window regions and timers.
 * CountingWindow replaces the virtual hooks with counters, so a test can tell how often the base
 * class called them. Invalidated areas and posted commands wait in the system until pump() is
 * called, which is why many tests check the state bits before and after it. The helpers at the top
 * look at the message queue and the window region without changing what the window sees.
 */
#include <gtest/gtest.h>

#include <vector>

#include "qx/system/display_metrics.h"
#include "qx/window/window_repaint.h"
#include "window_fixture.h"

namespace {

// Tests set the counters back to zero after showing the window, so that layouts of the start-up do
// not count.
class CountingWindow : public WindowBase {
 public:
  int layouts = 0;
  int arranges = 0;
  int commands = 0;
  int last_command = 0;
  LRESULT answer = 0;
  String opened;
  int opens = 0;
  int region_asks = 0;

  void layout() override { ++layouts; }
  int arrange() override {
    ++arranges;
    return 0;
  }
  bool on_command(int id, LPARAM source) override {
    ++commands;
    last_command = id;
    // The answer travels in command_result, apart from the bool return value; command_run() hands
    // it back to its caller.
    command_result = answer;
    return WindowBase::on_command(id, source);
  }
  void menu_bar_menu_open(const String& text) override {
    ++opens;
    opened = text;
  }
  // Makes a new region on each call and keeps no handle to it. It covers pixels 0 to 9 both ways,
  // so (5, 5) is inside and (20, 20) outside.
  bool region_get(HRGN* region) override {
    ++region_asks;
    *region = CreateRectRgn(0, 0, 10, 10);
    return true;
  }
};

// Posted WM_COMMAND messages of one command waiting for the window.
int posted_commands(HWND hwnd, int id) {
  int n = 0;
  MSG msg;
  // Take them out one by one, then put them back in the same order.
  std::vector<MSG> taken;
  while (PeekMessageW(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) taken.push_back(msg);
  // Posting back starts only when the queue is drained; inside the loop above, PeekMessageW would
  // find the same messages again without end.
  for (const MSG& m : taken) {
    if (LOWORD(m.wParam) == id) ++n;
    // Uses the window stored in the message, because PeekMessageW with a window handle also
    // returns messages of its child windows.
    PostMessageW(m.hwnd, m.message, m.wParam, m.lParam);
  }
  return n;
}

// Returns a copy of the window's region, which the caller must delete, or nullptr when the window
// has none. GetWindowRgn copies into an existing region, hence the empty one made first.
HRGN window_region(HWND hwnd) {
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(hwnd, r) == ERROR) {
    DeleteObject(r);
    return nullptr;
  }
  return r;
}

}  // namespace

TEST_F(WindowTest, InvalidateSetsThePendingBitUntilThePaint) {
  CountingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  ShowWindow(w.hwnd, SW_SHOWNA);
  pump();
  EXPECT_FALSE(w.state_has(state_high_repaint_pending));
  EXPECT_TRUE(w.can_paint());
  w.invalidate();
  EXPECT_TRUE(w.state_has(state_high_repaint_pending));
  EXPECT_TRUE(GetUpdateRect(w.hwnd, nullptr, FALSE));
  EXPECT_FALSE(w.can_paint());
  // Validating drops the update region without a WM_PAINT, so the pending bit stays set and the
  // next invalidate() has nothing to do.
  ValidateRect(w.hwnd, nullptr);
  w.invalidate();  // still pending: nothing is invalidated again
  EXPECT_FALSE(GetUpdateRect(w.hwnd, nullptr, FALSE));
  EXPECT_TRUE(w.state_has(state_high_repaint_pending));
  // While the bit is set, invalidate() adds no update region, so a direct system call has to bring
  // the paint that clears it.
  InvalidateRect(w.hwnd, nullptr, FALSE);
  pump();
  EXPECT_FALSE(w.state_has(state_high_repaint_pending));
  w.close(close_no_ask);
}

TEST_F(WindowTest, HiddenOrMinimisedWindowsDoNotPaint) {
  CountingWindow w;
  EXPECT_FALSE(w.can_paint());
  // Without a window no paint could follow to clear the bit, and a bit left set would block later
  // requests.
  w.invalidate();
  EXPECT_FALSE(w.state_has(state_high_repaint_pending));
  ASSERT_TRUE(w.create_with_style(0x3F));
  EXPECT_FALSE(w.can_paint());  // not shown
  ShowWindow(w.hwnd, SW_SHOWNA);
  pump();
  ShowWindow(w.hwnd, SW_SHOWMINNOACTIVE);
  pump();
  EXPECT_FALSE(w.can_paint());
  w.close(close_no_ask);
}

TEST_F(WindowTest, ClientRectInvalidateIsCutToTheContent) {
  CountingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  ShowWindow(w.hwnd, SW_SHOWNA);
  pump();
  RECT client{};
  GetClientRect(w.hwnd, &client);
  // The edges of Rect are inclusive, those of RECT are not: right 4 becomes 5 and bottom 9 becomes
  // 10, while the -50 edges are cut to 0.
  w.client_rect_invalidate(Rect(-50, -50, 4, 9));
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(w.hwnd, &update, FALSE));
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.top, 0);
  EXPECT_EQ(update.right, 5);
  EXPECT_EQ(update.bottom, 10);
  ValidateRect(w.hwnd, nullptr);
  // Lies wholly to the right of the client area, so nothing is left after the cut.
  w.client_rect_invalidate(Rect(client.right + 10, 0, client.right + 20, 5));
  EXPECT_FALSE(GetUpdateRect(w.hwnd, nullptr, FALSE));
  w.rect_invalidate(Rect(2, 3, 6, 7));
  ASSERT_TRUE(GetUpdateRect(w.hwnd, &update, FALSE));
  EXPECT_EQ(update.left, 2);
  EXPECT_EQ(update.bottom, 8);
  w.close(close_no_ask);
}

TEST_F(WindowTest, ThreeRelayoutPostsGiveOneLayout) {
  CountingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  ShowWindow(w.hwnd, SW_SHOWNA);
  pump();
  w.layouts = w.arranges = 0;
  // Each call posts its own command; the merging happens on delivery. The first command lays out
  // and clears the bit, and the other two cause no further layout.
  w.relayout_post();
  w.relayout_post();
  w.relayout_post();
  EXPECT_TRUE(w.state_has(state_relayout_pending));
  EXPECT_EQ(posted_commands(w.hwnd, command_relayout), 3);
  EXPECT_EQ(w.layouts, 0);
  pump();
  EXPECT_EQ(w.layouts, 1);
  EXPECT_EQ(w.arranges, 1);
  EXPECT_FALSE(w.state_has(state_relayout_pending));
  w.close(close_no_ask);
  w.relayout_post();  // no window: nothing
  EXPECT_FALSE(w.state_has(state_relayout_pending));
}

TEST_F(WindowTest, MinimisedWindowIsLaidOutButNotArranged) {
  CountingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  ShowWindow(w.hwnd, SW_SHOWNA);
  pump();
  ShowWindow(w.hwnd, SW_SHOWMINNOACTIVE);
  pump();
  ASSERT_TRUE(IsIconic(w.hwnd));
  w.layouts = w.arranges = 0;
  // Both bits are put into a known state by hand, so the checks below show what layout_now() alone
  // does to them.
  w.state_clear(state_high_repaint_pending);
  w.state_set(state_relayout_pending);
  w.layout_now();
  EXPECT_EQ(w.layouts, 1);
  EXPECT_EQ(w.arranges, 0);
  EXPECT_FALSE(w.state_has(state_high_repaint_pending));
  EXPECT_FALSE(w.state_has(state_relayout_pending));
  w.close(close_no_ask);
}

TEST_F(WindowTest, CommandRunAnswersTheResultWordOrRunsACommandText) {
  CountingWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  w.answer = 0x5A5A;
  // The recent list is still empty, so the id is an ordinary command and reaches on_command().
  EXPECT_EQ(w.command_run(command_recent_first, 17), 0x5A5A);
  EXPECT_EQ(w.commands, 1);
  EXPECT_EQ(w.last_command, command_recent_first);
  EXPECT_EQ(w.command_argument, 17);
  w.recent_files.add(String("C:\\data\\one.csv"));
  // The same id now names the first list entry. Its text goes to menu_bar_menu_open() instead, and
  // the result is 0 although answer is still 0x5A5A.
  EXPECT_EQ(w.command_run(command_recent_first, 0), 0);
  EXPECT_EQ(w.commands, 1);
  EXPECT_EQ(w.opens, 1);
  EXPECT_TRUE(w.opened == "C:\\data\\one.csv");
  // One past the list is an ordinary command again.
  EXPECT_EQ(w.command_run(command_recent_first + 1, 0), 0x5A5A);
  EXPECT_EQ(w.commands, 2);
  w.close(close_no_ask);
}

TEST_F(WindowTest, OwnFrameShapeIsRoundedWhenRestoredAndInsetWhenMaximised) {
  CountingWindow w;
  w.shape_kind = shape_own_frame;
  ASSERT_TRUE(w.create_with_style(0x3F));
  MoveWindow(w.hwnd, 10, 10, 300, 200, FALSE);
  ShowWindow(w.hwnd, SW_SHOWNA);
  pump();
  ASSERT_TRUE(w.region_update());
  HRGN rgn = window_region(w.hwnd);
  ASSERT_NE(rgn, nullptr);
  int corner = static_cast<int>(1.5 * window_corner_size());
  RECT placed{};
  GetWindowRect(w.hwnd, &placed);
  // The far edges are one past the size, since a round rectangle region stops short of the right
  // and bottom coordinates it is given.
  HRGN expected = CreateRoundRectRgn(0, 0, placed.right - placed.left + 1,
                                     placed.bottom - placed.top + 1, corner, corner);
  // The system keeps the part inside the window.
  HRGN inside = CreateRectRgn(0, 0, placed.right - placed.left, placed.bottom - placed.top);
  CombineRgn(expected, expected, inside, RGN_AND);
  DeleteObject(inside);
  EXPECT_TRUE(EqualRgn(rgn, expected)) << placed.right - placed.left << " x "
                                       << placed.bottom - placed.top << ", corner " << corner;
  // Opposite corners of the 300 x 200 window are cut off, while the middle of the top edge stays.
  EXPECT_FALSE(PtInRegion(rgn, 0, 0));
  EXPECT_FALSE(PtInRegion(rgn, 299, 199));
  EXPECT_TRUE(PtInRegion(rgn, 150, 0));
  EXPECT_TRUE(PtInRegion(rgn, corner / 2, corner / 2));
  DeleteObject(expected);
  DeleteObject(rgn);

  ASSERT_TRUE(w.maximize_set_guarded(true, 0x1));
  pump();
  ASSERT_TRUE(w.maximized_plain());
  ASSERT_TRUE(w.region_update());
  RECT wr{};
  GetWindowRect(w.hwnd, &wr);
  int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  rgn = window_region(w.hwnd);
  ASSERT_NE(rgn, nullptr);
  // Last column and row of the window. With a width of 1000 and fx 4, right is 999: columns 4 to
  // 995 are kept and 996 is out.
  int right = wr.right - wr.left - 1, bottom = wr.bottom - wr.top - 1;
  EXPECT_FALSE(PtInRegion(rgn, fx - 1, fy - 1));
  EXPECT_TRUE(PtInRegion(rgn, fx, fy));
  EXPECT_TRUE(PtInRegion(rgn, right - fx, bottom - fy));
  EXPECT_FALSE(PtInRegion(rgn, right - fx + 1, bottom - fy));
  DeleteObject(rgn);
  w.close(close_no_ask);
}

TEST_F(WindowTest, RegionShapeKeepsItsRegionDuringASizeMove) {
  CountingWindow w;
  w.shape_kind = shape_region;
  ASSERT_TRUE(w.create_with_style(0x3F));
  ASSERT_TRUE(w.region_update());
  EXPECT_EQ(w.region_asks, 1);
  // A running size move makes region_update() answer false before it asks region_get(), and the 10
  // x 10 region set earlier stays.
  w.size_move_running = 1;
  EXPECT_FALSE(w.region_update());
  EXPECT_EQ(w.region_asks, 1);
  HRGN rgn = window_region(w.hwnd);
  ASSERT_NE(rgn, nullptr);
  EXPECT_TRUE(PtInRegion(rgn, 5, 5));
  EXPECT_FALSE(PtInRegion(rgn, 20, 20));
  DeleteObject(rgn);
  w.size_move_running = 0;
  // The borderless shape replaces the small region, so (20, 20), outside before, is now inside.
  w.shape_kind = shape_borderless;
  ASSERT_TRUE(w.region_update());
  rgn = window_region(w.hwnd);
  ASSERT_NE(rgn, nullptr);
  EXPECT_TRUE(PtInRegion(rgn, 20, 20));
  DeleteObject(rgn);
  w.shape_kind = shape_system_frame;
  EXPECT_FALSE(w.region_update());
  w.close(close_no_ask);
}

TEST_F(WindowTest, TimersNeedAWindow) {
  CountingWindow w;
  // SetTimer without a window would create a thread timer under an id of its own choice, which
  // 4321 could not stop; the answer here is 0 instead.
  EXPECT_EQ(w.timer_set(1000, 4321), 0u);
  EXPECT_FALSE(w.timer_kill(4321));
  ASSERT_TRUE(w.create_with_style(0x3F));
  EXPECT_NE(w.timer_set(100000, 4321), 0u);
  EXPECT_TRUE(w.timer_kill(4321));
  w.close(close_no_ask);
}
