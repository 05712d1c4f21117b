// The toolbar's clicks (push, toggle, radio, disabled, labels, drop-down
// vetoes), auto-repeat on the timer, hover balloons, the wheel, commands,
// the context menu and the held items forgotten on closing.
#include "qx/controls/checkbox.h"
#include "qx/window/font_data.h"
#include "qx/window/menu.h"
#include "qx/window/popup_menu.h"
#include "toolbar_fixture.h"

namespace {

// Vetoes each drop-down by answering true and counts the questions, so a test can tell a refused
// menu from a press that never reached the menu code.
class VetoToolbar : public Toolbar {
 public:
  int vetoes = 0;
  bool dropdown_veto(ToolItem* item, Menu* menu) override {
    ++vetoes;
    return true;
  }
};

// A full click runs the command, while a press on one item released over another runs neither. The
// list is cleared between the two halves, so 101 from the first click cannot hide a command from
// the second.
TEST_F(ToolbarTest, PushButtonPostsItsCommandOnReleaseOverItself) {
  open_arranged();
  ToolItem* a = add_button(101);
  ToolItem* b = add_button(102);
  toolbar_.layout_items();
  click(a);
  EXPECT_EQ(owner_.commands, std::vector<int>{101});
  owner_.commands.clear();
  click_at(a, b);  // released over another item
  EXPECT_TRUE(owner_.commands.empty());
  // The abandoned press must also let go of its item, or the toolbar would still hold it at the
  // next mouse message.
  EXPECT_EQ(toolbar_.pressed, nullptr);
}

// The label is given command 103 on purpose: the empty list then shows that labels do not run, not
// that there was nothing to run. The button is disabled through its command, 101, which is how the
// toolbar looks items up.
TEST_F(ToolbarTest, DisabledItemsAndLabelsRunNothing) {
  open_arranged();
  ToolItem* a = add_button(101);
  ToolItem* label = toolbar_.label_add("Cell:");
  label->command = 103;
  toolbar_.layout_items();
  toolbar_.item_enabled_set(101, false);
  click(a);
  click(label);
  EXPECT_TRUE(owner_.commands.empty());
  EXPECT_EQ(toolbar_.mouse_down_item, nullptr);
}

// The two radios exclude each other because they share group number 3. The toggle is in the toggle
// group and flips by itself.
TEST_F(ToolbarTest, TogglesFlipAndRadiosRunEvenWhenDown) {
  open_arranged();
  ToolItem* toggle = add_button(201, tool_group_toggle);
  ToolItem* r1 = add_button(202, 3);
  ToolItem* r2 = add_button(203, 3);
  toolbar_.layout_items();
  click(toggle);
  EXPECT_TRUE(toggle->is_down());
  click(toggle);
  EXPECT_FALSE(toggle->is_down());
  click(r1);
  EXPECT_TRUE(r1->is_down());
  click(r2);
  EXPECT_FALSE(r1->is_down());
  EXPECT_TRUE(r2->is_down());
  click(r2);  // already down: runs again
  // Two toggle clicks give 201 twice, one click on r1 gives 202, and two on r2 give 203 twice. A
  // toggle therefore posts on going up as well as on going down.
  EXPECT_EQ(owner_.commands, (std::vector<int>{201, 201, 202, 203, 203}));
}

// Steps the toolbar's clock by hand, so the result does not depend on real time. The first run
// comes after a start delay, and later ones follow the item's own interval of 180 ms, counted from
// the run before.
TEST_F(ToolbarTest, AutoRepeatRunsAfterTheDelayThenEveryInterval) {
  open_arranged();
  ToolItem* a = add_button(301);
  a->repeat_interval = 180;
  toolbar_.layout_items();
  // The timer ticks faster than the item repeats, so a tick does not by itself mean a run; the
  // elapsed time decides.
  EXPECT_EQ(toolbar_.timer_period(), 150u);
  Point p(a->rect.left + 2, a->rect.top + 2);
  toolbar_.ToolbarCore::mouse_move(p);
  toolbar_.mouse_down(p);
  EXPECT_TRUE(toolbar_.timer_running);
  // Sets the clock first, because the tick reads it, and then pumps, so that a posted command has
  // reached the owner before the test counts.
  auto ticks_at = [&](uint32_t ms) {
    // The offsets count from 100000, so they measure time since the press only if the clock stood
    // there when the button went down.
    ToolbarClock::now = 100000 + ms;
    toolbar_.ToolbarCore::timer_tick();
    pump();
  };
  uint32_t pressed_at = ToolbarClock::now;
  (void)pressed_at;
  ticks_at(150);
  ticks_at(300);
  EXPECT_TRUE(owner_.commands.empty());
  // The start delay is over by 400 ms but not yet at 300 ms.
  ticks_at(400);
  EXPECT_EQ(owner_.commands.size(), 1u);
  ticks_at(450);
  // 579 is 179 ms after the run at 400, one short of the interval.
  ticks_at(579);
  EXPECT_EQ(owner_.commands.size(), 1u);
  // 580 - 400 = 180, and reaching the interval exactly is enough for the second run.
  ticks_at(580);
  EXPECT_EQ(owner_.commands.size(), 2u);
  toolbar_.mouse_up(p);
  pump();
  EXPECT_EQ(owner_.commands.size(), 2u);  // the release runs nothing more
  // The clock is static and outlives this test, so it goes back to its starting value for the next
  // one.
  ToolbarClock::now = 100000;
}

// With 180 as the smallest interval the period stays at 150, and adding an item with 90 brings it
// down to 90. The period is worked out from the items' present values, as the intervals are set
// after the buttons are added.
TEST_F(ToolbarTest, TimerPeriodFollowsTheSmallestRepeatInterval) {
  open_arranged();
  add_button(1)->repeat_interval = 180;
  EXPECT_EQ(toolbar_.timer_period(), 150u);
  add_button(2)->repeat_interval = 90;
  EXPECT_EQ(toolbar_.timer_period(), 90u);
}

// A balloon is asked for when the pointer enters an item that has a description. The second button
// has a name but no description and stays silent.
TEST_F(ToolbarTest, HoverAsksForABalloonUnlessTipsAreOff) {
  open_arranged();
  ToolItem* a = toolbar_.button_add(&picture_, 1, 0, "Open a file.", "Open", 0, nullptr, "Ctrl+O");
  ToolItem* quiet = toolbar_.button_add(&picture_, 2, 0, "", "Quiet");
  toolbar_.layout_items();
  toolbar_.ToolbarCore::mouse_move(Point(a->rect.left + 1, a->rect.top + 1));
  // Stops the test here if no request came, since the next line takes the first element.
  ASSERT_EQ(BalloonLog::shown.size(), 1u);
  const BalloonHelpRequest& r = BalloonLog::shown[0];
  EXPECT_EQ(r.owner_window, &toolbar_);
  EXPECT_TRUE(r.title == "Open");
  EXPECT_TRUE(r.text == "Open a file.");
  EXPECT_TRUE(r.bottom_line == "Ctrl+O");
  EXPECT_EQ(r.icon_picture, &picture_);
  EXPECT_EQ(r.anchor, toolbar_.item_screen_rect(a));
  // The hot index is a position in the item list, so the first button added gives 0.
  EXPECT_EQ(toolbar_.hot_index, 0);
  toolbar_.ToolbarCore::mouse_move(Point(quiet->rect.left + 1, quiet->rect.top + 1));
  EXPECT_EQ(BalloonLog::shown.size(), 1u);
  *toolbar_.no_tips_flag = true;
  // The pointer comes back from the other button, so this is a new entry into the first one. The
  // unchanged count is thus due to the flag and not to a pointer that stayed put.
  toolbar_.ToolbarCore::mouse_move(Point(a->rect.left + 1, a->rect.top + 1));
  EXPECT_EQ(BalloonLog::shown.size(), 1u);
}

// Uses a toolbar of its own, since the veto is a virtual method. It must be created, activated,
// arranged and laid out before the button has a rectangle to press.
TEST_F(ToolbarTest, DropDownVetoRunsNothing) {
  VetoToolbar veto;
  open_owner();
  ASSERT_TRUE(veto.create(&owner_, 0));
  veto.activate();
  veto.arrange(owner_.client_width());
  ToolItem* a = veto.button_add(&picture_, 401, 0, "", "Drop");
  a->dropdown_menu = new Menu();
  a->dropdown_menu->item_add("One", 402);
  veto.layout_items();
  veto.mouse_down(Point(a->rect.left + 1, a->rect.top + 1));
  veto.mouse_up(Point(a->rect.left + 1, a->rect.top + 1));
  pump();
  // Press and release together ask the veto once, and neither the menu's 402 nor the button's own
  // 401 runs.
  EXPECT_EQ(veto.vetoes, 1);
  EXPECT_TRUE(owner_.commands.empty());
  // Closed by hand while the owner window still exists.
  veto.close();
}

// Checks the menu twice: with the fixture's settings, then with the optional entries switched the
// other way. The counts are asserted first because the entries are then fetched by position.
TEST_F(ToolbarTest, ContextMenuOffersCustomizeSizesAndFlags) {
  open_arranged();
  Menu menu;
  toolbar_.context_menu_add(menu);
  ASSERT_EQ(menu.count(), 4);  // customise, sizes, balloon help, separator
  EXPECT_EQ(menu.option_at(0)->command, 11367);
  Menu* sizes = menu.option_at(1)->submenu;
  ASSERT_NE(sizes, nullptr);
  ASSERT_EQ(sizes->count(), 11);
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(sizes->option_at(i)->text == toolbar_size_entry(i)->name) << i;
    EXPECT_EQ(sizes->option_at(i)->command, 12920 + i);
    // Only the size in force, index 4, carries the check mark.
    EXPECT_EQ(sizes->option_at(i)->is_checked(), i == 4) << i;
  }
  EXPECT_TRUE(sizes->is_separator(9));
  EXPECT_EQ(sizes->option_at(10)->flags, 0x2201u);
  EXPECT_EQ(menu.option_at(2)->command, 11417);
  EXPECT_TRUE(menu.is_separator(3));

