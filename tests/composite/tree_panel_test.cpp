// The tree panel: its defaults, branches by path with their help and owner,
// the one row of tree, splitter and panel, which branch's controls are
// shown, the window's veto and notice, dead controls skipped, the extra
// tree, slides through the tick seam, the focus a branch remembers,
// focus_take, minimising the splitter, deleted branches and the debug lines.
#include <string>
#include <vector>

#include "composite_fixture.h"
#include "qx/composite/bar_drawer.h"
#include "qx/composite/tree_panel.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/window_seams.h"

namespace {

// The count starts at 200000 and goes up by 7 per reading: 200007, 200014 and so on. It is static
// and never reset, so it runs on from one test into the next; a test may rely on time passing but
// not on a given reading.
struct PanelClock {
  static inline uint32_t now = 200000;
  // Every reading moves on, so a slide comes to its end.
  static uint32_t running() { return now += 7; }
};

// A panel that counts the steps of its slides.
class CountingPanel : public TreePanelControl {
 public:
  // Above zero means a slide ran. The override replaces the base step instead of calling it, so a
  // slide of this panel counts and does nothing else per step.
  int slide_steps = 0;
  void slide_step() override { ++slide_steps; }
};

// A window that records branch changes and may refuse them.
class PanelWindow : public FormWindow {
 public:
  // The veto: the query hook answers the opposite, so while this is true a selection must fail and
  // leave the old branch in place.
  bool refuse = false;
  std::vector<std::string> told;
  bool branch_change_query_hook(Control*, int, ControlArg, uint32_t) override { return !refuse; }
  bool branch_change_notify_hook(Control* tree, int code, ControlArg, uint32_t) override {
    // The path is read from the tree's current branch at the time of the notice. An entry such as
    // "1 Display" therefore also proves that the selection had already moved when the window was
    // told.
    auto* t = static_cast<TreeControl*>(tree);
    told.push_back(std::to_string(code) + " " + t->current_path(tree_path_plain).c_str());
    return false;
  }
};

// A patch that takes the focus.
class FocusPatch : public Patch {
 public:
  // The focus tests need this flag cleared, as they expect focus_to to succeed on these patches.
  FocusPatch() { flags &= ~control_unfocusable; }
};

// The window and the six patches are members while each test declares its panel locally, so the
// panel is destroyed first, with the window and these patches still alive.
class TreePanelTest : public CompositeTest {
 protected:
  void TearDown() override {
    // Tests that install PanelClock::running do not take it out themselves; without this line the
    // fake clock would stay in place for the tests that follow.
    window_tick_count_set(nullptr);
    CompositeTest::TearDown();
  }

  // Three branches "General", "Display" and "Files\\Recent", each with two
  // patches, in a shown panel at (10, 10)-(509, 309).
  void build(TreePanelControl& panel) {
    // The order matters: the first branch is selected before the panel is placed in the window.
    // The window's list must still be empty afterwards, since a later test expects it to hold
    // exactly one entry, the change made by that test.
    open(w, 600, 400);
    // Without slides a branch change is complete when select_branch returns, so tests can check
    // visibility at once. A test that wants slides sets the mode again after this call.
    panel.slide_mode = tree_panel_slide_never;
    general = panel.branch_add(nullptr, "General", "The general settings", &w, nullptr);
    display = panel.branch_add(nullptr, "Display", "", nullptr, nullptr);
    recent = panel.branch_add(nullptr, "Files\\Recent", "", nullptr, nullptr);
    // The arguments are pairs of a control and its arrange flags, closed by nullptr. Patches 0 and
    // 1 go to "General", 2 and 3 to "Display", 4 and 5 to "Files\\Recent".
    panel.branch_controls_add(general, &p[0], 0u, &p[1], 0u, nullptr);
    panel.branch_controls_add(display, &p[2], 0u, &p[3], arrange_new_row, nullptr);
    panel.branch_controls_add(recent, &p[4], 0u, &p[5], 0u, nullptr);
    panel.tree.select_branch(general, tree_panel_select_no_slide, tree_change_plain);
    place(panel, w, Rect(10, 10, 509, 309));
  }
  // Which of the six patches are on screen, as "110000".
  std::string visible() const {
    // One digit per patch in index order, so "001100" means that p[2] and p[3], the pair of
    // "Display", are shown and no other branch's controls are left over.
    std::string out;
    for (const Patch& patch : p) out += patch.is_visible() ? '1' : '0';
    return out;
  }

