// Command line, processes, errors, ticks, durations, reports and folders.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "qx/core/clock.h"
#include "qx/core/locale.h"
#include "qx/core/string.h"
#include "qx/system/command_line.h"
#include "qx/system/environment.h"
#include "qx/system/message_seam.h"
#include "qx/system/operation_report.h"
#include "qx/system/process.h"
#include "qx/system/system_errors.h"
#include "qx/system/system_lookups.h"
#include "qx/system/system_memory.h"
#include "qx/system/timer_callbacks.h"
#include "qx/system/ticks.h"
#include "qx/system/vendor_info.h"
#include "tests/support/child_process.h"
#include "tests/system/system_test_support.h"

namespace {

// Checks small system helpers on literal input: command-line splitting, duration texts, wrapping
// tick arithmetic, error texts, process start, reports and timers. Where a result depends on time
// or would open a message box, the test swaps in a fixed tick function, clock or message hook.
// These hooks and the vendor data are shared by the whole process, so a test that changes them
// puts them back at its end.
TEST(CommandLine, TakeFirst) {
  struct Case {
    const wchar_t* text;
    const wchar_t* first;
    const wchar_t* rest;
  } cases[] = {
      {L"\"C:\\My Files\\a.csv\" -x", L"\"C:\\My Files\\a.csv\"", L"-x"},
      {L"abc\"d e\"f tail", L"abc\"d e\"f", L"tail"},
      {L"   ", L"", L""},
      {L"", L"", L""},
      {L"  one\ttwo", L"one", L"two"},
      {L"\"say \"\"hi\"\"\" x", L"\"say \"hi\"\"", L"x"},
      {L"\"open", L"\"open\"", L""},
      {L"a\r\nb", L"a", L"\nb"},
  };
  // The call returns the first argument and leaves the rest in text. Quotes stay in the result and
  // hold blanks together even from the middle of a word; a doubled quote inside them becomes one,
  // and a missing closing quote is added. In the last row the carriage return ends the argument
  // and is dropped, but the line feed stays in the rest.
  for (const Case& c : cases) {
    String text = W(c.text);
    String first = command_line_take_first(text);
    EXPECT_EQ(ws(first), c.first) << ws(W(c.text)).size();
    EXPECT_EQ(ws(text), c.rest);
  }
}

TEST(CommandLine, Switches) {
  // A leading '-' or '/' is cut from the text itself, leaving the bare name; without one the text
  // stays as it was.
  String text = W(L"-n");
  EXPECT_TRUE(is_command_line_switch(text));
  EXPECT_EQ(ws(text), L"n");
  text = W(L"/min");
  EXPECT_TRUE(is_command_line_switch(text));
  EXPECT_EQ(ws(text), L"min");
  text = W(L"n");
  EXPECT_FALSE(is_command_line_switch(text));
  EXPECT_EQ(ws(text), L"n");
  text = String();
  EXPECT_FALSE(is_command_line_switch(text));
}

TEST(CommandLine, ArgumentsLeaveOutTheProgram) {
  String arguments = command_line_arguments();
  // The test program runs with its own arguments (possibly none); the
  // program path is never part of them.
  EXPECT_EQ(ws(arguments).find(L"qx_system_tests"), std::wstring::npos);
}

TEST(CommandLineDeathTest, InvalidSwitchEndsTheProgram) {
  // The statement runs in a child process, so its exit does not end the tests; the child must exit
  // with code 1 and write the matching text to standard error.
  EXPECT_EXIT(fail_invalid_switch(W(L"zz")), ::testing::ExitedWithCode(1),
              "Invalid command line switch:\r\nzz");
  EXPECT_EXIT(fail_invalid_parameter(W(L"p")), ::testing::ExitedWithCode(1),
              "Invalid command line parameter:\r\np");
}

TEST(Durations, Texts) {
  struct Case {
    int64_t ms;
    const char* text;
  } cases[] = {
      {1, "1 millisecond"},
      {0, "0 milliseconds"},
      {-5, "-5 milliseconds"},
      {999, "999 milliseconds"},
      {1500, "1.5 seconds"},
      {99999, "100.0 seconds"},
      {100000, "1 minute, 40 seconds"},
      {125000, "2 minutes, 5 seconds"},
      {3600000, "1 hour, 0 minutes"},
      {7260000, "2 hours, 1 minutes"},
      {86400000, "1 day, 0 hours"},
      {90000000, "1 day, 1 hours"},
  };
  // Below 1000 the text stays in milliseconds, negative values included. Seconds carry one decimal
  // up to 99999, where 99.999 rounds to 100.0; from 100000 two whole units are used, so 100
  // seconds become 1 minute, 40 seconds. The second unit keeps its plural even for 1.
  for (const Case& c : cases) {
    String out;
    duration_text(c.ms, out);
    EXPECT_STREQ(out.c_str(), c.text) << c.ms;
    // The wide form overwrites the same string and must give the same text once narrowed.
    duration_text_w(c.ms, out);
    String narrow;
    narrow.assign_narrowed(out.c_str_w());
    EXPECT_STREQ(narrow.c_str(), c.text);
  }
}

TEST(Ticks, AfterAcrossTheWrap) {
  // The results match the 32-bit difference read as signed: 5 - 0xFFFFFFF0 wraps to 21, so 5 is
  // the later tick. Equal ticks count as after, and 0x80000000 is the first difference that reads
  // as negative.
  EXPECT_TRUE(tick_after(5, 0xFFFFFFF0u));
  EXPECT_FALSE(tick_after(0xFFFFFFF0u, 5));
  EXPECT_TRUE(tick_after(7, 7));
  EXPECT_TRUE(tick_after(0x7FFFFFFFu, 0));
  EXPECT_FALSE(tick_after(0x80000000u, 0));
  // The distance does not depend on the order of the arguments and goes the short way round: from
  // 0xFFFFFFFE to 2 is 4 ticks across the wrap.
  EXPECT_EQ(tick_distance(10, 4), 6u);
  EXPECT_EQ(tick_distance(0xFFFFFFFEu, 2), 4u);
}

// Shared by the tick and report tests, so each sets it before use.
uint32_t fixed_tick = 0;
uint32_t fixed_ticks() { return fixed_tick; }

TEST(Ticks, ReachedAndSinceUseTheTickSeam) {
  TickFunction previous = tick_function_set(fixed_ticks);
  fixed_tick = 3;
  // At tick 3 the target 0xFFFFFFF0 lies 19 ticks back across the wrap, while 10 is still ahead.
  EXPECT_TRUE(tick_reached(0xFFFFFFF0u));
  EXPECT_FALSE(tick_reached(10));
  EXPECT_EQ(ticks_since(0xFFFFFFFFu), 4u);
  tick_function_set(previous);
}

TEST(SystemErrors, SpecialCases) {
  EXPECT_EQ(system_error_text_w(0).length, 0);
  EXPECT_EQ(ws(system_error_text_w(86)), L"Incorrect password.");
  EXPECT_STREQ(system_error_text(86).c_str(), "Incorrect password.");
  // The system's own texts end without white space.
  std::wstring text = ws(system_error_text_w(2));
  // Reading back() of an empty string is undefined, so the test must stop here if there is no
  // text.
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), L'\n');
  EXPECT_NE(text.back(), L' ');
  // The return value is 0, not the code that was set.
  EXPECT_EQ(last_error_set(5), 0);
  EXPECT_EQ(GetLastError(), 5u);
  set_invalid_parameter_error();
  EXPECT_EQ(GetLastError(), 87u);
  last_error_clear();
  EXPECT_EQ(GetLastError(), 0u);
}

