// The progress window: the throttle and the remaining-time estimate on a
// test clock, abort (with and without the question), pause and the extra
// buttons, calls from a worker thread, the queue, the texts, sub-ranges and
// the global progress window.
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "form_fixture.h"
#include "qx/core/date.h"
#include "qx/forms/dialogs_install.h"
#include "qx/forms/progress_window.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/system/busy_state.h"
#include "qx/system/display_metrics.h"
#include "qx/system/main_thread.h"
#include "qx/system/sound.h"
#include "qx/system/ticks.h"
#include "tests/support/taskbar_list_stand_in.h"

namespace {

// The tests drive a ProgressWindow directly and read its lines, bar value and flag bits back. Time
// is the plain counter below: the fixture installs a function that returns it, so throttle and
// estimates follow what a test assigns and not the wall clock. Questions go to a counting message
// box hook whose answer must be stored before the action that asks. The fixture resets these
// globals before each test, and its TearDown closes a global window that is still open before it
// puts the hooks back.
uint32_t progress_test_now = 1000;
uint32_t progress_test_ticks() { return progress_test_now; }

int progress_box_answer = 0;  // 0 Resume, 1 Abort
// Counts the questions asked, so that a test can also prove that none was asked.
int progress_boxes = 0;
// Does not look at the request: the answer is whatever button number the test stored beforehand.
int progress_answer_box(const MessageBoxRequest&) {
  ++progress_boxes;
  return progress_box_answer;
}

std::wstring progress_line_of(BoxTextControl& line) {
  String t = line.text_w();
  return std::wstring(t.c_str_w(), static_cast<size_t>(t.length_w()));
}

// Builds the expected line with the program's own format_duration, so the tests pin down the
// number of seconds and not how a duration is worded. The characters are widened one by one, which
// is right for ASCII text only.
std::wstring progress_remaining_words(int64_t seconds) {
  String words = format_duration(seconds, 0);
  return L"Remaining: " + std::wstring(words.c_str(), words.c_str() + words.length);
}

// A taskbar list that records the progress values it is given.
class ProgressTaskbar : public TaskbarListStandIn {
 public:
  std::vector<ULONGLONG> values;
  std::vector<int> states;
  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG done, ULONGLONG total) override {
    // A total other than 1000 is recorded as ~0, a value that no expectation contains, so a wrong
    // scale fails the comparison.
    values.push_back(total == 1000 ? done : ~0ull);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG flags) override {
    states.push_back(static_cast<int>(flags));
    return S_OK;
  }
};

// Swaps the tick function, the box hook and the sound recorder for the length of one test. Windows
// that a test body holds as locals are already destroyed when TearDown runs.
class ProgressWindowTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The thread running the test becomes the main thread; the worker test relies on calls from
    // another thread being told apart from it.
    main_thread_id_record();
    progress_test_now = 1000;
    old_ticks_ = tick_function_set(progress_test_ticks);
    progress_boxes = 0;
    progress_box_answer = 0;
    message_box_hook_set(progress_answer_box);
    old_sound_ = sound_event_recorder_set([](const char*) {});
  }
  void TearDown() override {
    // Comes first, while the test clock and the answering hook are still in place. It also catches
    // a global window left open by a test that ended early on a failed assertion.
    close_progress();
    message_box_hook_set(unexpected_box);
    tick_function_set(old_ticks_);
    sound_event_recorder_set(old_sound_);
    FormTest::TearDown();
  }
  // A shown window at tick 1000 that leaves the taskbar alone.
  void open_window(ProgressWindow& w, uint32_t extra_flags = 0) {
    w.show(nullptr, L"Copying", L"Copying files", progress_hidden | progress_no_taskbar | extra_flags, nullptr);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(w.hwnd, nullptr);
  }
  TickFunction old_ticks_ = nullptr;
  // decltype does not evaluate its operand, so this names the recorder's type without calling the
  // setter.
  decltype(sound_event_recorder_set(nullptr)) old_sound_ = nullptr;
};

