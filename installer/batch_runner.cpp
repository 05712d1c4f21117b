// The batch runner.
#include "installer/batch_runner.h"

#include <windows.h>

#include <cwchar>

#include "installer/install_log.h"
#include "installer/installer_globals.h"
#include "installer/installer_variables.h"
#include "installer/setup_script.h"
#include "installer/special_folders.h"
#include "qx/core/codepage.h"
#include "qx/core/text_search.h"
#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/message_seam.h"
#include "qx/system/os_version.h"
#include "qx/system/path_transform.h"
#include "qx/system/process.h"
#include "qx/system/shell_folders.h"
#include "qx/system/system_errors.h"

namespace {

// Turns a script's commands into a batch file, runs it with the command interpreter and waits for
// it to end. The file starts with a code page line and SET lines for the installer's variables, so
// the commands can use these like environment variables. It is written to the install folder or,
// failing that, the temporary folder, and deleted after the run. A request with a title also has
// its output captured in a second file and copied to the log. The installer settings must hold
// their values before the run, since folder and mode are read from them.
constexpr int CODE_PAGE_UTF8 = 65001;

// The batch's variables in the order they are set.
const wchar_t* const BATCH_VARIABLES[] = {
    L"InstallDir",       L"InstallDrive",     L"Bits",           L"UninstallDir",      L"SharedDir",
    L"InstallerFilepath", L"InstallerDir",    L"InstallerFilename", L"InstallerDrive",  L"SystemDir",
    L"DeviceDir",        L"MediaDir",         L"FavoritesDir",   L"FavoritesAllDir",   L"FontDir",
    L"DesktopDir",       L"DesktopAllDir",    L"DesktopShortcuts", L"DocumentDir",     L"DocumentAllDir",
    L"ProductName",      L"ProgramsDir",      L"ProgramsDir32",  L"ProgramsDir64",     L"StartMenuAllDir",
    L"StartMenuChosen",  L"StartMenuDir",     L"SMProgramsDir",  L"SMProgramsAllDir",  L"StartupDir",
    L"StartupAllDir",    L"BootDrive",        L"CommonDir",      L"CommonDir32",       L"CommonDir64",
    L"Inetpub",          L"AppDataDir",       L"AppDataAllDir",  L"Version",           L"OldVersion",
    L"OldVersionMajor",  L"OldVersionMinor",
};
// Stops the build when a name is added or dropped without updating the count.
static_assert(sizeof(BATCH_VARIABLES) / sizeof(BATCH_VARIABLES[0]) == 42, "the batch sets 42 variables");

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

// One line (without its end) is a PAUSE line.
bool is_pause_line(const wchar_t* p, int n) {
  // Blanks at both ends and one leading @ are ignored, so "  @pause " matches. A line with
  // anything more, such as "PAUSE >nul", does not.
  int a = 0;
  while (a < n && is_blank(p[a])) a++;
  while (n > a && is_blank(p[n - 1])) n--;
  if (a < n && p[a] == L'@') a++;
  return n - a == 5 && CompareStringOrdinal(p + a, 5, L"PAUSE", 5, TRUE) == CSTR_EQUAL;
}

bool is_ascii(const String& text_w) {
  for (int i = 0; i < text_w.length_w(); i++)
    if (text_w.wchar_at(i) >= 0x80) return false;
  return true;
}

// True from Windows 7 (version 6.1) on; older systems get the script's code page instead.
bool code_page_utf8_possible() {
  const OSVERSIONINFOEXA& v = os_version_info().version;
  return v.dwPlatformId == VER_PLATFORM_WIN32_NT &&
         (v.dwMajorVersion > 6 || (v.dwMajorVersion == 6 && v.dwMinorVersion >= 1));
}

// CR LF for every line end (CR LF, a lone CR or a lone LF), and a final one.
String with_crlf_line_ends(const String& text_w) {
  String r;
  int n = text_w.length_w();
  for (int i = 0; i < n; i++) {
    wchar_t c = text_w.wchar_at(i);
    if (c == L'\r' || c == L'\n') {
      // CR LF is consumed as one line end; otherwise each such pair would produce an empty extra
      // line.
      if (c == L'\r' && i + 1 < n && text_w.wchar_at(i + 1) == L'\n') i++;
      r.append_w(L"\r\n");
    } else {
      r.append_wchar(c);
    }
  }
  int m = r.length_w();
  // Empty text also gets a line end, so the result is never empty.
  if (m == 0 || r.wchar_at(m - 1) != L'\n') r.append_w(L"\r\n");
  return r;
}

// The value a variable of the batch gets; drives as "X:".
String batch_variable_value(const wchar_t* name) {
  // The lookup takes the name in its script form, such as %InstallDir%.
  String percent = wide(L"%");
  percent.append_w(name);
  percent.append_wchar(L'%');
  String value = installer_variable_value(percent.c_str_w());
  // Only a bare letter gets the colon: "C" becomes "C:", while an empty or longer value stays as
  // it is.
  if (wcscmp(name, L"InstallerDrive") == 0 && value.length_w() == 1) value.append_wchar(L':');
  return value;
}

// Before the settings are built the run counts as interactive, so failures still show a box.
bool automatic_mode() { return installer_settings.built() && installer_settings->automatic; }

// A path the command line must quote: blanks or the interpreter's special
// characters (the system may have no short form without them).
bool needs_quotes(const String& path_w) {
  for (int i = 0; i < path_w.length_w(); i++)
    if (wcschr(L" &|<>^()%,;=", path_w.wchar_at(i))) return true;
  return false;
}

String quoted(const String& path_w) {
  String r;
  r.concat_set_w(L"\"", path_w.c_str_w(), L"\"", nullptr);
  return r;
}

// "interpreter" /c batch [> capture]; when a path still needs quotes, the
// whole command after /c is quoted once more, as the interpreter strips
// the outer pair.
String batch_command_line(const String& interpreter_w, const String& batch_w, const String& capture_w) {
  String batch = short_path_name_w(batch_w);
  String capture = capture_w.length_w() > 0 ? short_path_name_w(capture_w) : String();
  // One path that needs quotes makes both quoted. With a batch in C:\My App and no short form, the
  // part after /c reads ""C:\My App\SETUPBAT.BAT" > "C:\My App\sv_batch.log"". Without the outer
  // pair the interpreter could strip the first and last quote of the paths themselves.
  bool quote = needs_quotes(batch) || needs_quotes(capture);
  String command;
  command.concat_set_w(L"\"", interpreter_w.c_str_w(), L"\" /c ", nullptr);
  if (quote) command.append_wchar(L'"');
  command.append_w((quote ? quoted(batch) : batch).c_str_w());
  if (capture.length_w() > 0) {
    command.append_w(L" > ");
    command.append_w((quote ? quoted(capture) : capture).c_str_w());
  }
  if (quote) command.append_wchar(L'"');
  return command;
}

void report_failure(const String& message_w) {
  // An automatic run must not stop at a box, so there the failure goes to the log alone.
  if (!automatic_mode()) system_message_box(message_w.c_str_w(), L"Error", MB_OK | MB_ICONERROR);
  log_write_string_w(message_w);
  log_write_cstring_w(L"\r\n");
}

// The capture file's text, trimmed and ended by a line end, to the log.
void log_captured_output(const String& capture_w) {
  String bytes;
  // A capture that cannot be read, or holds only blanks, adds nothing to the log.
  if (file_load_w(capture_w, bytes) != 0) return;
  bytes.trim_left(" \t\r\n");
  bytes.trim_right(" \t\r\n");
  if (bytes.length == 0) return;
  bytes.append("\r\n");
  log_write_raw(bytes);
  log_write_cstring_w(L"\r\n");
}

// Writes and runs the batch in its folder; false when it could not.
bool write_and_run(const BatchRequest& request, const String& interpreter_w) {
  // With a hidden window or an unattended run nobody could press the key, and the wait below would
  // not end.
  bool remove_pause = request.hidden || automatic_mode();
  String folder_w = installer_settings.built() ? installer_settings->install_folder_w : String();
  if (folder_w.length_w() == 0 || !folder_exists_w(folder_w)) folder_w = temp_folder_w();
  // The names appended below bring their own backslash.
  folder_w.drop_suffix_char_w(L'\\');
  String batch_w = folder_w;
  batch_w.append_w(L"\\SETUPBAT.BAT");
  String text = batch_file_text(request.commands, remove_pause);
  if (file_save_bytes_w(batch_w, text.c_str(), text.length) != 0) {
    String m;
    m.concat_set_w(L"Unable to create batch file \"", batch_w.c_str_w(), L"\".\r\n\r\n",
                   last_error_text_w().c_str_w(), nullptr);
    report_failure(m);
    return false;
  }
  String capture_w;
  // Only titled requests are captured, matching the "Running" line that run_batch logs for them.
  if (request.title_w.length_w() > 0) {
    capture_w = folder_w;
    capture_w.append_w(L"\\sv_batch.log");
    // Creating the file empty first shows whether the folder accepts it. A failure costs only the
    // captured output: the path is cleared and the batch still runs.
    if (file_save_bytes_w(capture_w, "", 0) != 0) {
      log_concat_w(L"Failed to create batch output capture file.  ", last_error_text_w().c_str_w(), L"\r\n", nullptr);
      capture_w = String();
    }
  }
  String command = batch_command_line(interpreter_w, batch_w, capture_w);
  // The wait is needed because the capture is read and both files are deleted afterwards. Pumping
  // messages meanwhile lets the installer's windows repaint.
  unsigned flags = RUN_WAIT | RUN_PUMP_WHILE_WAITING | (request.hidden ? RUN_HIDDEN : 0);
  // Only a failed start counts as failure; the exit code of the batch is not examined.
  bool ran = run_process(command.c_str_w(), flags, folder_w.c_str_w(), nullptr) != RUN_NOT_STARTED;
  if (!ran) {
    String m;
    m.concat_set_w(L"Unable to launch batch file \"", batch_w.c_str_w(), L"\".\r\n\r\n",
                   last_error_text_w().c_str_w(), nullptr);
    report_failure(m);
  } else if (capture_w.length_w() > 0) {
    log_captured_output(capture_w);
  }
  if (capture_w.length_w() > 0) file_delete_w(capture_w, 0);
  // The interpreter reads a batch file line by line while running it, so the file must stay until
  // the process has ended.
  file_delete_w(batch_w, 0);
  return ran;
}

}  // namespace

