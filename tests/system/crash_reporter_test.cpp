// Crash reporter: reports of real crashes in a child process, the filter with
// synthetic records, sending through the transport hooks, floating-point
// exception masks, the version line.
#include "qx/system/crash_reporter.h"

#include <gtest/gtest.h>

#include <float.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qx/system/fatal.h"
#include "qx/system/file_associations.h"
#include "qx/system/os_version.h"
#include "qx/system/vendor_info.h"
#include "qx/system/version_text.h"
#include "system_test_support.h"
#include "tests/support/child_process.h"

namespace {

// Runs the crash child in the given mode and splits its output into lines. A child that did not
// start is recorded as a failure here, yet the caller still gets a vector, so tests check for
// empty before using lines[0].
std::vector<std::string> crash_lines(const wchar_t* mode, DWORD* exit_code = nullptr) {
  ChildRun run = run_child(L"crash_child.exe", mode);
  EXPECT_TRUE(run.started);
  if (exit_code) *exit_code = run.exit_code;
  return run.lines();
}

// Compares whole lines, so extra text before or after the expected words makes the check fail.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Lines after "Call Stack:" (the heading's index in *at).
std::vector<std::string> stack_lines(const std::vector<std::string>& lines, bool* found = nullptr) {
  // A missing heading and a heading with nothing below it both give an empty vector; found is what
  // tells them apart.
  auto it = std::find(lines.begin(), lines.end(), "Call Stack:");
  if (found) *found = it != lines.end();
  if (it == lines.end()) return {};
  return std::vector<std::string>(it + 1, lines.end());
}

// A null address as the report prints it, two hex digits per byte: 8 zeros in a 32-bit build, 16
// in a 64-bit one.
const std::string kZeros(sizeof(void*) * 2, '0');

}  // namespace

TEST(CrashReport, AccessViolationReadingAddressZero) {
  std::vector<std::string> lines = crash_lines(L"av");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Exception: Illegal memory access.");
  EXPECT_TRUE(has_line(lines, "Product: Tabrelle 16.0 Standard Edition"));
  EXPECT_TRUE(has_line(lines, "Exception code: C0000005"));
  EXPECT_TRUE(has_line(lines, "Module: crash_child.exe"));
  EXPECT_TRUE(has_line(lines, "Read/write: read"));
  EXPECT_TRUE(has_line(lines, "Memory address: " + kZeros));
  EXPECT_TRUE(has_line(lines, "Locale: 0x409  Codepage: 1252"));
  EXPECT_FALSE(has_line(lines, "A previous out-of-memory condition occurred."));
  // "Thread ID: n  Main Thread: n" (the crash is on the main thread).
  auto thread = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Thread ID: ", 0) == 0; });
  ASSERT_NE(thread, lines.end());
  // "Thread ID: " is 11 characters long, and the id runs to the next space. With "Thread ID: 1234
  // Main Thread: 1234" the space is at 15, so 4 characters are taken.
  std::string id = thread->substr(11, thread->find(' ', 11) - 11);
  EXPECT_EQ(*thread, "Thread ID: " + id + "  Main Thread: " + id);
  EXPECT_TRUE(has_line(lines, "CPU Registers:"));
  // Modules sorted by base address.
  auto modules = std::find(lines.begin(), lines.end(), "Modules:");
  ASSERT_NE(modules, lines.end());
  std::vector<std::string> bases;
  // The module list ends at an empty line. The leading digits of a line are its base address; at a
  // fixed width they sort as text the way the numbers do.
  for (auto it = modules + 1; it != lines.end() && !it->empty(); ++it) bases.push_back(it->substr(0, kZeros.size()));
  EXPECT_GT(bases.size(), 2u);
  EXPECT_TRUE(std::is_sorted(bases.begin(), bases.end()));
  std::vector<std::string> stack = stack_lines(lines);
  ASSERT_FALSE(stack.empty());
  // The top frame must be the faulting function itself, with the module name in capitals; whatever
  // surrounds the two names is ignored.
  EXPECT_NE(stack[0].find("CRASH_CHILD.EXE crash_child_read_null"), std::string::npos);
}

TEST(CrashReport, DeepStackShowsAHundredFrames) {
  std::vector<std::string> stack = stack_lines(crash_lines(L"deep"));
  // The recursion is deeper than the limit, so the count shows the cut. It also shows that nothing
  // follows the stack in the report, since every later line would be counted.
  EXPECT_EQ(stack.size(), (size_t)CRASH_STACK_DEPTH);
  ASSERT_GT(stack.size(), 1u);
  // Checks the caller of the top frame, which must be the recursing function.
  EXPECT_NE(stack[1].find("crash_child_recurse"), std::string::npos);
}

TEST(CrashReport, WithoutDebugHelpOnlyTheHeading) {
  bool found = false;
  // The heading is still written when no frames can be listed, so found is true while the vector
  // is empty.
  std::vector<std::string> stack = stack_lines(crash_lines(L"nohelp"), &found);
  EXPECT_TRUE(found);
  EXPECT_TRUE(stack.empty());
}