TEST(Folders, TempEndsWithABackslash) {
  String temp = temp_folder();
  // An empty result would make the index below -1, hence the assertion.
  ASSERT_GT(temp.length, 0);
  EXPECT_EQ(temp.c_str()[temp.length - 1], '\\');
  String temp_w = temp_folder_w();
  ASSERT_GT(temp_w.length_w(), 0);
  EXPECT_EQ(temp_w.wchar_at(temp_w.length_w() - 1), L'\\');
  EXPECT_GT(windows_folder_w().length_w(), 0);
}

TEST(Environment, ExpandAndRead) {
  SetEnvironmentVariableW(L"QX_TEST_VALUE", L"abc");
  String text = W(L"[%QX_TEST_VALUE%]");
  // Expansion replaces the contents of the string passed in.
  EXPECT_TRUE(expand_environment_strings_w(text));
  EXPECT_EQ(ws(text), L"[abc]");
  String narrow = A("%QX_TEST_VALUE%!");
  EXPECT_TRUE(expand_environment_strings(narrow));
  EXPECT_STREQ(narrow.c_str(), "abc!");
  String value;
  EXPECT_TRUE(environment_variable_w_get(L"QX_TEST_VALUE", value));
  EXPECT_EQ(ws(value), L"abc");
  // A missing variable also empties the output, which still held abc from the call before.
  EXPECT_FALSE(environment_variable_w_get(L"QX_NO_SUCH_VALUE", value));
  EXPECT_EQ(value.length, 0);
}

