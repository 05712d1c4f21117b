// The interface editor's preview windows in tabrellex on a real display
// (Xvfb, Wine's virtual desktop): starts tabrellex.exe from its own folder
// (with the program's settings file, so that no question comes first),
// makes its window small, opens Interface > "Interface editor" as its menu
// does and waits for "Quillox Configuration" with its two previews. It
// writes to the report file of its first argument, in screen pixels:
//   client L T R B            the editor's client area
//   preview1 L T R B CLASS     the first preview window (and preview2)
//   editor                     the editor is on screen
// then, once that screen is taken, presses the left button on the first
// preview's caption (the frame's button messages), and writes
//   click X Y HIT              where, and the window's hit code there
//   clicked                    the screen after the click
// It then waits for the runner to end it. Every wait is for a condition,
// with a limit far above what a loaded machine needs.
#include <windows.h>

#include <cstdio>
#include <string>

#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"

namespace {

constexpr DWORD wait_limit_ms = 120000;
constexpr DWORD poll_ms = 100;
constexpr DWORD settle_ms = 2000;
// Interface > "Interface editor".
constexpr WPARAM interface_editor_command = 11126;
constexpr int program_catalogue_number = 31597;
constexpr const wchar_t* preview_classes[] = {L"Quillox Interface Preview Window 1",
                                              L"Quillox Interface Preview Window 2"};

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

std::string rect_text(const RECT& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - 1) + " " +
         std::to_string(r.bottom - 1);
}

void paint_now(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

std::wstring beside_self(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

void product_settings_ensure() {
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

// The first point down the window's left third whose hit code is the
// caption's; the top of the frame below the border when none answers so.
POINT caption_point(HWND preview, LRESULT& hit) {
  RECT r{};
  GetWindowRect(preview, &r);
  POINT client{0, 0};
  ClientToScreen(preview, &client);
  int x = r.left + (r.right - r.left) / 3;
  int first = -1;
  for (int y = r.top; y < client.y; ++y) {
    LRESULT h = SendMessageW(preview, WM_NCHITTEST, 0, MAKELPARAM(x, y));
    if (h == HTCAPTION && first < 0) first = y;
    if (h != HTCAPTION && first >= 0) {
      hit = HTCAPTION;
      return POINT{x, (first + y - 1) / 2};
    }
  }
  hit = 0;
  return POINT{x, r.top + (client.y - r.top) / 4};
}

// The left button pressed and released on the caption point, as the
// system sends it to the window. (Pressed through the system's input queue
// under Wine's X11 driver, the preview is handed a client press at that
// place instead of a frame press: the drawer's area takes it.)
void caption_click_at(HWND preview, POINT p) {
  SetCursorPos(p.x, p.y);
  Sleep(poll_ms);
  LPARAM at = MAKELPARAM(p.x, p.y);
  SendMessageW(preview, WM_NCLBUTTONDOWN, HTCAPTION, at);
  SendMessageW(preview, WM_NCLBUTTONUP, HTCAPTION, at);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report_path = argv[1];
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
  HWND main = nullptr;
  wait_for([&] {
    main = FindWindowW(L"Tabrelle Window Class", nullptr);
    return main && IsWindowVisible(main);
  });
  if (!main) {
    report_line("no main window");
    return 1;
  }
  Sleep(settle_ms);
  // A first start's window goes first.
  if (HWND first = FindWindowW(nullptr, L"First-Run")) PostMessageW(first, WM_CLOSE, 0, 0);
  // The program's window made small: under Wine's X11 driver a window lying
  // wholly inside a shown window of its own process stays black.
  MoveWindow(main, 0, 0, 200, 120, TRUE);
  Sleep(settle_ms / 2);
  PostMessageW(main, WM_COMMAND, interface_editor_command, 0);
  HWND editor = nullptr;
  wait_for([&] {
    editor = FindWindowW(L"Quillox Window/W", L"Quillox Configuration");
    return editor && IsWindowVisible(editor);
  });
  if (!editor) {
    report_line("no editor");
    return 1;
  }
  HWND previews[2] = {};
  wait_for([&] {
    for (int i = 0; i < 2; ++i) previews[i] = FindWindowExW(editor, nullptr, preview_classes[i], nullptr);
    return previews[0] && previews[1] && IsWindowVisible(previews[0]) && IsWindowVisible(previews[1]);
  });
  Sleep(settle_ms);
  for (int attempt = 0; attempt < 5 && GetForegroundWindow() != editor; ++attempt) {
    SetForegroundWindow(editor);
    Sleep(poll_ms);
  }
  paint_now(editor);
  RECT client{};
  GetClientRect(editor, &client);
  MapWindowPoints(editor, nullptr, reinterpret_cast<POINT*>(&client), 2);
  report_line("client " + rect_text(client));
  for (int i = 0; i < 2; ++i) {
    if (!previews[i]) {
      report_line("no preview" + std::to_string(i + 1));
      continue;
    }
    RECT r{};
    GetWindowRect(previews[i], &r);
    char name[128] = "";
    GetClassNameA(previews[i], name, sizeof name);
    report_line("preview" + std::to_string(i + 1) + " " + rect_text(r) + " " + name);
  }
  report_line("editor");
  if (!wait_for([] { return report_text().find("taken editor\n") != std::string::npos; })) return 6;

  LRESULT hit = 0;
  POINT at = caption_point(previews[0], hit);
  caption_click_at(previews[0], at);
  Sleep(settle_ms);
  POINT cursor{};
  GetCursorPos(&cursor);
  char under[128] = "";
  GetClassNameA(WindowFromPoint(at), under, sizeof under);
  report_line("cursor " + std::to_string(cursor.x) + " " + std::to_string(cursor.y) + " " + under);
  paint_now(editor);
  report_line("click " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(hit));
  report_line("clicked");
  WaitForSingleObject(pi.hProcess, wait_limit_ms);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}