TEST(CrashReport, OutOfMemory) {
  ChildRun run = run_child(L"crash_child.exe", L"oom");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, 1u);
  // The report's own line breaks are CR LF.
  EXPECT_EQ(run.output.rfind("Fatal error: Out Of Memory.\r\nAdvice: Make sure the hard drive is not full.\r\n"
                             "Requested size = 1000 (0x000003E8)\r\n",
                             0),
            0u);
  std::vector<std::string> lines = run.lines();
  // Running out of memory is not an exception, so the report has neither registers nor a code, and
  // the first such failure does not call itself a previous one.
  EXPECT_FALSE(has_line(lines, "CPU Registers:"));
  EXPECT_FALSE(has_line(lines, "A previous out-of-memory condition occurred."));
  EXPECT_FALSE(has_line(lines, "Exception code: C0000005"));
}

TEST(CrashReport, StackOverflowIsReportedAndEndsWithItsCode) {
  DWORD code = 0;
  std::vector<std::string> lines = crash_lines(L"overflow", &code);
  // Whether a filter still gets to run on an exhausted stack is up to the system, so a missing
  // report skips the test instead of failing it.
  if (lines.empty() || lines[0] != "Exception: Stack overflow.")
    GTEST_SKIP() << "the system did not hand the stack overflow to the filter";
  EXPECT_EQ(code, 0xC00000FDu);
}

namespace {

int handler_calls = 0;
std::string last_report;
// Formats the report while the record is still valid and keeps a copy. The result 7 is unlike the
// filter's own answers, so the test can see that it is passed through unchanged.
int recording_handler(CrashRecord* record) {
  handler_calls++;
  StringStream s;
  crash_report_text(*record, s);
  last_report.assign(s.text.c_str(), s.text.length);
  return 7;
}

// Calls the filter directly with a zeroed record and context in which just the code is set; no
// exception is raised. The records live on this stack frame, so nothing may keep pointers to them.
LONG filter_with(uint32_t code) {
  EXCEPTION_RECORD record{};
  record.ExceptionCode = code;
  CONTEXT context{};
  EXCEPTION_POINTERS pointers{&record, &context};
  return crash_exception_filter(&pointers);
}

}  // namespace

TEST(CrashFilter, SyntheticRecords) {
  handler_calls = 0;
  crash_handler_set(recording_handler);
  EXPECT_EQ(crash_exception_filter(nullptr), CRASH_CONTINUE_SEARCH);
  // These codes are passed on before the handler is consulted, which the call count of 0 confirms.
  for (uint32_t declined : {0xC0000025u, 0x80000003u, 0x80000004u, 0xE06D7363u})
    EXPECT_EQ(filter_with(declined), CRASH_CONTINUE_SEARCH) << std::hex << declined;
  EXPECT_EQ(handler_calls, 0);
  EXPECT_EQ(filter_with(0x12345678), 7);
  EXPECT_EQ(handler_calls, 1);
  // A code without a known name leaves the text after "Exception: " empty, and the number follows
  // on its own line.
  EXPECT_EQ(last_report.rfind("Exception: \r\n", 0), 0u);
  EXPECT_NE(last_report.find("Exception code: 12345678\r\n"), std::string::npos);
  // The in-filter flag must be down again once the handler has returned.
  EXPECT_FALSE(in_exception_filter());
  crash_handler_set(nullptr);
  // With no handler set the filter declines, and the count stays at 1.
  EXPECT_EQ(filter_with(0x12345678), CRASH_CONTINUE_SEARCH);
  EXPECT_EQ(handler_calls, 1);
  EXPECT_STREQ(exception_code_name(0xC0000094), "Integer divide by zero.");
  EXPECT_EQ(exception_code_name(0x12345678), nullptr);
}

namespace {

int dialog_calls = 0;
// Takes the place of the modal dialog and answers as if Inform Us had been pressed with an address
// but no comments.
int dialog_inform(const String&, String& email, String& comments) {
  dialog_calls++;
  email.assign("a@b.c");
  comments.clear();
  return CRASH_DIALOG_INFORM;
}

int form_status = 0;
std::vector<std::pair<std::string, std::string>> posted;
std::vector<CrashMail> mails;
// Copies names and values into strings of its own, because the test reads them after the call, and
// answers with the status the test chose.
int record_post(const String&, const CrashFormField* fields, int count) {
  for (int i = 0; i < count; i++) posted.emplace_back(fields[i].name, ns(fields[i].value));
  return form_status;
}
void record_mail(const CrashMail& mail) { mails.push_back(mail); }

}  // namespace

