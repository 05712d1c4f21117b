// The help viewer started by the editor program on a real display (Xvfb,
// Wine's virtual desktop): starts tabrellex.exe from its own folder (with a
// settings file, so that the start is no first run), brings its window to
// the front and presses F1 as a user would (SendInput). The program starts
// itself again as the viewer on its help document beside it; once a window
// of the class "NQF Help Window" shows, "viewer L T R B COUNT" gives its
// client area on the screen and the number of such windows, and "pane L T
// R B" the side pane's part of it (the left 0.3, below the button row),
// where the contents tree shows the document's entries. Once that screen is
// taken, the editor's window comes to the front again and F1 is pressed a
// second time: the running viewer is handed the request and comes to the
// front, no second one opens; "again L T R B COUNT" gives the same for that
// screen. It then closes both programs' windows. Every wait is for a
// condition, with a limit far above what a loaded machine needs.
#include <windows.h>

#include <string>

#include "qx/system/main_thread.h"
#include "qx/window/message_handlers.h"
#include "tests/editor/programs/program_driver.h"
#include "tests/support/shot_report.h"

using namespace program_driver;

namespace {

constexpr const wchar_t* viewer_class = L"NQF Help Window";
constexpr DWORD settle_ms = 2000;
// The viewer's button row and side pane (the splitter's default).
constexpr int button_row_height = 28;
constexpr double pane_share = 0.3;

int viewer_count() {
  int count = 0;
  for (HWND w = FindWindowExW(nullptr, nullptr, viewer_class, nullptr); w;
       w = FindWindowExW(nullptr, w, viewer_class, nullptr))
    if (IsWindowVisible(w)) ++count;
  return count;
}

void press_f1() {
  INPUT in[2] = {};
  for (int i = 0; i < 2; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = VK_F1;
    in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(VK_F1, MAPVK_VK_TO_VSC));
    if (i == 1) in[i].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  SendInput(2, in, sizeof(INPUT));
}

// The editor's window in front, then F1.
void f1_to(HWND window) {
  SetForegroundWindow(window);
  wait_for([&] { return GetForegroundWindow() == window; });
  press_f1();
}

std::string pane_line(HWND viewer) {
  RECT c{};
  GetClientRect(viewer, &c);
  POINT origin{0, 0};
  ClientToScreen(viewer, &origin);
  RECT pane{origin.x, origin.y + button_row_height, origin.x + int((c.right - 1) * pane_share) - 1,
            origin.y + c.bottom - 1};
  return std::to_string(pane.left) + " " + std::to_string(pane.top) + " " + std::to_string(pane.right) + " " +
         std::to_string(pane.bottom);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  ShotReport report(argv[1]);
  main_thread_id_record();
  message_handlers_install(RegisteredMessages{});
  settings_file_ensure();
  PROCESS_INFORMATION pi{};
  if (!start_program(beside_self(L"tabrellex.exe"), L"", pi)) return 3;
  HWND window = main_window_wait();
  if (!window) return 4;
  Sleep(settle_ms);

  HWND viewer = nullptr;
  for (int attempt = 0; attempt < 3 && !viewer; ++attempt) {
    f1_to(window);
    for (DWORD waited = 0; waited < 30000 && !viewer; waited += poll_ms) {
      HWND w = FindWindowW(viewer_class, nullptr);
      if (w && IsWindowVisible(w)) viewer = w;
      else Sleep(poll_ms);
    }
  }
  if (!viewer) return 6;
  Sleep(settle_ms);
  paint_now(viewer);
  report.line("pane " + pane_line(viewer));
  report.line("viewer " + ShotReport::client_on_screen(viewer) + " " + std::to_string(viewer_count()));
  if (!wait_taken(report, "viewer")) return 5;

  // The second F1: the viewer comes to the front, no second one opens.
  f1_to(window);
  wait_for([&] { return GetForegroundWindow() == viewer; });
  Sleep(settle_ms);
  paint_now(viewer);
  report.line("again " + ShotReport::client_on_screen(viewer) + " " + std::to_string(viewer_count()));
  if (!wait_taken(report, "again")) return 5;
  window_close(viewer);
  window_close(window);
  WaitForSingleObject(pi.hProcess, wait_limit_ms);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}
