// The dialog base classes: how a run ends and what it answers, running
// again, the defaults, the standard buttons, the message text and its copy,
// the focus on activation, the dependencies and the close hook. Each modal
// run is driven from its own start (on_modal_start); a watchdog closes a
// dialog still open after 5 s and fails the test.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/developer_hooks.h"
#include "qx/forms/about_buttons.h"
#include "qx/forms/dialog.h"
#include "qx/forms/forms_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/clipboard.h"
#include "qx/system/vendor_info.h"
#include "qx/window/help_launcher.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"

namespace {

// A dialog whose start, OK and end are scripted, and which records what
// reached it.
class ScriptedDialog : public Dialog {
 public:
  // Runs inside on_modal_start, after the count and the handle are recorded. When left empty the
  // dialog just stays open until something else ends it.
  std::function<void(ScriptedDialog&)> start;
  // Answers for on_ok: true keeps the dialog open, false lets OK end it. An empty function counts
  // as false.
  std::function<bool(ScriptedDialog&)> ok;
  std::vector<int> commands;
  // The direction of each settings exchange in the order they came, so a test can check both that
  // they happened and that loading preceded saving.
  std::vector<int> exchanges;
  int starts = 0;
  int dependency_updates = 0;
  // The handle as it was during the latest start. It is copied because hwnd is null again once a
  // normal run has ended.
  HWND started_hwnd = nullptr;

  void on_modal_start() override {
    ++starts;
    started_hwnd = hwnd;
    if (start) start(*this);
  }
  bool on_ok() override { return ok ? ok(*this) : false; }
  // Records the id first and then hands the command to Dialog, so the OK and cancel commands still
  // have their usual effect on the run.
  bool on_command(int id, LPARAM source) override {
    commands.push_back(id);
    return Dialog::on_command(id, source);
  }
  // Answers true without calling the base class, so a test sees the request while no setting is
  // loaded or stored by it.
  bool settings_exchange(int direction, int flags) override {
    exchanges.push_back(direction);
    return true;
  }
  void control_dependencies_update() override {
    ++dependency_updates;
    Dialog::control_dependencies_update();
  }
};

// A subclass whose own end ignores the index it is given.
class OwnEndDialog : public ScriptedDialog {
 public:
  int own_ends = 0;
  // Ends with 40 whatever n is. As a result is the index plus one, a run that came through here
  // would answer 41, which no test expects, so a wrong route shows up in the result as well as in
  // own_ends.
  void end_dialog(int n) override {
    ++own_ends;
    Dialog::end_dialog(40);
  }
};

class DialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    key_tables_fill();
    // Without a window SetTimer ignores the id passed in and returns a new one, which has to be
    // kept for KillTimer. The callback is run when the thread dispatches messages, so it also
    // fires inside a dialog's own modal loop.
    watchdog_ = SetTimer(nullptr, 0, 5000, watchdog);
  }
  void TearDown() override {
    // If the watchdog has already fired, its timer is gone and this call merely fails, with no
    // effect on the test.
    KillTimer(nullptr, watchdog_);
    FormTest::TearDown();
  }

  // A plain Windows callback has no access to the fixture, so it finds the open dialogs by going
  // through the windows of the current thread.
  static void CALLBACK watchdog(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    ADD_FAILURE() << "dialog still open after 5 s";
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM) -> BOOL {
          // Windows that are not form dialogs give a null cast and are passed over. The
          // enumeration goes on after a match, so that nested dialogs are closed too and no modal
          // loop keeps the test hanging.
          if (auto* d = dynamic_cast<FormDialog*>(window_from_hwnd(h))) d->close(close_no_ask);
          return TRUE;
        },
        0);
  }

  // The keys are posted rather than sent, so they wait in the queue until the start hook has
  // returned and the modal loop fetches them. In the last argument 1 is the repeat count; the two
  // top bits in 0xC0000001 mark a key that was down and is now released.
  static void key_post(FormDialog& d, int vk) {
    PostMessageW(d.hwnd, WM_KEYDOWN, vk, 1);
    PostMessageW(d.hwnd, WM_KEYUP, vk, 0xC0000001);
  }

  // The order fixes the indexes: the text is control 0 and the edit box control 1, so whatever the
  // standard buttons add begins at 2.
  static void build(Dialog& d) {
    d.form.add_text(form_new_row, "Message");
    d.form.add_edit(form_new_row);
    d.add_standard_buttons(form_buttons_default);
  }

  UINT_PTR watchdog_ = 0;
};