TEST(CrashHandler, SendingThroughTheTransport) {
  VendorInfo saved = vendor_info;
  vendor_info_init();
  vendor_info.product_name = "Tabrelle";
  vendor_info.version_text = "16.0";
  vendor_info.crash_report_mail_address = "support@example.test";
  vendor_info.crash_report_form_address = "http://127.0.0.1/form";
  bool running = app_is_running();
  app_is_running_set(true);
  CrashTransport t;
  t.form_post = record_post;
  t.mail_send = record_mail;
  crash_transport_set(&t);
  CrashDialogRun previous = crash_dialog_run_set(dialog_inform);

  // The form is tried first in every round. Status 200 ends the sending there; 500 and 0 both lead
  // to one mail with the same body.
  for (int status : {200, 500, 0}) {
    posted.clear();
    mails.clear();
    form_status = status;
    CrashRecord record;
    record.message = "test";
    EXPECT_EQ(crash_handler(&record), 1);
    ASSERT_EQ(posted.size(), 4u);
    std::vector<std::string> names;
    for (auto& p : posted) names.push_back(p.first);
    EXPECT_EQ(names, (std::vector<std::string>{"from", "body", "subject", "headers"}));
    EXPECT_EQ(posted[0].second, "support@example.test");
    std::string body = posted[1].second;
    EXPECT_GE(body.size(), 16u);
    // The tail is 16 characters: two line breaks of 2, "Email: " with 7 and the address with 5.
    // Empty comments leave out their heading altogether.
    EXPECT_EQ(body.substr(body.size() - 16), "\r\nEmail: a@b.c\r\n");
    EXPECT_EQ(body.find("Comments:"), std::string::npos);
    // Only the start is compared, since the system's name follows the bracket.
    EXPECT_EQ(posted[2].second.rfind("Exception - Tabrelle 16.0 Standard Edition (", 0), 0u);
    EXPECT_EQ(posted[3].second, "X-Orvantis-Internal: 2\r\nX-Exception-Email: a@b.c\r\nReply-To: a@b.c\r\n");
    if (status == 200) {
      EXPECT_TRUE(mails.empty());
    } else {
      ASSERT_EQ(mails.size(), 1u);
      EXPECT_EQ(ns(mails[0].to), "support@example.test");
      EXPECT_EQ(mails[0].socket_timeout_ms, 10000);
      EXPECT_EQ(mails[0].dns_timeout_ms, 8000);
      EXPECT_STREQ(mails[0].local_address, "0.0.0.0");
      EXPECT_EQ(mails[0].deliver_option, 2);
      EXPECT_EQ(ns(mails[0].body), body);
    }
  }

  // No longer running: declined before any dialog.
  dialog_calls = 0;
  app_is_running_set(false);
  CrashRecord record;
  EXPECT_EQ(crash_handler(&record), 0);
  EXPECT_EQ(dialog_calls, 0);

  crash_dialog_run_set(previous);
  // The installed pointer refers to the local t, so it must be removed before the test returns.
  crash_transport_set(nullptr);
  app_is_running_set(running);
  vendor_info = saved;
}

// A set mask bit keeps the exception silent. Passing false sets the bit and true clears it; codes
// and masks are paired by index.
TEST(CrashHandler, FloatingPointMasks) {
  const uint32_t codes[] = {0xC000008D, 0xC000008E, 0xC000008F, 0xC0000090, 0xC0000091, 0xC0000093};
  const unsigned masks[] = {_EM_DENORMAL, _EM_ZERODIVIDE, _EM_INEXACT, _EM_INVALID, _EM_OVERFLOW, _EM_UNDERFLOW};
  // With a zero mask argument _controlfp changes nothing and just returns the current word.
  unsigned saved = _controlfp(0, 0);
  for (int i = 0; i < 6; i++) {
    EXPECT_TRUE(fp_exception_control(codes[i], false));
    EXPECT_NE(_controlfp(0, 0) & masks[i], 0u) << i;
    EXPECT_TRUE(fp_exception_control(codes[i], true));
    // The x86_64 run time keeps the denormal mask fixed.
    if (masks[i] != _EM_DENORMAL || sizeof(void*) == 4) {
      EXPECT_EQ(_controlfp(0, 0) & masks[i], 0u) << i;
    }
    // Masked again before the next round, so that ordinary arithmetic cannot trap.
    fp_exception_control(codes[i], false);
  }
  unsigned before = _controlfp(0, 0);
  // The integer division code is not a floating-point one: it is refused and the control word
  // stays as it was.
  EXPECT_FALSE(fp_exception_control(0xC0000094, true));
  EXPECT_EQ(_controlfp(0, 0), before);
  // Sticky status flags are cleared before the old masks return, since a flag left pending could
  // trap once its exception is unmasked.
  _clearfp();
  _controlfp(saved, _MCW_EM);
}

TEST(VersionText, ProductEditionSystemAndBrowser) {
  VendorInfo saved = vendor_info;
  vendor_info_init();
  vendor_info.product_name = "Tabrelle";
  vendor_info.version_text = "16.0";
  String os;
  os_name_text(os, 0);
  String ie = internet_explorer_version();
  // Built from the same system and browser queries as the real text, so it holds on any machine.
  // Without a browser version the ", IE" part is dropped and the bracket closes after the system
  // name.
  std::string expected = "Tabrelle 16.0 Standard Edition (" + ns(os) + (ie.is_empty() ? "" : ", IE " + ns(ie)) + ")";
  String out;
  version_text_make(out);
  EXPECT_EQ(ns(out), expected);
  vendor_info = saved;
}
