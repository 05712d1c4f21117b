// Shows an owner window at 40,40 of the screen with a toolbar of two glyph
// buttons, for the toolbar's screenshot test. The skin elements are plain
// colours and the settings pinned (no skin is loaded here). Once painted it
// writes to the file named by its argument, in screen pixels and #RRGGBB
// colours:
//   band L T R B COLOUR   the toolbar window and its background colour
//   client T              the top of the owner's client area
// then clicks the first button with SendInput; the command that reaches
// the owner is appended as "command N". It ends once that screen is taken.
#include <windows.h>

#include <cstdio>

#include "qx/composite/toolbar.h"
#include "qx/controls/control_flags.h"
#include "qx/system/display_metrics.h"
#include "qx/system/main_thread.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/support/report_colour.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_setup.h"
#include "tests/window/shot_title.h"
#include "tests/support/screen_taken.h"

namespace {

constexpr UINT_PTR quit_timer = 0x7101;
constexpr UINT_PTR click_timer = 0x7102;
// Only a guard against a runner that never answers.
constexpr UINT lifetime_ms = 300000;
constexpr UINT quit_poll_ms = 200;
constexpr UINT click_delay_ms = 1500;
constexpr int button_command = 701;
constexpr uint32_t band_colour = 0x40A020;  // BGR
constexpr uint32_t text_colour = 0x000000;

const char* report_path = nullptr;

double setting_double(int index) {
  switch (index) {
    case setting_control_font_size: return 11.0;
    case setting_gap_factor: return 1.0;
    case setting_toolbar_height: return 0.25;
    case setting_toolbar_gap: return 0.2;
    case setting_toolbar_border: return 0.2;
    case setting_focus_brightness: return 1.0;
    // The own frame with a caption, as the window tests show it.
    case setting_caption_height:
    case setting_menubar_height: return 50;
    case setting_nc_appearance: return 2;
    case setting_caption_button_trans: return 1;
    case setting_caption_justify: return 96;
    case setting_border_thickness: return 0.35;
    case setting_sizable_border_thickness:
    case setting_static_border_thickness: return 0.25;
    case setting_caption_button_width: return 0.25;
    default: return 0.0;
  }
}
int setting_int(int index) { return static_cast<int>(setting_double(index)); }
uint32_t setting_flags(int) { return 0; }

void report(const char* format, int a, int b = 0, int c = 0, int d = 0, uint32_t colour = 0) {
  if (FILE* f = std::fopen(report_path, "ab")) {
    std::fprintf(f, format, a, b, c, d, colour);
    std::fclose(f);
  }
}

class Owner : public FormWindow {
 public:
  Toolbar toolbar;
  bool on_command(int id, LPARAM source) override {
    if (id == button_command) {
      if (!commanded) report("command %d\n", id);
      commanded = true;
      return true;
    }
    return FormWindow::on_command(id, source);
  }
  // The click is sent again each tick until the command arrives (a few
  // times at most): on a busy X server the pointer may not have reached
  // the button when the first press is read.
  void on_timer(UINT_PTR id) override {
    if (id != click_timer) return;
    if (commanded || clicks >= max_clicks) {
      KillTimer(hwnd, click_timer);
      return;
    }
    ++clicks;
    click();
  }
  void click() {
    ToolItem* item = toolbar.item_get(0);
    POINT p{(item->rect.left + item->rect.right) / 2, (item->rect.top + item->rect.bottom) / 2};
    ClientToScreen(toolbar.hwnd, &p);
    SetCursorPos(p.x, p.y);
    // The move goes with the press, in the screen's 0..65535 scale.
    INPUT input[3] = {};
    input[0].type = input[1].type = input[2].type = INPUT_MOUSE;
    input[0].mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input[0].mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, input, sizeof(INPUT));
  }
  bool commanded = false;
  int clicks = 0;
  static constexpr int max_clicks = 5;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report_path = argv[1];
  main_thread_id_record();
  screen_caps_refresh();
  WindowSettingsAccess access{setting_int, setting_double, setting_flags};
  window_settings_access_set(&access);
  window_class_register_w(window_class_framework, nullptr, -1);
  message_handlers_install(RegisteredMessages{});
  // Every skin element its default colour (no skin is loaded here), so
  // that the window's client area is painted; the test's own colours follow.
  shot_skin_defaults();
  skin_element_surface(element_toolbar_background)->color_set(band_colour);
  skin_element_surface(element_toolbar_text)->color_set(text_colour);
  skin_element_surface(element_highlight_background)->color_set(0xFFFFFF);

  Owner w;
  if (!w.create_with_style(creation_default)) return 3;
  window_main_handle_set(w.hwnd);
  MoveWindow(w.hwnd, 40, 40, 400, 300, TRUE);
  w.caption_set_w(L"Toolbar Test");
  ShowWindow(w.hwnd, SW_SHOW);
  if (!w.toolbar.create(&w, 0)) return 4;
  w.toolbar.button_add_glyph(2, button_command, tool_group_push, "Does the first thing.", "First");
  w.toolbar.end_group();
  w.toolbar.button_add_glyph(3, button_command + 1, tool_group_push, "Does the second thing.", "Second");
  w.toolbar.activate();
  w.toolbar.arrange(w.client_width());
  SetForegroundWindow(w.hwnd);
  InvalidateRect(w.toolbar.hwnd, nullptr, TRUE);
  UpdateWindow(w.toolbar.hwnd);
  // The first paint shows the background alone and asks for another.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  UpdateWindow(w.toolbar.hwnd);

  RECT band{};
  GetWindowRect(w.toolbar.hwnd, &band);
  POINT client{0, 0};
  ClientToScreen(w.hwnd, &client);
  report("client %d\n", client.y);
  shot_report_title(ShotReport(report_path), "window", w);
  report("band %d %d %d %d #%06X\n", band.left, band.top, band.right - 1, band.bottom - 1, report_rgb(band_colour));
  SetTimer(w.hwnd, click_timer, click_delay_ms, nullptr);
  // It stays until the screen after the click is taken.
  SetTimer(w.hwnd, quit_timer, quit_poll_ms, nullptr);
  DWORD started = GetTickCount();
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == quit_timer &&
        (screen_taken(report_path, "command") || GetTickCount() - started >= lifetime_ms))
      break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  w.toolbar.close();
  return 0;
}