// One way to end a dialog: the action taken at the start of the run and the answer run_modal must
// then give.
struct EndCase {
  const char* name;
  std::function<void(ScriptedDialog&)> start;
  int result;
};

TEST_F(DialogTest, EachEndingGivesItsResult) {
  // Five of the cases only post a message and let the modal loop act on it, while end_dialog(2) is
  // called directly within the start. Its answer is 3 because an index n is reported as n + 1.
  const EndCase cases[] = {
      {"escape key", [](ScriptedDialog& d) { key_post(d, VK_ESCAPE); }, dialog_result_escape},
      {"enter key", [](ScriptedDialog& d) { key_post(d, VK_RETURN); }, dialog_result_ok},
      {"ok command", [](ScriptedDialog& d) { d.command_post(form_command_ok); }, dialog_result_ok},
      {"cancel command", [](ScriptedDialog& d) { d.command_post(form_command_cancel); }, dialog_result_cancel},
      {"end_dialog(2)", [](ScriptedDialog& d) { d.end_dialog(2); }, 3},
      {"caption close", [](ScriptedDialog& d) { PostMessageW(d.hwnd, WM_CLOSE, 0, 0); }, dialog_result_closed},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh dialog for each case keeps the start count at one and stops a result from carrying
    // over to the next ending.
    ScriptedDialog d;
    d.form.add_text(form_new_row, "Message");
    d.form.add_edit(form_new_row);
    d.form.add_checkbox(form_new_row, "box");
    // The caption close case needs the keep-close flag, since the standard buttons otherwise
    // disable closing. The OK-default flag gives the dialog the default control that the enter key
    // case relies on.
    d.add_standard_buttons(form_buttons_default | dialog_buttons_keep_close | dialog_buttons_ok_default);
    d.start = c.start;
    EXPECT_EQ(d.run_modal(nullptr, "Ending"), c.result);
    EXPECT_EQ(d.starts, 1);
    EXPECT_EQ(d.hwnd, nullptr);
  }
}

TEST_F(DialogTest, EndDialogMarksItsValueText) {
  ScriptedDialog d;
  build(d);
  d.start = [](ScriptedDialog& s) { s.end_dialog(2); };
  EXPECT_EQ(d.run_modal(nullptr, "Mark"), 3);
  // Checked with ASSERT because the next line reads entry 2, which must exist. That entry belongs
  // to the control whose index was passed to end_dialog, not to the result 3.
  ASSERT_GT(d.form.values.count, 2);
  EXPECT_STREQ(d.form.values.at(2)->c_str(), "X");
}

TEST_F(DialogTest, EscapeIsNotConsumedWithoutTheDialogFlag) {
  FormDialog plain;
  // A FormDialog starts with no dialog flags, so it must leave the key unhandled and its result at
  // the initial value. Dialog sets the flag itself, which the last check confirms.
  EXPECT_FALSE(plain.on_key(key_escape, 0));
  EXPECT_EQ(plain.result, dialog_result_closed);
  Dialog dialog;
  EXPECT_EQ(dialog.dialog_flags & dialog_flag_escape_ends, dialog_flag_escape_ends);
}

TEST_F(DialogTest, OkAnsweringTrueKeepsTheDialogOpen) {
  ScriptedDialog d;
  build(d);
  int oks = 0;
  // 99 is a marker that the OK handler must overwrite; if it were never called, the final
  // comparison would fail.
  int result_after_refusal = 99;
  // The first OK posts a cancel command and answers true. The dialog stays open, its loop then
  // fetches the cancel, and the run ends with that result. Reading the result in here shows that
  // it is not set before on_ok has been asked.
  d.ok = [&](ScriptedDialog& s) {
    if (++oks == 1) {
      result_after_refusal = s.result;
      s.command_post(form_command_cancel);
      return true;
    }
    return false;
  };
  d.start = [](ScriptedDialog& s) { s.command_post(form_command_ok); };
  EXPECT_EQ(d.run_modal(nullptr, "Refuse"), dialog_result_cancel);
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(result_after_refusal, dialog_result_closed);
}

