// The "Contact Us" window of the editor program on a real display (Xvfb,
// Wine's virtual desktop): starts tabrellex.exe from its own folder in the
// screenshot's prefix (with a settings file, so that the start is no first
// run), waits for its window and sends it the command of Help > "Contact
// us" (the main window made short first, see main). Once the window shows and is painted, "window_contact L T R B TEXT"
// gives its rectangle and its own text as read back and "contact L T R B"
// its rectangle. Once that screen is taken the window is closed with its
// close box, then the program, whose end is awaited. Every wait is for a
// condition, with a limit far above what a loaded machine needs.
#include <windows.h>

#include <cstdio>
#include <string>

#include "editor/contact_dialog.h"
#include "editor/product_identity.h"
#include "qx/core/string.h"
#include "qx/system/main_thread.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"
#include "qx/window/interface_commands.h"
#include "qx/window/message_handlers.h"

namespace {

constexpr DWORD wait_limit_ms = 120000;
constexpr DWORD poll_ms = 100;
// The start page and the window settle in the first moments after they
// show.
constexpr DWORD settle_ms = 2000;
// The main window's height while the Contact Us window shows.
constexpr int short_window_height = 100;

const char* report_path = nullptr;

void report_line(const std::string& line) {
  if (FILE* f = std::fopen(report_path, "ab")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

std::string report_text() {
  std::string text;
  if (FILE* f = std::fopen(report_path, "rb")) {
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

template <class Test>
bool wait_for(Test test) {
  for (DWORD waited = 0; waited < wait_limit_ms; waited += poll_ms) {
    if (test()) return true;
    Sleep(poll_ms);
  }
  return test();
}

// A window's rectangle on the screen, right and bottom inclusive.
std::string rect_line(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - 1) + " " +
         std::to_string(r.bottom - 1);
}

std::string window_line(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  return rect_line(window) + " " + utf8;
}

std::wstring beside_self(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

void settings_file_ensure() {
  vendor_info_init();
  product_identity_set();
  String folder = product_data_subfolder_w();
  std::wstring file = std::wstring(folder.c_str_w(), folder.length_w()) + L"\\globals31597.dat";
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const char text[] = "<root>\r\n</root>\r\n";
  DWORD written = 0;
  WriteFile(h, text, sizeof text - 1, &written, nullptr);
  CloseHandle(h);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report_path = argv[1];
  main_thread_id_record();
  message_handlers_install(RegisteredMessages{});
  settings_file_ensure();
  std::wstring program = beside_self(L"tabrellex.exe");
  std::wstring line = L"\"" + program + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 3;
  HWND window = nullptr;
  wait_for([&] {
    window = FindWindowW(L"Tabrelle Window Class", nullptr);
    return window && IsWindowVisible(window);
  });
  if (!window) return 4;
  Sleep(settle_ms);
  // The main window is made short first: under Wine's X11 driver a window
  // lying wholly inside a shown window of its own process stays black on
  // the screen, so the Contact Us window is shown standing out below it.
  MoveWindow(window, 0, 0, 640, short_window_height, TRUE);
  Sleep(settle_ms / 4);
  // Help > "Contact us".
  PostMessageW(window, WM_COMMAND, command_contact, 0);
  HWND contact = nullptr;
  wait_for([&] {
    contact = FindWindowW(nullptr, L"Contact Us");
    return contact && IsWindowVisible(contact);
  });
  if (!contact) return 5;
  // The address box's balloon shows for a while after the window opens
  // (and would stay black inside the window here, as above): the screen is
  // taken once it has gone.
  Sleep(contact_balloon_delay_ms + contact_balloon_show_ms + settle_ms);
  RedrawWindow(contact, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  report_line("window_contact " + window_line(contact));
  report_line("contact " + rect_line(contact));
  if (!wait_for([] { return report_text().find("taken contact\n") != std::string::npos; })) return 6;
  PostMessageW(contact, WM_CLOSE, 0, 0);
  if (!wait_for([&] { return !IsWindow(contact) || !IsWindowVisible(contact); })) return 7;
  PostMessageW(window, WM_CLOSE, 0, 0);
  WaitForSingleObject(pi.hProcess, wait_limit_ms);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return 0;
}
