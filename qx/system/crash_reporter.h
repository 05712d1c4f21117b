// Crash reporter: when an exception reaches the top of a thread, or memory
// runs out for good, a plain-text report (what happened, the product, the
// system, the registers, the loaded modules and a symbolic call stack) is
// built, shown through the crash dialog and, on the user's request, sent to
// the maker (a form post, else mail). The program then ends.
//
// The dialog is "ExceptionDlg" (crash_dialog.h), run modally unless a test
// sets another run with crash_dialog_run_set; the network belongs to a
// higher layer and reaches this module through crash_transport_set. Without
// a dialog the report is not shown and the handler ends the program; without
// a transport nothing is sent. The transport is a plug point the program
// fills (program_crash_transport, installed by the editor's start-up); the
// dialog run and the debug-help name are test seams.
//
// Invariants: one report at a time (a fault while a report is in progress is
// handed to the system); threads of the framework thread registry are never
// reported; addresses are pointer-sized (16 hexadecimal digits on x86_64, 8
// on i686), codes, flags and segments 8 digits.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "qx/containers/array.h"
#include "qx/core/string.h"
#include "qx/core/string_stream.h"

// The code of a fatal error that is no system exception (out of memory).
inline constexpr uint32_t CRASH_FATAL_ERROR = 0xD1EB17CC;

// What an access violation tried (its first exception parameter).
inline constexpr uint32_t CRASH_ACCESS_READ = 0;
inline constexpr uint32_t CRASH_ACCESS_WRITE = 1;
inline constexpr uint32_t CRASH_ACCESS_EXECUTE = 8;

struct CrashRecord {
  uint32_t code = CRASH_FATAL_ERROR;
  uintptr_t address = 0;
  uintptr_t memory_address = 0;
  const char* message = nullptr;  // fatal errors only
  bool continuable = true;
  uint32_t access = CRASH_ACCESS_READ;  // access violations only
  CONTEXT context{};
};

struct ProcessModule {
  String path;
  String name;
  uintptr_t base = 0;
  uintptr_t size = 0;
};

// Results of the filter and the handler.
inline constexpr LONG CRASH_CONTINUE_SEARCH = 0;
inline constexpr LONG CRASH_EXECUTE_HANDLER = 1;

using CrashHandler = int (*)(CrashRecord* record);
// Stores the handler (null removes it) and installs the filter.
void crash_handler_set(CrashHandler handler);
CrashHandler crash_handler_get();
// The unhandled-exception filter.
LONG WINAPI crash_exception_filter(EXCEPTION_POINTERS* pointers);
// True while the filter runs (forms paint a plain fill meanwhile).
bool in_exception_filter();

// The handler window-system start installs: 0 when the program is no longer
// running, else 1.
int crash_handler(CrashRecord* record);
// Appends the report and cuts the stream at its cursor.
void crash_report_text(const CrashRecord& record, StringStream& stream);
// Appends the call-stack lines (at most CRASH_STACK_DEPTH).
inline constexpr int CRASH_STACK_DEPTH = 100;
void crash_stack_walk(const CONTEXT& context, StringStream& sink);
// Process id 0 and a null handle: the current process.
bool list_process_modules(Array<ProcessModule>& list, DWORD process_id, HANDLE process);
const char* exception_code_name(uint32_t code);

void raise_exception(uint32_t code, bool continuable, DWORD argument_count, const ULONG_PTR* arguments);
// The six floating-point codes: enable clears the mask bit (the operation
// traps), disable sets it; false and no change for any other code.
bool fp_exception_control(uint32_t code, bool enable);

// The run time's new-handler of the program: releasers first, then a report
// and exit(1).
int out_of_memory_handler(size_t size);
void set_out_of_memory_handler();

// ---- the dialog and the transport ----
// The dialog run (default: crash_dialog_run_modal): shows the report; on "Inform Us" fills the
// user's e-mail address and comments. Returns the ending button.
inline constexpr int CRASH_DIALOG_INFORM = 2700;
inline constexpr int CRASH_DIALOG_EXIT = 2701;
using CrashDialogRun = int (*)(const String& report, String& email, String& comments);
CrashDialogRun crash_dialog_run_set(CrashDialogRun run);  // returns the previous one

struct CrashFormField {
  const char* name;
  String value;
};
struct CrashMail {
  String from;
  String to;
  String subject;
  String headers;
  String body;
  int socket_timeout_ms = 10000;
  int dns_timeout_ms = 8000;
  const char* local_address = "0.0.0.0";
  int deliver_option = 2;
};
struct CrashTransport {
  // The answer's status (0 when none).
  int (*form_post)(const String& address, const CrashFormField* fields, int count) = nullptr;
  void (*mail_send)(const CrashMail& mail) = nullptr;
  // The page's text; false when the fetch failed.
  bool (*page_fetch)(const String& address, int timeout_ms, String& answer) = nullptr;
};
// Null removes the transport (nothing is sent; the dialog keeps "Inform Us"
// disabled).
void crash_transport_set(const CrashTransport* transport);
const CrashTransport* crash_transport_get();
// The address-echo page of the maker (a build setting, empty by default:
// no address line).
const char* crash_address_echo_page();
inline constexpr int CRASH_ADDRESS_ECHO_TIMEOUT_MS = 8000;

// Test seam: the debug-help library's file name in the system folder
// (null: "dbghelp.dll").
void crash_debug_help_name_set(const wchar_t* file_name);
