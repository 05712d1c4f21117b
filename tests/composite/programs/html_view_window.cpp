// Shows a form window at 40,40 of the screen with an HTML view created in
// it and navigated to a small page, for the HTML view's screenshot test.
// Once shown it writes to the file named by its argument, in screen pixels:
//   view CREATED VISIBLE NAVIGATE   1/0 each, and the navigation's HRESULT
//   host L T R B                    the window's client area
//   browser L T R B                 the browser's own window in it (or
//                                   "browser none")
// and the window's title lines, then "shown"; it ends once that screen is
// taken.
#include <windows.h>

#include <cstdio>
#include <string>

#include "qx/composite/html_view.h"
#include "qx/controls/form_window.h"
#include "qx/system/main_thread.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/controls/shot_control_settings.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_setup.h"
#include "tests/window/shot_title.h"

namespace {

// The browser's window: the first child of the host.
HWND browser_window(HWND host) { return GetWindow(host, GW_CHILD); }

// A small page beside the report (the engine here shows none).
std::wstring page_path(const char* report_path) {
  wchar_t wide[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, report_path, -1, wide, MAX_PATH);
  std::wstring path(wide);
  size_t slash = path.find_last_of(L"\\/");
  path = (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + L"html_view_page.htm";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  const char page[] = "<html><body><h1>Table</h1><table><tr><td>a</td><td>b</td></tr></table></body></html>";
  DWORD written = 0;
  WriteFile(file, page, sizeof page - 1, &written, nullptr);
  CloseHandle(file);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  ShotReport report(argv[1]);
  shot_window_start(ShotControlSettings<10>::access());
  FormWindow w;
  if (!w.create_with_style(0x3F)) return 3;
  window_main_handle_set(w.hwnd);
  MoveWindow(w.hwnd, 40, 40, 480, 360, TRUE);
  w.caption_set_w(L"HTML View Test");
  ShowWindow(w.hwnd, SW_SHOW);
  SetForegroundWindow(w.hwnd);

  HTML_View view;
  bool created = view.create(w.hwnd);
  HRESULT navigated = view.navigate_file(page_path(argv[1]).c_str(), nullptr);
  DWORD start = GetTickCount();
  while (GetTickCount() - start < 1000) {
    shot_pump();
    Sleep(20);
  }
  shot_paint_now(w.hwnd);

  char line[128];
  std::snprintf(line, sizeof line, "view %d %d 0x%08lX", created ? 1 : 0, view.is_visible() ? 1 : 0,
                static_cast<unsigned long>(navigated));
  report.line(line);
  report.line("host " + ShotReport::client_on_screen(w.hwnd));
  if (HWND b = browser_window(w.hwnd)) {
    RECT r{};
    GetWindowRect(b, &r);
    std::snprintf(line, sizeof line, "browser %ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
    report.line(line);
  } else {
    report.line("browser none");
  }
  shot_report_title(report, "window", w);
  report.line("shown");
  report.wait_taken("shown", 300000);
  view.close();
  return 0;
}
