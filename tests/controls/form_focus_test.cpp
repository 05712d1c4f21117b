// Presence, enabling, focus moves and the tick list of hosted controls.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "qx/window/window_timers.h"

namespace {

// A control that records its focus events and ticks.
class FocusProbe : public Control {
 public:
  int activations = 0;
  int ticks = 0;
  int focus_sets = 0;
  bool no_activate = false;
  bool focus_set(bool on) override {
    ++focus_sets;
    return Control::focus_set(on);
  }
  void activate_select() override { ++activations; }
  void tick() override { ++ticks; }
  bool focus_no_activate() override { return no_activate; }
};

// A form window that re-enters a focus request from its hook.
class FocusWindow : public FormWindow {
 public:
  Control* reenter = nullptr;
  // Starts true, so a false afterwards proves that the inner request was made and refused.
  bool reentered_result = true;
  std::vector<std::string> events;
  // Runs while a focus change is under way. With reenter set, it asks for the same control again
  // from inside that change.
  void control_focus_changing(Control* control, bool gaining) override {
    events.push_back(gaining ? "gaining" : "losing");
    if (reenter == control) reentered_result = focus_to(control, true);
  }
};

// The timer calls as a test sees them.
struct TimerLog {
  static inline int starts = 0;
  static inline int stops = 0;
  static inline uint32_t period = 0;
  // Counts just the control tick timer, as other timers may come through the same calls. No real
  // timer is made, so ticks happen when a test calls form_window_tick_timer.
  static bool start(HWND, UINT_PTR id, uint32_t ms) {
    if (id == timer_control_ticks) ++starts, period = ms;
    return true;
  }
  static void stop(HWND, UINT_PTR id) {
    if (id == timer_control_ticks) ++stops;
  }
};

class FormFocusTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    TimerLog::starts = TimerLog::stops = 0;
    WindowTimerCalls calls{TimerLog::start, TimerLog::stop};
    previous_timers_ = window_timer_calls_set(&calls);
  }
  void TearDown() override {
    window_timer_calls_set(&previous_timers_);
    ControlTest::TearDown();
  }
  static void host(FormWindow& w, Control& c, bool shown = true) {
    c.window_set(&w);
    c.rect = Rect(0, 0, 20, 20);
    if (shown) c.shown_set(true);
  }
  // Moving the focus between controls normally goes with the system focus on the native window, so
  // tests call this before focus_set; pump lets the messages of the change arrive.
  static void focus_window(FormWindow& w) {
    SetForegroundWindow(w.hwnd);
    SetFocus(w.hwnd);
    pump();
  }

 private:
  WindowTimerCalls previous_timers_{};
};

TEST_F(FormFocusTest, ShowingIsRefusedByItsFlagAndWithoutWindow) {
  FormWindow w;
  Control lone, refused;
  lone.shown_set(true);
  EXPECT_FALSE(lone.is_shown());
  refused.window_set(&w);
  refused.flags |= control_show_refused;
  refused.shown_set(true);
  EXPECT_FALSE(refused.is_shown());
  w.controls_detach();
}