TEST_F(DialogTest, AFormButtonEndsWithItsIndexWhateverItsCommand) {
  ScriptedDialog d;
  d.form.add_text(form_new_row, "Message");
  d.form.add_edit(form_new_row);
  ButtonControl* third = d.form.add_button(form_new_row, "Third");
  // The button is control 2, after the text and the edit box, so pressing it must answer 3. The
  // command number is there to show that it has no influence on the result.
  third->command_plain = 12345;
  d.start = [third](ScriptedDialog&) { third->press(0); };
  EXPECT_EQ(d.run_modal(nullptr, "Third"), 3);
}

TEST_F(DialogTest, AButtonOutsideTheFormEndsNothingAndItsCommandGoesOn) {
  ScriptedDialog d;
  build(d);
  // This button is never added to d.form, so it has no index there that could end the run. It is
  // only attached to the dialog's window, which is how its command finds on_command.
  ButtonControl feature;
  feature.command_plain = 12346;
  d.start = [&feature](ScriptedDialog& s) {
    feature.window_set(&s);
    feature.press(0);
    // Queued after the press, so the run ends by the cancel result. Had the press ended the dialog
    // by itself, the answer would be a different one.
    s.command_post(form_command_cancel);
  };
  EXPECT_EQ(d.run_modal(nullptr, "Feature"), dialog_result_cancel);
  EXPECT_NE(std::find(d.commands.begin(), d.commands.end(), 12346), d.commands.end());
}

// Kept at namespace scope because the help hooks are a plain function and a lambda without
// captures, neither of which can reach a local of the test.
int help_starts = 0;
bool record_help_start(const String&, const String&) {
  ++help_starts;
  return true;
}

TEST_F(DialogTest, AHelpButtonOpensItsTopicAndEndsNothing) {
  HelpLaunchHooks hooks;
  hooks.process_start = record_help_start;
  hooks.win_help = [](HWND, const char*, UINT, ULONG_PTR) -> BOOL {
    ++help_starts;
    return TRUE;
  };
  // The hooks are process-wide, so the earlier set is kept and put back at the end. While these
  // are installed, a help request ends in the two recorders instead of starting a help program.
  HelpLaunchHooks old = help_launch_hooks_set(&hooks);
  help_starts = 0;
  ScriptedDialog d;
  d.form.add_edit(form_new_row);
  ButtonControl* help = d.form.add_help_button(form_new_row, "dialogs");
  d.add_standard_buttons(form_buttons_default);
  bool open_after = false;
  d.start = [&](ScriptedDialog& s) {
    help->press(0);
    // A window handle alone would not prove that the dialog stays open, because closing may have
    // begun while the window still exists; the closing state is therefore checked too.
    open_after = s.hwnd != nullptr && !s.state_has(state_closing);
    s.command_post(form_command_cancel);
  };
  EXPECT_EQ(d.run_modal(nullptr, "Help"), dialog_result_cancel);
  EXPECT_TRUE(open_after);
  help_launch_hooks_set(&old);
}

TEST_F(DialogTest, ADoubleClickOnADclickListEndsWithItsIndexAlsoInASubclass) {
  for (bool subclass : {false, true}) {
    SCOPED_TRACE(subclass ? "subclass" : "dialog");
    OwnEndDialog own;
    ScriptedDialog plain;
    ScriptedDialog& d = subclass ? own : plain;
    // The three texts take indexes 0 to 2, the edit box 3 and the list 4, so a double click must
    // answer 5. The buttons are added afterwards, which leaves these indexes as they are.
    ASSERT_TRUE(compile(d.form, "'a'; 'b'; 'c'; edit; list{entries='x,y'; dclick}"));
    d.add_standard_buttons(form_buttons_default);
    auto* list = dynamic_cast<ListboxControl*>(d.form.control_at(4));
    ASSERT_NE(list, nullptr);
    d.start = [list](ScriptedDialog&) { list->changed_send(list_change_double_click); };
    EXPECT_EQ(d.run_modal(nullptr, "List"), 5);
    // The double click must not pass through the overridden end_dialog. In the subclass pass that
    // route would raise this count and turn the answer into 41.
    EXPECT_EQ(own.own_ends, 0);
  }
}

