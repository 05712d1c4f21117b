/*
 * Runs the message pumps against a real, hidden window whose procedure counts and records what
 * reaches it. A fixture test starts with an empty queue and zeroed counters, posts messages, runs
 * a pump and compares its result with the record. The timed pump gets a fake clock that moves on
 * only when the pump sleeps, so a wait of seconds takes no real time. The closing flag, the clock
 * hooks and the registered key messages are program-wide and have to be reset after use.
 */
#include "qx/system/message_pump.h"

#include <gtest/gtest.h>

#include <vector>

#include "qx/system/process.h"
#include "qx/system/ticks.h"

namespace {

int dispatched = 0;
std::vector<UINT> seen;

LRESULT CALLBACK counting_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Other messages go to the default procedure and stay uncounted. This matters at creation too:
  // answering WM_NCCREATE with 0 would make CreateWindowW fail.
  if (message >= WM_USER || message == WM_KEYDOWN) {
    ++dispatched;
    seen.push_back(message);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

class Pumps : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, because a window class can be registered only once per program; a second attempt
    // under the same name would return 0.
    static ATOM atom = [] {
      WNDCLASSW wc = {};
      wc.lpfnWndProc = counting_proc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"QxPumpTest";
      return RegisterClassW(&wc);
    }();
    ASSERT_NE(atom, 0);
    window_ = CreateWindowW(L"QxPumpTest", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    // Messages caused by creating the window are drained first and the counters cleared after
    // that, so a test sees only its own posts.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    dispatched = 0;
    seen.clear();
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT, so the flag cannot stay set and stop the pumps of
    // later tests.
    window_system_closing_set(false);
    DestroyWindow(window_);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  HWND window_ = nullptr;
};

TEST_F(Pumps, OnePassDispatchesAtMostOneHundred) {
  // A pass is capped at 100 messages, so 250 posts need three passes: 100, 100 and 50. The fourth
  // finds nothing.
  for (int i = 0; i < 250; ++i) ASSERT_TRUE(post_message(window_, WM_USER + 1, i, 0));
  EXPECT_EQ(pump_messages(), 100);
  EXPECT_EQ(dispatched, 100);
  EXPECT_EQ(pump_messages(), 100);
  EXPECT_EQ(pump_messages(), 50);
  EXPECT_EQ(pump_messages(), 0);
}

TEST_F(Pumps, NoInputPumpDropsKeysAndDispatchesTheRest) {
  // The key is posted first, so the pump must get past it to reach the other message. It appears
  // neither in the returned count nor in seen.
  ASSERT_TRUE(PostMessageW(window_, WM_KEYDOWN, 'A', 0));
  ASSERT_TRUE(post_message(window_, WM_USER + 2, 0, 0));
  EXPECT_EQ(pump_messages_no_input(), 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], static_cast<UINT>(WM_USER + 2));
}

TEST_F(Pumps, KeepingInputPumpLeavesKeysQueued) {
  ASSERT_TRUE(post_message(window_, WM_USER + 2, 0, 0));
  ASSERT_TRUE(PostMessageW(window_, WM_KEYDOWN, 'A', 0));
  ASSERT_TRUE(post_message(window_, WM_USER + 3, 0, 0));
  // The key stops the pass; it and what came after it wait in order.
  EXPECT_EQ(pump_messages_keeping_input(), 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], static_cast<UINT>(WM_USER + 2));
  // The plain pump dispatches keys too, so seen grows from one entry to three.
  pump_messages();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(seen[2], static_cast<UINT>(WM_USER + 3));
}

TEST_F(Pumps, QuitSurvivesEveryPump) {
  struct Case {
    const char* name;
    int (*pump)();
  };
  const Case cases[] = {{"pump", pump_messages}, {"no input", pump_messages_no_input}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(post_message(window_, WM_USER + 4, 0, 0));
    // Windows delivers WM_QUIT only once no posted messages remain, so the pump meets it after the
    // user message and must not count it.
    PostQuitMessage(7);
    EXPECT_EQ(c.pump(), 1);
    MSG msg;
    // The filter picks out the quit message alone, and removing it gives the next case a clean
    // start. The exit code 7 must still be in wParam.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
  }
}

TEST_F(Pumps, ClosingWindowSystemStopsPumps) {
  post_message(window_, WM_USER + 3, 0, 0);
  window_system_closing_set(true);
  EXPECT_TRUE(is_window_system_closing());
  // Nothing is dispatched or lost while the flag is set: the same message is delivered by the last
  // pump call.
  EXPECT_EQ(pump_messages(), 0);
  EXPECT_EQ(pump_messages_no_input(), 0);
  EXPECT_EQ(dispatched, 0);
  window_system_closing_set(false);
  EXPECT_EQ(pump_messages(), 1);
}