  PanelWindow w;
  FocusPatch p[6];
  TreeControlBranch* general = nullptr;
  TreeControlBranch* display = nullptr;
  TreeControlBranch* recent = nullptr;
};

}  // namespace

TEST_F(TreePanelTest, StartsTransparentUnfocusableWithItsDefaults) {
  TreePanelControl panel;
  EXPECT_EQ(panel.kind, 16);
  EXPECT_NE(panel.flags & control_transparent, 0u);
  EXPECT_NE(panel.flags & control_unfocusable, 0u);
  EXPECT_FALSE(panel.cursor_update(Point(0, 0)));
  EXPECT_EQ(panel.fixed_height, 0);
  EXPECT_EQ(panel.left_value, 0);
  EXPECT_EQ(panel.splitter_value, 0);
  EXPECT_EQ(panel.right_value, 8);
  EXPECT_FALSE(panel.framed);
  // The lowest finite double marks "no scale set"; a branch added while it stands gets a text
  // scale of 1.0, as the next test checks.
  EXPECT_EQ(panel.branch_scale, -1.7976931348623157e308);
  EXPECT_EQ(panel.extra_tree, nullptr);
  BOOL animates = FALSE;
  // The expected default depends on the machine: slides follow the system's client area animation
  // setting. If the query fails, the setting counts as off and mode 0 is expected.
  bool system = SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animates, 0) && animates;
  EXPECT_EQ(panel.slide_mode, system ? 1 : 0);
  open(w);
  panel.window_set(&w);
  // A fixed height of 0 means "not fixed", and the height is then 6 units converted for the
  // window. Any width may be asked about; once fixed_height is 123 that value is returned as it
  // is.
  EXPECT_EQ(panel.height_preferred_get(300), units_to_pixels_int(6.0, &w));
  panel.fixed_height = 123;
  EXPECT_EQ(panel.height_preferred_get(300), 123);
  panel.name_set("Pages");
  EXPECT_EQ(panel.tree.name, String("Pages"));
}

TEST_F(TreePanelTest, BranchPathsMakeTheMissingLevelsAndKeepHelpAndOwner) {
  TreePanelControl panel;
  // Only the address of this object is compared; the record keeps the pointer it was given.
  int owner_object = 0;
  // None of the three levels exists yet, so one call has to make "A", "A\\B" and "A\\B\\C". The
  // help text and the owner go to the branch returned, the deepest one.
  TreeControlBranch* deep = panel.branch_add(nullptr, "A\\B\\C", "Help of C", &owner_object, nullptr);
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(panel.tree.branch_path_8bit(deep, tree_path_plain), String("A\\B\\C"));
  ASSERT_NE(deep->parent, nullptr);
  EXPECT_EQ(panel.tree.branch_path_8bit(deep->parent, tree_path_plain), String("A\\B"));
  BranchRecord* record = panel.record_of(deep);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->help_text, String("Help of C"));
  EXPECT_EQ(record->owner_object, &owner_object);
  EXPECT_EQ(deep->text_scale, 1.0) << "no branch scale";
  panel.branch_scale = 1.25;
  // The path is relative to the parent given, so "D" becomes a sibling of "C" under "A\\B". The
  // scale has to be set before the call because the new branch takes it when it is added.
  TreeControlBranch* scaled = panel.branch_add(deep->parent, "D", nullptr, nullptr, nullptr);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->parent, deep->parent);
  EXPECT_EQ(scaled->text_scale, 1.25);
}

