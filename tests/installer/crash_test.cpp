// The installer's crash report message and its dialog answers.
#include <gtest/gtest.h>

#include "installer/installer_crash.h"
#include "installer/installer_globals.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Runs a table of e-mail, comment and header combinations through crash_report_message and
// compares subject, headers and body, then passes a hand-made crash record through
// installer_crash_filter. The second test replaces the dialog by one that answers exit at once, so
// no window waits for a user. It works on the global failure_summary, which has to be constructed
// before the filter runs and destroyed after the last read.
struct MessageCase {
  const char* email;
  const char* comments;
  const char* header;
  const char* headers;
  const char* body;
};

TEST(InstallerCrash, ReportMessageParts) {
  // The first row's header comes back without its outer spaces and with one line end; an empty
  // header adds no line.
  const MessageCase cases[] = {
      {"", "", " X-Orvantis-Internal: 2 \r\n", "X-Orvantis-Internal: 2\r\n", "REPORT"},
      {"a@b.test", "", "X-Orvantis-Internal: 2",
       "X-Orvantis-Internal: 2\r\nX-Exception-Email: a@b.test\r\nReply-To: a@b.test\r\n",
       "REPORT\r\nEmail: a@b.test\r\n"},
      {"", "it broke", "X-Orvantis-Internal: 2", "X-Orvantis-Internal: 2\r\n", "REPORT\r\nComments:\r\nit broke"},
      {"a@b.test", "x", "", "X-Exception-Email: a@b.test\r\nReply-To: a@b.test\r\n",
       "REPORT\r\nEmail: a@b.test\r\n\r\nComments:\r\nx"},
  };
  for (const MessageCase& c : cases) {
    CrashReportMessage m =
        crash_report_message(String("REPORT"), String(c.email), String(c.comments), String("setup.exe"), c.header);
    EXPECT_EQ(std_of(m.subject), "Exception - Installer 35.0: setup.exe");
    EXPECT_EQ(std_of(m.headers), c.headers) << c.email << "/" << c.comments;
    EXPECT_EQ(std_of(m.body), c.body) << c.email << "/" << c.comments;
  }
}

int dialog_exit(const String&, String&, String&) { return CRASH_DIALOG_EXIT; }

TEST(InstallerCrash, ExitLeavesTheExceptionToTheSystemAndRecordsTheSummary) {
  failure_summary.construct();
  failure_summary->assign("earlier\r\n");
  CrashDialogRun previous = crash_dialog_run_set(dialog_exit);
  // Without the debug helper's symbols: Wine's helper may fault while it
  // reads this program's debug information (the stack walk has its own
  // tests).
  crash_debug_help_name_set(L"kernel32.dll");
  CrashRecord record;
  record.code = EXCEPTION_ACCESS_VIOLATION;
  RtlCaptureContext(&record.context);
  // 0 is EXCEPTION_CONTINUE_SEARCH, which hands the exception on to the system.
  EXPECT_EQ(installer_crash_filter(&record), 0);
  crash_debug_help_name_set(nullptr);
  crash_dialog_run_set(previous);
  std::string summary = std_of(*failure_summary);
  // Searching backwards from position 0 makes this a prefix check: the earlier text must still
  // stand first.
  EXPECT_EQ(summary.rfind("earlier\r\n\r\n\r\nINSTALLER CRASHED!\r\n", 0), 0u);
  EXPECT_GT(summary.size(), 40u);
  failure_summary.destroy();
}

}  // namespace
