// installer_probe: the installer's run with a test entry.
//
// Every message box is printed as one line "box <caption>|<text>" (UTF-8,
// CR and LF written as \r and \n) and answered from the environment
// variable INSTALLER_PROBE_ANSWERS (numbers separated by commas, taken in
// order; IDOK when none is left). The start-up list's steps print "+step"
// and "-step". Host names resolve to 127.0.0.1 without asking a server. A
// crash prints "crash <code>" and ends the process with exit code 3. After
// the installer's steps, every file entry is taken and printed as
// "entry <name> <size>"; a faulty one ends through the corrupt-installer
// report. Every end through installer_exit prints "installer exit" (unless
// the exit action below traces it). Then "install folder <folder>", "start menu <folder>" and
// "close records <count>" and "uninstall list <text>" tell what the run
// before the install chose.
//
// The wizard's pages print "page <name>" (the language page "page language",
// the folder pages with their folder after a blank, the background title as
// "background <text>") and answer from INSTALLER_PROBE_PAGES like the boxes
// (1 accepts, 2 cancels; accepted when none is left). With
// INSTALLER_PROBE_SUMMARY set the end step's summary page prints "page
// summary" and answers the options that variable gives (a decimal number of
// option bits). INSTALLER_PROBE_SYSTEM
// "32" or "64" makes the system look 32-bit or 64-bit.
//
// INSTALLER_PROBE_ACTION "uninstall" (with /U on the command line) prints
// the uninstaller's "progress <n>" and "status <text>", its support offer
// as "support offer <link>" (answered like the boxes), its windows as
// "background window" (" with icon" when it has one), "progress window
// <look>" and "progress window closed", shell verbs as
// "shell <verb> <file>". A restart or shutdown is never made: it prints
// "shutdown <flags> <reason>".
//
// INSTALLER_PROBE_ACTION chooses what follows the installer's steps instead
// of taking the entries:
//   "exit:<code>"   installer_exit with the code; its steps print "exit ..."
//                   lines (a background window and a pending message are
//                   made first); after OLE was shut down "ole off" is printed
//   "abort"         installer_abort
//   "close"         close_programs for the installation, then "closed <r>"
//   "crash:<answer>" an access violation handled by the installer's crash
//                   filter; the dialog answers "inform" or "exit" (with
//                   "inform": address "me@example.test", comments "steps"),
//                   the post prints "post <address>" and "field <name>=<value>",
//                   the log prints "log written"; then "filter <result>" and
//                   exit code 3. "crash:again" crashes once more while the
//                   log is written.
#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "installer/close_programs.h"
#include "installer/installer_crash.h"
#include "installer/installer_failures.h"
#include "installer/installer_globals.h"
#include "installer/installer_main.h"
#include "installer/installer_services.h"
#include "installer/installer_startup_list.h"
#include "installer/install_log.h"
#include "installer/install_run.h"
#include "installer/restore_point.h"
#include "installer/wizard_hooks.h"
#include "installer/setup_archive.h"
#include "installer/system_shutdown.h"
#include "installer/uninstall_removal.h"
#include "installer/uninstaller_ui.h"
#include "installer/utility_services.h"
#include "qx/system/shell_verbs.h"
#include "installer/utility_services.h"
#include "qx/net/socket.h"
#include "qx/system/message_seam.h"
#include "qx/system/os_version.h"
#include "qx/system/shell_folders.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/vendor_info.h"

namespace {

void out(const std::string& line) {
  std::string l = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), l.data(), static_cast<DWORD>(l.size()), &written, nullptr);
}

std::string utf8(const wchar_t* text) {
  std::string r;
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return r;
  r.resize(n - 1);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &r[0], n, nullptr, nullptr);
  std::string escaped;
  for (char c : r) {
    if (c == '\r')
      escaped += "\\r";
    else if (c == '\n')
      escaped += "\\n";
    else
      escaped += c;
  }
  return escaped;
}

int next_from(const char* variable, int& taken) {
  char list[256] = {};
  if (!GetEnvironmentVariableA(variable, list, sizeof list)) return IDOK;
  const char* p = list;
  for (int i = 0; i < taken && p; i++) {
    p = std::strchr(p, ',');
    if (p) p++;
  }
  taken++;
  return p && *p ? std::atoi(p) : IDOK;
}

int next_answer() {
  static int taken = 0;
  return next_from("INSTALLER_PROBE_ANSWERS", taken);
}

// ---- the wizard's pages ----
bool page_answer(const std::string& line) {
  static int taken = 0;
  out(line);
  return next_from("INSTALLER_PROBE_PAGES", taken) == IDOK;
}