TEST_F(FormFocusTest, HidingReleasesStateAndShowingGivesBackOnlyTicks) {
  FocusWindow w;
  open(w);
  focus_window(w);
  FocusProbe c;
  host(w, c);
  ASSERT_TRUE(c.focus_set(true));
  // A set press state puts the control on the tick list. Hiding takes it off without clearing the
  // state, which is why showing again brings the ticks back but neither focus nor capture.
  c.press_state_set(0x1);
  ASSERT_TRUE(c.window_capture_take());
  EXPECT_EQ(GetCapture(), w.hwnd);
  c.shown_set(false);
  EXPECT_FALSE(c.has_focus());
  EXPECT_EQ(w.focus_control, nullptr);
  EXPECT_EQ(w.captured_control, nullptr);
  EXPECT_EQ(c.flags2 & control2_has_capture, 0u);
  EXPECT_EQ(c.flags & control_in_tick_list, 0u);
  EXPECT_EQ(w.tick_controls.count, 0);
  c.shown_set(true);
  EXPECT_NE(c.flags & control_in_tick_list, 0u);  // press_state still set
  EXPECT_FALSE(c.has_focus());
  EXPECT_EQ(w.captured_control, nullptr);
  // With the last press bit gone, nothing needs ticks any more and the control leaves the list.
  c.press_state_clear(0x1);
  EXPECT_EQ(w.tick_controls.count, 0);
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(FormFocusTest, KeptHiddenStaysHidden) {
  FormWindow w;
  Control c;
  host(w, c);
  c.flags2 |= control2_kept_hidden;
  c.hidden_set(true);
  // The flag blocks just the way back: hiding worked, while hidden_set(false) returns false and
  // changes nothing.
  EXPECT_FALSE(c.hidden_set(false));
  EXPECT_TRUE(c.is_hidden());
  w.controls_detach();
}

TEST_F(FormFocusTest, TabOrder) {
  struct Case {
    const char* name;
    int stops;       // shown, focusable top-level controls
    int focused;     // index of the focus control, -1 none, 3 the non-stop
    bool forward;
    int expected;
    int activations;
  };
  const Case cases[] = {
      {"one candidate again", 1, 0, true, 0, 0},
      {"forward", 3, 0, true, 1, 1},
      {"forward wraps", 3, 2, true, 0, 1},
      {"backward", 3, 1, false, 0, 1},
      {"backward wraps", 3, 0, false, 2, 1},
      {"from a non-stop forward", 3, 3, true, 0, 1},
      {"from a non-stop backward", 3, 3, false, 2, 1},
  };
  FormWindow w;
  open(w);
  focus_window(w);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FocusProbe c[4];
    // c[3] is shown in each case as the non-stop. With stops 1, c[0] and c[3] are shown and c[1]
    // and c[2] stay out of the cycle, so the move comes back to c[0].
    for (int i = 0; i < 4; ++i) host(w, c[i], i < k.stops || i == 3);
    c[3].flags2 |= control2_not_tab_stop;
    if (k.focused >= 0) {
      ASSERT_TRUE(c[k.focused].focus_set(true));
    }
    // The focusing above has counted already; from zero, the numbers belong to focus_cycle alone.
    for (FocusProbe& p : c) p.focus_sets = p.activations = 0;
    // Backward from c[0], the step wraps to c[3], which is no tab stop, and goes on to c[2]. From
    // c[3] itself, forward wraps to c[0] and backward lands on c[2].
    w.focus_cycle(k.forward);
    EXPECT_EQ(w.focus_control, &c[k.expected]);
    EXPECT_TRUE(c[k.expected].has_focus());
    EXPECT_EQ(c[k.expected].focus_sets, 1);
    // A single candidate gets focus_set again but no activate_select; the latter goes with a move
    // to another control.
    EXPECT_EQ(c[k.expected].activations, k.activations);
    w.controls_detach();
  }
  w.close(close_no_ask);
}

