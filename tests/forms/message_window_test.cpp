// The message window: Abort with and without the question, Escape, a second
// show, the delayed show, the global window, disabling Abort, growing with
// the text, the size and the style.
#include <string>

#include "form_fixture.h"
#include "qx/forms/message_window.h"
#include "qx/system/busy_state.h"
#include "qx/system/main_thread.h"
#include "qx/system/sound.h"
#include "qx/window/keyboard_input.h"

namespace {

int message_box_answer = 0;  // 0 Resume, 1 Abort
int message_boxes = 0;
// Counting the boxes separates "never asked" (0) from "asked and told to resume" (1), which both
// leave the window unaborted.
int message_answer_box(const MessageBoxRequest&) {
  ++message_boxes;
  return message_box_answer;
}

class MessageWindowTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    main_thread_id_record();
    message_boxes = 0;
    message_box_answer = 0;
    message_box_hook_set(message_answer_box);
    old_sound_ = sound_event_recorder_set([](const char*) {});
  }
  void TearDown() override {
    // The global message belongs to no test's scope, so one left open by a failed check would
    // reach the next test. The call does nothing when there is none.
    close_global_message();
    message_box_hook_set(unexpected_box);
    sound_event_recorder_set(old_sound_);
    FormTest::TearDown();
  }
  // The type is taken from what the setter returns. The call inside decltype is not evaluated, so
  // no recorder is changed here.
  decltype(sound_event_recorder_set(nullptr)) old_sound_ = nullptr;
};

TEST_F(MessageWindowTest, AbortAtOnceOrAfterTheQuestion) {
  {
    MessageWindow w;
    w.show(nullptr, L"Please wait", L"Working...", message_abort_button | message_abort_at_once);
    ASSERT_NE(w.abort_button, nullptr);
    // command_run handles the command within the call, so the result can be checked without
    // pumping.
    w.command_run(message_window_command_abort, 0);
    EXPECT_TRUE(w.aborted());
    EXPECT_EQ(message_boxes, 0);
  }
  MessageWindow w;
  w.show(nullptr, L"Please wait", L"Working...", message_abort_button);
  message_box_answer = 0;
  w.command_run(message_window_command_abort, 0);
  EXPECT_EQ(message_boxes, 1);
  EXPECT_FALSE(w.aborted());
  message_box_answer = 1;
  // The answer is now Abort, yet close still returns false and the window stays. An abort only
  // sets the flag; closing is left to whoever showed the window.
  EXPECT_FALSE(w.close(0));  // the close request is the abort check
  EXPECT_TRUE(w.aborted());
  EXPECT_NE(w.hwnd, nullptr);
}

TEST_F(MessageWindowTest, EscapeAbortsWithFlag) {
  MessageWindow w;
  w.show(nullptr, L"Please wait", L"Working...", message_escape_aborts | message_abort_at_once);
  EXPECT_EQ(w.accelerator_find(key_escape, 0), message_window_command_abort);
  MessageWindow plain;
  plain.show(nullptr, L"Please wait", L"Working...", 0);
  // 0 means that the key has no command in this window. The first window shows that Escape needs
  // only its own flag and not the Abort button.
  EXPECT_EQ(plain.accelerator_find(key_escape, 0), 0);
  EXPECT_EQ(plain.abort_button, nullptr);
}