std::string utf8_of(const String& text_w) { return utf8(text_w.length_w() > 0 ? text_w.c_str_w() : L""); }

void fill_pages() {
  InstallerWizardHooks& h = installer_wizard_hooks;
  h.language_page = [](int) { return page_answer("page language"); };
  h.greeting_page = [](int, const String& caption, const String& text) {
    return page_answer("page greeting " + utf8_of(caption) + "|" + utf8_of(text));
  };
  h.licence_page = [](int, const String&) { return page_answer("page licence"); };
  h.readme_page = [](int, const String&) { return page_answer("page readme"); };
  h.must_uninstall_page = [] { return page_answer("page must-uninstall"); };
  h.choose_folder_page = [](int, String& folder) { return page_answer("page folder " + utf8_of(folder)); };
  h.start_menu_page = [](int, String& folder) { return page_answer("page start-menu " + utf8_of(folder)); };
  h.background_text_set = [](const String& text) { out("background " + utf8_of(text)); };
  if (GetEnvironmentVariableA("INSTALLER_PROBE_SUMMARY", nullptr, 0))
    install_log_hooks.show_summary_page = [] {
      out("page summary");
      char options[16] = {};
      GetEnvironmentVariableA("INSTALLER_PROBE_SUMMARY", options, sizeof options);
      return std::atoi(options);
    };
}

// ---- the System Restore library ----
// INSTALLER_PROBE_RESTORE stands in for "srclient.dll": "ok" begins every
// point (sequence 7) and ends it, "off" refuses as a disabled service does,
// "no-commit" begins and refuses the end. Each call prints "restore <event>
// <sequence> <description>".
std::string restore_answer() {
  char text[32] = {};
  GetEnvironmentVariableA("INSTALLER_PROBE_RESTORE", text, sizeof text);
  return text;
}

BOOL WINAPI probe_restore_point(RestorePointRequest* request, RestorePointStatus* status) {
  out("restore " + std::to_string(request->event_type) + " " + std::to_string(request->sequence_number) + " " +
      utf8(request->description));
  std::string a = restore_answer();
  bool ok = a == "ok" || (a == "no-commit" && request->event_type == RESTORE_EVENT_BEGIN);
  status->status = ok ? ERROR_SUCCESS : a == "off" ? ERROR_SERVICE_DISABLED : ERROR_INVALID_DATA;
  status->sequence_number = ok ? 7 : 0;
  return ok;
}

void fake_restore_point() {
  if (restore_answer().empty()) return;
  static const RestorePointLibrary library = {true, probe_restore_point};
  restore_point_library_set(&library);
}

void fake_system() {
  char bits[8] = {}, major[8] = {};
  bool has_bits = GetEnvironmentVariableA("INSTALLER_PROBE_SYSTEM", bits, sizeof bits) != 0;
  bool has_major = GetEnvironmentVariableA("INSTALLER_PROBE_WINDOWS", major, sizeof major) != 0;
  if (!has_bits && !has_major) return;
  static OS_VersionSeam seam = {};
  seam.version = os_version_info().version;
  seam.is_64bit = has_bits ? std::strcmp(bits, "64") == 0 : os_version_info().is_64bit;
  if (has_major) {
    seam.version.dwMajorVersion = static_cast<DWORD>(std::atoi(major));
    seam.version.dwMinorVersion = 0;
  }
  seam.wine_version = wine_version();
  os_version_seam_set(&seam);
}

// ---- the shell's folders and verbs ----
std::wstring folder_base() {
  wchar_t base[MAX_PATH] = {};
  GetEnvironmentVariableW(L"INSTALLER_PROBE_FOLDERS", base, MAX_PATH);
  return base;
}

BOOL WINAPI probe_special_folder(HWND, LPWSTR out, int csidl, BOOL) {
  std::wstring path = folder_base() + L"\\f" + std::to_wstring(csidl & 0xFF);
  CreateDirectoryW(path.c_str(), nullptr);
  lstrcpynW(out, path.c_str(), MAX_PATH);
  return TRUE;
}

bool no_registry_text(HKEY, const wchar_t*, const wchar_t*, String&) { return false; }

HINSTANCE WINAPI recorded_shell_execute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT) {
  bool present = file && GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES;
  out("shell " + utf8(verb ? verb : L"") + " " + utf8(file ? file : L"") + (present ? " present" : " missing"));
  return reinterpret_cast<HINSTANCE>(42);
}

