// Balloon help: the request stored and the 200 ms step (called directly)
// deciding when the balloon appears and goes: the switch, empty texts, the
// owner's settling time and the delay after a move, the last-shown point,
// inactive owners, at-once requests, the timeout, the owner control told,
// the tail's side by the window's region, the width limit, presses and
// leaves in the owner, and a control's own request.
#include "box_fixture.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/window/input_hooks.h"

namespace {

// Checks when a balloon appears and goes by advancing a fake tick count and calling
// balloon_help_tick directly, so no test waits in real time. The fixture feeds in this cursor and
// active window and opens an owner that counts as long settled. A true result from
// balloon_help_show means only that the request was accepted; a later tick decides whether it is
// shown, and shown() tells the outcome. Cursor, settings and ticks are static, so SetUp puts the
// ones it relies on into a known state before each test.
struct BalloonWorld {
  static inline Point cursor{500, 500};
  static inline HWND active = nullptr;
  static bool cursor_pos(POINT* out) {
    out->x = cursor.x;
    out->y = cursor.y;
    return true;
  }
  static HWND active_window() { return active; }
};

// Records what the balloon code tells a control and, through takes, decides whether the control
// claims a request offered to it.
class TellingControl : public Control {
 public:
  int hidden = 0;
  bool takes = false;
  ControlArg offered = 0;
  void balloon_hidden() override { ++hidden; }
  // Starts empty: edges are inclusive, so the width is -1 - 0 + 1 = 0.
  Rect position{0, 0, -1, -1};
  bool appearance_query(ControlArg request) override {
    offered = request;
    // The argument carries a pointer to the request. The position is copied during the call, so
    // the test does not depend on how long the request lives.
    position = reinterpret_cast<BalloonHelpRequest*>(request)->position;
    return takes;
  }
};

class BalloonTest : public BoxTest {
 protected:
  // Hides the base's static function of the same name, so that one has to be called by hand.
  static void SetUpTestSuite() {
    BoxTest::SetUpTestSuite();
    window_class_register_w(window_class_balloon, nullptr, -1);
  }
  void SetUp() override {
    BoxTest::SetUp();
    EditboxSettings::values[setting_balloon_enabled] = 1;
    EditboxSettings::values[setting_balloon_delay] = 500;
    BalloonWorld::cursor = Point(500, 500);
    InputSources sources;
    sources.cursor_pos = BalloonWorld::cursor_pos;
    input_sources_set(&sources);
    PopupServices services;
    services.speak = BoxRecord::speak;
    services.active_window = BalloonWorld::active_window;
    popup_services_set(&services);
    balloon_help_install();
    open(owner_);
    // Ten seconds of age is well over the 2000 ms an owner needs to settle.
    owner_.creation_tick = BoxRecord::ticks - 10000;
    BalloonWorld::active = owner_.hwnd;
    // The move is recorded first and then 1000 ms pass, more than the 500 ms delay, so in the
    // tests a first tick can already show the balloon.
    balloon_help_mouse_moved();
    BoxRecord::ticks += 1000;
  }
  void TearDown() override {
    // The balloon goes first, because its native window is owned by the one closed next.
    balloon_help_destroy();
    owner_.close(close_no_ask);
    input_sources_set(nullptr);
    BoxTest::TearDown();
  }

  BalloonHelpRequest request(const char* text, uint32_t flags = 0) {
    BalloonHelpRequest r;
    r.text.assign(text);
    r.owner_window = &owner_;
    // Surrounds the cursor's starting point of 500, 500.
    r.anchor = Rect(450, 450, 550, 550);
    r.flags = flags;
    return r;
  }
  static bool shown() { return balloon_help_is_shown(); }

