// Routing of mouse buttons, moves, wheel turns, cursors and keys to the
// hosted controls.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "qx/window/keyboard_input.h"

namespace {

// One list shared by all probes, so a test sees the order between controls as well as the calls to
// each.
std::vector<std::string> routing_journal;

// A control that records what reaches it and takes what it is told to.
class RouteProbe : public Control {
 public:
  const char* tag = "?";
  // The answer to left press, click and double click. Release, move and key always answer false,
  // so they never end the routing themselves.
  bool takes = true;
  bool right_takes = false;
  bool wheel_takes = true;
  int hotkey = 0;
  void note(const char* what) { routing_journal.push_back(std::string(tag) + "." + what); }
  bool mouse_left_down(int, int, int) override { note("down"); return takes; }
  bool mouse_left_up(int, int, int) override { note("up"); return false; }
  bool mouse_left_click(int, int, int) override { note("click"); return takes; }
  bool mouse_left_double(int, int, int) override { note("double"); return takes; }
  bool mouse_right_click(int, int, int) override { note("right"); return right_takes; }
  bool mouse_move(int, int, int) override { note("move"); return false; }
  bool wheel(int, int, double) override { note("wheel"); return wheel_takes; }
  bool hwheel(int, int, double, int) override { note("hwheel"); return wheel_takes; }
  bool key_down(int key, int) override { note("key"); return false; }
  bool hotkey_handle(int key) override {
    // Only a matching key is noted; a probe that was asked and declined leaves no trace in the
    // journal.
    if (key != hotkey) return false;
    note("hotkey");
    return true;
  }
  bool subcontrol_key(ControlArg, ControlArg, ControlArg) override { note("subkey"); return false; }
};

class RoutingTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    routing_journal.clear();
  }
  static void host(FormWindow& w, RouteProbe& c, const char* tag, const Rect& r) {
    c.tag = tag;
    c.window_set(&w);
    // The inner rectangle is set equal to the outer one, so no border strip affects the hit tests.
    c.rect = c.inner_rect = r;
    c.shown_set(true);
  }
};

using J = std::vector<std::string>;