TEST_F(TreePanelTest, ShowingThePanelLaysOutOneRowAndShowsTheSelectedBranch) {
  TreePanelControl panel;
  build(panel);
  EXPECT_EQ(visible(), "110000");
  // Tree side, splitter and panel in one row across the panel's rectangle.
  Rect l = panel.left_pane.rect, s = panel.splitter.rect, r = panel.panel.rect;
  // Inside the panel's inner rectangle (its padding of one pixel), with
  // gaps between the panes unless framed.
  Rect inner = panel.inner_rect;
  // The panel was placed at (10, 10)-(509, 309); one pixel of padding on each side gives (11,
  // 11)-(508, 308).
  EXPECT_EQ(inner, Rect(11, 11, 508, 308));
  EXPECT_EQ(l, Rect(11, 11, 148, 308));
  // Rectangles include their right edge: the tree side ends at 148 and the splitter starts at 166,
  // which leaves the 17 pixels 149 to 165 as the gap.
  EXPECT_EQ(s.left, 166);
  EXPECT_EQ(s.top, 11);
  EXPECT_EQ(s.bottom, 308);
  EXPECT_EQ(r.left - s.right, s.left - l.right) << "the same gap on both sides of the splitter";
  EXPECT_EQ(r.top, 11);
  EXPECT_EQ(r.right, 508);
  EXPECT_EQ(r.bottom, 308);
  panel.framed = true;
  // Setting framed moves nothing by itself; the layout is computed here. The three rectangles are
  // copies and have to be read again afterwards.
  panel.client_rect_calc();
  l = panel.left_pane.rect, s = panel.splitter.rect, r = panel.panel.rect;
  EXPECT_EQ(l.left, 11);
  EXPECT_EQ(s.left, l.right + 1) << "no gaps when framed";
  EXPECT_EQ(r.left, s.right + 1);
  EXPECT_EQ(r.right, 508);
  panel.framed = false;
  panel.client_rect_calc();
  EXPECT_TRUE(panel.tree.is_visible());
  // The tree belongs to the left pane, not directly to the panel, so it moves and hides with that
  // pane.
  EXPECT_EQ(panel.tree.owner(), &panel.left_pane);
  // The shown controls stand inside the panel.
  EXPECT_GE(p[0].rect.left, r.left);
  EXPECT_LE(p[1].rect.right, r.right);
  // Hiding the panel hides the branch's controls; showing it again shows
  // them and nothing else.
  panel.shown_set(false);
  EXPECT_EQ(visible(), "000000");
  panel.shown_set(true);
  EXPECT_EQ(visible(), "110000");
  // A second switch, separate from shown_set, must have the same effect: all controls go, and only
  // those of the selected branch return.
  panel.hidden_set(true);
  EXPECT_EQ(visible(), "000000");
  panel.hidden_set(false);
  EXPECT_EQ(visible(), "110000");
}

TEST_F(TreePanelTest, SelectingSwitchesTheControlsUnlessTheWindowRefuses) {
  TreePanelControl panel;
  build(panel);
  ASSERT_TRUE(panel.tree.select_branch(display, 0, tree_change_keyboard));
  EXPECT_EQ(visible(), "001100");
  // The whole list is compared, so this also shows that the selection made while building the
  // panel was not reported to the window.
  EXPECT_EQ(w.told, (std::vector<std::string>{"1 Display"}));
  EXPECT_EQ(panel.branch_control_count, 2);
  w.refuse = true;
  // The window is asked before anything changes: after a refusal the call returns false, "Display"
  // is still current and its two patches were not hidden in between for good.
  EXPECT_FALSE(panel.tree.select_branch(recent, 0, tree_change_keyboard));
  EXPECT_EQ(visible(), "001100");
  EXPECT_EQ(panel.tree.current, display);
  w.refuse = false;
  ASSERT_TRUE(panel.branch_select_path("Files\\Recent", 0, tree_change_plain));
  EXPECT_EQ(panel.tree.current, recent);
  EXPECT_EQ(visible(), "000011");
  // A control added to the branch shown appears at once.
  Patch late;
  panel.branch_control_add(recent, &late, 0);
  EXPECT_TRUE(late.is_visible());
  Patch other;
  panel.branch_control_add(general, &other, 0);
  EXPECT_FALSE(other.is_visible());
  EXPECT_EQ(other.window, &w) << "attached, hidden";
}

