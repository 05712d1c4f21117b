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

#include "tests/ifedit/programs/tabrellex_shot_start.h"

namespace {

using namespace tabrellex_shot;

// Interface > "Interface editor".
constexpr WPARAM interface_editor_command = 11126;
constexpr const wchar_t* preview_classes[] = {L"Quillox Interface Preview Window 1",
                                              L"Quillox Interface Preview Window 2"};

void paint_now(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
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
  PROCESS_INFORMATION pi{};
  if (!program_start(pi)) return 1;
  HWND main = main_window_wait();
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
  HWND editor = shown_window_wait(L"Quillox Window/W", L"Quillox Configuration");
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
