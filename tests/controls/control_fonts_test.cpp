// Control fonts: building from the settings, size steps and their commands,
// the "Font size" submenu, groups, passive controls, measuring, code pages
// and fitting the font to the height.
#include "control_fixture.h"
#include "qx/core/codepage.h"
#include "qx/window/canvas.h"
#include "qx/window/interface_metrics.h"

namespace {

// Checks that font_build starts from the size setting, multiplies it by the step's factor and
// font_scale, and takes style bits from the control or the fixed-pitch settings, depending on
// flags2.
TEST_F(ControlTest, FontBuiltFromSettingsAndOwnFields) {
  struct Case {
    const char* name;
    uint32_t flags2;
    int bold, italics, fixed_bold, fixed_italics;
    int8_t step;
    double scale;
    double size_setting;
    double size;
    uint32_t style;
  };
  // Style adds 1 for bold, 2 for italics and 8 for fixed pitch, so fixed bold is 9; the plain bold
  // and italics settings do not reach a fixed-pitch control, which stays at 8. Step 3 means a
  // factor of 1.7: 10 * 1.4 * 1.7 = 23.8. Step -2 means 0.65, and step 7, being out of range,
  // means 1. The limit of 200 applies to the setting, not to the product: 900 becomes 200, yet 100
  // * 1.4 * 1.7 stays 238.
  const Case cases[] = {
      {"plain", 0, 0, 0, 0, 0, 0, 1.0, 10, 10, 0},
      {"bold italic", 0, 1, 1, 0, 0, 0, 1.0, 10, 10, 3},
      {"fixed pitch", control2_fixed_pitch, 1, 1, 0, 0, 0, 1.0, 10, 10, 8},
      {"fixed bold", control2_fixed_pitch, 0, 0, 1, 0, 0, 1.0, 10, 10, 9},
      {"fixed italic", control2_fixed_pitch, 0, 0, 0, 1, 0, 1.0, 10, 10, 10},
      {"fixed both", control2_fixed_pitch, 0, 0, 1, 1, 0, 1.0, 10, 10, 11},
      {"step 3 scaled", 0, 0, 0, 0, 0, 3, 1.4, 10, 23.8, 0},
      {"unclamped", 0, 0, 0, 0, 0, 3, 1.4, 100, 238, 0},
      {"tiny", 0, 0, 0, 0, 0, -2, 1.0, 10, 6.5, 0},
      {"step outside", 0, 0, 0, 0, 0, 7, 1.0, 10, 10, 0},
      {"setting clamped", 0, 0, 0, 0, 0, 0, 1.0, 900, 200, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestSettings::values[setting_control_font_bold] = k.bold;
    TestSettings::values[setting_control_font_italics] = k.italics;
    TestSettings::values[setting_fixed_font_bold] = k.fixed_bold;
    TestSettings::values[setting_fixed_font_italics] = k.fixed_italics;
    TestSettings::values[setting_control_font_size] = k.size_setting;
    Control c;
    c.flags2 = k.flags2;
    c.font_step = k.step;
    c.font_scale = k.scale;
    FontSpec spec;
    c.font_build(spec);
    // The size is a product of fractions such as 1.4, so it is compared with a tolerance and not
    // exactly.
    EXPECT_NEAR(spec.size, k.size, 1e-9);
    EXPECT_EQ(spec.style, k.style);
    // Any nonzero flags2 counts as fixed pitch here, which holds while control2_fixed_pitch is the
    // one flag the table uses; a row with another flag would need its own test of the bit.
    EXPECT_EQ(spec.face, (k.flags2 ? fixed_font_spec(1.0) : control_font_spec()).face);
  }
}

TEST_F(ControlTest, FontFieldsOverrideTheSettings) {
  struct Case {
    const char* name;
    int charset_setting;
    int32_t charset;
    int expected_charset;
  };
  // A charset of -1 on the control leaves the choice to the setting, a negative setting ends as 1,
  // and a control's own value such as 238 wins over the setting of 204.
  const Case cases[] = {
      {"setting", 204, -1, 204}, {"negative setting", -5, -1, 1}, {"own charset", 204, 238, 238}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestSettings::values[setting_control_font_charset] = k.charset_setting;
    TestSettings::values[setting_control_font_bold] = 1;
    Control c;
    c.charset = k.charset;
    c.font_face.assign("Courier");
    c.font_style = 0x2;
    // The mask 0x3 covers both the bold and the italic bit. The setting asks for bold, but
    // font_style holds 0x2, so the result is 2 and not 3: a masked bit can also clear what the
    // setting turned on.
    c.font_style_mask = 0x3;
    FontSpec spec;
    c.font_build(spec);
    EXPECT_EQ(spec.charset, k.expected_charset);
    EXPECT_EQ(spec.face, String("Courier"));
    EXPECT_EQ(spec.style, 0x2u);
  }
}

TEST_F(ControlTest, StepCommands) {
  struct Case {
    const char* name;
    uint32_t flags2;
    int command;
    bool answer;
    int step;
  };
  // The step is the command minus 12902, so 12900 gives -2 and 12905 gives 3; 12899 and 12906 fall
  // outside and are answered false. A control without control2_font_steps still answers true, but
  // its step stays at 1.
  const Case cases[] = {
      {"normal", control2_font_steps, 12902, true, 0},   {"huge", control2_font_steps, 12905, true, 3},
      {"tiny", control2_font_steps, 12900, true, -2},    {"not steppable", 0, 12905, true, 1},
      {"other command", control2_font_steps, 12906, false, 1}, {"below", control2_font_steps, 12899, false, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Probe c;
    c.flags2 = k.flags2;
    c.font_step = 1;
    EXPECT_EQ(c.font_step_command(k.command), k.answer);
    // The same command goes in a second time through menu_command, when the step is already set;
    // the answer must not depend on whether anything changed.
    EXPECT_EQ(c.menu_command(k.command), k.answer);
    EXPECT_EQ(c.font_step, k.step);
  }
}

// The window is not opened here: the marking has to work on controls that are merely attached to
// it.
TEST_F(ControlTest, StepCommandMarksTheWindowsControlsStale) {
  ProbeWindow w;
  Probe c, other;
  c.window_set(&w);
  other.window_set(&w);
  c.flags2 |= control2_font_steps;
  EXPECT_TRUE(c.font_step_command(12904));
  EXPECT_EQ(c.font_step, 2);
  EXPECT_EQ(c.size_changes, 1);
  // The other control got no command itself; a step change in one control makes its neighbours in
  // the window due for a new layout too.
  EXPECT_NE(other.flags2 & control2_metrics_stale, 0u);
  EXPECT_NE(c.flags2 & control2_metrics_stale, 0u);
}

TEST_F(ControlTest, FontSizeMenu) {
  struct Case {
    int8_t step;
    int checked;  // index of the checked option
  };
  // The options run from the largest step down, so the checked index is 3 minus the step: step 3
  // checks index 0 and step -2 checks index 5.
  const Case cases[] = {{0, 3}, {3, 0}, {-2, 5}, {1, 2}};
  const char* names[] = {"Huge", "Large", "Big", "Normal", "Small", "Tiny"};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.step);
    Control c;
    c.font_step = k.step;
    Menu m;
    c.font_size_menu_add(m, true);
    ASSERT_EQ(m.count(), 2);
    EXPECT_TRUE(m.is_separator(0));
    MenuOption* parent = m.option_at(1);
    EXPECT_EQ(parent->text, String("Font size"));
    EXPECT_EQ(parent->command, 11497);
    ASSERT_NE(parent->submenu, nullptr);
    Menu* sub = parent->submenu;
    ASSERT_EQ(sub->count(), 6);
    for (int i = 0; i < 6; ++i) {
      MenuOption* option = sub->option_at(i);
      EXPECT_EQ(option->text, String(names[i]));
      // These are the commands that font_step_command takes: index 2 carries 12903, which sets
      // step 1, the step that checks this same option.
      EXPECT_EQ(option->command, 12905 - i);
      EXPECT_EQ(option->radio_value, 12905 - i);
      EXPECT_EQ(option->is_checked(), i == k.checked) << names[i];
    }
  }
}

// A step set on the leader or on a member must reach the whole group, and the leader's subcontrol
// as well unless the leader's flag holds it back.
TEST_F(ControlTest, StepReachesGroupMembersAndSubcontrols) {
  struct Case {
    const char* name;
    bool through_member;
    uint32_t leader_flags2;
    int sub_step;
  };
  const Case cases[] = {
      {"from the leader", false, 0, 2},
      {"from a member", true, 0, 2},
      {"subcontrols kept", false, control2_step_not_to_subcontrols, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Probe leader, first, second, sub;
    leader.subcontrol_add(&sub);
    // The closing null is not counted as a member, and neither is the leader, so three controls
    // give a count of 2.
    control_group_make(&leader, &first, &second, static_cast<Control*>(nullptr));
    // The row's flag is added with OR after the group is made, because an assignment would wipe
    // the control2_font_steps bit checked below.
    leader.flags2 |= k.leader_flags2;
    EXPECT_EQ(leader.group_members.count, 2);
    EXPECT_EQ(first.group_leader, &leader);
    EXPECT_NE(second.flags2 & control2_font_steps, 0u);
    EXPECT_NE(leader.flags2 & control2_font_steps, 0u);
    (k.through_member ? first : leader).font_step_set(2, true);
    EXPECT_EQ(leader.font_step, 2);
    EXPECT_EQ(first.font_step, 2);
    EXPECT_EQ(second.font_step, 2);
    EXPECT_EQ(sub.font_step, k.sub_step);
    EXPECT_EQ(second.size_changes, 1);
    // The same step again changes nothing.
    leader.font_step_set(2, true);
    EXPECT_EQ(second.size_changes, 1);
  }
}

TEST_F(ControlTest, SameFontMeasuresOnce) {
  ProbeWindow w;
  open(w);
  Probe c;
  c.window_set(&w);
  // Attaching to the window may already have measured, so the test counts from here.
  int before = c.metrics;
  FontSpec spec("Tahoma", 14);
  c.font_spec_apply(spec);
  EXPECT_EQ(c.metrics, before + 1);
  // Applying an equal spec must not measure again; the unchanged counter shows that the call ended
  // early.
  c.font_spec_apply(spec);
  EXPECT_EQ(c.metrics, before + 1);
  // A line height of 1 is what a font that cannot be selected gives, so a larger value shows that
  // a real measurement took place.
  EXPECT_GT(c.line_height, 1);
  w.close(close_no_ask);
}

TEST_F(ControlTest, PassiveControlKeepsItsFontUntilCleared) {
  ProbeWindow w;
  open(w);
  Probe c;
  // Set before the window is attached, so that attaching does not measure: line_height is still 0
  // below.
  c.passive_set(true);
  c.window_set(&w);
  int attached = w.attached;
  // The setting changes while the control is passive; font_update must leave the font at 10 until
  // the passive state is cleared.
  TestSettings::values[setting_control_font_size] = 20;
  c.font_update();
  EXPECT_EQ(c.font.size, 10.0);
  EXPECT_EQ(c.line_height, 0);
  c.passive_set(true);  // unchanged
  c.passive_set(false);
  // The count covers both passive_set calls above: repeating true adds nothing, and clearing the
  // state reports the control to its window once and brings in the size of 20.
  EXPECT_EQ(w.attached, attached + 1);
  EXPECT_EQ(c.font.size, 20.0);
  EXPECT_GT(c.line_height, 1);
  w.close(close_no_ask);
}

TEST_F(ControlTest, FontSizeSetClamps) {
  struct Case {
    double points;
    double size;
    bool changed;
  };
  // Sizes are held between 2 and 200, and the answer tells whether the size changed; 10 is
  // answered false because a new control already has that size.
  const Case cases[] = {{1.0, 2.0, true}, {500.0, 200.0, true}, {10.0, 10.0, false}, {12.5, 12.5, true}};
  for (const Case& k : cases) {
    Control c;
    EXPECT_EQ(c.font_size_set(k.points), k.changed) << k.points;
    EXPECT_EQ(c.font.size, k.size);
  }
}

TEST_F(ControlTest, HeadingFont) {
  Control c;
  c.heading_font_set();
  EXPECT_EQ(c.font_face, String("Arial Black"));
  EXPECT_EQ(c.font_style & 0x20, 0x20u);
  EXPECT_EQ(c.font_style_mask & 0x20, 0x20u);
  EXPECT_EQ(c.font_scale, 1.4);
  FontSpec spec;
  // The spec is built from the same control, to show that the fields set by heading_font_set win
  // over the settings' face and style.
  c.font_build(spec);
  EXPECT_EQ(spec.face, String("Arial Black"));
  EXPECT_EQ(spec.style & 0x20, 0x20u);
}

TEST_F(ControlTest, UnselectableFontGivesLineHeightOne) {
  Control c;
  // A canvas without a DC has nothing to select a font into, so the measured height falls back to
  // 1 and not to 0.
  Canvas no_dc;
  c.line_height_update(no_dc);
  EXPECT_EQ(c.line_height, 1);
  c.line_height_store(7);
  EXPECT_EQ(c.line_height_get(), 7);
}

TEST_F(ControlTest, CodePageFollowsCharsetAfterFontUpdate) {
  Control c;
  int before = c.code_page_get();
  EXPECT_TRUE(c.charset_set(204));
  EXPECT_FALSE(c.charset_set(204));
  EXPECT_EQ(c.code_page, -1);
  // The new charset is only noted on the control so far; the code page goes on following the font
  // in use until font_update rebuilds it.
  EXPECT_EQ(c.code_page_get(), before);
  c.font_update();
  EXPECT_EQ(c.font.charset, 204);
  EXPECT_EQ(c.code_page_get(), charset_to_codepage(204));
  // The literal pins the result, since the line before would also pass if the conversion itself
  // were wrong.
  EXPECT_EQ(c.code_page_get(), 1251);
}

TEST_F(ControlTest, FitHeightNeedsAnInnerHeightAboveOne) {
  ProbeWindow w;
  open(w);
  Probe c;
  c.window_set(&w);
  double size = c.font.size;
  // Far edges are inclusive, so this rectangle is one pixel high, which is not enough to fit a
  // font to.
  c.rect = Rect(0, 0, 50, 0);
  c.inner_rect = c.rect;
  c.font_fit_height(true);
  EXPECT_EQ(c.font.size, size);
  // Rows 0 to 39 make a height of 40, and the size becomes 40 / pixels_per_point; at 4/3 pixels
  // per point that would be 30 points.
  c.inner_rect = Rect(0, 0, 50, 39);
  int before = c.metrics;
  c.font_fit_height(true);
  EXPECT_NEAR(c.font.size, 40 / w.pixels_per_point, 1e-9);
  EXPECT_EQ(c.metrics, before + 1);
  w.close(close_no_ask);
}

TEST_F(ControlTest, FontFollowsHeightOnRectSet) {
  ProbeWindow w;
  open(w);
  Probe c;
  c.window_set(&w);
  // Without padding the inner height equals the outer one, so rows 0 to 29 give exactly 30 pixels
  // to fit.
  c.padding_off_set(true);
  // The flag has to be set before rect_set, which does the fitting as part of placing the control.
  c.flags |= control_font_fits_height;
  c.rect_set(Rect(0, 0, 100, 29));
  EXPECT_NEAR(c.font.size, 30 / w.pixels_per_point, 1e-9);
  w.close(close_no_ask);
}

}  // namespace