TEST_F(TreePanelTest, ADeadControlIsSkippedAndTheWalkGoesOn) {
  TreePanelControl panel;
  build(panel);
  Patch a, c;
  // On the heap so that it can be destroyed while its neighbours live on. It stands between them,
  // so a walk that stopped at the dead control, or skipped one after dropping it, would leave c
  // hidden.
  auto* b = new Patch();
  TreeControlBranch* mixed = panel.branch_add(nullptr, "Mixed", "", nullptr, nullptr);
  panel.branch_controls_add(mixed, &a, 0u, b, 0u, &c, 0u, nullptr);
  // Deleted before the branch is first shown; the record holds three pairs until the selection
  // below walks them and drops this one.
  delete b;
  ASSERT_TRUE(panel.tree.select_branch(mixed, 0, tree_change_plain));
  EXPECT_TRUE(a.is_visible());
  EXPECT_TRUE(c.is_visible());
  EXPECT_EQ(panel.record_of(mixed)->controls.count, 2) << "the dead pair dropped";
  EXPECT_EQ(panel.branch_control_count, 2);
  // Leaving hides both live ones.
  ASSERT_TRUE(panel.tree.select_branch(general, 0, tree_change_plain));
  EXPECT_FALSE(a.is_visible());
  EXPECT_FALSE(c.is_visible());
  EXPECT_EQ(visible(), "110000");
}

TEST_F(TreePanelTest, AnExtraTreesBranchClearsTheMainSelection) {
  TreePanelControl panel;
  build(panel);
  Patch extra_control;
  // The extra tree does not exist until its first branch is added; a new panel has a null
  // extra_tree.
  TreeControlBranch* extra = panel.extra_branch_add(nullptr, "Extra", "", nullptr, nullptr);
  ASSERT_NE(panel.extra_tree, nullptr);
  panel.branch_control_add(extra, &extra_control, 0);
  EXPECT_FALSE(extra_control.is_visible());
  ASSERT_TRUE(panel.extra_tree->select_branch(extra, 0, tree_change_plain));
  // At most one branch is selected across both trees. Selecting in one clears the other's current
  // branch and hides its controls, and selected_branch answers from whichever tree holds the
  // selection.
  EXPECT_EQ(panel.tree.current, nullptr);
  EXPECT_EQ(panel.extra_tree->current, extra);
  EXPECT_TRUE(extra_control.is_visible());
  EXPECT_EQ(visible(), "000000");
  EXPECT_EQ(panel.selected_branch(), extra);
  // And back: the main tree's branch clears the extra tree's selection.
  ASSERT_TRUE(panel.tree.select_branch(display, 0, tree_change_plain));
  EXPECT_EQ(panel.extra_tree->current, nullptr);
  EXPECT_FALSE(extra_control.is_visible());
  EXPECT_EQ(visible(), "001100");
}