  // Customising and balloon help drop out and the entry for command 11529 comes in, so the count
  // goes from 4 to 4 - 2 + 1 = 3.
  bool shown = true;
  toolbar_.shown_flag = &shown;
  toolbar_.customize_off = true;
  toolbar_.no_tips_flag = nullptr;
  Menu other;
  toolbar_.context_menu_add(other);
  ASSERT_EQ(other.count(), 3);
  EXPECT_EQ(other.option_at(1)->command, 11529);
  // A null pointer here means that there is no tips setting to offer, so the toolbar gets its own
  // flag back.
  toolbar_.no_tips_flag = &toolbar_.own_no_tips;
}

// The toolbar handles the tips and size commands itself. A command it answers with false is left
// for the owner, which the messages at the end confirm.
TEST_F(ToolbarTest, CommandsOfTheToolbarItself) {
  open_arranged();
  EXPECT_TRUE(toolbar_.command_handle(11417));
  EXPECT_TRUE(toolbar_.command_handle(12920 + 6));
  EXPECT_EQ(toolbar_.size_index, 6);
  EXPECT_FALSE(toolbar_.command_handle(11367));
  pump();  // 11517 posted to the toolbar goes on to the owner
  EXPECT_EQ(owner_.commands, std::vector<int>{11517});
  owner_.commands.clear();
  // SendMessageW returns only after the window procedure has run, and the owner has both commands
  // without a pump.
  SendMessageW(toolbar_.hwnd, WM_COMMAND, 11367, 0);
  SendMessageW(toolbar_.hwnd, WM_COMMAND, 11529, 0);
  EXPECT_EQ(owner_.commands, (std::vector<int>{11367, 11529}));
}

