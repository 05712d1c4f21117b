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

namespace {

constexpr DWORD wait_limit_ms = 120000;
constexpr DWORD poll_ms = 100;
constexpr DWORD settle_ms = 2000;
constexpr const wchar_t* main_class = L"Tabrelle Window Class";
constexpr const wchar_t* dialog_title = L"First-Run";
// The program's catalogue number: its settings file is
// "globals<number>.dat" in its data folder.
constexpr int program_catalogue_number = 31597;

const char* report_path = nullptr;

void report_line(const std::string& line) {
  if (FILE* f = std::fopen(report_path, "ab")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

bool report_has(const char* line) {
  std::string text;
  if (FILE* f = std::fopen(report_path, "rb")) {
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text.find(line) != std::string::npos;
}

template <class Test>
bool wait_for(Test test) {
  for (DWORD waited = 0; waited < wait_limit_ms; waited += poll_ms) {
    if (test()) return true;
    Sleep(poll_ms);
  }
  return test();
}

std::string rect_line(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - 1) + " " +
         std::to_string(r.bottom - 1);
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

std::wstring beside_self(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L'\\') + 1) + name;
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

void product_settings_ensure() {
  vendor_info_init();
  vendor_info.catalogue_number = program_catalogue_number;
  String folder = product_data_subfolder_w();
  std::wstring file = wide(folder) + L"\\globals31597.dat";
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
  std::wstring program = beside_self(L"tabrellex.exe");
  std::wstring line = L"\"" + program + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    report_line("failed to start tabrellex.exe");
    return 1;
  }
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
