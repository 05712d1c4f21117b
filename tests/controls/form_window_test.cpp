// FormWindow: construction, the control list and its walks.
#include <vector>

#include "control_fixture.h"

namespace {

// Checks the bookkeeping a FormWindow does for the controls it hosts. A control joins and leaves
// through window_set, which links it into a list running from controls_head to controls_tail by
// window_next and window_prev. The walks filter that list, and unlinking a control must also clear
// the window's other pointers to it, such as focus and capture. The last test turns the usual
// lifetime round and destroys the window before its control.
TEST_F(ControlTest, FormWindowStartsEmpty) {
  FormWindow w;
  EXPECT_EQ(w.controls_head, nullptr);
  EXPECT_EQ(w.controls_tail, nullptr);
  EXPECT_EQ(w.focus_control, nullptr);
  EXPECT_EQ(w.running_command, 11000);
  EXPECT_EQ(w.running_command_flags, 0u);
  EXPECT_EQ(w.construction_flag, 1);
  EXPECT_EQ(w.mnemonic_modifiers, 2);
}

TEST_F(ControlTest, WalksYieldTheirControlsInOrder) {
  ProbeWindow w;
  Control c[6];
  c[0].kind = control_kind_button;
  c[0].flags = control_shown;
  c[1].kind = control_kind_editbox;
  c[1].flags = control_shown | control_hidden;
  c[2].kind = control_kind_radio;
  c[2].flags = control_shown | control_disabled;
  c[3].kind = control_kind_tree;
  c[4].kind = control_kind_button;
  c[4].flags = control_shown;
  c[5].kind = control_kind_radio;
  for (Control& control : c) control.window_set(&w);

  using First = Control* (FormWindow::*)(Control*&) const;
  struct Case {
    const char* name;
    First first;
    First next;
    std::vector<int> expected;
  };
  // The numbers are indexes into c. Visible drops c[1], which is hidden, and c[3] and c[5], which
  // lack control_shown, but keeps the disabled c[2]; enabled drops that one too. Shown looks at
  // control_shown alone, so c[1] counts. The walks by kind ignore the flags: c[5] has none and is
  // still found as a radio.
  const Case cases[] = {
      {"all", &FormWindow::control_first, &FormWindow::control_next, {0, 1, 2, 3, 4, 5}},
      {"visible", &FormWindow::visible_control_first, &FormWindow::visible_control_next, {0, 2, 4}},
      {"enabled", &FormWindow::enabled_control_first, &FormWindow::enabled_control_next, {0, 4}},
      {"shown", &FormWindow::shown_control_first, &FormWindow::shown_control_next, {0, 1, 2, 4}},
      {"buttons", &FormWindow::button_first, &FormWindow::button_next, {0, 4}},
      {"editboxes", &FormWindow::editbox_first, &FormWindow::editbox_next, {1}},
      {"radios", &FormWindow::radio_first, &FormWindow::radio_next, {2, 5}},
      {"trees", &FormWindow::tree_first, &FormWindow::tree_next, {3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<int> seen;
    Control* cursor = nullptr;
    // The cursor is passed by reference and carries the position from one call to the next; a null
    // result ends the walk. Subtracting c turns the pointer into its index.
    for (Control* x = (w.*k.first)(cursor); x; x = (w.*k.next)(cursor)) seen.push_back(static_cast<int>(x - c));
    EXPECT_EQ(seen, k.expected);
  }
  w.controls_detach();
}

TEST_F(ControlTest, UnlinkClearsTheWindowsReferences) {
  ProbeWindow w;
  Control a, b, c;
  a.window_set(&w);
  b.window_set(&w);
  c.window_set(&w);
  w.focus_control = &b;
  b.flags |= control_has_focus;
  w.captured_control = w.remembered_focus_control = w.initial_focus_control = &b;
  *w.tick_controls.add_new() = &b;
  b.window_set(nullptr);
  EXPECT_FALSE(w.control_is_hosted(&b));
  EXPECT_TRUE(w.control_is_hosted(&a));
  EXPECT_TRUE(w.control_is_hosted(&c));
  EXPECT_EQ(a.window_next, &c);
  EXPECT_EQ(c.window_prev, &a);
  EXPECT_EQ(b.window_next, nullptr);
  EXPECT_EQ(b.window_prev, nullptr);
  EXPECT_EQ(w.focus_control, nullptr);
  EXPECT_FALSE(b.has_focus());
  EXPECT_EQ(w.captured_control, nullptr);
  EXPECT_EQ(w.remembered_focus_control, nullptr);
  EXPECT_EQ(w.initial_focus_control, nullptr);
  EXPECT_EQ(w.tick_controls.count, 0);
  // Returns false because unlinking has already taken b off the tick list.
  EXPECT_FALSE(w.tick_remove(&b));
  // Head and tail.
  a.window_set(nullptr);
  EXPECT_EQ(w.controls_head, &c);
  c.window_set(nullptr);
  EXPECT_EQ(w.controls_head, nullptr);
  EXPECT_EQ(w.controls_tail, nullptr);
  EXPECT_FALSE(w.control_is_hosted(nullptr));
}

TEST_F(ControlTest, MetricsInvalidateMarksEveryControl) {
  ProbeWindow w;
  Control a, b;
  a.window_set(&w);
  b.window_set(&w);
  w.controls_metrics_invalidate();
  EXPECT_NE(a.flags2 & control2_metrics_stale, 0u);
  EXPECT_NE(b.flags2 & control2_metrics_stale, 0u);
  // Taken as a baseline, since the count may have moved while the controls were being added;
  // restyling must then add one for each of the two.
  int attached = w.attached;
  w.controls_restyle();
  EXPECT_EQ(w.attached, attached + 2);
}

TEST_F(ControlTest, WindowDestroyedFirstDetachesItsControls) {
  // Declared outside the block so that it outlives the window and can be examined after the
  // window's destructor has run.
  Control c;
  {
    ProbeWindow w;
    c.window_set(&w);
    c.shown_set(true);
  }
  EXPECT_EQ(c.window, nullptr);
  EXPECT_FALSE(c.is_shown());
}

}  // namespace
