// For the screenshot programs that start tabrellex.exe from their own folder
// and drive its windows from outside: the report file the screenshot runner
// reads (one line a state; "taken STATE" once its screen is taken), waits
// for a condition with a limit far above what a loaded machine needs, the
// program's settings file (so that its start asks no Welcome question), the
// program's start and its main window once shown.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"

namespace tabrellex_shot {

constexpr DWORD wait_limit_ms = 120000;
constexpr DWORD poll_ms = 100;
constexpr DWORD settle_ms = 2000;
// The program's catalogue number: its settings file is
// "globals<number>.dat" in its data folder.
constexpr int program_catalogue_number = 31597;

// The report file, named by the program's first argument.
inline const char* report_path = nullptr;

inline void report_line(const std::string& line) {
  if (FILE* f = std::fopen(report_path, "ab")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

inline std::string report_text() {
  std::string text;
  if (FILE* f = std::fopen(report_path, "rb")) {
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

inline bool report_has(const std::string& line) { return report_text().find(line) != std::string::npos; }

// Polls until the test holds or the limit passed; whether it held.
template <class Test>
bool wait_for(Test test) {
  for (DWORD waited = 0; waited < wait_limit_ms; waited += poll_ms) {
    if (test()) return true;
    Sleep(poll_ms);
  }
  return test();
}

// A screen rectangle as "L T R B", right and bottom inclusive.
inline std::string rect_text(const RECT& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - 1) + " " +
         std::to_string(r.bottom - 1);
}

// A file of this program's folder.
inline std::wstring beside_self(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

// The program's settings file in this prefix exists (an empty one is
// written when there is none).
inline void product_settings_ensure() {
  vendor_info_init();
  vendor_info.catalogue_number = program_catalogue_number;
  String folder = product_data_subfolder_w();
  std::wstring file = std::wstring(folder.c_str_w(), folder.length_w()) + L"\\globals31597.dat";
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const char text[] = "<root>\r\n</root>\r\n";
  DWORD written = 0;
  WriteFile(h, text, sizeof text - 1, &written, nullptr);
  CloseHandle(h);
}

// Starts tabrellex.exe from this program's folder; whether it started (the
// report says when it did not).
inline bool program_start(PROCESS_INFORMATION& pi) {
  std::wstring program = beside_self(L"tabrellex.exe");
  std::wstring line = L"\"" + program + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    report_line("failed to start tabrellex.exe");
    return false;
  }
  return true;
}

// The window of the class and title once it is shown; what was found last
// when it did not show within the limit.
inline HWND shown_window_wait(const wchar_t* class_name, const wchar_t* title) {
  HWND window = nullptr;
  wait_for([&] {
    window = FindWindowW(class_name, title);
    return window && IsWindowVisible(window);
  });
  return window;
}

// The program's main window once it is shown (as above).
inline HWND main_window_wait() { return shown_window_wait(L"Tabrelle Window Class", nullptr); }

}  // namespace tabrellex_shot
