// The installer's crash handler.
#include "installer/installer_crash.h"

#include <windows.h>

#include "installer/installer_globals.h"
#include "qx/core/codepage.h"
#include "qx/core/string_stream.h"
#include "qx/system/process.h"
#include "qx/system/vendor_info.h"

// Turns a crash record into a report, adds it to the failure summary and, if the user agrees,
// posts it as a form. installer_crash_filter runs these steps in that order, so the report is in
// the summary before the dialog or the transport can fail. filter_running and a temporarily
// exchanged system filter share one task: a second crash during the report ends the process
// instead of starting another report.
void (*install_log_complete_hook)() = nullptr;

namespace {

constexpr int CRASH_FIELDS = 4;
constexpr UINT CRASH_IN_FILTER_EXIT = 1;
volatile LONG filter_running = 0;

String own_file_name() {
  String path_w;
  program_path_w(path_w);
  String name;
  int n = path_w.length_w();
  int start = 0;
  for (int i = 0; i < n; i++)
    if (path_w.wchar_at(i) == L'\\') start = i + 1;
  // start is the position after the last backslash, or 0 without one: "C:\Temp\setup.exe" gives 8
  // and the name "setup.exe".
  String name_w;
  name_w.assign_w(path_w.c_str_w() + start, n - start);
  wide_to_multibyte_str(name_w, name, CP_ACP);
  return name;
}

bool blank_byte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

String trimmed(const char* text) {
  String s(text ? text : "");
  int first = 0;
  int end = s.length;
  while (first < end && blank_byte(s.data[first])) first++;
  while (end > first && blank_byte(s.data[end - 1])) end--;
  String r;
  // In a text of blanks alone the two ends meet, and the result stays empty.
  if (end > first) r.assign(s.data + first, end - first);
  return r;
}

// The system's last-chance filter while the report is made: a crash in the
// report's own code ends the process at once.
LONG WINAPI crash_while_reporting(EXCEPTION_POINTERS*) {
  // Ending the own process does not return, so the return below only satisfies the signature.
  TerminateProcess(GetCurrentProcess(), CRASH_IN_FILTER_EXIT);
  return EXCEPTION_CONTINUE_SEARCH;
}

void record_in_summary(const String& report) {
  // A crash can come before start-up has built the summary.
  if (!failure_summary.built()) return;
  failure_summary->append("\r\n\r\nINSTALLER CRASHED!\r\n");
  failure_summary->append(report);
  // Called at once rather than at the end, so that the log does not depend on the dialog
  // returning.
  if (install_log_complete_hook) install_log_complete_hook();
}

void post_report(const CrashReportMessage& message) {
  const char* address = vendor_info.crash_report_form_address;
  const CrashTransport* transport = crash_transport_get();
  if (!address || !*address || !transport || !transport->form_post) return;
  // CRASH_FIELDS is both the array's size and the count handed to the transport, so it must change
  // together with these rows.
  CrashFormField fields[CRASH_FIELDS] = {
      {"from", String(vendor_info.support_mail_address ? vendor_info.support_mail_address : "")},
      {"body", message.body},
      {"subject", message.subject},
      {"headers", message.headers},
  };
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  transport->form_post(String(address), fields, CRASH_FIELDS);
  SetCursor(previous);
}

}  // namespace

CrashReportMessage crash_report_message(const String& report, const String& email, const String& comments,
                                        const String& file_name, const char* internal_header) {
  CrashReportMessage m;
  m.subject.assign("Exception - Installer 35.0: ");
  m.subject.append(file_name);
  // Trimming and then adding one line end lets the next header start on its own line: "X-A:
  // 1\r\n\r\n" becomes "X-A: 1\r\n". A blank line left here would end the headers early.
  m.headers = trimmed(internal_header);
  if (m.headers.length > 0) m.headers.append("\r\n");
  if (email.length > 0) {
    m.headers.append("X-Exception-Email: ");
    m.headers.append(email);
    m.headers.append("\r\nReply-To: ");
    m.headers.append(email);
    m.headers.append("\r\n");
  }
  m.body = report;
  if (email.length > 0) {
    m.body.append("\r\nEmail: ");
    m.body.append(email);
    m.body.append("\r\n");
  }
  if (comments.length > 0) {
    m.body.append("\r\nComments:\r\n");
    m.body.append(comments);
  }
  return m;
}

// The exchange tests and sets the flag in one step, so when two threads crash together the second
// one ends the process.
int installer_crash_filter(CrashRecord* record) {
  // A crash while a report is made must not come back here.
  if (InterlockedExchange(&filter_running, 1) != 0) TerminateProcess(GetCurrentProcess(), CRASH_IN_FILTER_EXIT);
  LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(crash_while_reporting);
  // The destructor undoes both changes on each way out, putting the earlier filter back before the
  // flag allows another report.
  struct Restore {
    LPTOP_LEVEL_EXCEPTION_FILTER filter;
    ~Restore() {
      SetUnhandledExceptionFilter(filter);
      filter_running = 0;
    }
  } restore{previous};
  StringStream stream;
  crash_report_text(*record, stream);
  String report = stream.text;
  record_in_summary(report);
  // The current dialog function is learned by setting null, which returns it, and is put back
  // straight away.
  CrashDialogRun run = crash_dialog_run_set(nullptr);
  crash_dialog_run_set(run);
  String email;
  String comments;
  // Without a dialog function the answer is also 0; the report has been recorded by then.
  if (!run || run(report, email, comments) != CRASH_DIALOG_INFORM) return 0;
  post_report(crash_report_message(report, email, comments, own_file_name(), vendor_info.crash_report_header));
  return 1;
}
