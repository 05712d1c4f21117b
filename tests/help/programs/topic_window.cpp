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

#include <string>

#include "qx/help/nqf_document.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/dib_image.h"
#include "qx/window/draw_list.h"
#include "tests/help/programs/help_shot_program.h"

namespace {

constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR
constexpr int units_per_pixel = 1440 / 96;
constexpr uint32_t block_colour = 0x0000FF;  // BGR: red
constexpr uint32_t link_colour = 0x008000;   // the default link colour

ShotReport shot;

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
  WindowSettingsStore store;
  if (!help_shot_start(shot, argc, argv, store, background_colour, edit_colour)) return 2;

  FormWindow w;
  NQFViewer viewer;
  if (!help_shot_view_open(w, viewer, 620, 420)) return 3;

  HelpShotTopic run;
  if (int failed = run.run(topic_source(), viewer.view_rect().width())) return failed;
  NQFDocument& doc = run.doc;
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
  help_shot_paint(w.hwnd);

  view_line(shot, viewer, w.hwnd);
  const Rect& b = block->rect;
  pixel_line(shot, "block", screen_point(viewer, w.hwnd, (b.left + b.right) / 2, (b.top + b.bottom) / 2),
             block_colour);
  pixel_line(shot, "page",
             screen_point(viewer, w.hwnd, viewer.view_rect().width() * units_per_pixel / 2,
                          list.content_height + 30 * units_per_pixel),
             nqf_viewer_page_colour);
  const Rect& l = link_text->rect;
  area_line(shot, "link", screen_point(viewer, w.hwnd, l.left, l.top), screen_point(viewer, w.hwnd, l.right, l.bottom),
            link_colour);
  shot.line(std::string("marker ") + (marker ? "1" : "0"));
  help_shot_finish(shot, w, "shown");
  return 0;
}