// Of three notices only one may lead to a size change. Setting 61 is not marked here, and the last
// call names the marked setting 52 but carries a different first argument.
TEST_F(ToolbarTest, SettingChangeOfAResizingSettingPostsSizeChange) {
  open_arranged();
  ToolbarSettings::flags[52] = 0x8000;
  toolbar_.setting_changed(0x46053175, 61);
  toolbar_.setting_changed(0x46053175, 52);
  toolbar_.setting_changed(0x46053174, 52);
  pump();
  EXPECT_EQ(owner_.commands, std::vector<int>{11517});
}

// Closes the toolbar in the middle of a press on a repeating button, the moment when the most
// state refers to an item: pressed, mouse_down_item and the hot index.
TEST_F(ToolbarTest, ClosingForgetsHeldItems) {
  open_arranged();
  ToolItem* a = add_button(1);
  a->repeat_interval = 180;
  toolbar_.layout_items();
  // The point is worked out before closing, because the item list is empty afterwards.
  Point p(a->rect.left + 1, a->rect.top + 1);
  toolbar_.ToolbarCore::mouse_move(p);
  toolbar_.mouse_down(p);
  // Without a press that is really held, the null checks below would prove nothing.
  ASSERT_EQ(toolbar_.pressed, a);
  toolbar_.close();
  EXPECT_EQ(toolbar_.pressed, nullptr);
  EXPECT_EQ(toolbar_.mouse_down_item, nullptr);
  EXPECT_EQ(toolbar_.hot_index, -1);
  EXPECT_EQ(toolbar_.items.count, 0);
  toolbar_.ToolbarCore::timer_tick();  // a late tick reaches no item
  toolbar_.mouse_up(p);
  pump();
  EXPECT_TRUE(owner_.commands.empty());
}