TEST_F(TreePanelTest, BranchChangesSlideOnlyWhenAllowed) {
  // A slide lasts until enough ticks have passed; with a clock that moves on at every reading it
  // ends without real waiting.
  window_tick_count_set(PanelClock::running);
  struct Case {
    int mode;
    bool setting_on;
    uint32_t flags;
    bool slides;
  };
  // The first case slides although the setting is off, as "always" does not consult it. The last
  // does not slide although both mode and setting allow it, because the flag on the single call
  // wins.
  const Case cases[] = {
      {tree_panel_slide_always, false, 0, true},
      {tree_panel_slide_by_setting, true, 0, true},
      {tree_panel_slide_by_setting, false, 0, false},
      {tree_panel_slide_never, true, 0, false},
      {tree_panel_slide_always, true, tree_panel_select_no_slide, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // A fresh window and panel for each case, so the step count starts at zero and no earlier
    // selection carries over.
    PanelWindow window;
    open(window, 600, 400);
    CountingPanel panel;
    Patch a, b;
    TreeControlBranch* one = panel.branch_add(nullptr, "One", "", nullptr, nullptr);
    TreeControlBranch* two = panel.branch_add(nullptr, "Two", "", nullptr, nullptr);
    panel.branch_control_add(one, &a, 0);
    panel.branch_control_add(two, &b, 0);
    // The flag keeps this first selection from sliding under the default mode, so steps counted
    // later come from the change being tested.
    panel.tree.select_branch(one, tree_panel_select_no_slide, tree_change_plain);
    place(panel, window, Rect(10, 10, 509, 309));
    panel.slide_mode = c.mode;
    CompositeSettings::values[setting_slide_animation] = c.setting_on ? 1 : 0;
    ASSERT_TRUE(panel.tree.select_branch(two, c.flags, tree_change_plain));
    // Taken straight after the change and compared after a new layout. If the slide had left the
    // control at an offset, the layout would move it and the two rectangles would differ.
    Rect b_home = b.rect;
    panel.panel.relayout();
    EXPECT_EQ(panel.slide_steps > 0, c.slides);
    EXPECT_EQ(b.rect, b_home) << "slid back to its place";
    EXPECT_FALSE(a.is_visible());
    EXPECT_TRUE(b.is_visible());
  }
}

TEST_F(TreePanelTest, AMouseChangeGivesTheFocusBackButNotToADeadControl) {
  TreePanelControl panel;
  build(panel);
  ASSERT_TRUE(w.focus_to(&p[1], false));
  ASSERT_TRUE(p[1].has_focus());
  // Leaving "General" by mouse stores the focused p[1] in its record before that patch is hidden;
  // the return by mouse below reads it from there.
  ASSERT_TRUE(panel.tree.select_branch(display, 0, tree_change_mouse));
  EXPECT_FALSE(p[1].has_focus());
  EXPECT_EQ(panel.record_of(general)->focus_control, &p[1]);
  ASSERT_TRUE(panel.tree.select_branch(general, 0, tree_change_mouse));
  EXPECT_TRUE(p[1].has_focus()) << "remembered in the branch";
  // Through the keyboard the focus stays where it is.
  ASSERT_TRUE(panel.tree.select_branch(display, 0, tree_change_mouse));
  // The record of "General" may still name p[1], but the focus is given back only for a mouse
  // change; moving through the tree by keyboard must not pull the focus into the panel.
  ASSERT_TRUE(panel.tree.select_branch(general, 0, tree_change_keyboard));
  EXPECT_FALSE(p[1].has_focus());
  // A remembered control that died is not focused.
  auto* doomed = new FocusPatch();
  TreeControlBranch* brief = panel.branch_add(nullptr, "Brief", "", nullptr, nullptr);
  panel.branch_control_add(brief, doomed, 0);
  ASSERT_TRUE(panel.tree.select_branch(brief, 0, tree_change_mouse));
  ASSERT_TRUE(w.focus_to(doomed, false));
  // This change stores doomed as the focus of "Brief", so the delete that follows leaves a
  // remembered control that no longer exists. Selecting the branch again must clear the entry, and
  // the branch then counts no controls.
  ASSERT_TRUE(panel.tree.select_branch(general, 0, tree_change_mouse));
  delete doomed;
  ASSERT_TRUE(panel.tree.select_branch(brief, 0, tree_change_mouse));
  EXPECT_EQ(panel.record_of(brief)->focus_control, nullptr);
  EXPECT_EQ(panel.branch_control_count, 0);
}

TEST_F(TreePanelTest, FocusTakeSelectsTheBranchHoldingTheControlWithoutASlide) {
  window_tick_count_set(PanelClock::running);
  CountingPanel panel;
  build(panel);
  // Set after build, which turns slides off. With slides fully allowed, a step count of zero below
  // can only come from focus_take suppressing them.
  panel.slide_mode = tree_panel_slide_always;
  // p[5] is hidden in a branch that is not selected, so the branch has to be shown before the
  // focus can land on it.
  ASSERT_TRUE(panel.focus_take(&p[5]));
  EXPECT_EQ(panel.tree.current, recent);
  EXPECT_TRUE(p[5].has_focus());
  EXPECT_EQ(visible(), "000011");
  EXPECT_EQ(panel.slide_steps, 0);
  // A control of no branch is focused where it is.
  FocusPatch stranger;
  // Placed to the right of the panel, which ends at 509, and added to no branch, so the selection
  // must not change.
  place(stranger, w, Rect(520, 10, 560, 40));
  EXPECT_TRUE(panel.focus_take(&stranger));
  EXPECT_TRUE(stranger.has_focus());
  EXPECT_EQ(panel.tree.current, recent);
  // The panel itself sends the focus to its tree.
  panel.focus_set(true);
  EXPECT_TRUE(panel.tree.has_focus());
}

TEST_F(TreePanelTest, MinimizingTheSplitterGivesTheTreeWhatItNeeds) {
  struct Case {
    int width, splitter, widest, border, bar;
    double value;
  };
  // The share is (widest + 2 * border + bar) / (width - splitter) + 0.01. For the first row 92 /
  // 294 + 0.01 is about 0.323. In the second, 92 / 144 is about 0.64 and is held at 0.5. The last
  // leaves no width to divide by and answers -1.
  const Case cases[] = {
      {300, 6, 90, 1, 0, 92.0 / 294 + 0.01},
      {150, 6, 90, 1, 0, 0.5},
      {300, 6, 90, 1, 17, 109.0 / 294 + 0.01},
      {6, 6, 90, 1, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(tree_panel_minimized_value(c.width, c.splitter, c.widest, c.border, c.bar), c.value, 1e-9)
        << c.width;
  EXPECT_NEAR(tree_panel_minimized_value(300, 6, 90, 1, 0), 0.323, 0.001);

  TreePanelControl panel;
  build(panel);
  // Computed from the live layout before the splitter is moved. The scroll bar's width counts only
  // while the bar is visible.
  double expected = tree_panel_minimized_value(panel.rect.width(), panel.splitter.rect.width(),
                                               panel.tree.content_width, panel.tree.padding,
                                               panel.tree.vbar.is_visible() ? panel.tree.vbar.rect.width() : 0);
  // Rules out the -1 for "no room", against which the checks below would mean little.
  ASSERT_GT(expected, 0.0);
  // 0.8 lies above the upper limit of 0.5, so the command has to move the splitter to pass. It is
  // set again before each trigger for the same reason.
  panel.splitter.value = 0.8;
  EXPECT_TRUE(panel.menu_command(tree_panel_command_minimize));
  EXPECT_NEAR(panel.splitter.value, expected, 1e-9);
  // A double click on the splitter does the same.
  panel.splitter.value = 0.8;
  panel.splitter.mouse_left_double(panel.splitter.rect.left, panel.splitter.rect.top, 0);
  EXPECT_NEAR(panel.splitter.value, expected, 1e-9);
  // A setting change of a setting with the flags 0xC000 too, not another.
  struct Flags {
    // Setting 7 carries one of the two bits in 0xC000, which is enough; setting 8 carries none and
    // must leave the splitter alone.
    static uint32_t get(int index) { return index == 7 ? 0x4000u : 0u; }
  };
  // Only the flags reader is replaced; the integer and double readers stay those of the fixture.
  // The previous access is kept and put back once the two changes were sent.
  WindowSettingsAccess access{CompositeSettings::int_get, CompositeSettings::double_get, Flags::get};
  WindowSettingsAccess before = window_settings_access_set(&access);
  panel.splitter.value = 0.8;
  panel.setting_changed(static_cast<ControlArg>(broadcast_setting_reload), 8);
  EXPECT_EQ(panel.splitter.value, 0.8);
  panel.setting_changed(static_cast<ControlArg>(broadcast_setting_reload), 7);
  EXPECT_NEAR(panel.splitter.value, expected, 1e-9);
  window_settings_access_set(&before);
  // The splitter's menu offers the command.
  Menu built;
  ASSERT_TRUE(panel.splitter.context_menu_build(built, 1, Point(0, 0)));
  // Looked up by command, not by position, so other options may stand around it in the menu.
  const MenuOption* offered = nullptr;
  for (const MenuOption& o : built.options)
    if (o.command == tree_panel_command_minimize) offered = &o;
  ASSERT_NE(offered, nullptr);
  EXPECT_EQ(offered->text, String("Minimize splitter\tDbl Clk"));
  EXPECT_NE(offered->flags & 64u, 0u);
}

TEST_F(TreePanelTest, ADeletedBranchDropsItsControlsAndIsNeverShownAgain) {
  TreePanelControl panel;
  build(panel);
  ASSERT_TRUE(panel.tree.select_branch(display, 0, tree_change_plain));
  // Read before the deletion, since the branch must not be touched afterwards. The number is the
  // key under which the tree keeps the branch's record.
  int32_t number = display->owner_word1;
  ASSERT_TRUE(panel.tree.records.value_find(number));
  ASSERT_TRUE(panel.tree.branch_delete(display));
  EXPECT_EQ(panel.tree.records.value_find(number), nullptr);
  EXPECT_FALSE(p[2].is_visible());
  EXPECT_FALSE(p[3].is_visible());
  // A new branch never takes the old one's record.
  TreeControlBranch* fresh = panel.branch_add(nullptr, "Display", "", nullptr, nullptr);
  // Numbers are not reused: a new branch with the same path gets a new number and an empty record,
  // so it cannot inherit the controls of the deleted one.
  EXPECT_NE(fresh->owner_word1, number);
  EXPECT_EQ(panel.record_of(fresh)->controls.count, 0);
  // Clearing the tree drops every record.
  panel.tree.entries_clear();
  EXPECT_EQ(panel.tree.records.count, 0);
}

TEST_F(TreePanelTest, TheDebugLinesNameThePathAndTheCount) {
  TreePanelControl panel;
  build(panel);
  ASSERT_TRUE(panel.branch_select_path("Files\\Recent", 0, tree_change_plain));
  String out;
  panel.debug_info_append(out);
  // Both lines end in "\\r\\n", and the count is that of the selected branch, not of all six
  // patches.
  EXPECT_EQ(out, String("Current path: Files\\Recent\r\nControls on this branch: 2\r\n"));
}

TEST_F(TreePanelTest, WithABranchScaleTheShownControlsTakeTheBranchsScale) {
  TreePanelControl panel;
  build(panel);
  EXPECT_EQ(p[0].font_scale, 1.0) << "no branch scale: the controls keep theirs";
  // Set before the branch is added and selected. On selection the panel takes the scale and passes
  // it to the control as its font scale.
  panel.branch_scale = 1.5;
  Patch scaled;
  TreeControlBranch* big = panel.branch_add(nullptr, "Big", "", nullptr, nullptr);
  panel.branch_control_add(big, &scaled, 0);
  ASSERT_TRUE(panel.tree.select_branch(big, 0, tree_change_plain));
  EXPECT_EQ(panel.panel_scale, 1.5);
  EXPECT_EQ(scaled.font_scale, 1.5);
  EXPECT_TRUE(scaled.is_visible());
}