// Prefers the COMSPEC variable. Without it, Windows 4.x of the 9x line gets command.com in the
// Windows folder, and other systems get cmd.exe in the x86 system folder, or in the system folder
// when the former is empty.
String command_interpreter_path() {
  String r = wide(L"%comspec%");
  expand_environment_strings_w(r);
  // An unset variable stays in the text unexpanded, so finding the name again means there was no
  // value.
  if (r.length_w() > 0 && r.find_w(L"%comspec%", 0, FIND_NOCASE) < 0) return r;
  const OSVERSIONINFOEXA& v = os_version_info().version;
  String folder_w;
  const wchar_t* name;
  if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && v.dwMajorVersion == 4) {
    folder_w = windows_folder_w();
    name = L"command.com";
  } else {
    folder_w = installer_folder_w(InstallerFolder::system_x86);
    if (folder_w.length_w() == 0) folder_w = system_folder_w();
    name = L"cmd.exe";
  }
  folder_w.drop_suffix_char_w(L'\\');
  folder_w.append_wchar(L'\\');
  folder_w.append_w(name);
  return folder_w;
}

String batch_remove_pause_lines(const String& text_w) {
  String r;
  const wchar_t* p = text_w.c_str_w();
  int n = text_w.length_w();
  int start = 0;
  while (start < n) {
    int end = start;
    while (end < n && p[end] != L'\r' && p[end] != L'\n') end++;
    // Steps over CR LF, a lone CR or a lone LF, so a removed line takes its line end with it and
    // the kept ones remain unchanged.
    int next = end;
    if (next < n && p[next] == L'\r') next++;
    if (next < n && p[next] == L'\n') next++;
    if (!is_pause_line(p + start, end - start)) r.append_w(p + start, next - start);
    start = next;
  }
  return r;
}

