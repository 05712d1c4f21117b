// The CSV main window on a real display, for the screenshot test: first
// with a new file (its tab, its table with the "#" column), then, once it
// is closed, with the start page. Writes "new L T R B C" and later
// "start L T R B C" (the client area on the screen and the top of the
// content under the toolbar) to the file named by its argument, each
// once that state is painted, with the window's own text ("title STATE
// TEXT", "caption STATE L T R B") and the table's column headers
// ("control STATE L T R B NAME"). Once the start page's screen is taken a
// recent file is listed and selected, Tab is pressed until "Open CSV File"
// has the keyboard focus and then Down, which moves it to the next button:
// "focus L T R B C" follows, with "control focus L T R B NAME" for the two
// buttons ("focused" and "unfocused") and the selected entry ("selected").
// The framework's focus colours are on and the skin's window-text/highlight
// colour is a red of its own, so that the focused caption shows it. It
// ends after 40 seconds.
#include <windows.h>

#include <cstdio>
#include <string>

#include "editor/csv_main_window.h"
#include "editor/recent_files_panel.h"
#include "editor/start_button.h"
#include "qx/controls/control_flags.h"
#include "qx/window/key_tables.h"
#include "qx/stdcontrols/table_control.h"
#include "tests/composite/shot_controls.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"
#include "tests/editor/programs/document_bar_shot.h"

namespace {

constexpr UINT_PTR close_timer = 1;
constexpr UINT_PTR quit_timer = 2;
constexpr UINT close_after_ms = 5000;
constexpr UINT_PTR focus_timer = 3;
constexpr UINT lifetime_ms = 40000;
constexpr UINT focus_poll_ms = 200;
// The skin's window-text/highlight colour here.
constexpr uint32_t focus_caption_color = RGB(224, 32, 32);
void report(ShotMainWindow& w, const char* out, const char* state) {
  RECT screen = document_window_settle(w);
  POINT top_left{screen.left, screen.top};
  if (FILE* f = std::fopen(out, "ab")) {
    // The content's top: below the toolbar.
    long content_top = top_left.y + w.content_rect_get().top;
    std::fprintf(f, "%s %ld %ld %ld %ld %ld%s\n", state, screen.left, screen.top, screen.right, screen.bottom,
                 content_top, bar_points(w, top_left).c_str());
    std::fclose(f);
  }
  // The title, and the table's column headers with their names.
  ShotReport shot(out);
  shot_report_title(shot, state, w);
  if (CSV_TableControl* t = w.current_table()) shot_report_table_headers(shot, state, *t);
}

// The shots' settings with the framework's focus colours on.
int focus_setting_int(int index) {
  return index == setting_separate_focus ? 1 : shot_main_window_detail::setting_int(index);
}
double focus_setting_double(int index) {
  return index == setting_separate_focus ? 1.0 : shot_main_window_detail::setting_double(index);
}

// A key pressed and released as the message loop gets it (translated).
void key_press(HWND hwnd, UINT vk) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(hwnd, WM_KEYDOWN, vk, scan | 1);
  PostMessageW(hwnd, WM_KEYUP, vk, scan | 0xC0000001);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The start page with a selected recent file and the focus moved by Tab
// and Down to the button after "Open CSV File".
void focus_state(ShotMainWindow& w, const char* out) {
  w.recent_files.clear();
  w.recent_files.add(String("C:\\data\\cities.csv"));
  w.start_page->refresh(true);
  w.start_page->list.current_entry_set(0, 0);
  Control* open = w.start_buttons[1].get();
  SetForegroundWindow(w.hwnd);
  for (int tabs = 0; tabs < 40 && w.focus_control != open; ++tabs) key_press(w.hwnd, VK_TAB);
  if (w.focus_control == open) key_press(w.hwnd, VK_DOWN);
  report(w, out, "focus");
  ShotReport shot(out);
  if (w.focus_control == w.start_buttons[2].get()) shot_report_control(shot, "focus", *w.start_buttons[2], "focused");
  shot_report_control(shot, "focus", *w.start_buttons[3], "unfocused");
  shot_report_control(shot, "focus", w.start_page->list, "selected");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  static WindowSettingsAccess access{focus_setting_int, focus_setting_double, shot_main_window_detail::setting_flags};
  shot_editor_start(access);
  key_tables_fill();
  ShotMainWindow w;
  if (!shot_editor_show(w, 40, 40, 560, 400)) return 3;
  bar_colours_set();
  // No skin is loaded here: the list's colours are given.
  skin_element_surface(start_list_color_element)->color_set(0xFFFFFF);
  skin_element_surface(w.start_page->list.text_element)->color_set(0x000000);
  skin_element_surface(element_table_background)->color_set(0xFFFFFF);
  skin_element_surface(element_table_text)->color_set(0x000000);
  skin_element_surface(start_focus_color_element)->color_set(focus_caption_color);
  w.new_file_launches_create_column = false;
  w.new_file_launches_properties = false;
  w.document_new();
  report(w, argv[1], "new");
  SetTimer(w.hwnd, close_timer, close_after_ms, nullptr);
  SetTimer(w.hwnd, quit_timer, lifetime_ms, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == quit_timer) break;
    if (msg.message == WM_TIMER && msg.wParam == close_timer) {
      KillTimer(w.hwnd, close_timer);
      w.close_all();
      report(w, argv[1], "start");
      SetTimer(w.hwnd, focus_timer, focus_poll_ms, nullptr);
      continue;
    }
    if (msg.message == WM_TIMER && msg.wParam == focus_timer) {
      if (!ShotReport(argv[1]).taken("start")) continue;
      KillTimer(w.hwnd, focus_timer);
      focus_state(w, argv[1]);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