// INSTALLER_PROBE_FOLDERS names a folder whose subfolders "f<CSIDL>" stand
// for the shell's folders (desktop, Start menu, Startup, application data
// ...); the shell's verbs are then printed as "shell <verb> <file>
// present|missing" and succeed. INSTALLER_PROBE_WINDOWS gives the major
// version the system reports (minor 0); INSTALLER_PROBE_REMOVABLE makes
// every drive removable.
void fake_shell() {
  if (GetEnvironmentVariableA("INSTALLER_PROBE_REMOVABLE", nullptr, 0))
    removable_media_test_set([](const String&) { return true; });
  if (folder_base().empty()) return;
  static ShellFolderSource source = shell_folder_source_system();
  source.special_folder_path = probe_special_folder;
  source.known_folder_path = nullptr;
  source.registry_text = no_registry_text;
  shell_folder_source_set(&source);
  shell_execute_w_function_set(recorded_shell_execute);
}

int box(const wchar_t* text, const wchar_t* title, unsigned style) {
  out("box " + utf8(title ? title : L"") + "|" + utf8(text ? text : L""));
  return next_answer();
}

void trace(const char* step, bool constructing) { out(std::string(constructing ? "+" : "-") + step); }

bool local_lookup(const char*, int* family, int* length, uint8_t address[4], int*) {
  *family = 2;  // AF_INET
  *length = 4;
  address[0] = 127;
  address[1] = 0;
  address[2] = 0;
  address[3] = 1;
  return true;
}

int crashed(CrashRecord* record) {
  char line[64];
  std::snprintf(line, sizeof line, "crash %08X", static_cast<unsigned>(record->code));
  out(line);
  ExitProcess(3);
  return 1;
}

std::string action() {
  char text[256] = {};
  GetEnvironmentVariableA("INSTALLER_PROBE_ACTION", text, sizeof text);
  return text;
}

// ---- the uninstaller's seams ----
BOOL WINAPI printed_exit_windows(UINT flags, DWORD reason) {
  char line[64];
  std::snprintf(line, sizeof line, "shutdown %u %08lX", flags, static_cast<unsigned long>(reason));
  out(line);
  return TRUE;
}
const SystemShutdownFunctions printed_shutdown = {printed_exit_windows, nullptr};

HINSTANCE WINAPI printed_shell(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  out("shell " + utf8(verb ? verb : L"") + " " + utf8(file ? file : L""));
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
}

void fill_uninstaller_seams() {
  uninstall_removal_hooks.progress = [](int percent) { out("progress " + std::to_string(percent)); };
  uninstall_removal_hooks.status = [](const String& text) { out("status " + utf8_of(text)); };
  uninstaller_window_hooks.support_offer = [](const String& link) {
    out("support offer " + utf8_of(link));
    return next_answer();
  };
  shell_execute_w_function_set(printed_shell);
  UninstallerWindowHooks& w = uninstaller_window_hooks;
  w.background_show = [](const UninstallEntryBackground&, HICON large, HICON) {
    out(std::string("background window") + (large ? " with icon" : ""));
  };
  w.progress_show = [](int look) { out("progress window " + std::to_string(look)); };
  w.progress_close = [] { out("progress window closed"); };
}

// ---- installer_exit's steps ----
HWND background = nullptr;
HWND pending_target = nullptr;
constexpr UINT PENDING_MESSAGE = WM_APP + 1;

LRESULT CALLBACK background_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_SIZE && w == SIZE_MINIMIZED) out("exit background minimised");
  if (message == WM_DESTROY && window == background) out("exit background destroyed");
  if (message == PENDING_MESSAGE) out("exit pending message");
  return DefWindowProcW(window, message, w, l);
}

HWND make_window(const wchar_t* title) {
  return CreateWindowW(L"ProbeBackground", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                       GetModuleHandleW(nullptr), nullptr);
}

void report_ole_state() {
  HRESULT r = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  out(r == S_OK ? "ole off" : "ole on");
  if (SUCCEEDED(r)) CoUninitialize();
}

[[noreturn]] void traced_exit(int code) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = background_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ProbeBackground";
  RegisterClassW(&wc);
  background = make_window(L"Probe background");
  pending_target = make_window(L"Probe pending");
  ShowWindow(background, SW_SHOW);
  PostMessageW(pending_target, PENDING_MESSAGE, 0, 0);
  InstallerExitHooks& h = installer_exit_hooks;
  h.close_page = [] { out("exit close page"); };
  h.background_window = [] { return background; };
  h.remove_log_body = [] { out("exit log body removed"); };
  h.wait_for_notification = [] { out("exit notification waited"); };
  h.notify_cleanup_at_exit = [] { out("exit notification cleanup"); };
  std::atexit(report_ole_state);
  installer_exit(code);
}

// ---- the crash filter ----
void crash_now() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

