// The interface editor's "Skin" page driven in tabrellex on a real display
// (Xvfb, Wine's virtual desktop): starts tabrellex.exe from its own folder
// (with the program's settings file, so that the start asks nothing), lays
// its window along the top of the desktop and opens the interface editor
// with the Interface menu's command, placed below it (each window stands
// out of the other: under Wine's X11 driver a window lying wholly inside a
// shown window of its own process stays black on the screen). The editor
// opens on the "Skin" page with its category tree focused; Tab goes to the
// element list and "W", as a user types it, to "Window background". Then,
// each once the screen before is taken:
//   skin L T R B | E L T R B   the page, "Window background" current: the
//                              main window's rectangle, then the editor's
//   red L T R B | E L T R B    "#FF0000" on the clipboard and Ctrl+V typed
//                              into the list: the main window's client area
//                              in view (above the editor), then the editor's
//   xwindows L T R B | E L T R B  Defaults > "Load caption button scheme" >
//                              "X-Windows" chosen: the two windows again
// Every wait is for a condition, with a limit far above what a loaded
// machine needs. The program then waits for the runner to end it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "tests/ifedit/programs/tabrellex_shot_start.h"

namespace {

using namespace tabrellex_shot;

constexpr const wchar_t* main_class = L"Tabrelle Window Class";
constexpr const wchar_t* editor_title = L"Quillox Configuration";
// Interface > "Interface editor"; Defaults > "Load caption button scheme" >
// "X-Windows".
constexpr WPARAM interface_editor_command = 11126;
constexpr WPARAM x_windows_scheme_command = 1005;
// Where the two windows stand on the 640 x 480 desktop.
constexpr int main_height = 230;
constexpr int editor_top = 150;

RECT window_rect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// The client area on the screen, cut off where the editor begins.
RECT client_in_view(HWND window, HWND editor) {
  RECT r{};
  GetClientRect(window, &r);
  POINT corner{0, 0};
  ClientToScreen(window, &corner);
  OffsetRect(&r, corner.x, corner.y);
  RECT cover = window_rect(editor);
  if (cover.top < r.bottom) r.bottom = cover.top;
  return r;
}

void paint_now(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Keys through the system's input queue, to the foreground window.
void press_keys(std::initializer_list<WORD> keys) {
  INPUT in[8] = {};
  int n = 0;
  auto add = [&](WORD k, DWORD flags) {
    in[n].type = INPUT_KEYBOARD;
    in[n].ki.wVk = k;
    in[n].ki.wScan = static_cast<WORD>(MapVirtualKeyW(k, MAPVK_VK_TO_VSC));
    in[n].ki.dwFlags = flags;
    ++n;
  };
  for (WORD k : keys) add(k, 0);
  for (auto k = keys.end(); k != keys.begin();) add(*--k, KEYEVENTF_KEYUP);
  SendInput(n, in, sizeof(INPUT));
  Sleep(300);
}

bool front(HWND window) {
  for (int attempt = 0; attempt < 20 && GetForegroundWindow() != window; ++attempt) {
    SetForegroundWindow(window);
    Sleep(poll_ms);
  }
  return GetForegroundWindow() == window;
}

bool clipboard_put(const char* text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  size_t size = std::strlen(text) + 1;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  bool put = false;
  if (memory) {
    std::memcpy(GlobalLock(memory), text, size);
    GlobalUnlock(memory);
    put = SetClipboardData(CF_TEXT, memory) != nullptr;
    if (!put) GlobalFree(memory);
  }
  CloseClipboard();
  return put;
}

// The state's line once both windows are painted; then the runner's screen.
void state_report(const char* state, const RECT& main, HWND editor) {
  Sleep(settle_ms);
  report_line(std::string(state) + " " + rect_text(main) + " | " + rect_text(window_rect(editor)));
  wait_for([&] { return report_has(std::string("taken ") + state); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report_path = argv[1];
  product_settings_ensure();
  PROCESS_INFORMATION pi{};
  if (!program_start(pi)) return 1;
  HWND main = shown_window_wait(main_class, nullptr);
  if (!main) {
    report_line("no main window");
    return 1;
  }
  Sleep(settle_ms);
  MoveWindow(main, 0, 0, 640, main_height, TRUE);
  Sleep(settle_ms / 2);
  PostMessageW(main, WM_COMMAND, interface_editor_command, 0);
  HWND editor = nullptr;
  wait_for([&] { return (editor = FindWindowW(nullptr, editor_title)) != nullptr && IsWindowVisible(editor); });
  if (!editor) {
    report_line("no interface editor");
    return 1;
  }
  Sleep(settle_ms);
  MoveWindow(editor, 0, editor_top, 640, 480 - editor_top, TRUE);
  Sleep(settle_ms / 2);
  if (!front(editor)) report_line("the editor is not in front");
  // From the tree's "Skin" branch to the element list, then its first
  // entry beginning with W.
  press_keys({VK_TAB});
  press_keys({'W'});
  paint_now(main);
  paint_now(editor);
  state_report("skin", window_rect(main), editor);

  if (!clipboard_put("#FF0000")) report_line("the clipboard refused the colour");
  front(editor);
  press_keys({VK_CONTROL, 'V'});
  paint_now(main);
  paint_now(editor);
  state_report("red", client_in_view(main, editor), editor);

  PostMessageW(editor, WM_COMMAND, x_windows_scheme_command, 0);
  Sleep(settle_ms);
  paint_now(main);
  paint_now(editor);
  state_report("xwindows", window_rect(main), editor);
  WaitForSingleObject(pi.hProcess, wait_limit_ms);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}
