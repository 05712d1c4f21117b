/*
 * Exercises the nested wait cursor, taskbar progress, and the mouse, keyboard and wheel queries by
 * swapping the system's answers for recorded or scripted ones. The busy-state fixture installs a
 * main window and a recording taskbar list; tests then call free functions and read back the
 * cursor last shown or the values the fake received. Much of this state is process-wide, so it
 * outlives a single test. For that reason the fixture first drains leftover cursor counts, and
 * tests that replace a key reader, the display source or the mouse button order put it back before
 * they return.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shobjidl.h>

#include <vector>

#include "qx/system/busy_state.h"
#include "qx/system/display_metrics.h"
#include "tests/support/taskbar_list_stand_in.h"

namespace {

// A recording taskbar list: keeps the last state and value it was given.
class FakeTaskbar : public TaskbarListStandIn {
 public:
  // -1 matches no progress flag, so a state that was never sent can't pass for "no progress",
  // which is 0.
  int state = -1;
  ULONGLONG done = 0, total = 0;
  // Tells a repeated call from none at all, which the last state alone would not show.
  int state_calls = 0;
  HWND window = nullptr;

  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND w, ULONGLONG d, ULONGLONG t) override {
    window = w;
    done = d;
    total = t;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND w, TBPFLAG flags) override {
    window = w;
    state = (int)flags;
    state_calls++;
    return S_OK;
  }
};

HCURSOR wait_cursor() { return LoadCursor(nullptr, IDC_WAIT); }
HCURSOR arrow_cursor() { return LoadCursor(nullptr, IDC_ARROW); }

class BusyStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    while (wait_cursor_active()) end_wait_cursor();
    while (wait_cursor_suspended()) resume_wait_cursor();
    default_cursor_set(arrow_cursor());
    window_ = CreateWindowW(L"STATIC", L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    main_window_handle_set(window_);
    taskbar_list_use(&taskbar_);
  }
  // Detaches the fake and the handle first, so no process-wide pointer outlives the window or the
  // fixture's member.
  void TearDown() override {
    taskbar_list_release();
    main_window_handle_set(nullptr);
    DestroyWindow(window_);
  }
  FakeTaskbar taskbar_;
  HWND window_ = nullptr;
};

TEST_F(BusyStateTest, NestedWaitCursorIsCounted) {
  begin_wait_cursor();
  EXPECT_EQ(cursor_shown_last(), wait_cursor());
  begin_wait_cursor();
  end_wait_cursor();
  EXPECT_TRUE(wait_cursor_active());
  EXPECT_EQ(cursor_shown_last(), wait_cursor());
  end_wait_cursor();
  EXPECT_FALSE(wait_cursor_active());
  EXPECT_EQ(cursor_shown_last(), arrow_cursor());
  // Null serves as a marker here: if the extra end showed any cursor, the last one shown would no
  // longer be null.
  cursor_raw_set(nullptr);
  end_wait_cursor();  // an extra end does nothing
  EXPECT_FALSE(wait_cursor_active());
  EXPECT_EQ(cursor_shown_last(), nullptr);
}

TEST_F(BusyStateTest, SuspensionShowsTheNormalCursor) {
  begin_wait_cursor();
  suspend_wait_cursor();
  EXPECT_TRUE(wait_cursor_suspended());
  EXPECT_EQ(cursor_shown_last(), arrow_cursor());
  HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
  cursor_set(cross);
  EXPECT_EQ(cursor_shown_last(), cross);
  resume_wait_cursor();
  EXPECT_EQ(cursor_shown_last(), cross);  // unchanged until the next cursor_set
  // With one begin still open, passing null shows the wait cursor and leaves the chosen cross in
  // place, which comes back at the end.
  cursor_set(nullptr);
  EXPECT_EQ(cursor_shown_last(), wait_cursor());
  end_wait_cursor();
  EXPECT_EQ(cursor_shown_last(), cross);
  EXPECT_EQ(current_cursor(), cross);
}

TEST_F(BusyStateTest, BusyCursorPairsOnce) {
  {
    BusyCursor busy;
    busy.begin();
    busy.begin();
    EXPECT_TRUE(wait_cursor_active());
    busy.end();
    EXPECT_FALSE(wait_cursor_active());
    // Left open on purpose, so the destructor has to end it.
    busy.begin();
  }
  EXPECT_FALSE(wait_cursor_active());
}

TEST_F(BusyStateTest, BusyStateSetsTheTaskbar) {
  BusyState state;
  state.end();  // without begin: nothing
  EXPECT_EQ(taskbar_.state_calls, 0);
  state.begin();
  EXPECT_TRUE(wait_cursor_active());
  EXPECT_EQ(taskbar_.state, TASKBAR_INDETERMINATE);
  EXPECT_EQ(taskbar_.window, window_);
  state.end();
  EXPECT_FALSE(wait_cursor_active());
  EXPECT_EQ(taskbar_.state, TASKBAR_NO_PROGRESS);
  state.end();
  // One call from begin and one from the first end; the two ends without a begin sent nothing.
  EXPECT_EQ(taskbar_.state_calls, 2);
  BusyState quiet;
  quiet.no_cursor = true;
  quiet.begin();
  EXPECT_FALSE(wait_cursor_active());
  EXPECT_EQ(taskbar_.state, TASKBAR_INDETERMINATE);
  quiet.end();
}

// Fractions are clamped to 0..1 and scaled to a total of 1000, with the rest cut off: 0.9999 gives
// 999.9 and so 999, not 1000.
TEST_F(BusyStateTest, ProgressFraction) {
  struct Case {
    double fraction;
    ULONGLONG value;
  } cases[] = {{1.5, 1000}, {-0.2, 0}, {0.5, 500}, {0.9999, 999}, {1.0, 1000}};
  for (const Case& c : cases) {
    EXPECT_TRUE(taskbar_set_progress_fraction(c.fraction));
    EXPECT_EQ(taskbar_.done, c.value) << c.fraction;
    EXPECT_EQ(taskbar_.total, 1000u);
  }
  EXPECT_TRUE(taskbar_set_progress_value(-1, 5));
  EXPECT_EQ(taskbar_.done, 0xFFFFFFFFFFFFFFFFull);  // widened with its sign
  taskbar_list_release();
  EXPECT_FALSE(taskbar_set_progress_fraction(0.5));
  EXPECT_FALSE(taskbar_set_progress_state(TASKBAR_INDETERMINATE));
  EXPECT_FALSE(taskbar_progress_off());
  EXPECT_EQ(taskbar_.refs, 1);
}

// Measured: Wine makes the taskbar-list object, answers ITaskbarList3 and
// accepts progress states and values.
TEST(BusyStateWine, TaskbarListOfTheSystem) {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // Wine's ntdll exports this function and Windows' own does not; elsewhere the outcome of
  // creating the list is not checked.
  bool wine = ntdll && GetProcAddress(ntdll, "wine_get_version");
  HWND window = CreateWindowW(L"STATIC", L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  main_window_handle_set(window);
  bool made = taskbar_list_create();
  if (wine) {
    EXPECT_TRUE(made);
    EXPECT_TRUE(taskbar_progress_indeterminate());
    EXPECT_TRUE(taskbar_set_progress_fraction(0.25));
    EXPECT_TRUE(taskbar_progress_off());
  }
  taskbar_list_release();
  EXPECT_FALSE(taskbar_progress_off());
  main_window_handle_set(nullptr);
  DestroyWindow(window);
}

std::vector<int> keys_asked;
// Reports each key as down (high bit set) but not toggled (bit 0 clear), and records the order of
// the questions.
SHORT WINAPI recording_key_state(int key) {
  keys_asked.push_back(key);
  return (SHORT)0x8000;
}

TEST(InputState, SwappedButtonsReadTheRightButton) {
  KeyStateReader previous = async_key_state_reader_set(recording_key_state);
  // Returns the earlier setting, which is restored at the end because the swap affects the whole
  // desktop, not just this process.
  BOOL was_swapped = SwapMouseButton(FALSE);
  keys_asked.clear();
  EXPECT_TRUE(mouse_primary_button_down());
  EXPECT_TRUE(mouse_secondary_button_down());
  EXPECT_TRUE(mouse_button_down(MOUSE_MIDDLE));
  EXPECT_EQ(keys_asked, (std::vector<int>{VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}));
  SwapMouseButton(TRUE);
  // Reads the setting back, since the call does not report whether the swap took effect.
  if (GetSystemMetrics(SM_SWAPBUTTON)) {
    keys_asked.clear();
    EXPECT_TRUE(mouse_primary_button_down());
    EXPECT_TRUE(mouse_secondary_button_down());
    EXPECT_EQ(keys_asked, (std::vector<int>{VK_RBUTTON, VK_LBUTTON}));
  } else {
    ADD_FAILURE() << "SwapMouseButton did not take";
  }
  SwapMouseButton(was_swapped);
  async_key_state_reader_set(previous);
}

TEST(InputState, ModifiersInOrder) {
  KeyStateReader previous = async_key_state_reader_set(recording_key_state);
  KeyStateReader previous_state = key_state_reader_set(recording_key_state);
  keys_asked.clear();
  EXPECT_TRUE(async_any_modifier_down());
  // Shift already counts as down, so the check stops there and asks for no other modifier.
  EXPECT_EQ(keys_asked, (std::vector<int>{VK_SHIFT}));
  keys_asked.clear();
  EXPECT_TRUE(key_state_control());
  EXPECT_FALSE(num_lock_on());  // bit 0 is the toggle
  EXPECT_EQ(keys_asked, (std::vector<int>{VK_CONTROL, VK_NUMLOCK}));
  async_key_state_reader_set(previous);
  key_state_reader_set(previous_state);
  // Would be true if the recorder were still installed, as it reports any key as down.
  EXPECT_FALSE(async_key_down(VK_F13));
}

BOOL WINAPI silent_spi(UINT, UINT, void*, UINT) { return FALSE; }

TEST(InputState, WheelScrollLines) {
  DisplaySource source = display_source_system();
  // Replaces one function in a copy of the system's table; the failing call leaves its output
  // unwritten, so the answer must be the fallback of 3.
  source.system_parameters_info = silent_spi;
  display_source_set(&source);
  EXPECT_EQ(wheel_scroll_lines(), 3);
  display_source_set(nullptr);
  EXPECT_GE(wheel_scroll_lines(), 0);
}

}  // namespace
