// Check boxes and radio buttons: checking and its notices, the error sound
// of refused clicks, linked activation, radio groups and their arrow keys,
// styles, the state text, dependents and the drawn box.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "memory_canvas.h"
#include "qx/controls/arrange_rows.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/radio.h"
#include "qx/system/sound.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/margins.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

// Notices are kept in the order they arrive, and tests compare the whole list, so an extra,
// missing or misplaced notice fails too. SetUp empties it, since the tests in this file share it.
std::vector<std::string> journal;
// Guards sounds, which the sound worker raises while the test thread polls it.
std::mutex sounds_lock;
int sounds = 0;

// Takes the place of the real play function and counts calls instead of playing. TRUE tells the
// caller that the sound was played.
BOOL record_sound(const wchar_t*, HMODULE, DWORD) {
  std::lock_guard<std::mutex> guard(sounds_lock);
  ++sounds;
  return TRUE;
}

// Waits (bounded) until the sound worker has played n sounds.
int sounds_played(int n) {
  // 2000 rounds of 5 ms give the worker about ten seconds. On a timeout the lower count is
  // returned, so the caller's comparison fails with a number instead of hanging.
  for (int i = 0; i < 2000; ++i) {
    {
      std::lock_guard<std::mutex> guard(sounds_lock);
      // Leaving the loop ends the inner scope and frees the lock before it is taken again below. A
      // std::mutex must not be locked twice by the same thread.
      if (sounds >= n) break;
    }
    // Sleeps with the lock free, or the worker could not count its sound.
    Sleep(5);
  }
  // The count is read afresh and may exceed n, so a caller that compares for equality also catches
  // surplus sounds that have already arrived.
  std::lock_guard<std::mutex> guard(sounds_lock);
  return sounds;
}

// An owner that records the notices of the boxes under it.
class NoticeOwner : public Control {
 public:
  // Tells nested owners apart in the journal, as in "inner.check 1" and "outer.check 1".
  std::string tag;
  void check_changed(ControlArg box, ControlArg checked) override {
    journal.push_back(tag + ".check " + std::to_string(checked));
  }
  void radio_checked(ControlArg radio) override { journal.push_back(tag + ".radio"); }
};

// Records its own notices and its activation. The overrides do not call the base versions, so a
// journal entry is their whole effect.
class NoticeBox : public CheckboxControl {
 public:
  void check_changed(ControlArg box, ControlArg checked) override {
    journal.push_back("box.check " + std::to_string(checked));
  }
  void activate() override { journal.push_back("box.activate"); }
};

class NoticeRadio : public RadioControl {
 public:
  // Leaves a trace if a radio is ever told of its own checking. The group test expects this entry
  // to be absent.
  void radio_checked(ControlArg radio) override { journal.push_back("radio.self"); }
};

// Stands for the other control that a box activates, so its entry can be told from the box's own
// "box.activate".
class ActivationProbe : public Control {
 public:
  void activate() override { journal.push_back("linked.activate"); }
};

class CheckboxTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    journal.clear();
    // The hooks are one object shared by all windows, so TearDown has to reset them or later tests
    // would still write to this journal.
    checkbox_window_hooks.check_changed_hook = [](FormWindow*, Control*, bool checked) {
      journal.push_back(std::string("window.check ") + (checked ? "1" : "0"));
    };
    checkbox_window_hooks.radio_checked_hook = [](FormWindow*, Control*, bool checked) {
      journal.push_back(std::string("window.radio ") + (checked ? "1" : "0"));
    };
    // The setter hands back the function it replaces, which TearDown needs to put it back.
    previous_sound_ = play_sound_function_set(record_sound);
    // From here on the worker may call record_sound, so the counter is cleared under its lock.
    std::lock_guard<std::mutex> guard(sounds_lock);
    sounds = 0;
  }
  // Undoes SetUp in reverse: the hooks and the sound function go back before the base fixture is
  // taken down.
  void TearDown() override {
    checkbox_window_hooks = CheckboxWindowHooks{};
    play_sound_function_set(previous_sound_);
    ControlTest::TearDown();
  }
  // Attaches a control to the window, then places and shows it. No owner is set here; tests that
  // need an owner call subcontrol_add first.
  static void host(FormWindow& w, Control& c, const Rect& r) {
    c.window_set(&w);
    c.rect_set(r);
    c.shown_set(true);
  }
  static void drain_commands(FormWindow& w) {
    MSG msg;
    // PM_REMOVE does the work, so the body is empty. Commands already queued are dropped, and a
    // later peek finds just those the test caused. The filter leaves other messages alone.
    while (PeekMessageW(&msg, w.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
  }
  PlaySoundFunction previous_sound_ = nullptr;
};

using J = std::vector<std::string>;

// Without a stand-in the window's own operations hear of checks and radios.
class CheckingWindow : public FormWindow {
 public:
  // Overrides the window's virtual operation, which is reached when the shared hooks are empty.
  void check_changed_hook(Control*, bool checked) override {
    journal.push_back(std::string("own.check ") + (checked ? "1" : "0"));
  }
  void radio_checked_hook(Control*, ControlArg checked) override {
    journal.push_back("own.radio " + std::to_string(checked));
  }
};

TEST_F(CheckboxTest, WithoutStandInsTheWindowsOwnOperationsAreTold) {
  // Takes away the recorders SetUp installed. With them in place the journal would hold "window."
  // entries instead of "own." ones.
  checkbox_window_hooks = CheckboxWindowHooks{};
  CheckingWindow w;
  open(w);
  CheckboxControl box;
  RadioControl radio;
  host(w, box, Rect(10, 10, 150, 30));
  host(w, radio, Rect(10, 40, 150, 60));
  drain_commands(w);
  // The point 20,20 lies in the box's rectangle and 20,50 in the radio's, so one click goes to
  // each.
  EXPECT_TRUE(w.mouse_button_dispatch(20, 20, input_release | input_click));
  EXPECT_TRUE(w.mouse_button_dispatch(20, 50, input_release | input_click));
  EXPECT_EQ(journal, (J{"own.check 1", "own.radio 1"}));
  box.window_set(nullptr);
  radio.window_set(nullptr);
}

// The journal fixes the order: the box itself, its owners from the inside out, the window, then
// the activation. Code that handles a notice may rely on the box being changed already.
TEST_F(CheckboxTest, ChangeNotifiesTheBoxItsOwnersTheWindowThenSendsTheCommand) {
  FormWindow w;
  open(w);
  NoticeOwner outer, inner;
  outer.tag = "outer";
  inner.tag = "inner";
  NoticeBox box;
  // The chain is outer, inner, box. It is built before the controls are hosted, and the notices
  // climb it from the box upwards.
  outer.subcontrol_add(&inner);
  inner.subcontrol_add(&box);
  host(w, outer, Rect(0, 0, 300, 200));
  host(w, inner, Rect(5, 5, 250, 150));
  host(w, box, Rect(10, 10, 150, 30));
  box.command_id = 4321;
  drain_commands(w);
  EXPECT_TRUE(w.mouse_button_dispatch(20, 20, input_release | input_click));
  EXPECT_TRUE(box.is_checked());
  EXPECT_EQ(journal, (J{"box.check 1", "inner.check 1", "outer.check 1", "window.check 1", "box.activate"}));
  MSG msg;
  // PeekMessageW returns posted messages, so the command waits in the queue and is handled after
  // the click has returned. Its id travels in the low word of wParam.
  ASSERT_TRUE(PeekMessageW(&msg, w.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(msg.wParam), 4321);
  EXPECT_EQ(msg.lParam, 0);
  // The value exchange: set silently without a repaint, reset notified.
  journal.clear();
  // Clears the update region and the pending flag left by the click, so that any repaint seen
  // later comes from the value calls.
  ValidateRect(w.hwnd, nullptr);
  box.repaint_pending = repaint_none;
  // An empty value means unchecked. The click had checked the box, so the state really changes
  // here, yet no notice is sent and no repaint is asked for.
  box.value_set(Var());
  EXPECT_FALSE(box.is_checked());
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(box.repaint_pending, repaint_none);
  Var on;
  on.bool_set(true);
  box.value_set(on);
  EXPECT_TRUE(box.is_checked());
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(box.repaint_pending, repaint_none);
  EXPECT_FALSE(box.value_is_default());
  // Unlike value_set, this tells the box, both owners and the window, and repaints. "box.activate"
  // is absent from the list because a reset does not count as a click.
  box.value_reset(0);
  EXPECT_FALSE(box.is_checked());
  EXPECT_EQ(journal, (J{"box.check 0", "inner.check 0", "outer.check 0", "window.check 0"}));
  EXPECT_EQ(box.repaint_pending, repaint_whole);
  EXPECT_TRUE(update_pending(w));
  EXPECT_TRUE(box.value_is_default());
  // The controls are locals, so the window lets go of them before they are destroyed at the end of
  // the test.
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(CheckboxTest, RefusedClicksSoundAndChangeNothing) {
  FormWindow w;
  open(w);
  NoticeBox box;
  host(w, box, Rect(10, 10, 150, 30));
  // A click with Shift held is refused. It is tried through the window here and directly on the
  // box below, where the false answer can be checked.
  w.mouse_button_dispatch(20, 20, input_release | input_click | input_shift);
  EXPECT_FALSE(box.is_checked());
  EXPECT_FALSE(box.mouse_left_click(20, 20, input_shift));
  EXPECT_FALSE(box.is_checked());
  box.enable(false);
  EXPECT_FALSE(box.mouse_left_click(20, 20, 0));
  EXPECT_FALSE(box.is_checked());
  EXPECT_TRUE(journal.empty());
  // Three refusals make three sounds: the dispatched Shift click, the direct Shift click and the
  // click on the disabled box. They are played on a worker, so the test has to wait for them.
  EXPECT_EQ(sounds_played(3), 3);
  box.window_release();
  w.close(close_no_ask);
}

TEST_F(CheckboxTest, CheckedBoxActivatesItsLinkedControlOrTheNextOrItself) {
  FormWindow w;
  open(w);
  struct Case {
    const char* name;
    uint32_t state;
    // Whether the box is given an explicit target, which is the first choice for activation.
    bool linked;
    J expected;
  };
  // Without a link the box activates itself. check_link_next picks the next focusable control
  // instead, which is the probe hosted after the box, and check_no_self_activate leaves nothing to
  // activate.
  const Case cases[] = {
      {"linked", 0, true, {"linked.activate"}},
      {"itself", 0, false, {"box.activate"}},
      {"next focusable", check_link_next, false, {"linked.activate"}},
      {"nothing with 0x400", check_no_self_activate, false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NoticeBox box;
    ActivationProbe target;
    host(w, box, Rect(10, 10, 150, 30));
    host(w, target, Rect(10, 40, 150, 60));
    // Added to the bits the constructor set, not put in their place.
    box.check_state |= k.state;
    if (k.linked) box.linked = &target;
    // Drops the window's recorders so the journal holds the box's notice and the activations
    // alone.
    checkbox_window_hooks = CheckboxWindowHooks{};
    journal.clear();
    // A new box is unchecked, so one toggle checks it, and the flag asks for the activation that a
    // click would cause.
    box.toggle(check_set_activate);
    // Removes the entries that begin with "box.check", which each case produces and which are not
    // under test. rfind with position 0 looks for a match at the start of the string only.
    journal.erase(std::remove_if(journal.begin(), journal.end(),
                                 [](const std::string& s) { return s.rfind("box.check", 0) == 0; }),
                  journal.end());
    EXPECT_EQ(journal, k.expected);
    // Box and target end with each pass of the loop, so they are detached before the closing
    // brace.
    w.controls_detach();
  }
  w.close(close_no_ask);
}

TEST_F(CheckboxTest, DisabledBoxShowsTheStateItsFlagsSay) {
  CheckboxControl box;
  struct Case {
    bool checked;
    bool disabled;
    uint32_t state;
    bool drawn;
  };
  // The flags count only while the box is disabled: a checked box with check_disabled_unchecked is
  // drawn checked when enabled and unchecked when disabled. With neither flag, a disabled box
  // shows its real state.
  const Case cases[] = {
      {true, false, check_disabled_unchecked, true}, {false, false, check_disabled_checked, false},
      {true, true, check_disabled_unchecked, false}, {false, true, check_disabled_checked, true},
      {true, true, 0, true},
  };
  for (const Case& k : cases) {
    // The whole word is assigned, not added to, so no bit is carried over from the previous case.
    box.check_state = (k.checked ? static_cast<uint32_t>(check_checked) : 0u) | k.state;
    box.flags = k.disabled ? static_cast<uint32_t>(control_disabled) : 0u;
    EXPECT_EQ(box.drawn_checked(), k.drawn) << k.checked << k.disabled << k.state;
  }
}

// A box without a drawn box has nowhere to put a mark, so the highlight shows the checked state
// and must go away with it.
TEST_F(CheckboxTest, NoBoxHighlightsWhileChecked) {
  CheckboxControl box;
  box.check_state |= check_no_box;
  box.check_set(true, 0);
  EXPECT_TRUE(box.flags & control_highlighted);
  EXPECT_EQ(box.box_size(), 0);
  box.check_set(false, 0);
  EXPECT_FALSE(box.flags & control_highlighted);
}

// Radio a has an owner while b and c have none, yet all three are in group 0 and exclude each
// other. The window and the group number decide, not the owner.
TEST_F(CheckboxTest, RadiosExcludeEachOtherInTheirGroupWhateverTheOwner) {
  FormWindow w;
  open(w);
  NoticeOwner owner;
  owner.tag = "owner";
  NoticeRadio a;
  RadioControl b, c, other_group;
  owner.subcontrol_add(&a);
  host(w, a, Rect(10, 10, 150, 30));
  host(w, b, Rect(10, 40, 150, 60));
  host(w, c, Rect(10, 70, 150, 90));
  host(w, other_group, Rect(10, 100, 150, 120));
  a.id = 1;
  b.id = 2;
  c.id = 3;
  // Puts this radio outside group 0, so it must keep its check through all the clicks below.
  other_group.group = 5;
  other_group.check_set(true, 0);
  // INT_MIN means that no radio of the group is checked. The checked radio in group 5 does not
  // count for group 0.
  EXPECT_EQ(w.radio_checked_value(0), INT_MIN);
  EXPECT_EQ(w.radio_checked_find(0), nullptr);
  journal.clear();
  EXPECT_TRUE(w.mouse_button_dispatch(20, 20, input_release | input_click));
  // The radio's own radio_checked is not called: its owners are.
  EXPECT_EQ(journal, (J{"owner.radio", "window.radio 1"}));
  EXPECT_TRUE(a.is_checked());
  // A click on a checked radio leaves it checked.
  EXPECT_TRUE(w.mouse_button_dispatch(20, 20, input_release | input_click));
  EXPECT_TRUE(a.is_checked());
  // Checking b unchecks a, and the radio in group 5 is left alone.
  EXPECT_TRUE(w.mouse_button_dispatch(20, 50, input_release | input_click));
  EXPECT_FALSE(a.is_checked());
  EXPECT_TRUE(b.is_checked());
  EXPECT_TRUE(other_group.is_checked());
  // A group's value is the id of its checked radio, here 2 for b.
  EXPECT_EQ(w.radio_checked_value(0), 2);
  // Looks for id 3 in group 0 and checks that radio, which unchecks b. The same id asked for in
  // group 7 finds nothing and gives null.
  EXPECT_EQ(w.radio_check_by_value(3, 0, 0), &c);
  EXPECT_TRUE(c.is_checked());
  EXPECT_FALSE(b.is_checked());
  EXPECT_EQ(w.radio_check_by_value(3, 7, 0), nullptr);
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(CheckboxTest, ArrowKeysStepThroughTheGroupAndWrap) {
  FormWindow w;
  open(w);
  // The window is given the keyboard focus, and the messages this causes are handled, before any
  // control takes the focus.
  SetForegroundWindow(w.hwnd);
  SetFocus(w.hwnd);
  pump();
  // The hidden and disabled radios stand between the usable ones, so a step that failed to skip
  // them would land on the wrong radio.
  RadioControl a, hidden, b, disabled, c;
  host(w, a, Rect(10, 10, 150, 25));
  host(w, hidden, Rect(10, 30, 150, 45));
  host(w, b, Rect(10, 50, 150, 65));
  host(w, disabled, Rect(10, 70, 150, 85));
  host(w, c, Rect(10, 90, 150, 105));
  hidden.hidden_set(true);
  disabled.enable(false);
  a.check_set(true, 0);
  ASSERT_TRUE(a.focus_set(true));
  struct Step {
    int key;
    RadioControl* expected;
  };
  // Each step starts where the last one ended, so the order matters. From a, Down skips the hidden
  // radio to b, Right skips the disabled one to c, and Down wraps to a. Then Up wraps back to c,
  // and Left and Up return through b to a.
  const Step steps[] = {{key_arrow_down, &b}, {key_arrow_right, &c}, {key_arrow_down, &a},
                        {key_arrow_up, &c},   {key_arrow_left, &b},  {key_arrow_up, &a}};
  for (const Step& s : steps) {
    EXPECT_TRUE(w.key_first(s.key, 0));
    EXPECT_TRUE(s.expected->is_checked());
    EXPECT_EQ(w.focus_control, s.expected);
    // Counts the checked radios, including the two that are skipped, to show that the check moves
    // and is never doubled or lost.
    int checked = a.is_checked() + b.is_checked() + c.is_checked() + hidden.is_checked() + disabled.is_checked();
    EXPECT_EQ(checked, 1);
  }
  // Space on a radio checks it like a click.
  ASSERT_TRUE(b.focus_set(true));
  EXPECT_TRUE(w.key_first(' ', 0));
  EXPECT_TRUE(b.is_checked());
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(CheckboxTest, RadioArrayRebuildsItsRadios) {
  RadioArray array;
  array.resize(3);
  ASSERT_EQ(array.count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(array.at(i)->kind, control_kind_radio);
  // An index past the end gives null, not a bad pointer.
  EXPECT_EQ(array.at(3), nullptr);
  // Marks the first radio, to see whether it survives the next resize.
  array.at(0)->group = 9;
  array.resize(2);
  EXPECT_EQ(array.count, 2);
  // Group 9 is gone, so resize makes new radios even when the array shrinks. Settings made through
  // at() have to be made again after each resize.
  EXPECT_EQ(array.at(0)->group, 0);
  array.resize(0);
  EXPECT_EQ(array.count, 0);
  EXPECT_EQ(array.radios, nullptr);
}

TEST_F(CheckboxTest, StyleFollowsTheSettingUnlessSetOrDependent) {
  FormWindow w;
  open(w);
  CheckboxControl box;
  RadioControl radio;
  host(w, box, Rect(10, 10, 150, 30));
  host(w, radio, Rect(10, 40, 150, 60));
  // Check boxes and radios have separate settings: here the box becomes borderless while the radio
  // stays bordered. The change is taken up by padding_update.
  TestSettings::values[setting_borderless_checkboxes] = 1;
  box.padding_update();
  radio.padding_update();
  EXPECT_EQ(box.box_style_get(), box_style_borderless);
  EXPECT_EQ(radio.box_style_get(), box_style_bordered);
  EXPECT_EQ(box.padding, 0);
  TestSettings::values[setting_borderless_checkboxes] = 0;
  TestSettings::values[setting_borderless_radios] = 1;
  box.padding_update();
  radio.padding_update();
  EXPECT_EQ(box.box_style_get(), box_style_bordered);
  EXPECT_EQ(radio.box_style_get(), box_style_borderless);
  // A transparent box brings its own flags: no face, no gap, and neither focus colours nor focus
  // dimming. Going back to bordered below has to clear them again.
  box.box_style_set(box_style_transparent);
  EXPECT_TRUE(box.flags & control_transparent);
  EXPECT_EQ(box.flags2 & (control2_no_focus_colors | control2_no_focus_dimming),
            control2_no_focus_colors | control2_no_focus_dimming);
  EXPECT_FALSE(box.box_face);
  EXPECT_EQ(box.box_gap_pixels(), 0);
  box.box_style_set(box_style_bordered);
  // With no gap set, a bordered box uses half a unit, converted to pixels for its window. A value
  // in box_gap replaces that default.
  EXPECT_EQ(box.box_gap_pixels(), units_to_pixels_int(0.5, &w));
  EXPECT_FALSE(box.flags2 & control2_no_focus_colors);
  box.box_gap = 1.0;
  EXPECT_EQ(box.box_gap_pixels(), units_to_pixels_int(1.0, &w));
  // Box sizes and their marks.
  const int sizes[][2] = {{16, 14}, {20, 16}, {10, 8}, {4, 4}};
  for (const auto& s : sizes) {
    // Stores the height directly, so the result does not depend on a font.
    box.line_height_store(s[0]);
    EXPECT_EQ(box.mark_size(), s[1]) << s[0];
  }
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(CheckboxTest, StateTextAndCaptionForm) {
  struct Case {
    uint32_t state;
    int align;
    bool checked;
    const char* label;
  };
  // While unchecked, the state text is replaced by as many spaces, so "ON" becomes two and "Light
  // ON" becomes "Light" with three. With a caption, the state text stands on the side given by the
  // alignment.
  const Case cases[] = {
      {check_shows_state_text, 0, false, "  "},
      {check_shows_state_text, 0, true, "ON"},
      {check_shows_state_text | check_state_text_and_caption, box_align_right, true, "Light ON"},
      {check_shows_state_text | check_state_text_and_caption, box_align_left, true, "ON Light"},
      {check_shows_state_text | check_state_text_and_caption, box_align_right, false, "Light   "},
      {0, 0, true, "Light"},
  };
  for (const Case& k : cases) {
    CheckboxControl box;
    box.state_text.assign("ON");
    box.check_state |= k.state;
    box.box_align = k.align;
    box.text_set("Light");
    box.check_set(k.checked, 0);
    // The label is built from the state bits, the alignment, the caption and the check, so it is
    // refreshed after all of them are set.
    box.caption_refresh();
    EXPECT_STREQ(box.label.text_ptr(), k.label) << k.state << " " << k.align << " " << k.checked;
  }
}

TEST_F(CheckboxTest, HotkeyTogglesAndWideCaptionsAreMarked) {
  CheckboxControl box;
  // The backtick marks the next character as the hotkey, which is stored in upper case: "W`ide"
  // further down gives 'I'.
  box.text_set("`Light");
  EXPECT_EQ(box.hotkey, 'L');
  EXPECT_FALSE(box.hotkey_handle('L'));  // not shown
  // Sets the flag by hand, as there is no window here. It is cleared again at the end, before the
  // box is destroyed.
  box.flags |= control_shown;
  EXPECT_TRUE(box.hotkey_handle('L'));
  EXPECT_TRUE(box.is_checked());
  EXPECT_FALSE(box.check_state & check_caption_wide);
  box.text_set_w(L"W`ide");
  EXPECT_TRUE(box.check_state & check_caption_wide);
  EXPECT_EQ(box.hotkey, 'I');
  EXPECT_EQ(box.label.encoding, text_box_utf16);
  // The wide mark follows the latest caption, so a narrow text takes it away again.
  box.text_set("Narrow");
  EXPECT_FALSE(box.check_state & check_caption_wide);
  box.flags &= ~control_shown;
}

TEST_F(CheckboxTest, DependentsAreKeptAttachedFramedAndMeasured) {
  FormWindow w;
  open(w);
  CheckboxControl box;
  Probe a, b;
  host(w, box, Rect(10, 10, 300, 200));
  // Measured before any dependents exist, to compare with the framed height below.
  int alone = box.height_preferred_get(290);
  // The arguments are pairs of a control and its arrange flags, ended by a null control. The casts
  // give each argument the exact type expected.
  box.dependents_add(&a, 0u, &b, static_cast<uint32_t>(arrange_new_row), static_cast<Control*>(nullptr));
  ASSERT_EQ(box.dependents.count, 2);
  EXPECT_EQ(box.dependents.at(0)->control, &a);
  EXPECT_EQ(box.dependents.at(1)->control, &b);
  EXPECT_EQ(box.dependents.at(1)->flags, static_cast<uint32_t>(arrange_new_row));
  // Adding a dependent makes the box its owner and puts it on the box's window. It also becomes a
  // tab stop of its own, outside the box's focus chain.
  EXPECT_EQ(a.owner(), &box);
  EXPECT_EQ(b.window, &w);
  EXPECT_EQ(a.flags2 & (control2_own_tab_stop | control2_outside_focus_chain),
            control2_own_tab_stop | control2_outside_focus_chain);
  // The style was not set by the test: having dependents turns the box transparent, so it acts as
  // a frame.
  EXPECT_EQ(box.box_style_get(), box_style_transparent);
  EXPECT_TRUE(box.flags & control_transparent);
  EXPECT_GT(box.height_preferred_get(290), alone);
  // Laid out inside the frame, under the title line.
  box.relayout();
  EXPECT_GT(a.rect.top, box.rect.top + box.line_height_get() - 1);
  EXPECT_GT(b.rect.top, a.rect.top);
  EXPECT_GT(a.rect.left, box.rect.left);
  // Drawn as the frame's title: the box and the caption on the title line,
  // above the dependents (not centred over the whole frame, where the
  // first dependent covers them).
  box.text_set("Character set:");
  box.relayout();
  MemoryCanvas canvas(400, 300);
  box.draw(canvas);
  // Drawing fills in both rectangles. The comparisons below would mean little if either were
  // empty.
  ASSERT_FALSE(box.box_rect.is_empty());
  ASSERT_FALSE(box.label_rect.is_empty());
  EXPECT_LT(box.box_rect.bottom, a.rect.top);
  EXPECT_LT(box.label_rect.top, a.rect.top);
  EXPECT_LE(box.box_rect.bottom, box.rect.top + box.line_height_get() - 1);
  // The title rectangle answers for the mouse, the frame below does not.
  EXPECT_TRUE(box.point_hit(box.rect.left + 10 + box.line_height_get(), box.rect.top + 2));
  EXPECT_FALSE(box.point_hit(box.rect.left + 5, box.rect.bottom - 2));
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(CheckboxTest, DebugInfoLines) {
  CheckboxControl box;
  box.content_rect = Rect(1, 2, 3, 4);
  box.label_rect = Rect(5, 6, 7, 8);
  // Margins, gap and box margin are zeroed so that the expected text does not depend on defaults.
  box.label.margins = Margins{};
  box.box_gap = 0;
  box.box_margin = 0;
  String out;
  box.debug_info_append(out);
  EXPECT_STREQ(out.c_str(),
               "Text rect1: 1,2,3,4\r\nText rect2: 5,6,7,8\r\nText padding: 0,0,0,0\r\nCheckbox padding: 0,0\r\n");
}

TEST_F(CheckboxTest, MarkColoursComeFromTheirElements) {
  // Four different colours, so a mark that reads the wrong element gives a wrong value.
  SkinColors colors{{element_checkmark_background, RGB(1, 2, 3)},
                    {element_checkmark, RGB(4, 5, 6)},
                    {element_radio_interior, RGB(7, 8, 9)},
                    {element_radio_checkmark, RGB(10, 11, 12)}};
  CheckboxControl box;
  RadioControl radio;
  EXPECT_EQ(static_cast<uint32_t>(box.mark_background_get()), RGB(1, 2, 3));
  EXPECT_EQ(static_cast<uint32_t>(box.mark_color_get()), RGB(4, 5, 6));
  EXPECT_EQ(static_cast<uint32_t>(radio.mark_background_get()), RGB(7, 8, 9));
  EXPECT_EQ(static_cast<uint32_t>(radio.mark_color_get()), RGB(10, 11, 12));
  // A radio starts round and refuses to be unchecked by a click, which is why a second click
  // leaves it checked.
  EXPECT_EQ(radio.check_state, static_cast<uint32_t>(check_round | check_no_uncheck_click));
  EXPECT_EQ(radio.background_element, element_radio_background);
  EXPECT_EQ(box.background_element, element_checkbox_background);
}

TEST_F(CheckboxTest, BoxPlacesByAlignmentAndLabelMode) {
  FormWindow w;
  open(w);
  MemoryCanvas canvas(400, 300);
  struct Case {
    const char* name;
    int align;
    int mode;
  };
  const Case cases[] = {{"left", box_align_left, 1}, {"right", box_align_right, 1},
                        {"centred", box_align_centred, 1}, {"above", box_align_left, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CheckboxControl box;
    box.text_set("Caption");
    box.box_align = k.align;
    box.label_mode = k.mode;
    // Mode 2 places the box above the caption, so it gets a taller rectangle with room for both.
    host(w, box, Rect(10, 10, 309, k.mode == 1 ? 39 : 99));
    box.draw(canvas);
    ASSERT_FALSE(box.box_rect.is_empty());
    ASSERT_FALSE(box.label_rect.is_empty());
    // Joins alignment and mode in one number. Mode 1 leaves the alignment as it is; mode 2 adds
    // 10, so the "above" case goes to the default branch.
    switch (k.align + 10 * (k.mode - 1)) {
      case box_align_left:
        EXPECT_LT(box.box_rect.right, box.label_rect.left);
        EXPECT_LT(box.box_rect.left - box.rect.left, 30);
        break;
      case box_align_right:
        EXPECT_GT(box.box_rect.left, box.label_rect.right);
        EXPECT_LT(box.rect.right - box.box_rect.right, 30);
        break;
      case box_align_centred:
        // The box still stands left of its caption, but the pair is moved inwards together, hence
        // the minimum distance of 60.
        EXPECT_LT(box.box_rect.right, box.label_rect.left);
        EXPECT_GT(box.box_rect.left - box.rect.left, 60);
        break;
      default:
        EXPECT_LT(box.box_rect.bottom, box.label_rect.top);
        // The middles may differ by up to 2 pixels, which allows for rounding.
        EXPECT_NEAR((box.box_rect.left + box.box_rect.right) / 2, (box.rect.left + box.rect.right) / 2, 2);
        break;
    }
    // Hits count on a drawn face only.
    EXPECT_TRUE(box.hit_test(Point(box.rect.left + 2, box.rect.top + 2)));
    // draw had set this flag. Without a face the same point near the corner no longer hits.
    box.face_drawn = false;
    EXPECT_FALSE(box.hit_test(Point(box.rect.left + 2, box.rect.top + 2)));
    w.controls_detach();
  }
  w.close(close_no_ask);
}

TEST_F(CheckboxTest, TransparentBoxWindowRectIsItsLabel) {
  FormWindow w;
  open(w);
  MemoryCanvas canvas(400, 300);
  CheckboxControl box;
  box.text_set("Caption");
  box.box_style_set(box_style_transparent);
  host(w, box, Rect(10, 10, 309, 39));
  box.draw(canvas);
  EXPECT_FALSE(box.face_drawn);
  Rect whole, label;
  // Three calls with similar names differ in extent: window_rect gives the whole control,
  // window_rect_get just the label, and window_rect_get_to reaches left to take in the box.
  box.window_rect(whole);
  box.window_rect_get(label);
  EXPECT_GT(label.left, whole.left);
  EXPECT_LT(label.right, whole.right);
  EXPECT_EQ(label.right - label.left, box.label_rect.right - box.label_rect.left);
  Rect with_box;
  box.window_rect_get_to(with_box);
  EXPECT_LT(with_box.left, label.left);
  w.controls_detach();
  w.close(close_no_ask);
}

TEST_F(CheckboxTest, BoxIsDrawnInTheMarkBackgroundOnTheFace) {
  // Each part has its own colour channel: the face is blue, the mark background green and the mark
  // red.
  SkinColors colors{{element_checkbox_background, RGB(0, 0, 200)},
                       {element_checkmark_background, RGB(0, 200, 0)},
                       {element_checkmark, RGB(200, 0, 0)}};
  FormWindow w;
  open(w);
  CheckboxControl box;
  box.text_set("Caption");
  host(w, box, Rect(10, 10, 200, 40));
  MemoryCanvas canvas(400, 300);
  box.draw(canvas);
  EXPECT_TRUE(box.face_drawn);
  ASSERT_FALSE(box.box_rect.is_empty());
  Point centre((box.box_rect.left + box.box_rect.right) / 2, (box.box_rect.top + box.box_rect.bottom) / 2);
  // The box is unchecked, so its centre shows the background of the mark and not the mark.
  EXPECT_EQ(canvas.pixel(centre.x, centre.y), RGB(0, 200, 0));
  // Two pixels in from the bottom right corner is clear of the box and caption, so the face shows.
  EXPECT_EQ(canvas.pixel(box.rect.right - 2, box.rect.bottom - 2), RGB(0, 0, 200));
  EXPECT_EQ(canvas.pixel(box.box_rect.left, centre.y), RGB(0, 0, 0));  // the box's border
  // Disabled: the mark background darkened by a quarter.
  box.enable(false);
  // Drawn over the first picture on the same canvas, so the centre must really be painted again.
  box.draw(canvas);
  EXPECT_EQ(canvas.pixel(centre.x, centre.y), static_cast<COLORREF>(Color(RGB(0, 200, 0)).lightened(-0.25)));
  w.controls_detach();
  w.close(close_no_ask);
}

}  // namespace
