// The toolbar window's events: Ctrl+wheel, cursors, right clicks offered to
// the owner, F-keys, the window menu, embedded controls (combo-box
// selections and Enter, check boxes, other controls), the hover timer's end,
// open popups, resizing, closing the window, the customise hook and the
// embedded controls' saved histories.
#include <string>

#include "qx/controls/checkbox.h"
#include "qx/system/busy_state.h"
#include "qx/system/settings_store.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu.h"
#include "qx/window/window_commands.h"
#include "qx/window/window_seams.h"
#include "toolbar_fixture.h"

namespace {

// Stands in for the asynchronous key reader: a key held down is reported as Windows does it, with
// the high bit 0x8000 of the SHORT set. The state is static because the reader is a plain function
// pointer, so SetUp has to clear it for each test.
struct Keys {
  static inline bool ctrl = false, shift = false, alt = false;
  static SHORT WINAPI state(int key) {
    bool down = (key == VK_CONTROL && ctrl) || (key == VK_SHIFT && shift) || (key == VK_MENU && alt);
    return down ? static_cast<SHORT>(0x8000) : 0;
  }
};

// Records which system cursors are requested, then loads them as usual. The IDC_ names are small
// integers cast to pointers, not strings, so they are kept and compared as numbers.
struct Cursors {
  static inline std::vector<uintptr_t> asked;
  static HCURSOR load(const char* id) {
    asked.push_back(reinterpret_cast<uintptr_t>(id));
    return LoadCursorA(nullptr, id);
  }
};

// An owner that also takes right clicks on its toolbar.
class ClickOwner : public OwnerWindow {
 public:
  int clicks = 0, click_command = 0;
  // Answering true marks the click as taken, which right_click then returns to the test.
  bool toolbar_right_click(int x, int y, int flags, int command) override {
    ++clicks;
    click_command = command;
    return true;
  }
  std::vector<std::pair<Control*, int>> events;
  void change_hook(Control* control, int code) override { events.push_back({control, code}); }
};

// A control of a given kind that keeps a history and records its saves.
class HistoryProbe : public Control {
 public:
  // The kind is chosen by the test, so the toolbar can be made to treat this bare control as a
  // combo box or as a plain control without building a real one.
  explicit HistoryProbe(int control_kind) { kind = control_kind; }
  int saves = 0;
  bool history_kept() override { return true; }
  bool state_save(SettingsStore& store) override {
    ++saves;
    return true;
  }
};

// A store that records the sections entered and left.
class SectionStore : public SettingsStore {
 public:
  // One "+name" for each section entered and one "-" for each step up, so entering and leaving a
  // single section reads "+FindHistory-" and a missing go_up would show.
  std::string trail;
  bool exchange(const char* name, Var& value) override { return false; }
  bool enter(const char* name) override {
    trail += std::string("+") + name;
    return true;
  }
  void go_up() override { trail += "-"; }
};

// Adds the key seam to the toolbar fixture. It goes in after the base SetUp and comes out before
// the base TearDown, so that the other tests of the program get the previous reader back.
class ToolbarEventsTest : public ToolbarTest {
 protected:
  void SetUp() override {
    ToolbarTest::SetUp();
    previous_keys_ = async_key_state_reader_set(Keys::state);
    Keys::ctrl = Keys::shift = Keys::alt = false;
  }
  void TearDown() override {
    async_key_state_reader_set(previous_keys_);
    ToolbarTest::TearDown();
  }
  // The point is in the toolbar's client pixels and comes from the item's rectangle, so the tests
  // lay the items out before they ask for it.
  static Point centre(const ToolItem* item) {
    return Point((item->rect.left + item->rect.right) / 2, (item->rect.top + item->rect.bottom) / 2);
  }
  KeyStateReader previous_keys_ = nullptr;
};

TEST_F(ToolbarEventsTest, CtrlWheelStepsTheSizeOnlyWithCtrlAlone) {
  open_arranged();
  Point p(5, 5);
  EXPECT_FALSE(toolbar_.mouse_wheel(p, 1));
  EXPECT_EQ(toolbar_.size_index, 4);
  // The index grows as the buttons shrink: a step of 1 goes from 4 to 5 and a step of -1 returns
  // to 4. With Shift or Alt held as well, the wheel is declined and the index stays.
  Keys::ctrl = true;
  EXPECT_TRUE(toolbar_.mouse_wheel(p, 1));  // away from the user: smaller
  EXPECT_EQ(toolbar_.size_index, 5);
  EXPECT_TRUE(toolbar_.mouse_wheel(p, -1));
  EXPECT_EQ(toolbar_.size_index, 4);
  Keys::shift = true;
  EXPECT_FALSE(toolbar_.mouse_wheel(p, 1));
  // Shift is let go first, so that the next refusal is due to Alt alone.
  Keys::shift = false;
  Keys::alt = true;
  EXPECT_FALSE(toolbar_.mouse_wheel(p, 1));
  EXPECT_EQ(toolbar_.size_index, 4);
}

TEST_F(ToolbarEventsTest, CursorIsAHandOverEnabledButtonsAndNoOverDisabled) {
  open_arranged();
  ToolItem* a = add_button(1);
  ToolItem* b = add_button(2);
  toolbar_.layout_items();
  toolbar_.item_enabled_set(2, false);
  LoadCursorFunction previous = window_cursor_load_set(Cursors::load);
  Cursors::asked.clear();
  EXPECT_TRUE(toolbar_.cursor_set(centre(a)));
  EXPECT_TRUE(toolbar_.cursor_set(centre(b)));
  EXPECT_FALSE(toolbar_.cursor_set(Point(390, 5)));
  // The loader is put back before the assertions, since a failing ASSERT leaves the test at once
  // and would keep the seam installed.
  window_cursor_load_set(previous);
  ASSERT_GE(Cursors::asked.size(), 2u);
  EXPECT_EQ(Cursors::asked.front(), reinterpret_cast<uintptr_t>(IDC_HAND));
  // The last request is still the one for the disabled button, so the point off both items asked
  // for no cursor through the seam.
  EXPECT_EQ(Cursors::asked.back(), reinterpret_cast<uintptr_t>(IDC_NO));
}

TEST(ToolbarRightClick, OfferedToTheOwnerWithTheItemsCommand) {
  // Without an owner the click is declined.
  Toolbar lone;
  EXPECT_FALSE(lone.right_click(Point(1, 1), 0));
}

TEST_F(ToolbarEventsTest, RightClickGoesToTheOwner) {
  // The fixture's owner does not take right clicks, so this test builds its own owner and bar, and
  // closes both itself at the end, the bar first.
  ClickOwner owner;
  ASSERT_TRUE(owner.create_with_style(0x3F));
  ShowWindow(owner.hwnd, SW_SHOWNA);
  Toolbar bar;
  ASSERT_TRUE(bar.create(&owner, 0));
  bar.activate();
  bar.arrange(300);
  ToolItem* a = bar.button_add(&picture_, 42, 0, "", "A");
  bar.layout_items();
  EXPECT_TRUE(bar.right_click(centre(a), 0));
  EXPECT_EQ(owner.click_command, 42);
  // The bar is 300 wide and holds one button, so x = 290 is on its empty part; the owner is then
  // told 11000 in place of an item's command.
  EXPECT_TRUE(bar.right_click(Point(290, 5), 0));
  EXPECT_EQ(owner.click_command, 11000);
  EXPECT_EQ(owner.clicks, 2);
  // The base window declines.
  EXPECT_FALSE(owner_.toolbar_right_click(0, 0, 0, 1));
  bar.close();
  owner.close(close_no_ask);
}

TEST_F(ToolbarEventsTest, FunctionKeysGoToTheOwnersKeys) {
  open_arranged();
  owner_.accelerator_add(key_f5, 0, 777);
  EXPECT_TRUE(toolbar_.key_unhandled(key_f5, 0));
  // Checked without pump(): the accelerator's command has reached the owner by the time
  // key_unhandled returns.
  EXPECT_EQ(owner_.commands, std::vector<int>{777});
  EXPECT_FALSE(toolbar_.key_unhandled('A', 0));
}

TEST_F(ToolbarEventsTest, AltCharactersGoToTheOwnersMenuKeys) {
  // With the focus in a control of the toolbar (the filter box), Alt and a
  // letter reach the owner, whose menu bar opens by it; other keys stay.
  open_arranged();
  auto* box = new HistoryProbe(control_kind_combobox);
  toolbar_.control_item_add(tool_kind_combobox, box, 601, "", "Find", 0);
  toolbar_.control_focus(box);
  owner_.accelerator_add('O', input_alt, 778);
  // Keys for Ctrl+Alt+O and plain O are registered too, so that a wrongly forwarded key would show
  // up as 779 or 780; the last two rows expect no command at all.
  owner_.accelerator_add('O', input_alt | input_ctrl, 779);
  owner_.accelerator_add('O', 0, 780);
  struct Row {
    int key;
    uint32_t flags;
    std::vector<int> commands;
  } rows[] = {
      {'O', input_alt, {778}},
      {'O', input_alt | input_ctrl, {}},
      {'O', 0, {}},
  };
  for (const Row& r : rows) {
    // Cleared for each row, so that a command from an earlier key cannot satisfy a later one.
    owner_.commands.clear();
    toolbar_.key_dispatch(r.key, r.flags);
    pump();
    EXPECT_EQ(owner_.commands, r.commands) << r.flags;
  }
}

TEST_F(ToolbarEventsTest, WindowMenuStartsWithTheToolbarsEntries) {
  open_arranged();
  Menu menu;
  toolbar_.system_menu_build(menu, false);
  // At least one entry must follow the separator at index 3, so the toolbar's own entries come
  // ahead of others.
  ASSERT_GT(menu.count(), 4);
  EXPECT_EQ(menu.option_at(0)->command, 11367);
  ASSERT_NE(menu.option_at(1)->submenu, nullptr);
  EXPECT_EQ(menu.option_at(2)->command, 11417);
  EXPECT_TRUE(menu.is_separator(3));
}

// The popup seam: the first option of each menu run.
struct MenuRuns {
  static inline std::vector<int> first_commands;
  // Returning no option ends the run as if nothing had been chosen, so no menu command follows. A
  // null or empty menu is logged as 0, which keeps it apart from a run that never took place.
  static MenuOption* run(WindowBase*, Menu* menu, const Point&, int) {
    first_commands.push_back(menu && menu->count() > 0 ? menu->option_at(0)->command : 0);
    return nullptr;
  }
};

TEST_F(ToolbarEventsTest, ARightClickTheOwnerDeclinesOpensTheWindowMenu) {
  // On an item and on the empty part of the bar; with Shift nothing opens.
  open_arranged();
  ToolItem* a = toolbar_.button_add(&picture_, 42, 0, "", "A");
  toolbar_.layout_items();
  MenuRuns::first_commands.clear();
  // A copy of the current hooks with only the menu run replaced, so the other entries keep working
  // while the seam is in.
  WindowCommandHooks mine = window_command_hooks();
  mine.popup_menu_run = MenuRuns::run;
  WindowCommandHooks saved = window_command_hooks_set(&mine);
  toolbar_.on_right_click(centre(a), 0);
  toolbar_.on_right_click(Point(290, 5), 0);
  toolbar_.on_right_click(Point(290, 5), input_shift);
  window_command_hooks_set(&saved);
  // Three clicks but two entries: the button and the empty part each opened the menu, and the
  // click with Shift opened none.
  EXPECT_EQ(MenuRuns::first_commands, (std::vector<int>{11367, 11367}));
}

TEST_F(ToolbarEventsTest, ComboBoxSelectionsAndEnterPostTheItemsCommand) {
  open_arranged();
  auto* runs_on_change = new HistoryProbe(control_kind_combobox);
  auto* runs_on_enter = new HistoryProbe(control_kind_combobox);
  toolbar_.control_item_add(tool_kind_combobox, runs_on_change, 601, "", "Find", 0);
  toolbar_.control_item_add(tool_kind_combobox, runs_on_enter, 602, "", "Go", tool_enter_runs);
  EXPECT_TRUE(toolbar_.needs_label_font);
  EXPECT_EQ(runs_on_change->window, &toolbar_);
  EXPECT_EQ(runs_on_change->id, 601);
  EXPECT_EQ(toolbar_.find_item_by_control(runs_on_enter)->command, 602);
  // A changed selection posts the command only for the item without tool_enter_runs; the other one
  // waits for Enter. The commands are posted, so they reach the owner's list only after pump().
  toolbar_.selection_changed_hook(runs_on_change, 0);
  toolbar_.selection_changed_hook(runs_on_enter, 0);
  pump();
  EXPECT_EQ(owner_.commands, std::vector<int>{601});
  // Enter is declined for an item that runs on change, with a modifier flag set, and for a
  // character other than 13; only the plain Enter on the second box is taken.
  EXPECT_FALSE(toolbar_.combobox_enter(runs_on_change, 13, 0));
  EXPECT_FALSE(toolbar_.combobox_enter(runs_on_enter, 13, 2));
  EXPECT_FALSE(toolbar_.combobox_enter(runs_on_enter, 'x', 0));
  EXPECT_TRUE(toolbar_.combobox_enter(runs_on_enter, 13, 0));
  EXPECT_TRUE(toolbar_.command_handle(601));  // a combo box's id goes on to the owner
  pump();
  // In order: 601 from the selection, 602 from Enter and 601 from command_handle.
  EXPECT_EQ(owner_.commands, (std::vector<int>{601, 602, 601}));
}

// Enter pressed in a combo box reaches the toolbar's key hook first: an
// item that runs on Enter posts its command, another lets the key go on.
TEST_F(ToolbarEventsTest, EnterKeyInAComboBoxRunsOnlyAnEnterItem) {
  open_arranged();
  auto* runs_on_change = new HistoryProbe(control_kind_combobox);
  auto* runs_on_enter = new HistoryProbe(control_kind_combobox);
  toolbar_.control_item_add(tool_kind_combobox, runs_on_change, 611, "", "Find", 0);
  toolbar_.control_item_add(tool_kind_combobox, runs_on_enter, 612, "", "Go", tool_enter_runs);
  // True stops the key here because the command was posted; false lets the box handle the key
  // itself.
  EXPECT_TRUE(toolbar_.control_key_hook(runs_on_enter, 13, 0));
  EXPECT_FALSE(toolbar_.control_key_hook(runs_on_change, 13, 0));
  EXPECT_FALSE(toolbar_.control_key_hook(runs_on_enter, 'x', 0));
  pump();
  EXPECT_EQ(owner_.commands, std::vector<int>{612});
}

TEST_F(ToolbarEventsTest, CheckBoxRunsItsCommandAndOtherControlsReachTheOwner) {
  ClickOwner owner;
  ASSERT_TRUE(owner.create_with_style(0x3F));
  Toolbar bar;
  ASSERT_TRUE(bar.create(&owner, 0));
  CheckboxControl* box = bar.checkbox_add("Wrap", 650, "", "Wrap");
  auto* other = new HistoryProbe(control_kind_plain);
  bar.control_item_add(tool_kind_control, other, 651, "", "Other", 0);
  // The check box's change becomes its item's command 650, whereas the plain control's change is
  // handed to the owner's change_hook with the same control and code. The check box's own
  // change_hook call must add no event.
  bar.check_changed_hook(box, true);
  bar.change_hook(other, 5);
  bar.change_hook(box, 6);  // not a kind-5 item
  pump();
  EXPECT_EQ(owner.commands, std::vector<int>{650});
  ASSERT_EQ(owner.events.size(), 1u);
  EXPECT_EQ(owner.events[0].first, other);
  EXPECT_EQ(owner.events[0].second, 5);
  bar.close();
  owner.close(close_no_ask);
}

TEST_F(ToolbarEventsTest, TimerEndsOnceTheMouseLeftAndNothingRepeats) {
  open_arranged();
  ToolItem* a = add_button(1);
  toolbar_.layout_items();
  // The qualified name calls ToolbarCore's version directly, without virtual dispatch. The move
  // makes the button hot and starts the timer that watches for the mouse leaving.
  toolbar_.ToolbarCore::mouse_move(centre(a));
  EXPECT_TRUE(toolbar_.timer_running);
  // open_arranged left the seam's cursor inside the bar, so this tick changes nothing; once the
  // cursor is moved far outside, the next tick stops the timer and sets the hot index to -1,
  // meaning no item.
  toolbar_.ToolbarCore::timer_tick();
  EXPECT_TRUE(toolbar_.timer_running);
  EXPECT_EQ(toolbar_.hot_index, 0);
  ToolbarCursor::at = Point(-1000, -1000);
  toolbar_.ToolbarCore::timer_tick();
  EXPECT_FALSE(toolbar_.timer_running);
  EXPECT_EQ(toolbar_.hot_index, -1);
}

// The popup hook is a plain function pointer without context, so its answer is held in this
// variable; null means that no popup is open.
WindowBase* popup_stand_in = nullptr;
WindowBase* popup_open() { return popup_stand_in; }

TEST_F(ToolbarEventsTest, OpenPopupClearsTheHotItem) {
  open_arranged();
  ToolItem* a = add_button(1);
  toolbar_.layout_items();
  toolbar_.ToolbarCore::mouse_move(centre(a));
  ASSERT_EQ(toolbar_.hot_index, 0);
  InputHooks hooks = input_hooks();
  InputHooks with_popup = hooks;
  with_popup.popup_innermost = popup_open;
  popup_stand_in = &owner_;
  input_hooks_set(&with_popup);
  // The cursor is still inside the bar, so only the reported popup can be what clears the hot item
  // in this tick.
  toolbar_.ToolbarCore::timer_tick();
  input_hooks_set(&hooks);
  popup_stand_in = nullptr;
  EXPECT_EQ(toolbar_.hot_index, -1);
}

TEST_F(ToolbarEventsTest, ResizeClearsTheHotItem) {
  open_arranged();
  ToolItem* a = add_button(1);
  toolbar_.layout_items();
  toolbar_.ToolbarCore::mouse_move(centre(a));
  toolbar_.on_resized(Size(300, 28));
  EXPECT_EQ(toolbar_.hot_index, -1);
  // The item rectangles no longer fit the new size, so the layout is marked to be done again.
  EXPECT_TRUE(toolbar_.layout_dirty);
}

TEST_F(ToolbarEventsTest, ClosingTheWindowTakesControlsOffScreenAndForgetsHeldItems) {
  open_arranged();
  ToolItem* a = add_button(1);
  CheckboxControl* box = toolbar_.checkbox_add("Wrap", 2, "", "Wrap");
  toolbar_.activate();
  toolbar_.layout_items();
  box->shown_set(true);
  toolbar_.ToolbarCore::mouse_move(centre(a));
  // Together with the move before it, the press leaves a hot item, a held item and a running
  // timer, so the checks after the close have something to see cleared.
  toolbar_.mouse_down(centre(a));
  toolbar_.WindowBase::close(close_no_ask);
  EXPECT_FALSE(box->is_shown());
  EXPECT_EQ(toolbar_.pressed, nullptr);
  EXPECT_EQ(toolbar_.mouse_down_item, nullptr);
  EXPECT_EQ(toolbar_.hot_index, -1);
  EXPECT_FALSE(toolbar_.timer_running);
}

// The dialog's two possible answers. Neither touches the order, so whatever happens to it in the
// test is done by customize itself.
bool accept_dialog(Toolbar& toolbar, WindowBase* top) { return true; }
bool cancel_dialog(Toolbar& toolbar, WindowBase* top) { return false; }

TEST_F(ToolbarEventsTest, CustomizeRunsTheInstalledDialog) {
  open_arranged();
  add_button(1);
  add_button(2);
  // Other tests of this program may have run the composite start-up, which
  // installs the real dialog: none at first here.
  ToolbarCustomizeDialog previous = toolbar_customize_dialog_set(nullptr);
  EXPECT_FALSE(toolbar_.customize());  // no dialog
  toolbar_customize_dialog_set(cancel_dialog);
  *toolbar_.order.add_new() = 0;
  *toolbar_.order.add_new() = 1;
  EXPECT_FALSE(toolbar_.customize());
  // Cancelling leaves the order as it was, with both entries.
  EXPECT_EQ(toolbar_.order.count, 2);
  toolbar_customize_dialog_set(accept_dialog);
  // The accepting dialog is already installed, so this refusal can only come from the switch.
  toolbar_.customize_off = true;
  EXPECT_FALSE(toolbar_.customize());
  toolbar_.customize_off = false;
  EXPECT_TRUE(toolbar_.customize());
  // The entries 0 and 1 for two buttons say no more than the order in which they were added, so
  // accepting empties the list.
  EXPECT_EQ(toolbar_.order.count, 0);  // the natural order normalised away
  toolbar_customize_dialog_set(previous);
}

TEST_F(ToolbarEventsTest, HistoriesAreSavedInSectionsNamedAfterTheControls) {
  open_owner();
  auto* named = new HistoryProbe(control_kind_combobox);
  named->name.assign("FindHistory");
  auto* nameless = new HistoryProbe(control_kind_combobox);
  toolbar_.control_item_add(tool_kind_combobox, named, 1, "", "", 0);
  toolbar_.control_item_add(tool_kind_combobox, nameless, 2, "", "", 0);
  SectionStore store;
  // Selects the saving direction of the exchange, in which the controls' state_save is called.
  store.writing = true;
  toolbar_.settings_exchange(store, "Toolbar", 0);
  EXPECT_EQ(store.trail, "+FindHistory-");
  EXPECT_EQ(named->saves, 1);
  // Without a name there is no section to save under, so this history is skipped. With
  // toolbar_exchange_controls_here both are saved straight into the current section, which is why
  // the trail does not grow.
  EXPECT_EQ(nameless->saves, 0);
  toolbar_.settings_exchange(store, "Toolbar", toolbar_exchange_controls_here);
  EXPECT_EQ(store.trail, "+FindHistory-");
  EXPECT_EQ(named->saves, 2);
  EXPECT_EQ(nameless->saves, 1);
  toolbar_.settings_exchange(store, "Toolbar", toolbar_exchange_no_controls);
  EXPECT_EQ(named->saves, 2);
}

TEST_F(ToolbarEventsTest, LostCaptureReleasesTheHeldButton) {
  open_arranged();
  ToolItem* a = add_button(1);
  toolbar_.layout_items();
  toolbar_.mouse_down(centre(a));
  ASSERT_EQ(toolbar_.pressed, a);
  // SendMessageW returns only after the window has handled the message, so the held button can be
  // checked without pump(). The LPARAM names the window that gains the capture.
  SendMessageW(toolbar_.hwnd, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(owner_.hwnd));
  EXPECT_EQ(toolbar_.pressed, nullptr);
}

}  // namespace