TEST(Processes, RunProcessExitCodes) {
  // The quotes keep a program path with blanks in one piece; the 3 after it is the exit code that
  // the child returns.
  std::wstring program = L"\"" + test_program_path(L"exit_with.exe") + L"\" 3";
  DWORD pid = 1;
  EXPECT_EQ(run_process(program.c_str(), RUN_WAIT | RUN_HIDDEN, nullptr, &pid), 3u);
  EXPECT_NE(pid, 0u);
  EXPECT_EQ(run_process(program.c_str(), RUN_WAIT | RUN_PUMP_WHILE_WAITING, nullptr, nullptr),
            3u);
  // Without RUN_WAIT the result says only that the process started, since its exit code is not
  // known yet.
  EXPECT_EQ(run_process(program.c_str(), 0, nullptr, nullptr), RUN_STARTED);
  // A non-zero start value shows that the failed call itself sets the id to 0.
  pid = 1;
  SetLastError(0);
  EXPECT_EQ(run_process(L"   ", RUN_WAIT, nullptr, &pid), RUN_NOT_STARTED);
  EXPECT_EQ(GetLastError(), 87u);
  EXPECT_EQ(pid, 0u);
}

std::wstring box_text, box_caption;
// Takes the place of the message box, so the test does not wait for a click and can compare the
// texts.
int record_box(const wchar_t* text, const wchar_t* caption, unsigned) {
  box_text = text;
  box_caption = caption;
  return IDOK;
}

TEST(Processes, FailureReportedInABoxOnRequest) {
  SystemMessageHook previous = system_message_hook_set(record_box);
  box_text.clear();
  const wchar_t* line = L"C:\\no\\such\\program-qx.exe";
  EXPECT_EQ(run_process(line, RUN_WAIT, nullptr, nullptr), RUN_NOT_STARTED);
  EXPECT_TRUE(box_text.empty());
  EXPECT_EQ(run_process(line, RUN_WAIT | RUN_REPORT_FAILURE, nullptr, nullptr), RUN_NOT_STARTED);
  // Read before other calls can change it. The report names this same error, so showing the box
  // must leave the code intact.
  DWORD error = GetLastError();
  EXPECT_EQ(box_caption, L"Error");
  EXPECT_EQ(box_text, std::wstring(L"Unable to create process:\r\n") + line + L"\r\n\r\n" +
                          ws(system_error_text_w(error)));
  system_message_hook_set(previous);
}

TEST(Processes, SmallServices) {
  EXPECT_STREQ(thread_priority_name(2), "Low");
  // Numbers outside the named range, negative ones too, give Unknown.
  EXPECT_STREQ(thread_priority_name(9), "Unknown");
  EXPECT_STREQ(thread_priority_name(-1), "Unknown");
  EXPECT_STREQ(thread_priority_name(6), "Critical");
  String path;
  EXPECT_TRUE(program_path_w(path));
  EXPECT_NE(ws(path).find(L"qx_system_tests"), std::wstring::npos);
  ProcessTimes times;
  EXPECT_TRUE(process_times(nullptr, times));
  EXPECT_FALSE(times.creation.is_null());
  // Cleared first, so the 87 (invalid parameter) below must come from the rejected empty name.
  SetLastError(0);
  EXPECT_EQ(open_device("", 0), nullptr);
  EXPECT_EQ(GetLastError(), 87u);
  EXPECT_FALSE(device_io_control(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), 6u);
}

TEST(GlobalMemory, RoundTrip) {
  // An empty string gives no block at all, so null here is not a failed allocation.
  EXPECT_EQ(global_from_string(String()), nullptr);
  String bytes;
  // The embedded zero shows that the length decides what is copied; text functions would stop
  // after one byte.
  bytes.assign("a\0b", 3);
  HGLOBAL block = global_from_string(bytes);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(global_size(block), 3u);
  String back;
  EXPECT_TRUE(global_to_string(block, back));
  EXPECT_EQ(back.length, 3);
  EXPECT_EQ(std::string(back.data, 3), std::string("a\0b", 3));
  // The block still belongs to the caller after being copied to a string, so it is freed here.
  GlobalFree(block);
  EXPECT_FALSE(global_to_string(nullptr, back));
  int value = 0;
  EXPECT_TRUE(is_readable_memory(&value, sizeof value));
  EXPECT_FALSE(is_readable_memory(nullptr, 4));
  // A size of 0 is refused even for a valid address.
  EXPECT_FALSE(is_writable_memory(&value, 0));
}

