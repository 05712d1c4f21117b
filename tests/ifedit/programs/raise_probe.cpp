// Raises one failure of the "Raise Exception" dialog and reports what the
// crash reporter and the fatal-error report were handed, for
// raise_probe_test.cpp. The argument is the entry's index; the dialog runs
// and its entry is chosen by the dialog's start seam. Lines on standard
// output (a second argument "window" runs the hook from a message of a
// window of the probe's own, as the debug window's button runs it):
//   raised CODE FLAGS [INFO0 INFO1]  the system exception as it was raised
//                                    (code and flags in hexadecimal, the
//                                    first two information words)
//   report exception CODE            the crash report: its exception code,
//   report access KIND ADDRESS       for an access violation its kind and
//                                    memory address (hexadecimal),
//   report fatal TEXT                or the fatal error's first line,
//   report size TEXT                 its requested size, when it has one,
//   report stack N                   and how many call-stack lines it has
//   fatal TEXT                       the fatal-error report's first line
//   returned                         the dialog's hook came back
// The crash dialog's stand-in ends the report as "Exit" would; the process
// then ends as the crash reporter ends it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qx/forms/list_choice_dialog.h"
#include "qx/forms/qx_config.h"
#include "qx/ifedit/raise_exception_dialog.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/crash_reporter.h"
#include "qx/system/fatal.h"
#include "qx/system/main_thread.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"

namespace {

int chosen = -1;
volatile LONG armed = 0;

void say(const std::string& line) {
  std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string hex(unsigned long long value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%llX", value);
  return buffer;
}

// The first system exception after the choice, as it was raised.
LONG CALLBACK print_raised(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD* r = pointers->ExceptionRecord;
  if ((r->ExceptionCode & 0xC0000000u) != 0xC0000000u || !InterlockedExchange(&armed, 0))
    return EXCEPTION_CONTINUE_SEARCH;
  std::string line = "raised " + hex(r->ExceptionCode) + " " + hex(r->ExceptionFlags);
  if (r->NumberParameters >= 2) line += " " + hex(r->ExceptionInformation[0]) + " " + hex(r->ExceptionInformation[1]);
  say(line);
  return EXCEPTION_CONTINUE_SEARCH;
}

// The text after a line's label in the report ("" when absent).
std::string report_value(const std::string& report, const char* label) {
  size_t at = report.find(label);
  if (at == std::string::npos) return "";
  at += std::strlen(label);
  size_t end = report.find("\r\n", at);
  return report.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

int print_report(const String& report_text, String&, String&) {
  const std::string report(report_text.c_str(), report_text.length);
  if (report.rfind("Fatal error: ", 0) == 0) {
    say("report fatal " + report_value(report, "Fatal error: "));
    std::string size = report_value(report, "Requested size = ");
    if (!size.empty()) say("report size " + size);
  } else {
    say("report exception " + report_value(report, "Exception code: "));
    std::string kind = report_value(report, "Read/write: ");
    if (!kind.empty()) say("report access " + kind + " " + report_value(report, "Memory address: "));
  }
  int lines = 0;
  size_t at = report.find("\r\nCall Stack:\r\n");
  if (at != std::string::npos) {
    for (size_t p = at + 15; (p = report.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  }
  say("report stack " + std::to_string(lines));
  // The modules of the call stack's frames ("HEX HEX MODULE symbol" or
  // "HEX HEX MODULE+0x..."), in order.
  std::string modules;
  if (at != std::string::npos) {
    for (size_t p = at + 15, end; (end = report.find("\r\n", p)) != std::string::npos; p = end + 2) {
      std::string line = report.substr(p, end - p);
      size_t where = line.find(' ', line.find(' ') + 1);
      if (where == std::string::npos) continue;
      std::string module = line.substr(where + 1);
      modules += (modules.empty() ? "" : ",") + module.substr(0, module.find_first_of("+ "));
    }
  }
  say("report frames " + modules);
  return CRASH_DIALOG_EXIT;
}

int print_fatal(const char* text) {
  std::string t(text ? text : "");
  say("fatal " + t.substr(0, t.find("\r\n")));
  return 0;
}

// Chooses the entry, as a user's OK would.
void choose(ListChoiceDialog& dialog) {
  dialog.list->current_entry_set(chosen, 0);
  InterlockedExchange(&armed, 1);
  dialog.command_post(form_command_ok);
}

// The framework as a program's start leaves it for a dialog: the main
// thread, the settings table at its defaults, the window classes and the
// message handlers; the crash filter with the framework's handler and the
// out-of-memory report.
void framework_start() {
  main_thread_id_record();
  build_settings_table();
  settings_values_to_defaults();
  window_settings_store_fill();
  window_class_register_w(window_class_framework, nullptr, -1);
  window_class_register(window_class_menu, nullptr, 0x20023);
  message_handlers_install(RegisteredMessages{});
  app_is_running_set(true);
  crash_handler_set(crash_handler);
  set_out_of_memory_handler();
}

// The hook runs inside a dispatched message, as the debug window's button
// runs it: the failures cross the window procedure on their way.
constexpr UINT probe_raise_message = WM_APP + 1;
LRESULT CALLBACK probe_window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == probe_raise_message) {
    show_raise_exception_dialog(nullptr);
    say("returned");
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND probe_window() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = probe_window_procedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"raise probe";
  RegisterClassW(&wc);
  return CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                         nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  chosen = std::atoi(argv[1]);
  framework_start();
  crash_dialog_run_set(print_report);
  fatal_callback_set(print_fatal);
  AddVectoredExceptionHandler(1, print_raised);
  raise_exception_dialog_start_set(choose);
  if (argc < 3 || std::strcmp(argv[2], "window") != 0) {
    show_raise_exception_dialog(nullptr);
    say("returned");
    return 0;
  }
  HWND window = probe_window();
  if (!window) return 3;
  PostMessageW(window, probe_raise_message, 0, 0);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
