// Shows an image view (a 2:1 picture in a square, with red background strips
// above and below it), a fancy text and a hex view of 100 bytes in a form
// window at 40,40 of the screen, for the image view's screenshot test. Once
// painted it writes to the file named by its argument, one line each, in
// screen pixels and #RRGGBB colours:
//   image L T R B            the image view
//   strip X Y COLOUR         a point of the strip above the picture
//   picture X Y COLOUR       the picture's centre
//   fancy L T R B            the fancy text
//   hex L T R B LINES        the hex view and its line count
// and ends after 20 seconds.
#include <windows.h>

#include <cstdio>
#include <utility>

#include "qx/composite/hex_view.h"
#include "qx/composite/outlined_text.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/image_control.h"
#include "qx/system/main_thread.h"
#include "qx/window/dib_image.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/controls/shot_control_settings.h"
#include "tests/support/report_colour.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_setup.h"
#include "tests/window/shot_title.h"

namespace {

constexpr UINT lifetime_ms = 20000;
constexpr uint32_t strip_colour = 0x0000FF;    // red
constexpr uint32_t picture_colour = 0x30A030;  // green

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // Without the metrics refresh of shot_window_start: the hex view keeps the
  // stock metrics its black text was measured against.
  main_thread_id_record();
  window_settings_access_set(&ShotControlSettings<10>::access());
  window_class_register_w(window_class_framework, nullptr, -1);
  message_handlers_install(RegisteredMessages{});
  shot_skin_defaults();
  // The fancy text's outline and fill, the hex view's ground and text.
  const std::pair<int, uint32_t> colours[] = {{10, 0x802020}, {11, 0xF0D060}, {54, 0xFFFFFF}, {55, 0x000000}};
  for (const auto& c : colours) skin_element_surface(c.first)->color_set(c.second);
  FormWindow w;
  if (!w.create_with_style(0x3F)) return 3;
  window_main_handle_set(w.hwnd);
  MoveWindow(w.hwnd, 40, 40, 560, 400, TRUE);
  w.caption_set_w(L"Image View Test");
  ShowWindow(w.hwnd, SW_SHOW);

  DibImageControl image;
  DIB_Image* dib = image.image_dib();
  dib->create(160, 80, 24);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 160; ++x) dib->pixel_set(x, y, x < 80 ? picture_colour : 0x207020);
  image.background = strip_colour;
  image.fill_rect = true;
  image.window_set(&w);
  image.rect_set(Rect(20, 20, 139, 139));
  image.shown_set(true);

  FancyTextControl fancy;
  fancy.window_set(&w);
  fancy.text_set("Fancy Text");
  fancy.draw_flags = 97;
  fancy.rect_set(Rect(160, 20, 519, 79));
  fancy.shown_set(true);

  HexViewControl hex;
  hex.window_set(&w);
  hex.rect_set(Rect(160, 100, 519, 339));
  hex.shown_set(true);
  String data;
  for (int i = 0; i < 100; ++i) {
    char c = static_cast<char>(0x20 + (i * 7) % 95);
    data.append(&c, 1);
  }
  hex.data_set(data);

  SetForegroundWindow(w.hwnd);
  InvalidateRect(w.hwnd, nullptr, TRUE);
  UpdateWindow(w.hwnd);

  Rect image_area = shot_screen_rect(w.hwnd, image.rect);
  Rect fancy_area = shot_screen_rect(w.hwnd, fancy.rect);
  Rect hex_area = shot_screen_rect(w.hwnd, hex.rect);
  // 120 x 120 with a 2:1 picture: strips of 30 rows above and below.
  int cx = (image_area.left + image_area.right) / 2;
  if (FILE* f = std::fopen(argv[1], "wb")) {
    std::fprintf(f, "image %d %d %d %d\n", image_area.left, image_area.top, image_area.right, image_area.bottom);
    std::fprintf(f, "strip %d %d #%06X\n", cx, image_area.top + 10, report_rgb(strip_colour));
    std::fprintf(f, "picture %d %d #%06X\n", image_area.left + 30, image_area.top + 40, report_rgb(picture_colour));
    std::fprintf(f, "fancy %d %d %d %d\n", fancy_area.left, fancy_area.top, fancy_area.right, fancy_area.bottom);
    std::fprintf(f, "hex %d %d %d %d %d\n", hex_area.left, hex_area.top, hex_area.right, hex_area.bottom,
                 hex.line_count());
    std::fclose(f);
  }
  shot_report_title(ShotReport(argv[1]), "window", w);
  shot_run_for(w.hwnd, lifetime_ms);
  return 0;
}
