// The document window on a real display, for the screenshot test: first
// with two documents in its bar, then, once both are closed, with the start
// page and its recent files. Writes "two L T R B" and later "start L T R B"
// (the client area on the screen) to the file named by its argument, each
// once that state is painted, and ends after 20 seconds.
#include <windows.h>

#include <cstdio>
#include <string>

#include "editor/document_window.h"
#include "editor/product_identity.h"
#include "editor/recent_files_panel.h"
#include "qx/system/main_thread.h"
#include "qx/system/path_text.h"
#include "qx/window/canvas.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_class.h"
#include "qx/window/window_metrics.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_settings.h"
#include "tests/editor/programs/document_bar_shot.h"

namespace {

constexpr UINT_PTR close_timer = 1;
constexpr UINT_PTR quit_timer = 2;
constexpr UINT close_after_ms = 5000;
constexpr UINT lifetime_ms = 20000;
constexpr uint32_t page_background = 0xF0F0F0;

int setting_int(int index) { return index == setting_control_font_size ? 12 : 0; }
double setting_double(int index) { return index == setting_gap_factor ? 1.0 : setting_int(index); }
uint32_t setting_flags(int) { return 0; }

class ShotWindow : public DocumentWindow {
 public:
  int document_open(const String& path, int flags) override {
    document_add(path);
    set_current_path(path);
    start_page_refresh();
    return 0;
  }
  bool document_save_to(const String& path) override { return false; }
  void paint_content(Canvas& canvas) override {
    canvas.rect_fill(client_rect_logical(), page_background);
    DocumentWindow::paint_content(canvas);
  }
};

void report(ShotWindow& w, const char* out, const char* state) {
  RECT screen = document_window_settle(w);
  POINT top_left{screen.left, screen.top};
  if (FILE* f = std::fopen(out, "ab")) {
    std::fprintf(f, "%s %ld %ld %ld %ld%s\n", state, screen.left, screen.top, screen.right, screen.bottom,
                 bar_points(w, top_left).c_str());
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  main_thread_id_record();
  WindowSettingsAccess access{setting_int, setting_double, setting_flags};
  window_settings_access_set(&access);
  window_class_register_w(window_class_framework, nullptr, -1);
  window_class_register(window_class_menu, nullptr, 0x20023);
  message_handlers_install(RegisteredMessages{});
  window_metrics_refresh();
  product_identity_set();
  ShotWindow w;
  w.document_noun = L"file";
  if (!w.create_with_style(creation_default | creation_unicode)) return 3;
  MoveWindow(w.hwnd, 40, 40, 560, 400, TRUE);
  ShowWindow(w.hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(w.hwnd);
  w.document_bar_create();
  w.start_page_create(-1, L"CSV file", L"CSV File", L"CSV file", L"CSV File");
  bar_colours_set();
  // No skin is loaded here: the list's colours are given.
  skin_element_surface(start_list_color_element)->color_set(0xFFFFFF);
  skin_element_surface(w.start_page->list.text_element)->color_set(0x000000);
  for (const wchar_t* p : {L"C:\\data\\older.csv", L"C:\\data\\prices.csv", L"C:\\archive\\prices.csv"})
    w.recent_files.add(path_from_wide(p));
  w.document_open(path_from_wide(L"C:\\data\\sales 2026.csv"), 0);
  w.document_open(path_from_wide(L"C:\\data\\customers.csv"), 0);
  report(w, argv[1], "two");
  SetTimer(w.hwnd, close_timer, close_after_ms, nullptr);
  SetTimer(w.hwnd, quit_timer, lifetime_ms, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == quit_timer) break;
    if (msg.message == WM_TIMER && msg.wParam == close_timer) {
      KillTimer(w.hwnd, close_timer);
      w.close_all();
      report(w, argv[1], "start");
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