uint32_t fake_now = 0;
std::vector<uint32_t> sleeps;
// Sleeping moves the clock by exactly the time asked for, so elapsed time is the sum of the
// recorded sleeps.
void fake_sleep(uint32_t ms) {
  sleeps.push_back(ms);
  fake_now += ms;
}
uint32_t fake_ticks() { return fake_now; }

TEST_F(Pumps, TimedPumpSleepsLongerWhileIdle) {
  fake_now = 1000;
  sleeps.clear();
  SleepFunction old_sleep = sleep_function_set(fake_sleep);
  TickFunction old_ticks = tick_function_set(fake_ticks);
  // After 25 ms the 40 are not yet over, so a second pause of 27 follows and the wait ends at 52.
  // Pauses are not shortened to fit the limit.
  EXPECT_EQ(pump_messages_for(40), 0);
  EXPECT_GE(fake_now - 1000, 40u);
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{25, 27}));
  // A long idle wait: the pause grows by 2 ms up to 100 ms.
  sleeps.clear();
  // Pause n lasts 25 + 2n ms: number 37 gives 99, and number 38 would give 101 but is held at 100.
  EXPECT_EQ(pump_messages_for(3000), 0);
  ASSERT_GE(sleeps.size(), 40u);
  EXPECT_EQ(sleeps[2], 29u);
  EXPECT_EQ(sleeps[37], 99u);
  EXPECT_EQ(sleeps[38], 100u);
  EXPECT_EQ(sleeps.back(), 100u);
  // Messages reset the pause and count towards the total.
  sleeps.clear();
  post_message(window_, WM_USER + 4, 0, 0);
  EXPECT_EQ(pump_messages_for(60), 1);
  EXPECT_EQ(sleeps.front(), 25u);
  sleep_function_set(old_sleep);
  tick_function_set(old_ticks);
}

TEST_F(Pumps, ZeroTimeIsOnePass) {
  // Even with no time to wait, a message already queued is dispatched.
  post_message(window_, WM_USER + 5, 0, 0);
  EXPECT_EQ(pump_messages_for(0), 1);
}

TEST(MessageSending, NullWindows) {
  // Starts at 99 so that the 0 below proves the failed call wrote the result.
  DWORD_PTR result = 99;
  EXPECT_FALSE(send_message_timeout(nullptr, WM_USER, 0, 0, &result, 10, SMTO_BLOCK));
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(send_message(nullptr, WM_USER, 0, 0), 0);
  // PostMessageW itself accepts a null window and posts to the calling thread; the wrapper refuses
  // it.
  EXPECT_FALSE(post_message(nullptr, WM_USER, 0, 0));
}

TEST(MessageSending, TimeoutFlagsAreMasked) {
  // Wine reports Windows 6.1, so SMTO_ERRORONEXIT is added.
  EXPECT_EQ(send_message_timeout_flags(0xFFFF), 0xBu | SMTO_ERRORONEXIT);
  EXPECT_EQ(send_message_timeout_flags(SMTO_ABORTIFHUNG), SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT);
  // Bit 4 is outside the kept bits 1, 2 and 8, so only the added flag remains.
  EXPECT_EQ(send_message_timeout_flags(0x4), static_cast<UINT>(SMTO_ERRORONEXIT));
}

TEST(MessageSending, InputMessages) {
  struct Case {
    UINT message;
    // Several rows sit on the edge of a range: WM_UNICHAR is 0x109 and counts, 0x10A does not.
    bool input;
  } cases[] = {{WM_KEYDOWN, true},      {WM_UNICHAR, true},      {0x10A, false},
               {WM_MOUSEMOVE, true},    {WM_MOUSEHWHEEL, true},  {0x20F, false},
               {WM_NCMOUSEMOVE, true},  {0xAD, true},            {0xAE, false},
               {WM_PAINT, false},       {WM_TIMER, false},       {WM_COMMAND, false}};
  for (const Case& c : cases) EXPECT_EQ(is_input_message(c.message), c.input) << c.message;
  // Registered messages get their number at run time, so this one counts as input only after it
  // has been made known.
  UINT key_up = RegisterWindowMessageA("Quillox KeyUp");
  EXPECT_FALSE(is_input_message(key_up));
  registered_key_messages_set(key_up, 0);
  EXPECT_TRUE(is_input_message(key_up));
  registered_key_messages_set(0, 0);
}

}  // namespace
