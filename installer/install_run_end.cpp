// The install run's end programs.
#include "installer/install_run_end.h"

#include <windows.h>

#include "installer/desktop_user_start.h"
#include "installer/install_log.h"
#include "installer/installer_globals.h"
#include "installer/installer_switches.h"
#include "installer/installer_variables.h"
#include "qx/core/codepage.h"
#include "qx/system/command_line.h"
#include "qx/system/path_transform.h"
#include "qx/system/process.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/system_errors.h"

namespace {

// Starts what should run once an installation has ended. install_end_programs is the way in: it
// uses the failure summary to decide on the command-line program and the option bits to decide on
// the documents, the end program and the log. The script's texts pass through end_text_w, which
// converts them and expands variables, before they are opened or split into program and arguments.
// The log is already complete by then, so launch failures are appended after its end.
uint32_t end_flags2() { return setup_payload.built() ? setup_payload->header.flags : 0; }

const String& end_install_folder_w() { return installer_settings->install_folder_w; }

// One of the script's end texts as UTF-16 with the installer's variables
// expanded.
String end_text_w(int which) {
  String text_w;
  // The end documents and the end command sit in the same array as the notification addresses,
  // told apart by index.
  const String& text = installer_settings->notify_addresses[which];
  if (text.length > 0) multibyte_to_wide_str(text, text_w, CP_ACP);
  expand_installer_variables(text_w);
  return text_w;
}

// "<lead><command>\r\n<error>\r\n" at the end of the log.
void note_launch_failure(const wchar_t* lead, const String& command_w, DWORD error) {
  String text_w;
  text_w.assign_w(lead);
  text_w.append(command_w);
  text_w.append_w(L"\r\n");
  text_w.append(system_error_text_w(error));
  text_w.append_w(L"\r\n");
  install_log_append_after_end(text_w);
}

void start_named_program() {
  if (!installer_switches.built()) return;
  const String& command_w = installer_switches->run_at_end_w;
  if (command_w.length_w() == 0) return;
  if (run_process(command_w.c_str_w(), 0, nullptr, nullptr) == RUN_NOT_STARTED)
    note_launch_failure(L"Failed to launch command: ", command_w, GetLastError());
}

void open_end_document(int which) {
  String path_w = end_text_w(which);
  // Tested after expansion, so a text whose variables expand to nothing opens nothing.
  if (path_w.length_w() == 0) return;
  path_make_absolute_w(path_w, end_install_folder_w());
  shell_open_document_w(path_w);
}

void start_end_program() {
  String command_w = end_text_w(NOTIFY_END_COMMAND);
  if (command_w.length_w() == 0) return;
  String program_w, arguments_w;
  end_command_split(command_w, program_w, arguments_w);
  const wchar_t* arguments = arguments_w.length_w() > 0 ? arguments_w.c_str_w() : nullptr;
  // Unless the script asks for a direct start, the program is first started as the desktop's user.
  // If that fails, the code falls through to a direct start.
  if (!(end_flags2() & PRODUCT2_END_PROGRAM_DIRECT) &&
      SUCCEEDED(shell_execute_as_desktop_user(program_w.c_str_w(), arguments, end_install_folder_w().c_str_w(), nullptr,
                                              SW_SHOWNORMAL)))
    return;
  String line_w;
  // end_command_split removed the quotes, so they are put back; a path with blanks would otherwise
  // be cut at the first one.
  line_w.concat_set_w(L"\"", program_w.c_str_w(), L"\"", nullptr);
  if (arguments) {
    line_w.append_w(L" ");
    line_w.append(arguments_w);
  }
  if (run_process(line_w.c_str_w(), 0, end_install_folder_w().c_str_w(), nullptr) == RUN_NOT_STARTED)
    note_launch_failure(L"Failed to launch app: ", command_w, GetLastError());
}

}  // namespace

void end_command_split(const String& command_w, String& program_w, String& arguments_w) {
  // The whole command goes into arguments_w first, and taking the first part leaves the rest
  // there. "C:\My App\a.exe" in quotes followed by /x 1 gives C:\My App\a.exe and /x 1.
  arguments_w = command_w;
  program_w = command_line_take_first(arguments_w);
  program_w.replace_all_w(L"\"", L"");
  arguments_w.trim_left_whitespace_w();
}

void install_end_programs(int options, const String& failures) {
  if (failures.is_empty()) start_named_program();
  if (options & SUMMARY_OPEN_DOCUMENT) open_end_document(NOTIFY_END_DOCUMENT);
  if (options & SUMMARY_START_PROGRAM) start_end_program();
  if (options & SUMMARY_VIEW_LOG) view_install_log();
  if (options & SUMMARY_OPEN_DOCUMENT_2) open_end_document(NOTIFY_END_DOCUMENT_2);
}
