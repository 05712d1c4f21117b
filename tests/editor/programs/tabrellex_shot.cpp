// The editor program on a real display (Xvfb, Wine's virtual desktop):
// starts tabrellex.exe from its own folder in the screenshot's prefix (with
// a settings file, so that the start is no first run), waits for its
// window and writes "start L T R B W H" (the client area on the screen and
// the window's size) to the report file of its first argument. Once that
// screen is taken ("taken start" in the report) it closes the program,
// writes a small CSV file and starts tabrellex.exe again with its path, as
// a user opening a file from the shell would: the window shows the file in
// a tab, and "file L T R B" follows once the window answers that it has
// the file open and has handled what it posted itself before (the start
// page's hiding among it). Before each, "window_STATE L T R B TEXT" gives the window's
// rectangle and its own text as read back. Once that screen is taken it
// presses Alt+F as a user would (keys sent to the foreground window): the
// File menu opens in the framework's popup-menu window ("Quillox Menu"),
// and "menu L T R B" gives that window's rectangle. Once that screen is
// taken it closes the menu and sends the window the command of File >
// "Associate file type with Tabrelle": "associate L T R B" gives the
// Associate dialog's rectangle. Then, each once the screen before is taken:
// File Properties of the open file ("properties"), the Restore Backup window
// after a save ("backups"), Open Nonstandard File for a second file typed
// into the open chooser ("nonstandard"), then File > "Export to HTML"
// ("export_html L T R B") and File > "Print" ("print L T R B") over the open
// file. It then waits for the program, which the screenshot runner ends.
// Every wait is for a condition,
// with a limit far above what a loaded machine needs.
#include <windows.h>

#include <string>

#include "editor/document_window.h"
#include "qx/core/string.h"
#include "qx/system/main_thread.h"
#include "qx/system/path_text.h"
#include "qx/window/message_handlers.h"
#include "qx/window/string_messages.h"
#include "tests/editor/programs/program_driver.h"
#include "tests/support/shot_report.h"

using namespace program_driver;

namespace {

// The start page's layout settles in the first moments after the window
// shows (its lists fill from the settings).
constexpr DWORD settle_ms = 2000;
// The window's height while its File menu is shown: less than the menu's.
constexpr int menu_screen_window_height = 160;
// File > "Associate file type with Tabrelle".
constexpr WPARAM associate_command = 11398;
// File > "File properties", "Save file", "Restore backup" and "Open
// nonstandard file".
constexpr WPARAM file_properties_command = 16205;
constexpr WPARAM save_command = 11375;
constexpr WPARAM restore_backup_command = 11464;
constexpr WPARAM nonstandard_command = 16196;
// The file-name field of the system's open dialog: the combo box of the
// newer layout, the edit box of the older one.
constexpr int chooser_name_combo = 0x47C;
constexpr int chooser_name_edit = 0x480;
// File > "Export to HTML" and File > "Print".
constexpr WPARAM export_html_command = 16215;
constexpr WPARAM print_command = 11467;

// A small file with a header and a few rows, in the prefix's temporary folder.
std::wstring sample_file_write(const wchar_t* name = L"shot_sample.csv",
                               const std::string& text =
                                   "City,Country,Population\r\nLisbon,Portugal,545000\r\nOslo,Norway,709000\r\n"
                                   "Quito,Ecuador,2800000\r\nPerth,Australia,2140000\r\nTunis,Tunisia,1056000\r\n") {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring path = std::wstring(temp) + name;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::wstring();
  DWORD written = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
  return written == text.size() ? path : std::wstring();
}

// A shown window with the title: the system's dialog class (the open
// chooser) or any other (the program's own dialogs).
HWND titled_window(const wchar_t* title, bool system_dialog) {
  for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, title); w; w = FindWindowExW(nullptr, w, nullptr, title)) {
    wchar_t kind[64] = {};
    GetClassNameW(w, kind, 64);
    if (IsWindowVisible(w) && (wcscmp(kind, L"#32770") == 0) == system_dialog) return w;
  }
  return nullptr;
}

// The dialog a command of the window opens, once it shows and is painted.
HWND command_dialog(HWND window, WPARAM command, const wchar_t* title) {
  PostMessageW(window, WM_COMMAND, command, 0);
  HWND dialog = nullptr;
  wait_for([&] { return (dialog = titled_window(title, false)) != nullptr; });
  if (!dialog) return nullptr;
  Sleep(settle_ms);
  paint_now(dialog);
  return dialog;
}