TEST_F(ProgressWindowTest, ShowLaysOutAndResets) {
  ProgressWindow w;
  // Set before the window exists, so that aborted() answering false below proves that show clears
  // the bit.
  w.flags_word |= progress_aborted_bit;
  open_window(w);
  EXPECT_FALSE(w.aborted());
  EXPECT_EQ(w.start_tick, 1000u);
  // With 0 here the first progress_set, at tick 1000, lies far more than 200 ms after the last
  // update and goes through at once.
  EXPECT_EQ(w.last_update_tick, 0u);
  EXPECT_EQ(progress_line_of(w.elapsed_line), L" ");
  EXPECT_EQ(progress_line_of(w.remaining_line), L"");
  EXPECT_EQ(progress_line_of(w.message_line), L"Copying files");
  EXPECT_EQ(w.abort_button.command_plain, command_abort);
  EXPECT_TRUE(w.no_maximize());
  // Rows: message above the bar above the times; elapsed and remaining share a row.
  EXPECT_LT(w.message_line.rect.top, w.bar->rect.top);
  EXPECT_LT(w.bar->rect.top, w.elapsed_line.rect.top);
  EXPECT_EQ(w.elapsed_line.rect.top, w.remaining_line.rect.top);
  EXPECT_LT(w.elapsed_line.rect.left, w.remaining_line.rect.left);
  EXPECT_LT(w.second_line.rect.top, w.third_line.rect.top);
  EXPECT_LT(w.third_line.rect.top, w.abort_button.rect.top);
  EXPECT_TRUE(GetWindowLongPtrW(w.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(IsWindowVisible(w.hwnd));  // flag 0x1
}

TEST_F(ProgressWindowTest, NotTopmostWithFlag) {
  ProgressWindow w;
  // The same window as in ShowLaysOutAndResets with one flag added, so the missing topmost style
  // comes from that flag.
  open_window(w, progress_not_topmost);
  EXPECT_FALSE(GetWindowLongPtrW(w.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// One row of the throttle table. The rows run in order on one window, so bar_after also depends on
// the rows before it.
struct ThrottleStep {
  uint32_t at;
  double fraction;
  uint32_t flags;      // added before the call
  double bar_after;    // the bar's value afterwards
};

// A value that is held back leaves the bar at the last one let through: 0.50 at tick 1410 changes
// nothing, and the bar reaches 0.50 only when the next row passes it again with the no-throttle
// flag.
TEST_F(ProgressWindowTest, ThrottleRepaintsAtMostEvery200ms) {
  const ThrottleStep steps[] = {
      {1000, 0.10, 0, 0.10},                  // the first call updates at once
      {1300, 0.30, 0, 0.30},
      {1350, 0.31, 0, 0.30},                  // 50 ms later: skipped
      {1400, 1.00, 0, 1.00},                  // exactly 1.0 goes through
      {1410, 0.50, 0, 1.00},                  // within 200 ms again
      {1420, 0.50, progress_no_throttle, 0.50},
      {1430, 0.60, progress_no_throttle, 0.60},
      {1440, 0.70, progress_force_update, 0.70},
      {1450, 0.80, 0, 0.70},                  // the force was used up
  };
  ProgressWindow w;
  open_window(w);
  for (const ThrottleStep& s : steps) {
    progress_test_now = s.at;
    // Only the no-throttle flag is taken away between rows. The force flag is left alone, so the
    // row at 1450 and the check after the loop show that progress_set clears it itself.
    w.flags_word &= ~progress_no_throttle;
    w.flags_word |= s.flags;
    // The answer is the aborted state and not whether the value was drawn: the skipped rows answer
    // false too.
    EXPECT_FALSE(w.progress_set(s.fraction));
    EXPECT_DOUBLE_EQ(w.bar->value, s.bar_after) << "at " << s.at;
  }
  EXPECT_EQ(w.flags_word & progress_force_update, 0u);
}

// A bar that counts its paints.
class ProgressCountingMeter : public MeterControl {
 public:
  void draw(Canvas& canvas) override {
    ++draws;
    MeterControl::draw(canvas);
  }
  int draws = 0;
};

TEST_F(ProgressWindowTest, TwoCallsWithin200msPaintTheBarOnce) {
  ProgressWindow w;
  // The window's bar pointer holds the meter from bar_replace on, so the test does not delete it.
  // The raw pointer is for reading the count while w lives.
  auto* meter = new ProgressCountingMeter();
  w.bar_replace(meter);
  // Shown without progress_hidden, because Windows sends no paint messages to a hidden window and
  // the count would stay 0.
  w.show(nullptr, L"Copying", L"Copying files", progress_no_taskbar, nullptr);
  ASSERT_TRUE(IsWindowVisible(w.hwnd));
  // Every line lies inside the client area.
  Rect client = w.client_rect_get();
  for (Control* c : {static_cast<Control*>(&w.message_line), static_cast<Control*>(w.bar.get()),
                     static_cast<Control*>(&w.remaining_line), static_cast<Control*>(&w.abort_button)}) {
    EXPECT_GE(c->rect.left, client.left);
    EXPECT_GE(c->rect.top, client.top);
    EXPECT_LE(c->rect.right, client.right);
    EXPECT_LE(c->rect.bottom, client.bottom);
  }
  w.progress_set(0.1);
  // Drains the paints caused by showing the window and by the first value, so that only the two
  // calls below are counted.
  pump();
  UpdateWindow(w.hwnd);
  meter->draws = 0;
  progress_test_now = 1300;
  w.progress_set(0.30);
  // UpdateWindow delivers a pending WM_PAINT at once. Without it the two calls could merge into a
  // single paint, and a count of 1 would prove nothing about the throttle.
  UpdateWindow(w.hwnd);
  progress_test_now = 1350;
  w.progress_set(0.31);
  UpdateWindow(w.hwnd);
  pump();
  EXPECT_EQ(meter->draws, 1);
}

TEST_F(ProgressWindowTest, OneAtTheEndIsNotRepeatedWhenShown) {
  ProgressWindow w;
  open_window(w);
  EXPECT_FALSE(w.progress_set(1.0));
  // The tick is compared because the bar would read 1.0 either way. An exact 1.0 passes the
  // throttle, but not when the bar already stands there: 50 ms later the tick has not moved.
  uint32_t last = w.last_update_tick;
  progress_test_now += 50;
  EXPECT_FALSE(w.progress_set(1.0));
  EXPECT_EQ(w.last_update_tick, last);
}

TEST_F(ProgressWindowTest, NestedCallAnswersFalseAndDrawsNothing) {
  ProgressWindow w;
  open_window(w);
  w.progress_set(0.2);
  // Raised by hand to imitate a call that arrives while an update is still running.
  w.inside_update = 1;
  // A whole second passes, so the throttle cannot be what holds 0.9 back.
  progress_test_now += 1000;
  EXPECT_FALSE(w.progress_set(0.9));
  EXPECT_DOUBLE_EQ(w.bar->value, 0.2);
  // Lowered again before w is destroyed, since no real update is running that would do it.
  w.inside_update = 0;
}

// Here elapsed counts milliseconds from the show at tick 1000, unlike the absolute ticks in
// ThrottleStep: 10000 means tick 11000.
struct EstimateStep {
  uint32_t elapsed;
  double fraction;
  std::wstring remaining;  // the line afterwards
};

// The estimate is elapsed * (1 - fraction) / fraction: 24 s at 0.75 gives 24 * 0.25 / 0.75 = 8 s.
// A small change leaves the line as it is, so that it does not flicker: 15 s against a shown 10 s
// is kept, while 21 s against 10 s replaces it. At 0.999 the result is about 0.03 s, and the floor
// makes it 1.
TEST_F(ProgressWindowTest, RemainingEstimate) {
  const EstimateStep steps[] = {
      {1000, 0.04, L""},                      // below 0.05: nothing
      {10000, 0.5, progress_remaining_words(10)},
      {15000, 0.5, progress_remaining_words(10)},      // 15 s: kept
      {21000, 0.5, progress_remaining_words(21)},      // 21 s: replaces
      {24000, 0.75, progress_remaining_words(8)},      // 8 s: replaces
      {30000, 0.999, progress_remaining_words(1)},     // never below one second
      {40000, 0.0, L""},                      // 0 clears the line
  };
  ProgressWindow w;
  open_window(w);
  for (const EstimateStep& s : steps) {
    // The rows lie at least three seconds apart, so the throttle lets each of them through.
    progress_test_now = 1000 + s.elapsed;
    w.progress_set(s.fraction);
    EXPECT_EQ(progress_line_of(w.remaining_line), s.remaining) << s.elapsed;
  }
  String words;
  // duration_text_w is given milliseconds here, while progress_remaining_words takes seconds.
  duration_text_w(40000, words);
  EXPECT_EQ(progress_line_of(w.elapsed_line), L"Elapsed time: " + std::wstring(words.c_str_w(), words.length_w()));
}

TEST_F(ProgressWindowTest, NoEstimateWithFlag) {
  ProgressWindow w;
  open_window(w, progress_no_estimate);
  // Tick 11000 with 0.5 gives ten seconds in RemainingEstimate, so the empty line is due to the
  // flag alone.
  progress_test_now = 11000;
  w.progress_set(0.5);
  EXPECT_EQ(progress_line_of(w.remaining_line), L"");
}

TEST_F(ProgressWindowTest, NanFractionCountsAsZero) {
  ProgressWindow w;
  open_window(w);
  // NaN fails every ordered comparison, so plain range limits can let it through. Had it reached
  // the bar, the comparison with 0.0 below would fail.
  EXPECT_FALSE(w.progress_set(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(w.bar->value, 0.0);
  EXPECT_EQ(progress_line_of(w.remaining_line), L"");
}

TEST_F(ProgressWindowTest, AbortAndCloseSetTheBit) {
  ProgressWindow w;
  open_window(w);
  w.command_run(command_abort, 0);
  EXPECT_TRUE(w.aborted());
  // This answer is how a working loop learns of the abort: true tells it to stop.
  EXPECT_TRUE(w.progress_set(0.5));
  // Clearing the bit lets the work go on, and it makes sure that the later true comes from close
  // alone.
  w.progress_set_aborted(false);
  EXPECT_FALSE(w.progress_set(0.5));
  EXPECT_FALSE(w.close(0));  // the close request aborts; the window stays
  EXPECT_NE(w.hwnd, nullptr);
  EXPECT_TRUE(w.aborted());
  // Without progress_confirm_abort neither the button nor the close request asks.
  EXPECT_EQ(progress_boxes, 0);
}

TEST_F(ProgressWindowTest, ConfirmedAbortAsksFirst) {
  ProgressWindow w;
  open_window(w, progress_confirm_abort);
  // Resume leaves the bit clear and progress_set goes on answering false; the next press of the
  // button asks afresh and gets Abort.
  progress_box_answer = 0;  // Resume
  w.command_run(command_abort, 0);
  EXPECT_EQ(progress_boxes, 1);
  EXPECT_FALSE(w.aborted());
  progress_test_now += 1000;
  EXPECT_FALSE(w.progress_set(0.5));
  progress_box_answer = 1;  // Abort
  w.command_run(command_abort, 0);
  EXPECT_TRUE(w.aborted());
}

TEST_F(ProgressWindowTest, PauseAndExtraButtons) {
  ProgressWindow w;
  // The returned index is what identifies the button later, both in extra_buttons and in
  // extra_button_pressed. The buttons are added before show and the layout checked below includes
  // them.
  int pause = w.extra_button_add("Pause", command_pause_toggle, 'P', 0);
  int skip = w.extra_button_add("Skip", 11900, 'S', 2);
  open_window(w);
  w.command_run(command_pause_toggle, 0);
  EXPECT_TRUE(w.flags_word & progress_paused);
  EXPECT_STREQ(w.extra_buttons[pause]->text_get().c_str(), "Unpause");
  w.command_run(command_pause_toggle, 0);
  EXPECT_FALSE(w.flags_word & progress_paused);
  EXPECT_STREQ(w.extra_buttons[pause]->text_get().c_str(), "Pause");
  // The skip button has its own pressed state, which the two pause commands before this have not
  // touched.
  EXPECT_FALSE(w.extra_button_pressed(skip));
  // The same key and modifier pair as in extra_button_add above, so the key counts as a press of
  // that button.
  EXPECT_TRUE(w.key_first('S', 2));
  EXPECT_TRUE(w.extra_button_pressed(skip));
  EXPECT_GT(w.abort_button.rect.top, w.third_line.rect.top);
  EXPECT_GT(w.extra_buttons[0]->rect.top, w.abort_button.rect.top);
}

TEST_F(ProgressWindowTest, WorkerThreadPostsAndTheMainThreadApplies) {
  ProgressWindow w;
  open_window(w, progress_no_throttle);
  // Set before the thread starts, so the worker can read it without a race. As answer begins as
  // false, true can only come from the worker's call.
  w.flags_word |= progress_aborted_bit;
  bool answer = false;
  std::thread worker([&] {
    answer = w.progress_set(0.5);
    w.detail_set_w(L"from the worker");
    w.detail_set("eight-bit line");
  });
  // The worker writes answer through a reference, so it may be read only after the join. The main
  // thread handles no messages while it waits, so a call that waited for the main thread would
  // hang here.
  worker.join();
  EXPECT_TRUE(answer);  // the bit, at once
  EXPECT_EQ(w.bar->value, 0.0);
  w.progress_set_aborted(false);
  pump();
  EXPECT_NEAR(w.bar->value, 0.5, 1e-9);
  // Both texts went to the same line in the order they were posted, so only the later one is left
  // to see. That is why the wide text gets a worker of its own below.
  EXPECT_EQ(progress_line_of(w.second_line), L"eight-bit line");
  std::thread wide_worker([&] { w.detail_set_w(L"from the worker \u00e9"); });
  wide_worker.join();
  EXPECT_EQ(progress_line_of(w.second_line), L"eight-bit line");  // not before the main thread handles it
  pump();
  EXPECT_EQ(progress_line_of(w.second_line), L"from the worker \u00e9");
}

TEST_F(ProgressWindowTest, QueueIsDrainedByTheTimer) {
  ProgressWindow w;
  open_window(w, progress_no_throttle);
  String text;
  text.assign("Message eight");
  w.queue().push(progress_job_message, text);
  // A percent job carries a whole number: 40 arrives at the bar as 0.4.
  w.queue().push(progress_job_percent, 40);
  String detail;
  detail.assign("Detail nine");
  w.queue().push(progress_job_detail, detail);
  // Calling the handler directly empties the queue without waiting for a real timer. One call
  // handles all three jobs.
  w.on_timer(timer_progress_queue);
  EXPECT_EQ(progress_line_of(w.message_line), L"Message eight");
  EXPECT_NEAR(w.bar->value, 0.4, 1e-9);
  EXPECT_EQ(progress_line_of(w.second_line), L"Detail nine");
  String wide;
  wide.assign_w(L"Message two");
  w.queue().push(progress_job_message_w, wide);
  w.on_timer(timer_progress_queue);
  EXPECT_EQ(progress_line_of(w.message_line), L"Message two");
}

TEST_F(ProgressWindowTest, TickRefreshesTheTimes) {
  ProgressWindow w;
  open_window(w);
  progress_test_now = 1000;
  w.progress_set(0.5);
  EXPECT_EQ(progress_line_of(w.remaining_line), progress_remaining_words(1));  // at once: the floor
  progress_test_now = 21000;
  // No new fraction is passed: tick works from the stored 0.5 and the new time. With 20 s gone at
  // one half, 20 s remain, far enough from the shown 1 s to replace it.
  EXPECT_FALSE(w.tick());
  String words;
  duration_text_w(20000, words);
  EXPECT_EQ(progress_line_of(w.elapsed_line), L"Elapsed time: " + std::wstring(words.c_str_w(), words.length_w()));
  EXPECT_EQ(progress_line_of(w.remaining_line), progress_remaining_words(20));
  w.progress_set_aborted(true);
  // tick reports the abort the same way as progress_set does.
  EXPECT_TRUE(w.tick());
}

TEST_F(ProgressWindowTest, MessageChangeForcesTheNextUpdate) {
  ProgressWindow w;
  open_window(w);
  w.progress_set(0.1);
  uint32_t last = w.last_update_tick;
  w.message_set("Copying files");  // unchanged
  // If the same text also reset the tick, a caller repeating its message at every step would
  // switch the throttle off.
  EXPECT_EQ(w.last_update_tick, last);
  w.message_set("Copying more files");
  EXPECT_EQ(w.last_update_tick, 0u);
  EXPECT_EQ(progress_line_of(w.message_line), L"Copying more files");
  // Only 10 ms after the update at tick 1000; 0.2 would be held back if the new message had not
  // set the last update to 0.
  progress_test_now += 10;
  w.progress_set(0.2);
  EXPECT_DOUBLE_EQ(w.bar->value, 0.2);
  w.detail_printf("%d of %d", 3, 7);
  EXPECT_EQ(progress_line_of(w.second_line), L"3 of 7");
}

TEST_F(ProgressWindowTest, RatioAndSubRanges) {
  ProgressWindow w;
  open_window(w, progress_no_throttle);
  w.progress_set(0.25);
  // A total of 0 gives no ratio, so the call leaves the bar at 0.25 instead of dividing.
  EXPECT_FALSE(w.progress_set_ratio(5, 0));
  EXPECT_DOUBLE_EQ(w.bar->value, 0.25);
  w.range_push(0.5, 0.5);
  w.range_push(0.5, 0.0);
  // The first argument of range_push is the scale and the second the offset, and the range pushed
  // last is applied first: 0.5 * 0.5 + 0.0 = 0.25, then 0.25 * 0.5 + 0.5 = 0.625.
  w.progress_set(0.5);  // 0.5 -> 0.25 -> 0.625
  EXPECT_DOUBLE_EQ(w.bar->value, 0.625);
  w.range_pop();
  w.range_pop();
  // With both ranges popped, 1 of 4 lands on the bar unscaled.
  EXPECT_FALSE(w.progress_set_ratio(1, 4));
  EXPECT_DOUBLE_EQ(w.bar->value, 0.25);
}

TEST_F(ProgressWindowTest, TaskbarValueIsRoundedAndClamped) {
  // Declared outside the block below so that it outlives the window, whose destructor still calls
  // it.
  ProgressTaskbar taskbar;
  taskbar_list_use(&taskbar);
  {
    ProgressWindow w;
    w.show(nullptr, L"Copying", L"Copying files", progress_hidden | progress_no_throttle, nullptr);
    // On the scale of 1000 these become 250.4, rounded to 250, and 999.6, rounded to 1000; 1.5 is
    // limited to 1000, and -0.5 and NaN give 0. The no-throttle flag lets all five through on one
    // tick.
    for (double f : {0.2504, 0.9996, 1.5, -0.5, std::numeric_limits<double>::quiet_NaN()}) w.progress_set(f);
    std::vector<ULONGLONG> expected = {250, 1000, 1000, 0, 0};
    EXPECT_EQ(taskbar.values, expected);
    w.flags_word |= progress_no_taskbar;
    w.progress_set(0.3);
    EXPECT_EQ(taskbar.values.size(), expected.size());
    // Taken away again because the check after the block expects the destructor to reach the
    // taskbar.
    w.flags_word &= ~progress_no_taskbar;
  }
  ASSERT_FALSE(taskbar.states.empty());  // the destructor clears the state
  EXPECT_EQ(taskbar.states.back(), TASKBAR_NO_PROGRESS);
  // The list lives on this stack frame, so the pointer to it must be withdrawn before the test
  // returns.
  taskbar_list_use(nullptr);
}

TEST_F(ProgressWindowTest, OwnedByTheParentsTopWindow) {
  FormWindow owner;
  open(owner);
  {
    ProgressWindow w;
    w.show(&owner, L"Copying", nullptr, progress_no_taskbar | progress_heading, nullptr);
    ASSERT_NE(w.hwnd, nullptr);
    EXPECT_EQ(GetWindow(w.hwnd, GW_OWNER), owner.hwnd);
    EXPECT_TRUE(IsWindowVisible(w.hwnd));
    EXPECT_FALSE(IsIconic(w.hwnd));
    EXPECT_GT(w.message_line.font_scale, 1.0);
  }
  // The first window is gone by now, and the owner must be usable again.
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd));
  ShowWindow(owner.hwnd, SW_MINIMIZE);
  {
    ProgressWindow w;
    w.show(&owner, L"Copying", nullptr, progress_no_taskbar, nullptr);
    EXPECT_TRUE(IsIconic(w.hwnd));  // the owner is minimised
  }
  close(owner);
  ProgressWindow w;
  w.show(nullptr, L"Copying", nullptr, progress_no_taskbar | progress_minimized, nullptr);
  EXPECT_TRUE(IsIconic(w.hwnd));
}

TEST_F(ProgressWindowTest, TakesTheFocusWhenTheOwnerHadIt) {
  FormWindow owner;
  open(owner);
  SetForegroundWindow(owner.hwnd);
  SetActiveWindow(owner.hwnd);
  // An assertion and not an expectation: if the owner were not active first, the check after show
  // would say nothing about the focus being handed over.
  ASSERT_EQ(GetActiveWindow(), owner.hwnd);
  ProgressWindow w;
  w.show(&owner, L"Copying", L"Copying files", progress_no_taskbar, nullptr);
  EXPECT_EQ(GetActiveWindow(), w.hwnd);
  // A plain close(0) would only set the abort bit and leave the window open, as
  // AbortAndCloseSetTheBit shows.
  w.close(close_no_ask);
  close(owner);
}

TEST_F(ProgressWindowTest, EndOfSession) {
  ProgressWindow w;
  open_window(w);
  // With end_session_abort still 0, the query leaves the abort bit alone.
  EXPECT_FALSE(w.on_query_end_session());
  EXPECT_FALSE(w.aborted());
  w.end_session_abort = 1;
  w.on_query_end_session();
  EXPECT_TRUE(w.aborted());
  // Cleared so that the next true can only come from on_end_session.
  w.progress_set_aborted(false);
  w.on_end_session();
  EXPECT_TRUE(w.aborted());
  EXPECT_FALSE(IsWindowVisible(w.hwnd));
  MSG msg;
  // PM_REMOVE also takes the quit message out of the thread's queue, where a later test's message
  // loop would otherwise find it.
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(ProgressWindowTest, DestroyAnswersTheTimeSinceShown) {
  ProgressWindow* w = ProgressWindow::create(nullptr, "Printing", "Initializing printer", nullptr,
                                             progress_hidden | progress_no_taskbar);
  progress_test_now = 4500;
  // Counted from the show at tick 1000: 4500 - 1000 = 3500.
  EXPECT_EQ(ProgressWindow::destroy(w), 3500u);
}

TEST_F(ProgressWindowTest, GlobalWindow) {
  // With no global window open these calls do nothing and answer false, so code that reports
  // progress need not check for one.
  EXPECT_FALSE(progress_aborted());
  EXPECT_FALSE(set_global_progress(0.5));
  EXPECT_FALSE(progress_set_ratio(1, 2));
  ProgressWindow* w = open_progress(nullptr, "Printing", "Printing the table", nullptr,
                                    progress_hidden | progress_no_taskbar | progress_no_throttle);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(global_progress_window(), w);
  EXPECT_FALSE(progress_set_ratio(1, 2));
  EXPECT_DOUBLE_EQ(w->bar->value, 0.5);
  progress_text_set("Starting print job...");
  EXPECT_EQ(progress_line_of(w->second_line), L"Starting print job...");
  progress_text_printf("Page %d", 2);
  EXPECT_EQ(progress_line_of(w->second_line), L"Page 2");
  progress_message_set("Calculating layout...");
  EXPECT_EQ(progress_line_of(w->message_line), L"Calculating layout...");

  // An abort arriving during the step is confirmed; Resume clears it.
  w->command_post(command_abort);
  progress_box_answer = 0;
  EXPECT_FALSE(progress_step_confirm(0.6, String()));
  EXPECT_EQ(progress_boxes, 1);
  EXPECT_FALSE(progress_aborted());
  w->command_post(command_abort);
  progress_box_answer = 1;
  EXPECT_TRUE(progress_step_confirm(0.7, String()));
  EXPECT_TRUE(progress_aborted());
  EXPECT_TRUE(progress_step_confirm(0.8, String()));  // already aborted: no question
  EXPECT_EQ(progress_boxes, 2);
  progress_set_aborted(false);
  EXPECT_FALSE(progress_aborted());
  // Closing also ends the aborted state as the global functions report it, so the next window does
  // not start out aborted.
  close_progress();
  EXPECT_EQ(global_progress_window(), nullptr);
  EXPECT_FALSE(progress_aborted());
}

}  // namespace

namespace {

class ProgressHooksTest : public ProgressWindowTest {
 protected:
  void TearDown() override {
    // The hook table is global, so what a test installs must not stay behind for the next one.
    dialog_hooks = DialogHooks{};
    ProgressWindowTest::TearDown();
  }
};

TEST_F(ProgressHooksTest, UnsetHooksShowNothing) {
  dialog_hooks = DialogHooks{};
  // The null handle goes straight into the set and close calls below, which must accept it:
  // callers run unchanged when no hooks are set.
  EXPECT_EQ(dialog_progress_show(nullptr, L"Import From CSV File", L"Importing...", 0), nullptr);
  EXPECT_FALSE(dialog_progress_set(nullptr, 0.5));
  dialog_progress_close(nullptr);
  EXPECT_EQ(dialog_busy_spinner_start(nullptr), nullptr);
}

TEST_F(ProgressHooksTest, InstalledHooksReachTheWindows) {
  progress_dialogs_install();
  DialogProgress* progress = dialog_progress_show(nullptr, L"Import From CSV File", L"Importing...",
                                                  progress_hidden | progress_no_taskbar);
  ASSERT_NE(progress, nullptr);
  // The handle is the ProgressWindow's own address under another type, so this cast holds only for
  // handles that come from the installed hooks.
  auto* window = reinterpret_cast<ProgressWindow*>(progress);
  EXPECT_EQ(progress_line_of(window->message_line), L"Importing...");
  EXPECT_FALSE(dialog_progress_set(progress, 0.25));
  EXPECT_DOUBLE_EQ(window->bar->value, 0.25);
  window->command_run(command_abort, 0);
  // The abort reaches the caller through the answer of the hook, as it does with progress_set.
  EXPECT_TRUE(dialog_progress_set(progress, 0.5));
  dialog_progress_hide(progress);
  dialog_progress_close(progress);

  FormWindow host;
  open(host);
  DialogSpinner* spinner = dialog_busy_spinner_start(&host);
  ASSERT_NE(spinner, nullptr);
  // A running spinner counts as one timed animation of its host, and stopping it must take that
  // count back to 0.
  EXPECT_EQ(host.timed_animations, 1);
  dialog_busy_spinner_stop(spinner);
  EXPECT_EQ(host.timed_animations, 0);
  close(host);
}

}  // namespace
