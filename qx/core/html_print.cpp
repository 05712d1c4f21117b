// Printing an HTML file through the system's HTML printing.
#include <windows.h>

#include <cwchar>

#include "qx/core/codepage.h"
#include "qx/core/html_text.h"
#include "qx/system/process.h"
#include "qx/system/shell_folders.h"

namespace {

// Started without waiting; false when it could not be started.
bool start_process(const String& command_w) {
  return run_process(command_w.c_str_w(), 0, nullptr, nullptr) != RUN_NOT_STARTED;
}

ProcessLauncher launcher = start_process;

// The 32-bit system folder (where the print helper and the HTML library
// of a 32-bit program live) joined with a file name.
void system_file(String& out, const wchar_t* name) {
  out = system_folder_w();
  int n = out.length_w();
  if (n > 0 && out.c_str_w()[n - 1] != L'\\') out.append_w(L"\\");
  out.append_w(name);
}

}  // namespace

ProcessLauncher print_html_launcher_set(ProcessLauncher l) {
  ProcessLauncher previous = launcher;
  launcher = l ? l : start_process;
  return previous;
}

String print_html_command_w(const wchar_t* path) {
  String command;
  // A double quote would end the quoted path and add arguments of its own.
  if (!path || std::wcschr(path, L'"')) return command;
  String rundll, mshtml;
  system_file(rundll, L"rundll32.exe");
  system_file(mshtml, L"mshtml.dll");
  command.append_w(L"\"");
  command.append(rundll);
  command.append_w(L"\" \"");
  command.append(mshtml);
  // The quote closes the library path, so that the entry point stays apart.
  command.append_w(L"\",PrintHTML \"");
  command.append_w(path);
  command.append_w(L"\"");
  return command;
}

bool print_html_file(const wchar_t* path) {
  String command = print_html_command_w(path);
  if (command.is_empty()) return false;
  return launcher(command);
}

bool print_html_file_a(const char* path) {
  String wide;
  if (!path || !multibyte_to_wide(path, INT_MAX, wide, CODEPAGE_ANSI)) return false;
  return print_html_file(wide.c_str_w());
}
