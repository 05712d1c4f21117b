// For the screenshot programs that drive the editor program from outside,
// as a user would: its start from this program's folder (with a settings
// file, so that the start is no first run), waits for a condition with a
// limit far above what a loaded machine needs, its windows found, painted
// and closed, and the lines a check reads a window by. The report file the
// screenshot runner reads is a ShotReport (tests/support/shot_report.h).
#pragma once

#include <windows.h>

#include <string>

#include "editor/product_identity.h"
#include "qx/core/string.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"
#include "tests/support/shot_report.h"

namespace program_driver {

constexpr DWORD wait_limit_ms = 120000;
constexpr DWORD poll_ms = 100;

// Polls until the test holds or the limit passed; whether it held.
template <class Test>
bool wait_for(Test test) {
  for (DWORD waited = 0; waited < wait_limit_ms; waited += poll_ms) {
    if (test()) return true;
    Sleep(poll_ms);
  }
  return test();
}

// Until the runner has taken the state's screen ("taken STATE" in the
// report); whether it did within the limit.
inline bool wait_taken(const ShotReport& report, const std::string& state) {
  return wait_for([&] { return report.taken(state); });
}

// The window of the class and title once it is shown; what was found last
// (null, or a window not shown) when it did not show within the limit.
inline HWND shown_window_wait(const wchar_t* class_name, const wchar_t* title) {
  HWND window = nullptr;
  wait_for([&] {
    window = FindWindowW(class_name, title);
    return window && IsWindowVisible(window);
  });
  return window;
}

// The editor program's main window once it is shown (as above).
inline HWND main_window_wait() { return shown_window_wait(L"Tabrelle Window Class", nullptr); }

// Closes a window as its close box does; whether it went.
inline bool window_close(HWND window) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  return wait_for([&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

// Paints the whole window now (the window's thread paints it before the
// call returns).
inline void paint_now(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The window's rectangle on the screen (right and bottom inclusive) and its
// own text as any program reads it (UTF-8).
inline std::string window_line(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  return ShotReport::window_on_screen(window) + " " + utf8;
}

// A file of this program's folder.
inline std::wstring beside_self(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

// The editor program's own settings file in this prefix.
inline std::wstring editor_settings_file() {
  vendor_info_init();
  product_identity_set();
  String folder = product_data_subfolder_w();
  return std::wstring(folder.c_str_w(), folder.length_w()) + L"\\globals31597.dat";
}

// The settings file of the editor program in this prefix exists, so that
// its start is no first run (which would ask the Welcome question).
inline void settings_file_ensure() {
  std::wstring file = editor_settings_file();
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const char text[] = "<root>\r\n</root>\r\n";
  DWORD written = 0;
  WriteFile(h, text, sizeof text - 1, &written, nullptr);
  CloseHandle(h);
}

// Starts the program with the arguments (none when empty); whether it started.
inline bool start_program(const std::wstring& program, const std::wstring& arguments, PROCESS_INFORMATION& pi) {
  std::wstring line = L"\"" + program + L"\"";
  if (!arguments.empty()) line += L" " + arguments;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  return CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != 0;
}

}  // namespace program_driver