// The label adds no entry, so only the button is collected. Its text is name, description and last
// argument joined by CR LF, while the bare line feed inside the last argument stays as it was.
TEST_F(ToolbarTest, CollectsCommandTextsAndDebugLines) {
  open_arranged();
  toolbar_.button_add(&picture_, 1, 0, "Opens.", "Open", 0, "Open\nFile");
  toolbar_.label_add("Cell:");
  Deque<String> texts, names;
  toolbar_.command_texts_collect(texts, names);
  ASSERT_EQ(texts.count, 1);
  EXPECT_TRUE(*texts.at(0) == "Open\r\nOpens.\r\nOpen\nFile");
  EXPECT_TRUE(*names.at(0) == "Open");
  String dump;
  toolbar_.metrics_update();
  toolbar_.debug_info_append(dump);
  // The separator width is read from the toolbar instead of being written out, so the test does
  // not fix its value.
  EXPECT_TRUE(dump.c_str() == std::string("Toolbar height: 28\r\nToolbar item height: 22\r\nToolbar row height: 23\r\n"
                                          "Toolbar padding: 1\r\nToolbar separator width: ") +
                                  std::to_string(toolbar_.separator_width) + "\r\n");
}

// Both mouse methods must answer false and note no item, which leaves the press to the checkbox.
// Activation comes first because an embedded control is hidden until then.
TEST_F(ToolbarTest, PressOnAnEmbeddedControlIsLeftToTheControl) {
  open_arranged();
  CheckboxControl* box = toolbar_.checkbox_add("Wrap", 801, "", "Wrap");
  toolbar_.activate();
  toolbar_.layout_items();
  ToolItem* item = toolbar_.find_checkbox_item(box);
  ASSERT_FALSE(item->rect.is_empty());
  EXPECT_EQ(box->rect, item->rect);
  Point p(item->rect.left + 1, item->rect.top + 1);
  EXPECT_FALSE(toolbar_.mouse_down(p));
  EXPECT_FALSE(toolbar_.mouse_up(p));
  EXPECT_EQ(toolbar_.mouse_down_item, nullptr);
}

// In this appearance an item is 39 pixels high, so a quarter lies between 9 and 10. The tolerance
// of one pixel takes up the rounding between points and pixels.
TEST_F(ToolbarTest, CaptionsUseAFontAQuarterOfTheItemHigh) {
  open_arranged();
  toolbar_.appearance = toolbar_icons_and_label;
  toolbar_.metrics_update();
  FontData* font = toolbar_.caption_font_get(toolbar_);
  ASSERT_NE(font, nullptr);
  EXPECT_NEAR(toolbar_.points_to_pixels(font->spec.size), toolbar_.item_height / 4, 1.0);
  toolbar_.font_restore();
}

// A menu run without a menu window: it opens at once and answers the option
// the test picked.
struct ScriptedMenu {
  // The hooks are plain functions without an object, so the test passes its window and answer
  // through static members, set before each click.
  static inline WindowBase* window = nullptr;
  static inline MenuOption* answer = nullptr;
  // Starts out empty, with the right edge left of the left one, so a later match shows that
  // at_rect was called.
  static inline Rect anchor{0, 0, -1, -1};
  static WindowBase* create(Control*) { return window; }
  static bool at_rect(WindowBase*, WindowBase*, Menu*, uint32_t, const Rect& r) {
    anchor = r;
    return true;
  }
  static MenuOption* result(WindowBase*) { return answer; }
  // Does nothing, because the window is a local variable of the test and not the hooks' to
  // destroy.
  static void destroy(WindowBase*) {}
};

TEST_F(ToolbarTest, DropDownRunsTheChosenOptionAndNothingElse) {
  open_arranged();
  WindowBase menu_window;  // never created: its loop ends at once
  MenuWindowHooks hooks;
  hooks.create = ScriptedMenu::create;
  hooks.popup_at_rect = ScriptedMenu::at_rect;
  hooks.result_get = ScriptedMenu::result;
  hooks.destroy = ScriptedMenu::destroy;
  // The hooks are local too, so the previous ones must be put back before the test returns.
  MenuWindowHooks previous = menu_window_hooks_set(&hooks);
  ScriptedMenu::window = &menu_window;
  ToolItem* a = add_button(401);
  a->dropdown_menu = new Menu();
  a->dropdown_menu->item_add("One", 402);
  a->dropdown_menu->item_add("Two", 403);
  toolbar_.layout_items();
  // Position 1 is "Two", so the chosen command is 403.
  ScriptedMenu::answer = a->dropdown_menu->option_at(1);
  click(a);
  EXPECT_EQ(ScriptedMenu::anchor, toolbar_.item_screen_rect(a));
  // A null answer stands for a menu closed without a choice.
  ScriptedMenu::answer = nullptr;
  click(a);
  menu_window_hooks_set(&previous);
  // The first click gives the chosen 403 and the second nothing; the button's own 401 does not run
  // either time.
  EXPECT_EQ(owner_.commands, std::vector<int>{403});
}

}  // namespace