void fixed_local(SYSTEMTIME* out) {
  SYSTEMTIME st = {};
  st.wYear = 2026;
  st.wMonth = 3;
  st.wDay = 4;
  st.wHour = 13;
  st.wMinute = 5;
  st.wSecond = 6;
  *out = st;
}

TEST(OperationReports, HeaderAndSummary) {
  VendorInfo saved = vendor_info;
  vendor_info.product_name = "Tabrelle";
  vendor_info.version_text = "16.0";
  clock_set(fixed_local, nullptr);
  // Taken after the clock is fixed, so the expected texts carry the same time as the reports.
  String now = format_now_locale();
  TickFunction previous = tick_function_set(fixed_ticks);
  fixed_tick = 1000;
  String out;
  // The result is the start tick, here the fixed 1000.
  EXPECT_EQ(report_header_text(L"File Copy Operation\r\n", out, 0), 1000u);
  EXPECT_EQ(ws(out), L"Tabrelle 16.0 \r\nFile Copy Operation\r\nPerformed on " + ws(now) + L"\r\n");
  // Without the line break the date follows the title directly and performed loses its capital.
  report_header_text(L"Title: ", out, REPORT_NO_PRODUCT_NAME | REPORT_NO_VERSION |
                                           REPORT_NO_LINE_BREAK | REPORT_KEEP_START_TICK);
  EXPECT_EQ(ws(out), L"Title: performed on " + ws(now) + L"\r\n");
  report_header_text(nullptr, out, REPORT_NO_VERSION);
  EXPECT_EQ(ws(out), L"Tabrelle \r\nPerformed on " + ws(now) + L"\r\n");
  // The summary gets no start tick as an argument and relies on the 1000 stored by the header:
  // 2500 - 1000 = 1500 ms, or 1.5 seconds.
  fixed_tick = 1000 + 1500;
  String summary = W(L"3 files copied.  \r\n");
  // White space at the end is trimmed before three line breaks are added; the as-is flag below
  // skips both steps, so the blank after x remains.
  operation_summary_text(summary, 0);
  EXPECT_EQ(ws(summary), L"3 files copied.\r\n\r\n\r\nOperation completed: " + ws(now) +
                             L"\r\nElapsed time: 1.5 seconds");
  summary = W(L"x ");
  operation_summary_text(summary, REPORT_SUMMARY_AS_IS);
  EXPECT_EQ(ws(summary), L"x Operation completed: " + ws(now) + L"\r\nElapsed time: 1.5 seconds");
  tick_function_set(previous);
  clock_set(nullptr, nullptr);
  vendor_info = saved;
}

}  // namespace

namespace {

int timer_calls = 0;
UINT_PTR last_timer = 0;
void count_timer(UINT_PTR id) {
  ++timer_calls;
  last_timer = id;
}

TEST(TimerCallbacks, FireOnTheMessageLoopUntilKilled) {
  EXPECT_EQ(timer_callback_set(nullptr, 10), 0u);
  UINT_PTR id = timer_callback_set(count_timer, 10);
  ASSERT_NE(id, 0u);
  MSG msg;
  // The callback runs only when messages are dispatched, so the loop must pump. It gives up after
  // 400 rounds of 5 ms, about two seconds, rather than hang.
  for (int i = 0; i < 400 && timer_calls < 2; ++i) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(5);
  }
  EXPECT_GE(timer_calls, 2);
  EXPECT_EQ(last_timer, id);
  EXPECT_TRUE(kill_timer_callback(id));
  // A killed id is forgotten, so killing it again fails.
  EXPECT_FALSE(kill_timer_callback(id));
}

TEST(Switches, KeepAwakeWithoutTheLookupIsError120) {
  // The start-up list resolves SetThreadExecutionState; this test program
  // runs without it.
  SetLastError(0);
  EXPECT_EQ(keep_system_awake(KEEP_SYSTEM_AWAKE), 0u);
  EXPECT_EQ(GetLastError(), 120u);
  // Fills in the function pointer whose absence caused error 120 (not implemented) above.
  system_lookups_kernel32_ntdll();
  EXPECT_NE(keep_system_awake(KEEP_DISPLAY_AWAKE), 0u);
  keep_system_awake(0);
  system_lookups_kernel32_ntdll_release();
  // Cleared by hand, so later tests again find the pointer unset.
  system_lookups.set_thread_execution_state = nullptr;
}

}  // namespace
