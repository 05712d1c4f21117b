// Shows a 400 x 300 window with the framework's own frame at 40,40 of the
// screen, active, with the caption "Frame Test" over a client area painted
// white, for the frame's screenshot test; writes the caption's screen
// rectangle and the window's own text as read back ("caption L T R B
// TEXT"), where its text stands ("caption_text L T R B") and the client
// area ("client L T R B") to the file named by its
// argument once the frame is painted, and ends after 20 seconds.
#include <windows.h>

#include <cstdio>

#include "qx/window/canvas.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_base.h"
#include "qx/window/window_class.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_metrics.h"
#include "qx/window/window_settings.h"

namespace {

constexpr UINT_PTR quit_timer = 1;
constexpr UINT lifetime_ms = 20000;

int setting_int(int index) {
  switch (index) {
    case setting_control_font_size: return 12;
    case setting_caption_height:
    case setting_menubar_height: return 50;
    case setting_nc_appearance: return 2;
    case setting_caption_button_trans: return 1;
    case setting_caption_justify: return 96;
    default: return 0;
  }
}
double setting_double(int index) {
  switch (index) {
    case setting_border_thickness: return 0.35;
    case setting_sizable_border_thickness:
    case setting_static_border_thickness: return 0.25;
    case setting_caption_button_width: return 0.25;
    default: return setting_int(index);
  }
}
uint32_t setting_flags(int) { return 0; }

constexpr uint32_t client_colour = 0xFFFFFF;

class FrameWindow : public WindowBase {
 public:
  void paint_content(Canvas& canvas) override { canvas.rect_fill(client_rect_logical(), client_colour); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  WindowSettingsAccess access{setting_int, setting_double, setting_flags};
  window_settings_access_set(&access);
  window_class_register_w(window_class_framework, nullptr, -1);
  message_handlers_install(RegisteredMessages{});
  window_metrics_refresh();
  FrameWindow w;
  w.frame_mode = 1;
  w.placement.pixels_set(Size(400, 300));
  if (!w.create_with_style(creation_default)) return 3;
  MoveWindow(w.hwnd, 40, 40, 400, 300, TRUE);
  w.caption_set_w(L"Frame Test");
  SetForegroundWindow(w.hwnd);
  UpdateWindow(w.hwnd);
  w.nc_paint();
  Rect r = w.caption_rect;
  w.rect_window_to_screen(r);
  Rect t = w.caption_text_rect;
  w.rect_window_to_screen(t);
  char text[64] = {};
  GetWindowTextA(w.hwnd, text, sizeof text);
  RECT client{};
  GetClientRect(w.hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(w.hwnd, &origin);
  if (FILE* f = std::fopen(argv[1], "wb")) {
    std::fprintf(f, "client %ld %ld %ld %ld\n", origin.x, origin.y, origin.x + client.right - 1,
                 origin.y + client.bottom - 1);
    std::fprintf(f, "caption_text %d %d %d %d\n", t.left, t.top, t.right, t.bottom);
    std::fprintf(f, "caption %d %d %d %d %s\n", r.left, r.top, r.right, r.bottom, text);
    std::fclose(f);
  }
  SetTimer(w.hwnd, quit_timer, lifetime_ms, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == quit_timer) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
