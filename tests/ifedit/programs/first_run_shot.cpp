// The first start of tabrellex on a real display (Xvfb, Wine's virtual
// desktop): puts two skin files into the framework's shared folder, removes
// the framework's user settings (so that the start is a first run of the
// framework; the program's own settings file is written), starts
// tabrellex.exe from its own folder and waits for the "First-Run" window
// over the main window, which it makes small. Then, each once the screen
// before is taken:
//   first L T R B   the First-Run window, after "main L T R B" the main one
//   picked          the Down key chose the first skin in the list
//   cancelled       Escape closed the window (the look of the start back)
// Every wait is for a condition, with a limit far above what a loaded
// machine needs. The program then waits for the runner to end it.
#include <windows.h>

#include <cstdio>
#include <string>

#include "qx/forms/qx_config.h"
#include "qx/system/vendor_info.h"
#include "qx/system/shell_folders.h"
#include "qx/window/skin_colors.h"
#include "tests/ifedit/programs/tabrellex_shot_start.h"

namespace {

using namespace tabrellex_shot;

constexpr const wchar_t* main_class = L"Tabrelle Window Class";
constexpr const wchar_t* dialog_title = L"First-Run";

std::string rect_line(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return rect_text(r);
}

std::wstring wide(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

// A skin whose backgrounds are one colour and whose texts another.
void skin_write(const std::wstring& path, const char* background, const char* text) {
  std::string body = "[Colors]\r\n";
  for (int i = 0; i < skin_element_count; ++i) {
    const SkinColorElement* e = skin_element_info(i);
    if (!e->key_name || (e->flags & skin_element_hidden)) continue;
    std::string key = e->key_name;
    bool is_text = key.find("Text") != std::string::npos || key.find("FG") != std::string::npos ||
                   key.find("Foreground") != std::string::npos;
    body += key + "=" + (is_text ? text : background) + "\r\n";
  }
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(h, body.data(), static_cast<DWORD>(body.size()), &written, nullptr);
  CloseHandle(h);
}

HWND shown_dialog() {
  HWND w = FindWindowW(nullptr, dialog_title);
  return w && IsWindowVisible(w) ? w : nullptr;
}

void key_press(HWND window, UINT key) {
  PostMessageW(window, WM_KEYDOWN, key, 1);
  PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

void paint_now(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report_path = argv[1];
  std::wstring shared = wide(common_files_folder_w(FOLDER_KIND_X86)) + L"\\Quillox";
  CreateDirectoryW(shared.c_str(), nullptr);
  skin_write(shared + L"\\Air.skin", "215,230,250", "0,0,0");
  skin_write(shared + L"\\Coal.skin", "70,70,80", "255,255,255");
  // A fresh framework user folder: the start is a first run.
  std::wstring user = wide(app_data_folder_w()) + L"\\Quillox";
  DeleteFileW((user + L"\\globals.ini").c_str());
  DeleteFileW((user + L"\\settings.ini").c_str());

  // The program's own settings file: it asks no Welcome question after the
  // First-Run window.
  product_settings_ensure();
  PROCESS_INFORMATION pi{};
  if (!program_start(pi)) return 1;
  HWND dialog = nullptr;
  HWND main = nullptr;
  wait_for([&] { return (dialog = shown_dialog()) != nullptr; });
  wait_for([&] { return (main = FindWindowW(main_class, nullptr)) != nullptr && IsWindowVisible(main); });
  if (!dialog || !main) {
    report_line(dialog ? "no main window" : "no First-Run window");
    return 1;
  }
  // The main window made small: under Wine's X11 driver a window lying
  // wholly inside a shown window of its own process stays black on the
  // screen.
  Sleep(settle_ms);
  MoveWindow(main, 0, 0, 200, 120, TRUE);
  Sleep(settle_ms);
  paint_now(main);
  paint_now(dialog);
  report_line("main " + rect_line(main));
  report_line("first " + rect_line(dialog) + " First-Run");
  wait_for([] { return report_has("taken first"); });

  key_press(dialog, VK_DOWN);
  Sleep(settle_ms);
  paint_now(main);
  paint_now(dialog);
  report_line("picked " + rect_line(dialog));
  wait_for([] { return report_has("taken picked"); });

  key_press(dialog, VK_ESCAPE);
  wait_for([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
  Sleep(settle_ms);
  paint_now(main);
  report_line("cancelled " + rect_line(main));
  WaitForSingleObject(pi.hProcess, wait_limit_ms);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}