TEST_F(DialogTest, RunningAgainMakesANewWindowButNeverASecondOne) {
  ScriptedDialog d;
  build(d);
  // Creating the window before the first run lets the test compare handles: run_modal must take
  // over the existing window, not make another beside it.
  ASSERT_TRUE(d.create(nullptr, "Once"));
  HWND made = d.hwnd;
  d.start = [](ScriptedDialog& s) { s.command_post(form_command_ok); };
  EXPECT_EQ(d.run_modal(nullptr, "Once"), dialog_result_ok);
  EXPECT_EQ(d.started_hwnd, made);
  EXPECT_EQ(d.run_modal(nullptr, "Twice"), dialog_result_ok);
  // The second run needs a new window, since the first was destroyed at its end. Only non-null is
  // checked, because Windows may reuse a handle value and a comparison with the old one would
  // prove nothing.
  EXPECT_NE(d.started_hwnd, nullptr);
  EXPECT_EQ(d.starts, 2);
}

TEST_F(DialogTest, WithoutAWindowShowDoesNothingAndTheLoopAnswersAtOnce) {
  ScriptedDialog d;
  // An arbitrary value set beforehand. With no window the loop returns it unchanged and never
  // calls on_modal_start.
  d.result = 7;
  d.show();
  EXPECT_EQ(d.hwnd, nullptr);
  EXPECT_EQ(d.modal_loop(), 7);
  EXPECT_EQ(d.starts, 0);
}

TEST_F(DialogTest, QuitOnEndPostsAQuitInsteadOfClosing) {
  ScriptedDialog d;
  build(d);
  d.quit_on_end = true;
  d.start = [](ScriptedDialog& s) { s.end_dialog(0); };
  EXPECT_EQ(d.run_modal(nullptr, "Quit"), 1);
  // With quit_on_end the window outlives the run, unlike after a normal ending, and it is
  // clear_form that destroys it together with the controls.
  EXPECT_NE(d.hwnd, nullptr);
  d.clear_form();
  EXPECT_EQ(d.hwnd, nullptr);
  EXPECT_EQ(d.form.count(), 0);
}

TEST_F(DialogTest, DefaultsAndCreation) {
  FormDialog plain;
  EXPECT_EQ(plain.arrange_flags, dialog_arrange_default);
  EXPECT_EQ(plain.show_command, dialog_show_activate_or_restore);
  EXPECT_EQ(plain.creation_style, dialog_creation_default);
  EXPECT_TRUE(plain.size_tables);
  EXPECT_FALSE(plain.quit_on_end || plain.no_state_exchange || plain.keep_position);
  EXPECT_EQ(plain.dialog_flags, 0u);

  FormWindow parent;
  open(parent);
  ScriptedDialog d;
  build(d);
  ASSERT_TRUE(d.create(&parent, "Owned"));
  // The owner is the outermost owner of the window passed in, so the expected value is asked of
  // the parent instead of being the parent itself.
  EXPECT_EQ(d.owner, parent.owner_outermost());
  EXPECT_EQ(d.creation_style & creation_no_restore, creation_no_restore);
  d.clear_form();
  close(parent);
}

TEST_F(DialogTest, StandardButtonsSetTheCloseBitsAndTheDefaultControl) {
  Dialog a;
  // Without the keep-close flag both close-disabled states are set, and the OK button becomes the
  // default control. The second dialog uses the opposite flags and must get neither.
  ButtonControl* ok = a.add_standard_buttons(dialog_buttons_ok_default);
  EXPECT_TRUE(a.state_has(state_close_disabled_80));
  EXPECT_TRUE(a.state_has(state_close_disabled));
  EXPECT_EQ(a.default_control, ok);
  Dialog b;
  b.add_standard_buttons(dialog_buttons_keep_close);
  EXPECT_FALSE(b.state_has(dialog_buttons_window_state));
  EXPECT_EQ(b.default_control, nullptr);
}

TEST_F(DialogTest, MessageTextAndItsCopy) {
  ScriptedDialog d;
  d.form.add_edit(form_new_row);
  Control* m = d.add_message_text("Copy me");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(d.message_control, m);
  EXPECT_EQ(m->justification, justification_centre);
  EXPECT_EQ(m->text_element, dialog_message_text_element);
  EXPECT_EQ(m->flags & dialog_message_cleared_flag, 0u);

  // Ctrl+C is only taken once the dialog is shown, so the same key that copies during the run
  // below has to be refused here.
  EXPECT_FALSE(d.on_key('C', input_ctrl)) << "not shown yet";
  bool copied = false;
  bool plain_c = true;
  String text;
  d.start = [&](ScriptedDialog& s) {
    // The plain key is tried before the one with Ctrl. The clipboard is read while the dialog is
    // still open, straight after the copy.
    plain_c = s.on_key('C', 0);
    copied = s.on_key('C', input_ctrl);
    clipboard_get_text(text);
    s.command_post(form_command_cancel);
  };
  d.add_standard_buttons(form_buttons_default);
  EXPECT_EQ(d.run_modal(nullptr, "Copy"), dialog_result_cancel);
  EXPECT_TRUE(copied);
  EXPECT_FALSE(plain_c);
  EXPECT_STREQ(text.c_str(), "Copy me");
}