// The process's window that answers, as another instance asks, that it has
// the file open; null when none did within the limit.
HWND document_window_wait(DWORD process, const String& path) {
  HWND found = nullptr;
  wait_for([&] {
    found = DocumentWindow::find_instance_with_document(nullptr, path);
    DWORD owner = 0;
    if (found) GetWindowThreadProcessId(found, &owner);
    return found && owner == process;
  });
  return found;
}

// What the marker's text carries: no window acts on it.
constexpr WPARAM marker_message = 0;

// Whether the window's thread has handled every message posted to it
// before the call: a text posted after them (a string message, whose atom
// the receiving window deletes as it reads it) has been read.
bool posted_messages_handled(HWND window) {
  static int serial = 0;
  std::wstring text = L"tabrellex_shot marker " + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(++serial);
  String text_w;
  text_w.assign_w(text.c_str());
  if (!IsWindow(window)) return false;
  hwnd_message_post_string_w(window, marker_message, text_w);
  std::wstring atom_name = std::wstring(1, static_cast<wchar_t>(string_atom_inline_mark)) + text;
  return wait_for([&] { return GlobalFindAtomW(atom_name.c_str()) == 0; });
}

// Alt+F through the system's input queue, to the foreground window.
void press_alt_f() {
  const WORD keys[] = {VK_MENU, 'F'};
  INPUT in[4] = {};
  for (int i = 0; i < 4; ++i) {
    WORD key = keys[i < 2 ? i : 3 - i];
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = key;
    in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    if (i >= 2) in[i].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  SendInput(4, in, sizeof(INPUT));
}

// One key pressed and released through the system's input queue.
void press_key(WORD key) {
  INPUT in[2] = {};
  for (int i = 0; i < 2; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = key;
    in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  }
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

// The framework's popup-menu window once it shows.
HWND open_menu() {
  HWND menu = FindWindowW(L"Quillox Menu", nullptr);
  return menu && IsWindowVisible(menu) ? menu : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  ShotReport report(argv[1]);
  main_thread_id_record();
  message_handlers_install(RegisteredMessages{});
  settings_file_ensure();
  std::wstring program = beside_self(L"tabrellex.exe");
  PROCESS_INFORMATION pi{};
  if (!start_program(program, L"", pi)) return 3;
  HWND window = main_window_wait();
  if (!window) return 4;
  Sleep(settle_ms);
  paint_now(window);
  RECT outer{};
  GetWindowRect(window, &outer);
  report.line("window_start " + window_line(window));
  report.line("start " + ShotReport::client_on_screen(window) + " " + std::to_string(outer.right - outer.left) + " " +
              std::to_string(outer.bottom - outer.top));

  // A file opened from the shell: handed to the running window.
  if (!wait_taken(report, "start")) return 5;
  std::wstring sample = sample_file_write();
  if (sample.empty()) return 6;
  // The first program ends; the next start names the file, as
  // "scripts/run.sh file.csv" does.
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, wait_limit_ms) != WAIT_OBJECT_0) return 7;
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  if (!start_program(program, L"\"" + sample + L"\"", pi)) return 7;
  if (!main_window_wait()) return 4;
  // The window that answers, as to another instance, that it has the file
  // open (the first shown window of the class may be the load's progress
  // window). It answers once its start-up is over: by then the load has
  // ended and posted the start page's hiding, handled before the marker.
  window = document_window_wait(pi.dwProcessId, path_from_wide(sample.c_str()));
  if (!window) return 8;
  if (!posted_messages_handled(window)) return 16;
  paint_now(window);
  report.line("window_file " + window_line(window));
  report.line("file " + ShotReport::client_on_screen(window));

  // The File menu opened from the keyboard. The window is made shorter than
  // the menu first: under Wine's X11 driver a popup lying wholly inside a
  // shown window of its own process stays black on the screen (its own
  // device context holds the picture), so the menu is shown standing out
  // below the window.
  if (!wait_taken(report, "file")) return 5;
  MoveWindow(window, 0, 0, 640, menu_screen_window_height, TRUE);
  HWND menu = nullptr;
  for (int attempt = 0; attempt < 5 && !menu; ++attempt) {
    SetForegroundWindow(window);
    wait_for([&] { return GetForegroundWindow() == window; });
    press_alt_f();
    for (DWORD waited = 0; waited < 10000 && !(menu = open_menu()); waited += poll_ms) Sleep(poll_ms);
  }
  if (!menu) return 9;
  Sleep(settle_ms / 4);
  report.line("menu " + ShotReport::window_on_screen(menu));

  // The Associate dialog, as File > "Associate file type with Tabrelle"
  // opens it: the menu closed with Escape, then the command. Nothing in it
  // is pressed (OK would write the prefix's classes).
  if (!wait_taken(report, "menu")) return 5;
  for (int attempt = 0; attempt < 5 && open_menu(); ++attempt) {
    press_key(VK_ESCAPE);
    for (DWORD waited = 0; waited < 5000 && open_menu(); waited += poll_ms) Sleep(poll_ms);
  }
  PostMessageW(window, WM_COMMAND, associate_command, 0);
  HWND dialog = shown_window_wait(nullptr, L"Associate");
  if (!dialog) return 10;
  Sleep(settle_ms);
  paint_now(dialog);
  report.line("window_associate " + window_line(dialog));
  report.line("associate " + ShotReport::window_on_screen(dialog));

  // File > "File properties" on the open file, then File > "Restore
  // backup" once a save kept the file's content as a backup, then File >
  // "Open nonstandard file" with a second file typed into the chooser.
  if (!wait_taken(report, "associate")) return 5;
  if (!window_close(dialog)) return 11;
  HWND properties = command_dialog(window, file_properties_command, L"File Properties");
  if (!properties) return 12;
  report.line("window_properties " + window_line(properties));
  report.line("properties " + ShotReport::window_on_screen(properties));
  if (!wait_taken(report, "properties")) return 5;
  if (!window_close(properties)) return 11;
  SendMessageW(window, WM_COMMAND, save_command, 0);
  HWND backups = command_dialog(window, restore_backup_command, L"Restore Backup");
  if (!backups) return 13;
  report.line("window_backups " + window_line(backups));
  report.line("backups " + ShotReport::window_on_screen(backups));
  if (!wait_taken(report, "backups")) return 5;
  if (!window_close(backups)) return 11;
  std::wstring second = sample_file_write(L"shot_semicolon.csv", "Name;Code\r\nAlpha;1\r\nBeta;2\r\n");
  if (second.empty()) return 6;
  PostMessageW(window, WM_COMMAND, nonstandard_command, 0);
  HWND chooser = nullptr;
  wait_for([&] { return (chooser = titled_window(L"Open Nonstandard File", true)) != nullptr; });
  if (!chooser) return 14;
  // The file name typed into the system's open dialog, then Open.
  HWND name_box = GetDlgItem(chooser, chooser_name_combo);
  if (!name_box) name_box = GetDlgItem(chooser, chooser_name_edit);
  if (!name_box) return 14;
  SetWindowTextW(name_box, second.c_str());
  PostMessageW(chooser, WM_COMMAND, IDOK, 0);
  HWND nonstandard = nullptr;
  wait_for([&] { return (nonstandard = titled_window(L"Open Nonstandard File", false)) != nullptr; });
  if (!nonstandard) return 15;
  Sleep(settle_ms);
  paint_now(nonstandard);
  report.line("window_nonstandard " + window_line(nonstandard));
  report.line("nonstandard " + ShotReport::window_on_screen(nonstandard));
  // File > "Export to HTML" and File > "Print" on the open file, each
  // window before closed without acting once its screen is taken.
  HWND previous = nonstandard;
  std::string previous_state = "nonstandard";
  const struct {
    const char* state;
    WPARAM command;
    const wchar_t* caption;
  } dialogs[] = {{"export_html", export_html_command, L"Export HTML"}, {"print", print_command, L"Print"}};
  for (const auto& d : dialogs) {
    if (!wait_taken(report, previous_state)) return 5;
    if (!window_close(previous)) return 11;
    PostMessageW(window, WM_COMMAND, d.command, 0);
    HWND shown = shown_window_wait(nullptr, d.caption);
    if (!shown) return 12;
    Sleep(settle_ms);
    paint_now(shown);
    report.line("window_" + std::string(d.state) + " " + window_line(shown));
    report.line(std::string(d.state) + " " + ShotReport::window_on_screen(shown));
    previous = shown;
    previous_state = d.state;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  return 0;
}