TEST_F(FormFocusTest, SubcontrolFocusGoesThroughItsOwner) {
  FormWindow w;
  open(w);
  focus_window(w);
  FocusProbe owner, sub, stop;
  owner.subcontrol_add(&sub);
  owner.subcontrol_add(&stop);
  host(w, owner);
  host(w, sub);
  host(w, stop);
  stop.flags2 |= control2_own_tab_stop;
  // A subcontrol without a stop of its own does not become focus_control: the owner does, both
  // report the focus, and active_child names the part that was asked for.
  ASSERT_TRUE(sub.focus_set(true));
  EXPECT_EQ(w.focus_control, &owner);
  EXPECT_TRUE(owner.has_focus());
  EXPECT_TRUE(sub.has_focus());
  EXPECT_EQ(owner.active_child, &sub);
  // Tab: the owner and the subcontrol with a stop of its own, not the other.
  w.focus_cycle(true);
  EXPECT_EQ(w.focus_control, &stop);
  EXPECT_FALSE(sub.has_focus());
  EXPECT_FALSE(owner.has_focus());
  w.focus_cycle(true);
  EXPECT_EQ(w.focus_control, &owner);
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(FormFocusTest, FocusRequestsThatChangeNothing) {
  FocusWindow w;
  open(w);
  focus_window(w);
  FocusProbe a, b;
  host(w, a);
  host(w, b);
  // Re-entered for the same control: refused inside, the outer one holds.
  w.reenter = &a;
  EXPECT_TRUE(a.focus_set(true));
  // The inner request returns false while the change for the same control is still running; the
  // running flag has to be clear again afterwards, or it would outlast the change it guards.
  EXPECT_FALSE(w.reentered_result);
  EXPECT_EQ(a.flags & control_focus_change_running, 0u);
  w.reenter = nullptr;
  // A modal owned window: only the remembered control changes.
  FormWindow modal;
  // The focus stays with a, and b waits in remembered_focus_control. modal is never opened; the
  // pointer is enough.
  w.modal_child = &modal;
  EXPECT_FALSE(b.focus_set(true));
  EXPECT_EQ(w.focus_control, &a);
  EXPECT_EQ(w.remembered_focus_control, &b);
  w.modal_child = nullptr;
  // Null, dead-window and disabled requests.
  EXPECT_FALSE(w.focus_to(nullptr, true));
  b.enable(false);
  EXPECT_FALSE(b.focus_set(true));
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(FormFocusTest, NoActivateControlSkipsTheSystemFocus) {
  FormWindow w, other;
  open(w);
  open(other);
  focus_window(other);
  ASSERT_FALSE(w.has_focus());
  FocusProbe c;
  host(w, c);
  c.no_activate = true;
  // The other window holds the system focus. The control still gets its own focus, and w stays
  // without the system's.
  EXPECT_TRUE(c.focus_set(true));
  EXPECT_TRUE(c.has_focus());
  EXPECT_FALSE(w.has_focus());
  w.controls_detach();
  other.close(close_no_ask);
  w.close(close_no_ask);
}

TEST_F(FormFocusTest, SystemFocusLossAndReturn) {
  FormWindow w;
  open(w);
  focus_window(w);
  FocusProbe a, b;
  host(w, a);
  host(w, b);
  ASSERT_TRUE(b.focus_set(true));
  // Called directly in place of the system's focus messages. Losing the focus leaves b in
  // remembered_focus_control, and the gain takes it from there.
  w.focus_move(false, nullptr);
  EXPECT_EQ(w.focus_control, nullptr);
  EXPECT_FALSE(b.has_focus());
  EXPECT_EQ(w.remembered_focus_control, &b);
  w.focus_move(true, nullptr);
  EXPECT_EQ(w.focus_control, &b);
  EXPECT_TRUE(b.has_focus());
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(FormFocusTest, Enabling) {
  FormWindow w;
  open(w);
  focus_window(w);
  FocusProbe a, sub, text;
  a.subcontrol_add(&sub);
  host(w, a);
  host(w, sub);
  host(w, text);
  ASSERT_TRUE(a.focus_set(true));
  // Set by hand. Disabling must drop it together with the focus, or a later focus on a could go to
  // a disabled part.
  a.remembered_child = &sub;
  a.enable(false);
  EXPECT_EQ(w.focus_control, nullptr);
  EXPECT_FALSE(a.has_focus());
  EXPECT_EQ(a.remembered_child, nullptr);
  EXPECT_NE(sub.flags & control_disabled, 0u);
  a.enable(true);
  EXPECT_EQ(sub.flags & control_disabled, 0u);
  text.flags |= control_never_disabled;
  text.enable(false);
  EXPECT_EQ(text.flags & control_disabled, 0u);
  // The bit is forced on because enable(false) does not set it here; enable(true) clears it all
  // the same.
  text.flags |= control_disabled;
  text.enable(true);
  EXPECT_EQ(text.flags & control_disabled, 0u);
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(FormFocusTest, FocusableKeepsScrollbarsUnfocusable) {
  Control composite, bar, part;
  composite.subcontrol_add(&bar);
  composite.subcontrol_add(&part);
  bar.kind = control_kind_scrollbar;
  // Both parts become unfocusable, but turning focus on again skips the scrollbar, so its flag
  // from this first call remains.
  composite.focusable_set(false);
  EXPECT_NE(bar.flags & control_unfocusable, 0u);
  EXPECT_NE(part.flags & control_unfocusable, 0u);
  composite.focusable_set(true);
  EXPECT_EQ(composite.flags & control_unfocusable, 0u);
  EXPECT_EQ(part.flags & control_unfocusable, 0u);
  EXPECT_NE(bar.flags & control_unfocusable, 0u);
}

TEST_F(FormFocusTest, RememberedSubcontrolGetsTheFocusBack) {
  FormWindow w;
  open(w);
  focus_window(w);
  FocusProbe owner, sub, other;
  owner.subcontrol_add(&sub);
  host(w, owner);
  host(w, sub);
  host(w, other);
  // This flag on the owner makes the memory work: when the focus goes to other, sub is noted, and
  // the next focus_set on owner passes on to it.
  owner.flags |= control_remembers_child_focus;
  ASSERT_TRUE(sub.focus_set(true));
  ASSERT_TRUE(other.focus_set(true));
  EXPECT_FALSE(sub.has_focus());
  EXPECT_EQ(owner.remembered_child, &sub);
  ASSERT_TRUE(owner.focus_set(true));
  EXPECT_TRUE(sub.has_focus());
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(FormFocusTest, SubcontrolInFocus) {
  struct Case {
    const char* name;
    uint32_t flags;
    uint32_t flags2;
    bool expected;
  };
  const Case cases[] = {
      {"plain", 0, 0, true},
      {"unfocusable", control_unfocusable, 0, false},
      {"outside the chain", 0, control2_outside_focus_chain, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Control owner, sub;
    owner.subcontrol_add(&sub);
    // No window is involved: in_focus works from the owner's flag, and the flags of sub can take
    // it out of the answer.
    owner.flags |= control_has_focus;
    sub.flags |= k.flags;
    sub.flags2 |= k.flags2;
    EXPECT_EQ(sub.in_focus(), k.expected);
    owner.flags &= ~control_has_focus;
    EXPECT_FALSE(sub.in_focus());
  }
}

TEST_F(FormFocusTest, InactiveLookOnlyOnTopLevelWithoutFocus) {
  Control top, sub;
  top.subcontrol_add(&sub);
  top.inactive_look_update(true);
  EXPECT_EQ(top.flags & control_inactive_look, 0u);  // needs 0x8000
  top.flags |= control_may_look_inactive;
  sub.flags |= control_may_look_inactive;
  // Focus wins over the request: nothing changes while this flag is set, and the same call works
  // once it is cleared.
  top.flags |= control_has_focus;
  top.inactive_look_update(true);
  EXPECT_EQ(top.flags & control_inactive_look, 0u);
  top.flags &= ~control_has_focus;
  top.inactive_look_update(true);
  EXPECT_NE(top.flags & control_inactive_look, 0u);
  EXPECT_NE(sub.flags & control_inactive_look, 0u);  // passed down
  sub.inactive_look_update(false);
  EXPECT_NE(sub.flags & control_inactive_look, 0u);  // not on its own
}

TEST_F(FormFocusTest, HotTest) {
  struct Case {
    const char* name;
    uint32_t flags;
    int hot_mode;
    bool separate_hot;
    bool expected;
  };
  const Case cases[] = {
      {"hot", 0, 1, true, true},
      {"disabled", control_disabled, 1, true, false},
      {"mode 0", 0, 0, true, false},
      {"mode 1 without SeparateHot", 0, 1, false, false},
      {"mode 2 without SeparateHot", 0, 2, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Hot mode 1 needs this setting, mode 2 does not, and mode 0 is not hot even with it. The
    // point (5, 5) lies inside the rectangle, so position plays no part.
    TestSettings::values[setting_separate_hot] = k.separate_hot ? 1 : 0;
    Control c;
    c.rect = Rect(0, 0, 10, 10);
    c.flags |= k.flags | control_shown;
    c.hot_mode = k.hot_mode;
    EXPECT_EQ(c.hot_test(Point(5, 5)), k.expected);
  }
  // In focus colours.
  TestSettings::values[setting_separate_hot] = 1;
  TestSettings::values[setting_separate_focus] = 1;
  Control c;
  c.rect = Rect(0, 0, 10, 10);
  c.flags |= control_has_focus | control_shown;
  EXPECT_FALSE(c.hot_test(Point(5, 5)));
}

TEST_F(FormFocusTest, CaretAndHighlight) {
  FormWindow w;
  open(w);
  focus_window(w);
  Control c, sub;
  c.subcontrol_add(&sub);
  host(w, c);
  host(w, sub);
  EXPECT_FALSE(c.caret_show(Rect(1, 1, 2, 10)));
  ASSERT_TRUE(c.focus_set(true));
  w.caret_create(1, 10);
  EXPECT_TRUE(c.caret_show(Rect(1, 1, 2, 10)));
  EXPECT_TRUE(c.caret_hide());
  EXPECT_FALSE(c.caret_hide());
  // Option 1 reaches the subcontrols; option 2 leaves the repaint out.
  c.repaint_pending = sub.repaint_pending = repaint_none;
  // With highlight_no_repaint the call returns false and repaint_pending stays repaint_none. The
  // later call with no options returns true and does not reach sub, which stays highlighted.
  EXPECT_FALSE(c.highlight_set(true, highlight_subcontrols | highlight_no_repaint));
  EXPECT_NE(sub.flags & control_highlighted, 0u);
  EXPECT_EQ(c.repaint_pending, repaint_none);
  EXPECT_TRUE(c.highlight_set(false, 0));
  EXPECT_NE(sub.flags & control_highlighted, 0u);
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(FormFocusTest, TickList) {
  FormWindow w;
  open(w);
  FocusProbe a, b, hidden_one;
  host(w, a);
  host(w, b);
  host(w, hidden_one, false);
  hidden_one.tick_join();
  EXPECT_EQ(w.tick_controls.count, 0);  // needs a shown control
  a.tick_join();
  b.tick_join();
  // The first join starts the timer and the second finds it running, so two controls cost one
  // start.
  EXPECT_EQ(TimerLog::starts, 1);
  EXPECT_EQ(TimerLog::period, 75u);
  form_window_tick_timer(&w);
  EXPECT_EQ(a.ticks, 1);
  EXPECT_EQ(b.ticks, 1);
  a.tick_leave();
  // b is still on the list; the timer stops when the last control leaves.
  EXPECT_EQ(TimerLog::stops, 0);
  b.window_set(nullptr);  // leaving the window leaves the list
  EXPECT_EQ(TimerLog::stops, 1);
  EXPECT_EQ(w.tick_controls.count, 0);
  // Minimised: the timer stops; restored: it starts again.
  a.tick_join();
  EXPECT_EQ(TimerLog::starts, 2);
  ShowWindow(w.hwnd, SW_MINIMIZE);
  pump();
  // While minimised, the call does not tick a: its count stays at 1 from before. The timer has
  // been stopped although a did not ask to leave, and restoring starts it for a third time.
  form_window_tick_timer(&w);
  EXPECT_EQ(a.ticks, 1);
  EXPECT_EQ(TimerLog::stops, 2);
  ShowWindow(w.hwnd, SW_RESTORE);
  pump();
  EXPECT_EQ(TimerLog::starts, 3);
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(FormFocusTest, NestedCapturesUnwindInOrder) {
  FormWindow w;
  open(w);
  Control a, b;
  host(w, a);
  host(w, b);
  w.control_capture_release();  // empty stack: nothing
  EXPECT_EQ(w.captured_control, nullptr);
  ASSERT_TRUE(a.window_capture_take());
  ASSERT_TRUE(b.window_capture_take());
  EXPECT_EQ(w.captured_control, &b);
  // Captures form a stack: b's release hands the capture back to a, and the native capture stays
  // with the window until a lets go as well.
  EXPECT_TRUE(b.window_capture_release());
  EXPECT_EQ(w.captured_control, &a);
  EXPECT_EQ(GetCapture(), w.hwnd);
  EXPECT_TRUE(a.window_capture_release());
  EXPECT_EQ(w.captured_control, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(a.window_capture_release());
  w.controls_detach();
  w.close(close_no_ask);
}

}  // namespace