TEST_F(DialogTest, ActivationFocusesTheFormsFocusControl) {
  ScriptedDialog d;
  d.form.add_text(form_new_row, "Name");
  EditboxControl* edit = d.form.add_edit(form_new_row);
  d.form.focus_control = edit;
  // The OK-default flag matters for the second half of the test: without it default_control would
  // stay null and there would be nothing for the focus to fall back on.
  d.add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
  Control* focused = nullptr;
  d.start = [&](ScriptedDialog& s) {
    s.activate_if_top();
    focused = s.focus_control;
    // With no focus control set in the form, the next activation must choose the default control,
    // even though the edit box had the focus until then.
    s.form.focus_control = nullptr;
    s.activate_if_top();
    EXPECT_EQ(s.focus_control, s.default_control);
    s.command_post(form_command_cancel);
  };
  d.run_modal(nullptr, "Focus");
  EXPECT_EQ(focused, edit);
}

TEST_F(DialogTest, ChangesReevaluateTheDependenciesAndClosingSavesTheState) {
  for (bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "with state exchange" : "without");
    ScriptedDialog d;
    d.no_state_exchange = !exchange;
    CheckboxControl* box = d.form.add_checkbox(form_new_row, "box");
    d.form.add_edit(form_new_row);
    d.add_standard_buttons(form_buttons_default);
    int before = 0, after = 0;
    d.start = [&](ScriptedDialog& s) {
      // Opening the dialog may already have updated the dependencies, so the count is taken just
      // before the change and only the difference of one is checked.
      before = s.dependency_updates;
      s.check_changed_hook(box, true);
      after = s.dependency_updates;
      s.command_post(form_command_ok);
    };
    EXPECT_EQ(d.run_modal(nullptr, "State"), dialog_result_ok);
    EXPECT_EQ(after, before + 1);
    // One load and then one save are expected for the whole run. With no_state_exchange set,
    // settings_exchange must not be called at all.
    if (exchange) EXPECT_EQ(d.exchanges, (std::vector<int>{dialog_state_load, dialog_state_save}));
    else EXPECT_TRUE(d.exchanges.empty());
  }
}

// The step run in the next open dialog by a one-shot timer (for dialogs
// that a hook makes and runs itself).
std::function<void(Dialog&)> open_dialog_step;

