// Services the installer's run and pages share.
#include "installer/installer_services.h"

#include <shellapi.h>

#include "installer/installer_boxes.h"
#include "installer/installer_failures.h"
#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "installer/setup_script.h"
#include "qx/core/codepage.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_dialogs.h"

// Holds the helpers that the run and the pages call to talk to the user, build paths and start
// hidden commands. What they do depends on the global settings, switches and script, which are
// tested with built() where a call may come before those objects exist. Windows are reached only
// through installer_page_hooks, whose entries may be null. Errors pass through
// installer_error_box, which decides whether a box is shown at all, while cancelling goes through
// installer_abort, which ends the process.
InstallerPageHooks installer_page_hooks;
DWORD activity_tick = 0;

namespace {

constexpr INT_PTR SHELL_SUCCESS_ABOVE = 32;

// Settings that are not built count as interactive mode, so an early error is shown rather than
// swallowed.
bool automatic_mode() { return installer_settings.built() && installer_settings->automatic; }

bool uninstall_mode() { return installer_switches.built() && installer_switches->uninstall; }

uint64_t product_flags() { return setup_script.built() ? setup_script->product_flags : 0; }

int owned_box(const String& text_w, const String& caption_w, unsigned style) {
  return message_box(text_w, &caption_w, style);
}

// Taking an unsigned value lets the 8-bit and the UTF-16 test share this function. Other white
// space, such as a no-break space (0xA0), does not count as blank.
bool blank_unit(unsigned c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

// The system's command interpreter: COMSPEC, else cmd.exe in the system
// folder.
String command_interpreter() {
  wchar_t buffer[MAX_PATH + 1] = {};
  String r;
  // A result of 0 means that the variable is missing or empty; the path is then built from the
  // system folder.
  if (GetEnvironmentVariableW(L"COMSPEC", buffer, MAX_PATH) > 0) {
    r.assign_w(buffer);
    return r;
  }
  GetSystemDirectoryW(buffer, MAX_PATH);
  r.assign_w(buffer);
  r.append_w(L"\\cmd.exe");
  return r;
}

}  // namespace

HWND message_owner() {
  // A missing hook and a hook that returns null are treated alike: the search moves on to the
  // background window, and the final answer may be null, meaning no owner.
  HWND page = installer_page_hooks.page_window ? installer_page_hooks.page_window() : nullptr;
  if (page) return page;
  return installer_page_hooks.background_window ? installer_page_hooks.background_window() : nullptr;
}

void installer_error_box(const String& text_w) {
  if (text_w.length_w() == 0 || text_w.c_str_w()[0] == 0) return;
  // Automatic mode has nobody to press OK, so the box would hold up the run. The script's flag can
  // still ask for it; before a script object exists the flags read as 0 and the box stays away.
  if (automatic_mode() && (product_flags() & PRODUCT_ERRORS_IN_AUTOMATIC_MODE) == 0) return;
  String caption = installer_text(TEXT_ERROR_CAPTION);
  // installer_text gives an empty text until the script's table has been read, so errors before
  // that point get the fixed English caption.
  if (caption.length_w() == 0) caption.assign_w(L"Error");
  owned_box(text_w, caption, MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
}

void installer_error_box_8(const char* text) {
  String wide;
  // A null pointer becomes an empty text, for which installer_error_box shows nothing.
  multibyte_to_wide_str(String(text ? text : ""), wide, CODE_PAGE_SCRIPT);
  installer_error_box(wide);
}

void installer_error_boxf(const String& format_w, const FormatArgument* arguments, int count) {
  installer_error_box(format_checked_w(format_w, arguments, count));
}

void confirm_cancel() {
  if (owned_box(installer_text(TEXT_CONFIRM_CANCEL), installer_text(TEXT_QUESTION_CAPTION),
                MB_YESNO | MB_ICONQUESTION) == IDYES)
    installer_abort();
}

void installer_abort() {
  // Only the notice depends on the mode; the exit with code 1 follows in both cases, so no caller
  // gets control back.
  if (!automatic_mode()) {
    int text = uninstall_mode() ? TEXT_CANCELLED_UNINSTALL : TEXT_CANCELLED_INSTALL;
    owned_box(installer_text(text), installer_text(TEXT_CANCELLED_CAPTION), MB_OK | MB_ICONEXCLAMATION);
  }
  installer_exit(1);
}

void set_status_text(int t) {
  // The tick is recorded even when no page shows the text. GetTickCount wraps after about 49.7
  // days, so intervals have to be taken by unsigned subtraction.
  activity_tick = GetTickCount();
  if (installer_page_hooks.show_status) installer_page_hooks.show_status(installer_text(t));
}

String uninstall_data_path(const wchar_t* name) {
  String path = installer_settings->install_folder_w;
  const String& sub = installer_settings->uninstall_subdir_w;
  for (const String* part : {&sub}) {
    if (part->length_w() == 0) continue;
    // A backslash is added only where one is lacking. "C:\App" with subfolder "Un" and name
    // "Install.log" gives "C:\App\Un\Install.log"; "C:\" with no subfolder gives "C:\Install.log";
    // an empty folder and subfolder leave the bare name.
    if (path.length_w() > 0 && path.wchar_at(path.length_w() - 1) != L'\\') path.append_wchar(L'\\');
    path.append(*part);
  }
  if (path.length_w() > 0 && path.wchar_at(path.length_w() - 1) != L'\\') path.append_wchar(L'\\');
  path.append_w(name);
  return path;
}

String install_log_path() { return uninstall_data_path(L"Install.log"); }

String install_log_path_8() { return path_from_wide(install_log_path(), -1); }

String uninstall_dat_path() { return uninstall_data_path(L"Uninstall.DAT"); }

bool file_is_older(const String& path_w, const FileTimestamp& stamp) {
  // Doubtful cases all answer true, as if the file were older. With two readable times only a
  // strictly earlier file counts, so equal times give false.
  if (!stamp.has_date() || !stamp.has_time()) return true;
  FileTimestamp file;
  if (!file_times_w(path_w, file, false)) return true;
  return FileTimestamp::compare(file, stamp) < 0;
}

bool is_blank_text(const String& text) {
  for (int i = 0; i < text.length; i++)
    if (!blank_unit(static_cast<unsigned char>(text.data[i]))) return false;
  return true;
}

bool is_blank_text_w(const String& text_w) {
  for (int i = 0; i < text_w.length_w(); i++)
    if (!blank_unit(text_w.wchar_at(i))) return false;
  return true;
}

bool run_hidden_command(const String& file_w) {
  String line;
  // Interpreter and file are quoted separately because either path may hold blanks, for example
  // "C:\Windows\System32\cmd.exe" /c "C:\My Files\a.bat".
  line.append_wchar(L'"');
  line.append(command_interpreter());
  line.append_w(L"\" /c \"");
  line.append(file_w);
  line.append_wchar(L'"');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  // The new console would be visible by default; wShowWindow is honoured only with this flag.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process = {};
  String writable = line;
  // CreateProcessW may write into its command line, so it cannot be given a constant text.
  if (CreateProcessW(nullptr, const_cast<wchar_t*>(writable.c_str_w()), nullptr, nullptr, FALSE,
                     CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &process)) {
    // Closing the handles does not stop the process. True therefore means that the interpreter
    // started, not that the file ran well or has ended.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
  }
  INT_PTR r = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", file_w.c_str_w(), nullptr, nullptr, SW_HIDE));
  return r >= SHELL_SUCCESS_ABOVE;
}

bool browse_install_folder(HWND owner, String& folder_w) {
  uint32_t flags = 0;
  if (product_flags() & PRODUCT_BROWSE_DRIVES_ONLY) flags = BROWSE_ROOT_MY_COMPUTER | BROWSE_NOT_SHAREABLE;
  String title = installer_text(TEXT_BROWSE_INSTALL_FOLDER);
  return browse_for_folder(owner, folder_w, title.c_str_w(), flags);
}

bool browse_start_menu_folder(HWND owner, String& folder_w) {
  // Without a script object the browser falls back to the user's own programs folder.
  bool all_users = setup_script.built() && setup_script->shortcut_mode == 1;
  uint32_t flags = (all_users ? BROWSE_ROOT_COMMON_PROGRAMS : BROWSE_ROOT_PROGRAMS) | BROWSE_RELATIVE_TO_ROOT;
  String title = installer_text(TEXT_BROWSE_START_MENU);
  return browse_for_folder(owner, folder_w, title.c_str_w(), flags);
}
