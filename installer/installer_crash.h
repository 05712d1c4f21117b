// The installer's crash handler: the report goes into the failure summary
// and the install log, the crash dialog offers to send it, and "Inform Us"
// posts it as a form to the maker's crash-report address.
#pragma once

#include "qx/core/string.h"
#include "qx/system/crash_reporter.h"

// Writes the install log with the failure summary (filled by the log module).
extern void (*install_log_complete_hook)();

// The crash handler: 0 unless the dialog ended with "Inform Us" (the
// exception is left to the system), else 1 after the report was posted. A
// crash inside it ends the process with exit code 1.
int installer_crash_filter(CrashRecord* record);

// The report's message parts.
struct CrashReportMessage {
  String subject;
  String headers;
  String body;
};
CrashReportMessage crash_report_message(const String& report, const String& email, const String& comments,
                                        const String& own_file_name, const char* internal_header);