std::string escaped(const String& text) {
  std::string r;
  for (int i = 0; i < text.length; i++) {
    char c = text.data[i];
    r += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return r;
}

int dialog_answer(const String&, String& email, String& comments) {
  if (action() != "crash:inform") return CRASH_DIALOG_EXIT;
  email.assign("me@example.test");
  comments.assign("steps");
  return CRASH_DIALOG_INFORM;
}

int print_post(const String& address, const CrashFormField* fields, int count) {
  out("post " + escaped(address));
  for (int i = 0; i < count; i++) out(std::string("field ") + fields[i].name + "=" + escaped(fields[i].value));
  return 200;
}

const CrashTransport printing_transport = {print_post, nullptr, nullptr};

int filtered_crash(CrashRecord* record) {
  char line[64];
  std::snprintf(line, sizeof line, "crash %08X", static_cast<unsigned>(record->code));
  out(line);
  // Wine's debug helper may fault while it reads this program's debug
  // information (it depends on the build's paths); the stack walk has its own
  // tests, so the report here goes without symbols.
  crash_debug_help_name_set(L"kernel32.dll");
  crash_dialog_run_set(dialog_answer);
  crash_transport_set(&printing_transport);
  vendor_info.crash_report_form_address = "http://127.0.0.1/crash-report";
  vendor_info.support_mail_address = "support@example.test";
  install_log_complete_hook = [] {
    out("log written");
    if (action() == "crash:again") crash_now();
  };
  int r = installer_crash_filter(record);
  out("filter " + std::to_string(r));
  if (failure_summary.built() && failure_summary->find("\r\n\r\nINSTALLER CRASHED!\r\n", 0) >= 0)
    out("summary has the report");
  ExitProcess(3);
  return r;
}

// What the install run will do with the entries: take each in turn.
void take_entries() {
  SetupPayload& payload = *setup_payload;
  SetupArchive archive;
  archive.start(payload, (setup_script->product_flags & PRODUCT_ARCHIVE_ZLIB) != 0);
  for (int i = 0; i < payload.header.file_count; i++) {
    SetupFileEntry e;
    if (int error = archive.take_next(e)) report_corrupt_installer(error);
    out("entry " + std::string(e.name.c_str()) + " " + std::to_string(e.data.length));
  }
  out("entries taken");
  out("install folder " + utf8_of(installer_settings->install_folder_w));
  out("start menu " + utf8_of(installer_settings->start_menu_folder_w));
  out("close records " + std::to_string(setup_script->close_list.count));
  out("uninstall list " + escaped(uninstall_list->text));
}

void run_action() {
  std::string a = action();
  if (a.compare(0, 5, "exit:") == 0) traced_exit(std::atoi(a.c_str() + 5));
  if (a == "abort") installer_abort();
  if (a == "close") out("closed " + std::to_string(close_programs(CLOSE_PASS_INSTALL)));
  if (a.compare(0, 6, "crash:") == 0) crash_now();
}

// The install run's seams: its progress values, the progress page's close,
// and INSTALLER_PROBE_UNBLOCK, a file that becomes a folder of that name once
// the run's folders are made (at progress 2). (INSTALLER_PROBE_REMOVABLE is
// read with the shell's seams.)
void install_run_seams() {
  install_run_hooks.progress = [](int percent) {
    out("progress " + std::to_string(percent));
    wchar_t unblock[MAX_PATH] = {};
    if (percent == 2 && GetEnvironmentVariableW(L"INSTALLER_PROBE_UNBLOCK", unblock, MAX_PATH)) {
      DeleteFileW(unblock);
      CreateDirectoryW(unblock, nullptr);
    }
  };
  install_run_hooks.progress_close = [] { out("closed progress page"); };
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  system_message_hook_set(box);
  system_host_lookup_set(local_lookup);
  installer_crash_handler_set(crashed);
  std::string a = action();
  if (a.compare(0, 6, "crash:") == 0) installer_crash_handler_set(filtered_crash);
  if (a == "install") {
    install_run_seams();
    installer_page_hooks.show_status = [](const String& text) { out("status " + utf8_of(text)); };
  } else if (a.empty())
    installer_after_payload_set(take_entries);
  else
    installer_after_payload_set(run_action);
  // No run of a test ever restarts or shuts down the session.
  system_shutdown_functions_set(&printed_shutdown);
  if (a == "uninstall") fill_uninstaller_seams();
  installer_startup_trace_set(trace);
  installer_startup_list_run();
  fill_pages();
  fake_restore_point();
  fake_system();
  fake_shell();
  installer_exit_hooks.notify_cleanup_at_exit = [] { out("installer exit"); };
  installer_main(instance);
}