// Encodes the text and puts the matching chcp line in front, since the interpreter decodes the
// lines that follow by the active code page. Pure ASCII has the same bytes in both encodings and
// needs no UTF-8. The @ hides the command because "@echo off" comes only after it.
String batch_add_code_page_line(const String& text_w) {
  String encoded;
  if (!is_ascii(text_w) && code_page_utf8_possible()) {
    wide_to_multibyte_str(text_w, encoded, CODE_PAGE_UTF8);
    encoded.insert_str(String("@chcp 65001 >nul\r\n"), 0);
  } else {
    wide_to_multibyte_str(text_w, encoded, CODE_PAGE_SCRIPT);
    encoded.insert_str(String("@chcp 1252 >nul\r\n"), 0);
  }
  return encoded;
}

String batch_variable_lines() {
  String r = wide(L"@echo off\r\n");
  for (const wchar_t* name : BATCH_VARIABLES) {
    String value = batch_variable_value(name);
    // A batch file treats % as the start of a variable; doubled, "50%" is written as "50%%" and
    // arrives as "50%".
    value.replace_all_w(L"%", L"%%");
    // A line break would end the SET line and run the rest as a command.
    value.replace_all_w(L"\r", L" ");
    value.replace_all_w(L"\n", L" ");
    // Quotes around the whole assignment keep characters such as & literal: SET
    // "InstallDir=C:\A&B" stays one command, and the quotes do not become part of the value.
    r.append_many_w(L"SET \"", name, L"=", value.c_str_w(), L"\"\r\n", nullptr);
  }
  return r;
}

// The order matters: PAUSE lines are removed from the commands alone, the SET lines go before the
// commands that use them, and encoding comes last because the steps before it work on wide text.
String batch_file_text(const String& commands_1252, bool remove_pause) {
  String commands_w;
  multibyte_to_wide_str(commands_1252, commands_w, CODE_PAGE_SCRIPT);
  if (remove_pause) commands_w = batch_remove_pause_lines(commands_w);
  String text_w = batch_variable_lines();
  text_w.append_w(commands_w.c_str_w(), commands_w.length_w());
  return batch_add_code_page_line(with_crlf_line_ends(text_w));
}

bool run_batch(const BatchRequest& request) {
  // No commands means nothing to do, which counts as success and leaves no trace in the log.
  if (request.commands.length == 0) return true;
  if (request.title_w.length_w() > 0)
    log_concat_w(L"\r\nRunning ", request.title_w.c_str_w(), L"...\r\n", nullptr);
  String interpreter_w = command_interpreter_path();
  // A missing interpreter is only logged, without a box, and no batch file is written.
  if (!path_exists_w(interpreter_w)) {
    log_concat_w(L"The CLI ", interpreter_w.c_str_w(), L" does not exist!\r\n", nullptr);
    return false;
  }
  return write_and_run(request, interpreter_w);
}