TEST_F(MessageWindowTest, SecondShowOnlyChangesTheText) {
  MessageWindow w;
  w.show(nullptr, L"Please wait", L"Working...", message_abort_button | message_abort_at_once);
  // Moved away from where show placed it, so that a second show which positioned the window again
  // would be noticed. SWP_NOSIZE makes the two zero sizes ignored.
  SetWindowPos(w.hwnd, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT before{};
  GetWindowRect(w.hwnd, &before);
  // Kept only to compare addresses: the same pointer afterwards means the button was not rebuilt,
  // although the second show passes no button flag.
  ButtonControl* button = w.abort_button.get();
  w.show(nullptr, L"Please wait", L"Generating...", 0);
  RECT after{};
  GetWindowRect(w.hwnd, &after);
  // Only the corner is compared, because the window may grow to fit the new text.
  EXPECT_EQ(before.left, after.left);
  EXPECT_EQ(before.top, after.top);
  EXPECT_EQ(w.abort_button.get(), button);
  String text = w.text_control.text_w();
  EXPECT_EQ(std::wstring(text.c_str_w(), text.length_w()), L"Generating...");
}

TEST_F(MessageWindowTest, DelayedShowNeverAppearsForShortWork) {
  // The later checks compare with this state and do not assume that the wait cursor was off at the
  // start.
  bool cursor_before = wait_cursor_active();
  {
    // The block ends while the window is still hidden, so its destruction has to give the wait
    // cursor back.
    MessageWindow w;
    w.show(nullptr, L"Please wait", L"Working...", message_delayed);
    EXPECT_FALSE(IsWindowVisible(w.hwnd));
    EXPECT_TRUE(wait_cursor_active());
  }
  EXPECT_EQ(wait_cursor_active(), cursor_before);
  MessageWindow w;
  w.show(nullptr, L"Please wait", L"Working...", message_delayed);
  // The timer handler is called by hand, so the test need not wait. Appearing also ends the wait
  // cursor.
  w.on_timer(timer_message_delay);  // a second later
  EXPECT_TRUE(IsWindowVisible(w.hwnd));
  EXPECT_EQ(wait_cursor_active(), cursor_before);
}

TEST_F(MessageWindowTest, GlobalMessageKeepsOneWindow) {
  MessageWindow* first = show_global_message(nullptr, L"Please wait", L"Searching Network...", 0, nullptr);
  // The handle is copied now because the second call replaces the first window, after which its
  // object should not be read.
  HWND first_hwnd = first->hwnd;
  MessageWindow* second = show_global_message(nullptr, L"Please wait", L"Opening...", 0, nullptr);
  EXPECT_EQ(global_message_window(), second);
  EXPECT_FALSE(IsWindow(first_hwnd));
  close_global_message();
  EXPECT_EQ(global_message_window(), nullptr);
  close_global_message();  // nothing to close
}

// Disabling does two things: it withdraws an abort already taken and greys the button. Enabling
// makes the button live again.
TEST_F(MessageWindowTest, AbortDisable) {
  MessageWindow w;
  w.show(nullptr, L"Printing", L"Launching...", message_abort_button | message_abort_at_once);
  w.command_run(message_window_command_abort, 0);
  ASSERT_TRUE(w.aborted());
  w.abort_disable(true);
  EXPECT_FALSE(w.aborted());
  EXPECT_TRUE(w.abort_button->flags & control_disabled);
  w.abort_disable(false);
  EXPECT_FALSE(w.abort_button->flags & control_disabled);
}

TEST_F(MessageWindowTest, SizeAndGrowth) {
  FormWindow owner;
  open(owner);
  MessageWindow w;
  w.show(&owner, nullptr, L"Working...", 0);
  Size small = w.client_size_get();
  // The client area is at least a twelfth of the screen each way: on a 1920 by 1080 screen, 160 by
  // 90 pixels.
  EXPECT_GE(small.cx, GetSystemMetrics(SM_CXSCREEN) / 12);
  EXPECT_GE(small.cy, GetSystemMetrics(SM_CYSCREEN) / 12);
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together. Taking out WS_BORDER tests for the title bar
  // alone, which a null title must not give, while a thin border may stay.
  EXPECT_FALSE(GetWindowLongPtrW(w.hwnd, GWL_STYLE) & WS_CAPTION & ~WS_BORDER);
  w.text_set(L"A much longer text that needs a good deal more room than the first one did, on one line");
  Size large = w.client_size_get();
  EXPECT_GT(large.cx, small.cx);
  // The text stays on one line, so the width must grow but the height may remain the same.
  EXPECT_GE(large.cy, small.cy);
  EXPECT_TRUE(w.no_maximize());
  EXPECT_EQ(w.text_control.justification, justification_centre);
  w.close(close_no_ask);
  close(owner);
}

TEST_F(MessageWindowTest, FlagsOfShowing) {
  MessageWindow hidden;
  hidden.show(nullptr, L"Please wait", L"Working...", message_create_hidden | message_left_aligned);
  EXPECT_NE(hidden.hwnd, nullptr);
  EXPECT_FALSE(IsWindowVisible(hidden.hwnd));
  EXPECT_NE(hidden.text_control.justification, justification_centre);
  MessageWindow minimised;
  minimised.show(nullptr, L"Please wait", L"Working...", message_minimized);
  EXPECT_TRUE(IsIconic(minimised.hwnd));
  MessageWindow plain;
  plain.show(nullptr, L"Please wait", L"Working...", message_no_close_flag | message_not_sizable);
  EXPECT_FALSE(plain.state_has(state_close_disabled));
  EXPECT_FALSE(GetWindowLongPtrW(plain.hwnd, GWL_STYLE) & WS_THICKFRAME);
  // The counterpart of the window before: with no flags the close box is disabled and the frame
  // can be sized, so both flags are seen to change something.
  MessageWindow framed;
  framed.show(nullptr, L"Please wait", L"Working...", 0);
  EXPECT_TRUE(framed.state_has(state_close_disabled));
  EXPECT_TRUE(GetWindowLongPtrW(framed.hwnd, GWL_STYLE) & WS_THICKFRAME);
}

}  // namespace

namespace {

// A window that counts the commands it is posted.
class MessageCommandCounter : public FormWindow {
 public:
  // Counts the command and still passes it on, so the window otherwise behaves as a plain
  // FormWindow.
  bool on_command(int id, LPARAM source) override {
    if (id == 12345) ++seen;
    return FormWindow::on_command(id, source);
  }
  int seen = 0;
};

TEST_F(MessageWindowTest, PumpsOnceUnlessTold) {
  MessageCommandCounter counter;
  open(counter);
  // Posted before any message window is shown, so it waits in the queue and is counted only when a
  // show pumps messages.
  counter.command_post(12345);
  {
    // With message_no_pump the command stays queued. It is this same command that the second show
    // delivers, which takes the count from 0 to 1.
    MessageWindow w;
    w.show(nullptr, L"Please wait", L"Working...", message_no_pump);
    EXPECT_EQ(counter.seen, 0);
  }
  MessageWindow w;
  w.show(nullptr, L"Please wait", L"Working...", 0);
  EXPECT_EQ(counter.seen, 1);
  close(counter);
}

TEST_F(MessageWindowTest, ShownThroughActivateOrRestore) {
  MessageWindow w;
  w.show(nullptr, L"Please wait", L"Working...", message_activate_or_restore);
  EXPECT_TRUE(IsWindowVisible(w.hwnd));
  // Checked as well because IsWindowVisible is also true for a minimised window.
  EXPECT_FALSE(IsIconic(w.hwnd));
}

}  // namespace