  FormWindow owner_;
};

TEST_F(BalloonTest, NothingWhileSwitchedOffUnlessForced) {
  EditboxSettings::values[setting_balloon_enabled] = 0;
  EXPECT_FALSE(balloon_help_show(request("Help")));
  balloon_help_tick();
  EXPECT_FALSE(shown());
  BalloonHelpRequest forced = request("Help");
  forced.force = true;
  EXPECT_TRUE(balloon_help_show(forced));
  balloon_help_tick();
  EXPECT_TRUE(shown());
}

// A shown balloon is no modal window of its owner: the owner stays enabled
// with no modal window over it (so that a click on a control under the
// pointer runs it), and the balloon, owned by the owner's native window,
// never takes the activation.
TEST_F(BalloonTest, TheOwnerStaysEnabledAndTheBalloonNeverActivates) {
  ASSERT_TRUE(balloon_help_show(request("Help")));
  balloon_help_tick();
  ASSERT_TRUE(shown());
  HWND balloon = balloon_help_window_get()->hwnd;
  EXPECT_TRUE(IsWindowEnabled(owner_.hwnd));
  EXPECT_EQ(owner_.modal_child, nullptr);
  EXPECT_EQ(GetWindow(balloon, GW_OWNER), owner_.hwnd);
  EXPECT_TRUE(GetWindowLongPtrW(balloon, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  balloon_help_hide();
  EXPECT_FALSE(shown());
  EXPECT_TRUE(IsWindowEnabled(owner_.hwnd));
}

TEST_F(BalloonTest, AnEmptyTextHidesTheBalloon) {
  ASSERT_TRUE(balloon_help_show(request("Help")));
  balloon_help_tick();
  ASSERT_TRUE(shown());
  // Hides within the call itself; no tick is needed.
  EXPECT_FALSE(balloon_help_show(request("")));
  EXPECT_FALSE(shown());
}

TEST_F(BalloonTest, WaitsForTheOwnerToSettleAndForTheDelayAfterAMove) {
  // One millisecond short of the settling time. The request stays stored when a tick declines it,
  // so the later ticks need no second call of balloon_help_show.
  owner_.creation_tick = BoxRecord::ticks - 1999;
  ASSERT_TRUE(balloon_help_show(request("Help")));
  balloon_help_tick();
  EXPECT_FALSE(shown());
  owner_.creation_tick = BoxRecord::ticks - 2000;
  // Restarts the delay from the current tick: 499 ms later is still too early, 500 is enough.
  balloon_help_mouse_moved();
  BoxRecord::ticks += 499;
  balloon_help_tick();
  EXPECT_FALSE(shown());
  BoxRecord::ticks += 1;
  balloon_help_tick();
  EXPECT_TRUE(shown());
}

TEST_F(BalloonTest, NotWhileTheCursorRestsOnTheLastShownPoint) {
  // Makes the current cursor position, 500, 500, count as the last-shown point; moving one pixel
  // away lifts the block.
  balloon_help_anchor_set();
  ASSERT_TRUE(balloon_help_show(request("Help")));
  balloon_help_tick();
  EXPECT_FALSE(shown());
  BalloonWorld::cursor = Point(501, 500);
  balloon_help_tick();
  EXPECT_TRUE(shown());
}

TEST_F(BalloonTest, AnInactiveOwnerOnlyWithItsFlag) {
  // No window is active now. The request is still accepted, and it is the tick that holds it back.
  BalloonWorld::active = nullptr;
  ASSERT_TRUE(balloon_help_show(request("Help")));
  balloon_help_tick();
  EXPECT_FALSE(shown());
  ASSERT_TRUE(balloon_help_show(request("Help", balloon_inactive_owner)));
  balloon_help_tick();
  EXPECT_TRUE(shown());
}

TEST_F(BalloonTest, AtOnceSkipsTheSettlingAndTheDelay) {
  // Sets up both obstacles at once, a window created this instant and a mouse that has just moved.
  owner_.creation_tick = BoxRecord::ticks;
  balloon_help_mouse_moved();
  ASSERT_TRUE(balloon_help_show(request("Help", balloon_at_once)));
  balloon_help_tick();
  EXPECT_TRUE(shown());
}

TEST_F(BalloonTest, TheTimeoutHidesAndTellsTheOwnerControl) {
  EditboxSettings::values[setting_balloon_use_timeout] = 1;
  // The setting is in seconds: 2 keeps the balloon through 1999 ms and hides it at 2000.
  EditboxSettings::values[setting_balloon_timeout] = 2;
  TellingControl control;
  BalloonHelpRequest r = request("Help");
  r.owner_control = &control;
  ASSERT_TRUE(balloon_help_show(r));
  balloon_help_tick();
  ASSERT_TRUE(shown());
  BoxRecord::ticks += 1999;
  balloon_help_tick();
  EXPECT_TRUE(shown());
  BoxRecord::ticks += 1;
  balloon_help_tick();
  EXPECT_FALSE(shown());
  EXPECT_EQ(control.hidden, 1);
}

TEST_F(BalloonTest, TheTailSitsOnTheTopEdgeWhenThePositionIsAbove) {
  struct Case {
    Rect anchor;
    bool top;
  } cases[] = {{Rect(450, 100, 550, 120), true}, {Rect(450, 600, 550, 620), false}};
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  for (const Case& c : cases) {
    Rect anchor = c.anchor;
    // Placed from the real work area, so that on any screen only 10 pixels remain below the anchor
    // and the balloon has to go above it.
    if (!c.top) anchor = Rect(450, work.bottom - 30, 550, work.bottom - 10);
    BalloonWorld::cursor = Point(500, anchor.top + 5);
    BalloonHelpRequest r = request("Help text", balloon_at_once);
    r.anchor = anchor;
    ASSERT_TRUE(balloon_help_show(r));
    balloon_help_tick();
    ASSERT_TRUE(shown());
    BalloonHelpWindow* w = balloon_help_window_get();
    EXPECT_EQ(w->tail_on_top, c.top);
    // GetWindowRgn copies into an existing region, so an empty one is made first; the copy belongs
    // to the test and is deleted below.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(w->hwnd, rgn), ERROR);
    RECT wr;
    GetWindowRect(w->hwnd, &wr);
    int h = wr.bottom - wr.top, width = wr.right - wr.left;
    // A point near the side away from the tail. With a width of 200, a tail at 60 gives 196 and a
    // tail at 140 gives 4.
    int far_x = w->tail_x < width / 2 ? width - 4 : 4;
    // Two pixels in from the edge that carries the tail. On this row the region must contain the
    // tail's point but not the far one, which proves both the side and the shape.
    int edge_y = c.top ? 2 : h - 3;
    EXPECT_TRUE(PtInRegion(rgn, std::clamp(w->tail_x, 2, width - 3), edge_y)) << c.top;
    EXPECT_FALSE(PtInRegion(rgn, far_x, edge_y)) << c.top;
    DeleteObject(rgn);
    balloon_help_hide();
    BalloonWorld::cursor.x += 3;  // away from the last-shown point
  }
}

TEST_F(BalloonTest, TheTextIsNoWiderThanItsLimit) {
  std::string text(3000, 'w');
  // Turns the text into 500 words of five letters, so that it has places to wrap.
  for (size_t i = 5; i < text.size(); i += 6) text[i] = ' ';
  ASSERT_TRUE(balloon_help_show(request(text.c_str(), balloon_at_once)));
  balloon_help_tick();
  ASSERT_TRUE(shown());
  BalloonHelpWindow* w = balloon_help_window_get();
  // The smaller of two bounds. With a screen 1920 wide and characters 8 wide, 1440 and 536 give
  // 536.
  int limit = std::min(static_cast<int>(0.75 * GetSystemMetrics(SM_CXSCREEN)),
                       static_cast<int>(67 * w->control_char_width()));
  EXPECT_EQ(balloon_text_width_limit(*w), limit);
  EXPECT_LE(w->text_control.rect.right - w->text_control.rect.left + 1, limit);
}

TEST_F(BalloonTest, APressInTheOwnerHidesItAndLeavingUnlessAnywhere) {
  for (uint32_t flags : {0u, static_cast<uint32_t>(balloon_anywhere)}) {
    ASSERT_TRUE(balloon_help_show(request("Help", balloon_at_once | flags)));
    balloon_help_tick();
    ASSERT_TRUE(shown());
    // The flag changes only whether the mouse may leave; the press hides the balloon in both
    // rounds.
    EXPECT_EQ(input_hooks().balloon_keeps_mouse(&owner_), flags != 0);
    input_hooks().balloon_hide_owned(&owner_);
    EXPECT_FALSE(shown());
    BalloonWorld::cursor.x += 3;
  }
}

TEST_F(BalloonTest, AControlsRequestIsOfferedUpTheChainUnitedWithItsOwnerAndArmsTheOwner) {
  TellingControl outer, inner;
  outer.window_set(&owner_);
  // The outer rectangle wholly contains the inner one, so their union is the outer rectangle, the
  // position expected below.
  outer.rect_set(Rect(10, 10, 200, 100));
  outer.shown_set(true);
  outer.subcontrol_add(&inner);
  inner.window_set(&owner_);
  inner.rect_set(Rect(20, 20, 60, 40));
  inner.shown_set(true);
  inner.painted = true;
  inner.flags |= control_balloon_owner_union;
  inner.balloon_text.assign("Inner help");
  // The owner takes it: nothing is stored.
  outer.takes = true;
  // The inner control declines and the request moves on to its owner. The result is true although
  // the owner claims it and no balloon is stored.
  EXPECT_TRUE(control_balloon_request(&inner, 0));
  ASSERT_NE(inner.offered, 0);
  ASSERT_NE(outer.offered, 0);
  // The conversion changes its argument in place, so it works on a copy.
  Rect outer_screen = outer.rect;
  owner_.rect_logical_to_screen(outer_screen);
  EXPECT_EQ(outer.position.left, outer_screen.left);
  EXPECT_EQ(outer.position.bottom, outer_screen.bottom);
  EXPECT_EQ(balloon_help_owner_get(), nullptr);
  // Nobody takes it: stored, with the united position, the owner armed.
  outer.takes = false;
  // Cleared so that finding it set later proves that the second request armed the owner.
  outer.flags &= ~control_balloon_armed;
  Rect inner_screen = inner.rect;
  owner_.rect_logical_to_screen(inner_screen);
  BalloonWorld::cursor = Point(inner_screen.left + 2, inner_screen.top + 2);
  // With the at-once flag the balloon is up when the call returns, without a tick from the test.
  EXPECT_TRUE(control_balloon_request(&inner, balloon_at_once));
  EXPECT_EQ(balloon_help_owner_get(), &inner);
  EXPECT_TRUE(outer.flags & control_balloon_armed);
  EXPECT_TRUE(shown());
  balloon_help_hide();
  EXPECT_EQ(inner.hidden, 1);
  // Both controls are locals and owner_ outlives them, so they are detached from each other and
  // from the window before they go.
  inner.owner_detach();
  inner.shown_set(false);
  outer.shown_set(false);
  inner.window_set(nullptr);
  outer.window_set(nullptr);
}

}  // namespace