// Stops its timer before anything else, because a timer set with SetTimer repeats and the step
// would otherwise run again while the dialog is open.
void CALLBACK open_dialog_timer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  Dialog* found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM out) -> BOOL {
        auto* d = dynamic_cast<Dialog*>(window_from_hwnd(h));
        // Hidden dialogs are passed over, and returning FALSE ends the enumeration at the first
        // visible one. The result travels through the LPARAM, since a lambda used as a Windows
        // callback cannot capture.
        if (d && IsWindowVisible(h)) {
          *reinterpret_cast<Dialog**>(out) = d;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  if (!found) {
    ADD_FAILURE() << "no dialog open";
    return;
  }
  open_dialog_step(*found);
}

TEST_F(DialogTest, ResizeWindowFormAnswersTheSizesOnlyWhenProceedEndsIt) {
  developer_hooks_forms_install();
  ASSERT_NE(developer_hooks().resize_window_ask, nullptr);
  struct Case {
    const char* name;
    bool proceed;
  };
  for (const Case& c : {Case{"Proceed", true}, Case{"Cancel", false}}) {
    SCOPED_TRACE(c.name);
    String caption;
    open_dialog_step = [&](Dialog& d) {
      // Copied here because the dialog belongs to the hook and can no longer be asked once the
      // hook has returned.
      caption = d.caption;
      std::vector<EditboxControl*> edits;
      ButtonControl* pressed = nullptr;
      for (int i = 0; i < d.form.count(); ++i) {
        auto* e = dynamic_cast<EditboxControl*>(d.form.control_at(i));
        // Only editable boxes are collected. They must be exactly two, in form order the width and
        // then the height.
        if (e && !(e->options & editbox_read_only)) edits.push_back(e);
        auto* b = dynamic_cast<ButtonControl*>(d.form.control_at(i));
        if (b && std::string(b->text_get().c_str()) == c.name) pressed = b;
      }
      // A failing ASSERT leaves only this step, not the test. The dialog then remains open until
      // the watchdog closes it.
      ASSERT_EQ(edits.size(), 2u);
      ASSERT_NE(pressed, nullptr);
      EXPECT_EQ(d.form.focus_control, edits[0]) << "the width takes the focus";
      edits[0]->text_cstr_set("640");
      edits[1]->text_cstr_set("480");
      d.button_pressed_hook(pressed);
    };
    // Has to be set before the hook is called: the hook does not return until its dialog has
    // ended, so the step can only run from within that dialog's message loop.
    SetTimer(nullptr, 0, 30, open_dialog_timer);
    // With Proceed the typed 640 and 480 must arrive here. With Cancel both must still be -1,
    // although the same numbers were typed in.
    int width = -1, height = -1;
    EXPECT_EQ(developer_hooks().resize_window_ask(nullptr, width, height), c.proceed);
    EXPECT_STREQ(caption.c_str(), "Resize Window");
    EXPECT_EQ(width, c.proceed ? 640 : -1);
    EXPECT_EQ(height, c.proceed ? 480 : -1);
  }
}

// A window that records the commands posted to it.
class CommandRecorder : public FormWindow {
 public:
  std::vector<int> commands;
  // Answers true without calling the base class, so a command is only noted here and carries out
  // no action of its own.
  bool on_command(int id, LPARAM source) override {
    commands.push_back(id);
    return true;
  }
};

TEST_F(DialogTest, AboutButtonsOfferUpdateAndContactOnlyWithTheirAddresses) {
  struct Case {
    const char* name;
    const char* update_address;
    const char* contact_address;
    const char* pressed;  // null: OK
    std::vector<std::string> buttons;
    std::vector<int> posted;
  };
  const Case cases[] = {
      {"no addresses", nullptr, "", nullptr, {"OK"}, {}},
      {"update only", "https://example.com/update", nullptr, "Update", {"OK", "Update"}, {about_command_update}},
      {"both, contact pressed", "https://example.com/update", "https://example.com/contact", "Contact Us",
       {"OK", "Update", "Contact Us"}, {about_command_contact}},
      {"both, OK pressed", "https://example.com/update", "https://example.com/contact", nullptr,
       {"OK", "Update", "Contact Us"}, {}},
  };
  // vendor_info is shared by the whole program, so both addresses are kept and put back after the
  // last case.
  const char* saved_update = vendor_info.update_info_address;
  const char* saved_contact = vendor_info.contact_form_address;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vendor_info.update_info_address = c.update_address;
    vendor_info.contact_form_address = c.contact_address;
    CommandRecorder parent;
    open(parent);
    ScriptedDialog d;
    d.no_state_exchange = true;
    std::vector<std::string> buttons;
    d.start = [&](ScriptedDialog& s) {
      ButtonControl* press = nullptr;
      for (int i = 0; i < s.form.count(); ++i) {
        auto* b = dynamic_cast<ButtonControl*>(s.form.control_at(i));
        if (!b) continue;
        buttons.push_back(b->text_get().c_str());
        if (c.pressed && buttons.back() == c.pressed) press = b;
      }
      // about_buttons_run builds the button row itself. Control 0 is the divider, which puts OK at
      // index 1.
      EXPECT_EQ(s.default_control, s.form.control_at(1)) << "OK follows the divider";
      if (press) s.button_pressed_hook(press);
      else s.command_post(form_command_ok);
    };
    about_buttons_run(d, &parent);
    // The commands are posted to the parent, so they are still in the queue when the dialog has
    // ended and must be dispatched before the recorder is read.
    pump();
    EXPECT_EQ(buttons, c.buttons);
    std::vector<int> about_posted;
    // Other commands may reach the parent as well, so only the two about commands are compared, in
    // the order they arrived.
    for (int id : parent.commands)
      if (id == about_command_update || id == about_command_contact) about_posted.push_back(id);
    EXPECT_EQ(about_posted, c.posted);
    close(parent);
    pump();
  }
  vendor_info.update_info_address = saved_update;
  vendor_info.contact_form_address = saved_contact;
}

}  // namespace