TEST_F(RoutingTest, ButtonsFollowTheHitTest) {
  struct Case {
    const char* name;
    bool first_takes;
    uint32_t first_flags2;
    int flags;
    J expected;
  };
  // The point (20, 20) lies in both probes and a is hosted first, so b appears only when a
  // declines or ignores the mouse. A release with a click reports the release first, and the click
  // follows to the same control though the release answered false.
  const Case cases[] = {
      {"press to the first", true, 0, 0, {"a.down"}},
      {"declined press to the next", false, 0, 0, {"a.down", "b.down"}},
      {"ignoring buttons", true, control2_ignores_mouse, 0, {"b.down"}},
      {"click", true, 0, input_release | input_click, {"a.up", "a.click"}},
      {"double without 0x4000", true, 0, input_release | input_click | input_double_click, {"a.up", "a.click"}},
  };
  FormWindow w;
  open(w);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RouteProbe a, b;
    host(w, a, "a", Rect(0, 0, 50, 50));
    host(w, b, "b", Rect(10, 10, 60, 60));
    a.takes = k.first_takes;
    a.flags2 |= k.first_flags2;
    // Cleared after hosting, so that the journal holds only what the dispatch caused.
    routing_journal.clear();
    w.mouse_button_dispatch(20, 20, k.flags);
    EXPECT_EQ(routing_journal, k.expected);
    w.controls_detach();
  }
  RouteProbe d;
  host(w, d, "d", Rect(0, 0, 50, 50));
  // With this flag the double click replaces the click. Without it, as in the last case above, the
  // same input arrives as a plain click.
  d.flags |= control_wants_double_clicks;
  routing_journal.clear();
  EXPECT_TRUE(w.mouse_button_dispatch(5, 5, input_release | input_click | input_double_click));
  EXPECT_EQ(routing_journal, (J{"d.up", "d.double"}));
  EXPECT_FALSE(w.mouse_button_dispatch(300, 200, 0));  // empty space
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(RoutingTest, RightClickWithCtrlDeclinedIsFalse) {
  FormWindow w;
  open(w);
  RouteProbe a;
  host(w, a, "a", Rect(0, 0, 50, 50));
  EXPECT_FALSE(w.mouse_button_dispatch(5, 5, input_right_button | input_release | input_click | input_ctrl));
  // Declined with Ctrl held, the click also leaves the focus alone; the next test makes it without
  // Ctrl and the focus moves.
  EXPECT_EQ(w.focus_control, nullptr);
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(RoutingTest, RightClickFocusesTheDeepestOrItsOwner) {
  FormWindow w;
  open(w);
  SetForegroundWindow(w.hwnd);
  SetFocus(w.hwnd);
  pump();
  RouteProbe owner, sub;
  owner.subcontrol_add(&sub);
  host(w, owner, "o", Rect(0, 0, 50, 50));
  host(w, sub, "s", Rect(10, 10, 20, 20));
  // The subcontrol is the deepest one at (15, 15) but cannot take the focus, so its owner gets it.
  sub.flags |= control_unfocusable;
  w.mouse_button_dispatch(15, 15, input_right_button | input_release | input_click);
  EXPECT_EQ(w.focus_control, &owner);
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(RoutingTest, MovesReachEveryTopLevelControlUnderThePoint) {
  FormWindow w;
  open(w);
  RouteProbe a, b, c;
  host(w, a, "a", Rect(0, 0, 50, 50));
  host(w, b, "b", Rect(10, 10, 60, 60));
  host(w, c, "c", Rect(100, 100, 120, 120));
  // The result is true although both probes answered false, and the first answer does not stop the
  // second call.
  EXPECT_TRUE(w.mouse_move_to_controls(20, 20, 0));
  EXPECT_EQ(routing_journal, (J{"a.move", "b.move"}));
  EXPECT_NE(a.flags & control_mouse_inside, 0u);
  EXPECT_EQ(c.flags & control_mouse_inside, 0u);
  // The point (55, 55) is outside a, which ends at 50, but inside b, which ends at 60. Only a
  // loses its mark here; b loses it with mouse_leave_all.
  w.mouse_move_to_controls(55, 55, 0);
  EXPECT_EQ(a.flags & control_mouse_inside, 0u);  // left
  w.mouse_leave_all();
  EXPECT_EQ(b.flags & control_mouse_inside, 0u);
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(RoutingTest, WheelTurns) {
  struct Case {
    const char* name;
    Point at;
    bool capture;
    uint32_t flags2;
    J expected;
  };
  // The probe b holds the focus and lies away from (5, 5), so "b.wheel" always means that the turn
  // was not delivered by position. A capture wins even with a willing control under the point.
  const Case cases[] = {
      {"under the point", Point(5, 5), false, 0, {"a.wheel"}},
      {"empty space: focus control", Point(300, 200), false, 0, {"b.wheel"}},
      {"captured control anywhere", Point(5, 5), true, 0, {"b.wheel"}},
      {"refused by 0x10000", Point(5, 5), false, control2_no_wheel, {"b.wheel"}},
      {"refused by 0x8000000", Point(5, 5), false, control2_ignores_mouse, {"b.wheel"}},
  };
  FormWindow w;
  open(w);
  SetForegroundWindow(w.hwnd);
  SetFocus(w.hwnd);
  pump();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RouteProbe a, b;
    host(w, a, "a", Rect(0, 0, 50, 50));
    host(w, b, "b", Rect(100, 100, 150, 150));
    a.flags2 |= k.flags2;
    // Asserted because the fallback cases rely on b having the focus.
    ASSERT_TRUE(b.focus_set(true));
    if (k.capture) b.window_capture_take();
    POINT s{k.at.x, k.at.y};
    // The wheel handlers take screen coordinates, unlike the button and move calls, which take
    // client ones.
    ClientToScreen(w.hwnd, &s);
    routing_journal.clear();
    EXPECT_TRUE(w.on_mouse_wheel(Point(s.x, s.y), -1.0, 0));
    EXPECT_EQ(routing_journal, k.expected);
    // Released in every round, so that a capture cannot decide the next case.
    b.window_capture_release();
    w.controls_detach();
  }
  // A horizontal turn over a control with 0x1000 goes to its scroll bar.
  RouteProbe owner, bar;
  owner.subcontrol_add(&bar);
  host(w, owner, "o", Rect(0, 0, 50, 50));
  host(w, bar, "bar", Rect(0, 40, 50, 50));
  bar.kind = control_kind_scrollbar;
  owner.flags |= control_no_hwheel;
  // The point is in the owner but above the bar, which starts at y = 40, so position alone could
  // not bring the turn to the bar.
  POINT s{5, 5};
  ClientToScreen(w.hwnd, &s);
  routing_journal.clear();
  EXPECT_TRUE(w.on_mouse_hwheel(Point(s.x, s.y), 1.0, 0));
  EXPECT_EQ(routing_journal, (J{"bar.hwheel"}));
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(RoutingTest, DisabledControlShowsNoEntry) {
  FormWindow w;
  open(w);
  RouteProbe a, sub;
  a.subcontrol_add(&sub);
  host(w, a, "a", Rect(0, 0, 50, 50));
  host(w, sub, "s", Rect(0, 0, 50, 50));
  HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
  a.cursor_set(nullptr);  // the owner sets none: its subcontrol is asked
  sub.cursor_set(hand);
  EXPECT_TRUE(w.cursor_update_at(5, 5));
  EXPECT_EQ(GetCursor(), hand);
  // The subcontrol still has its hand cursor and is not disabled itself; the disabled owner
  // decides for the whole area.
  a.enable(false);
  EXPECT_TRUE(w.cursor_update_at(5, 5));
  // System cursors are shared, so loading one again gives the same handle and the comparison
  // holds.
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_NO));
  EXPECT_FALSE(w.cursor_update_at(300, 200));
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(RoutingTest, KeysAndMnemonics) {
  FormWindow w;
  open(w);
  SetForegroundWindow(w.hwnd);
  SetFocus(w.hwnd);
  pump();
  RouteProbe a, b, c;
  host(w, a, "a", Rect(0, 0, 10, 10));
  host(w, b, "b", Rect(20, 0, 30, 10));
  host(w, c, "c", Rect(40, 0, 50, 10));
  // Both b and c answer to X, so a single "b.hotkey" shows that the search stops at the first
  // taker.
  b.hotkey = 'X';
  c.hotkey = 'X';
  ASSERT_TRUE(a.focus_set(true));
  // A mnemonic: Ctrl, upper-cased, first in list order.
  EXPECT_TRUE(w.key_first('x', input_ctrl));
  // The focused control is offered the key first; the mnemonic is tried only because it declines.
  EXPECT_EQ(routing_journal, (J{"a.key", "b.hotkey"}));
  routing_journal.clear();
  // With Alt in place of Ctrl the focused control still sees the key, but no mnemonic is tried.
  EXPECT_FALSE(w.key_first('x', input_alt));
  EXPECT_EQ(routing_journal, (J{"a.key"}));
  // Tab moves the focus; Shift+Tab back.
  EXPECT_TRUE(w.key_first(key_tab, 0));
  EXPECT_EQ(w.focus_control, &b);
  // Going back also puts the focus on a again, which owns the accelerator tested next.
  EXPECT_TRUE(w.key_first(key_tab, input_shift));
  EXPECT_EQ(w.focus_control, &a);
  // An accelerator runs the control's command (none yet) and ends the key.
  control_accelerator_add(&a, 'Q', input_ctrl, 12345);
  routing_journal.clear();
  EXPECT_TRUE(w.key_first('Q', input_ctrl));
  // An empty journal shows that the accelerator is matched before the focused control's key_down
  // is called.
  EXPECT_TRUE(routing_journal.empty());
  a.flags2 |= control2_accelerators_off;
  // With accelerators off the same key finds no taker: a declines it and no probe has Q as its
  // hotkey.
  EXPECT_FALSE(w.key_first('Q', input_ctrl));
  w.controls_detach();
  w.close(close_no_ask);
}

}  // namespace
