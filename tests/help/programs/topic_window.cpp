// Compiles and runs a help topic with bold, italic and coloured text, a red
// block, a blue frame, a picture, a link and a run-time error marker, and
// shows its rendition in a help topic view on a real display, for the
// topic run's screenshot test. It writes to the file named by its
// argument, in screen pixels:
//   view L T R B              the view (left of its scroll bar)
//   pixel NAME X Y #RRGGBB    a point and the colour it must show: "block"
//                             (inside the red block), "page" (empty page)
//   area NAME L T R B #RRGGBB a rectangle that must hold the colour
//                             somewhere: "link" (the link's text)
//   marker 1                  the error marker was laid out
//   shown                     everything is on screen
#include <windows.h>

#include <cstdio>
#include <string>

#include "qx/controls/form_window.h"
#include "qx/forms/nqf_viewer.h"
#include "qx/help/nqf_document.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/dib_image.h"
#include "qx/window/draw_list.h"
#include "qx/window/window_frame.h"
#include "tests/forms/shot_forms_start.h"
#include "tests/support/shot_report.h"

namespace {

constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR
constexpr int units_per_pixel = 1440 / 96;
constexpr uint32_t block_colour = 0x0000FF;  // BGR: red
constexpr uint32_t link_colour = 0x008000;   // the default link colour

ShotReport shot;
using Settings = ShotFormsSettings<11>;

std::string colour_text(uint32_t bgr) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  return text;
}

POINT screen_point(NQFViewer& v, HWND hwnd, int x, int y) {
  Rect r = v.view_rect();
  POINT p{r.left + static_cast<int>(x * v.scale_x), r.top + static_cast<int>((y - v.scroll_y()) * v.scale_y)};
  ClientToScreen(hwnd, &p);
  return p;
}

// A 16 x 16 picture, green on the left half, as base64 of a packed DIB.
std::string picture_base64() {
  DIB_Image image;
  if (!image.create(16, 16, 24)) return "";
  String packed = image.packed;
  const int header = 40, stride = 48;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) packed.data[header + y * stride + x * 3 + 1] = char(0xC0);
  packed.base64_encode();
  return std::string(packed.c_str(), packed.length);
}

// Each line ends with a paragraph mark (a line break right after a command
// is no paragraph of its own); the frame is drawn at absolute corners right
// of the block's line.
std::string topic_source() {
  return "\\face\"Tahoma\"\\fs240 Plain, \\b+ bold,\\b-  \\it+ italic\\it-  and  \\colorf\"200,0,0\" red"
         "\\colorf\"0,0,0\"  text.\\para\r\n"
         "\\brush1,\"255,0,0\"\\block1500,600\\brush0\\pen30,\"0,0,255\",0\\rect4500,600,6000,1200\\para\r\n"
         "\\bitmap-1,-1,1,\"" + picture_base64() + "\"\\para\r\n"
         "\\fs480 See \\link\"topic:0\" Link\\link\\para\r\n"
         "\\fs240\\set@b,5";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  shot.path_set(argv[1]);
  WindowSettingsStore store;
  shot_forms_start<Settings>(store, background_colour, edit_colour);

  FormWindow w;
  if (!w.create_with_style(0x3F)) return 3;
  SetWindowPos(w.hwnd, nullptr, 40, 40, 620, 420, SWP_NOZORDER);
  ShowWindow(w.hwnd, SW_SHOW);
  NQFViewer viewer;
  viewer.window_set(&w);
  viewer.rect_set(Rect(10, 10, 589, 359));
  viewer.shown_set(true);

  BitmapCanvas layout;
  if (!layout.memory_dc_create()) return 4;
  layout.mapping_twips_set();
  StringStream source;
  const std::string text = topic_source();
  source.text.assign_exact(text.data(), int(text.size()));
  NQFDocument doc;
  doc.canvas_set(&layout);
  doc.source = &source;
  if (!doc.compile()) return 5;
  doc.available_width = viewer.view_rect().width() * units_per_pixel;
  if (!doc.topic_run(0, false)) return 6;
  NQFTopic* topic = doc.topic_get(0);
  DrawList& list = topic->rendition;
  list.content_height = 0;
  DrawCommand* block = nullptr;
  DrawCommand* link_text = nullptr;
  bool marker = false;
  for (DrawCommand& item : list.items) {
    if (item.rect.bottom > list.content_height) list.content_height = item.rect.bottom;
    if (item.code == draw_box) block = &item;
    if (!item.is_text()) continue;
    std::string t(item.text.c_str(), item.text.length);
    if (t == "Link") link_text = &item;
    if (t.find("<--- NQF ERROR: ") != std::string::npos) marker = true;
  }
  if (!block || !link_text || topic->links.count != 1) return 7;
  viewer.rendition_set(&list);

  SetForegroundWindow(w.hwnd);
  shot_paint_now(w.hwnd);
  shot_pump();
  shot_paint_now(w.hwnd);

  Rect v = viewer.view_rect();
  RECT view_rect{v.left, v.top, v.right, v.bottom};
  shot.line("view " + ShotReport::rect_on_screen(w.hwnd, view_rect));
  POINT centre = screen_point(viewer, w.hwnd, (block->rect.left + block->rect.right) / 2,
                              (block->rect.top + block->rect.bottom) / 2);
  shot.line("pixel block " + std::to_string(centre.x) + " " + std::to_string(centre.y) + " " +
            colour_text(block_colour));
  POINT page =
      screen_point(viewer, w.hwnd, v.width() * units_per_pixel / 2, list.content_height + 30 * units_per_pixel);
  shot.line("pixel page " + std::to_string(page.x) + " " + std::to_string(page.y) + " " +
            colour_text(nqf_viewer_page_colour));
  POINT a = screen_point(viewer, w.hwnd, link_text->rect.left, link_text->rect.top);
  POINT b = screen_point(viewer, w.hwnd, link_text->rect.right, link_text->rect.bottom);
  shot.line("area link " + std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " +
            std::to_string(b.y) + " " + colour_text(link_colour));
  shot.line(std::string("marker ") + (marker ? "1" : "0"));
  shot.line("shown");
  shot.wait_taken("shown");
  w.close(close_no_ask | close_no_animation);
  shot_pump();
  return 0;
}
