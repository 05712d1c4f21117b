// Compiles and runs a help topic with a table (bold first column, yellow
// header row, green footer row, blue border, black dividers) followed by a
// numbered list holding a bulleted and a numbered list, and shows its
// rendition in a help topic view on a real display, for the screenshot
// test of tables and lists. It writes to the file named by its argument,
// in screen pixels:
//   view L T R B              the view (left of its scroll bar)
//   pixel NAME X Y #RRGGBB    a point and the colour it must show: "border"
//                             (the left border), "header" and "footer"
//                             (cell backgrounds beside their text),
//                             "divider" (the row divider below the header),
//                             "page" (empty page below the topic)
//   area NAME L T R B #RRGGBB a rectangle that must hold the colour
//                             somewhere: "bullet" (the nested bullet),
//                             "number" (the nested list's first number)
//   shown                     everything is on screen
#include <windows.h>

#include <string>

#include "qx/help/nqf_document.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/draw_list.h"
#include "tests/help/programs/help_shot_program.h"

namespace {

constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR
constexpr int units_per_pixel = 1440 / 96;
// BGR values as the rendition records them.
constexpr uint32_t border_colour = 0xC80000;  // "0,0,200"
constexpr uint32_t header_colour = 0x00FFFF;  // "255,255,0"
constexpr uint32_t footer_colour = 0x00C800;  // "0,200,0"
constexpr uint32_t black = 0x000000;

ShotReport shot;

// The keyboard shortcuts as a table with a footer, then a numbered list
// with a nested bulleted and a nested numbered list. A line break right
// after a command is no paragraph of its own.
std::string topic_source() {
  return "\\face\"Tahoma\"\\fs240 Keyboard shortcuts\\para\r\n"
         "\\table\"border=60;bcolor='0,0,200';divider=45;padding=60;margin=90;widths='40%,60%'\","
         "\"\\b+\\cellb\"\"\"\"\",\"\\b-\\cellb\"\"\"\"\"\r\n"
         "\\cellb\"255,255,0\" Key\\th\\cellb\"255,255,0\" Action\\th\r\n"
         "\\tr F1\\tc Shows this help\\tc\r\n"
         "\\tr Ctrl+O\\tc Opens a file\\tc\r\n"
         "\\cellb\"0,200,0\" Keys\\tf\\cellb\"0,200,0\" Two shortcuts\\tf\r\n"
         "\\tend\r\n"
         "Steps:\\para\r\n"
         "\\list2\r\n"
         "Open a file\r\n"
         "\\li Edit it\r\n"
         "\\list1\r\n"
         "A cell\r\n"
         "\\li A row\r\n"
         "\\list0\r\n"
         "\\li Save it\r\n"
         "\\list2\r\n"
         "Under the same name\r\n"
         "\\li Under a new name\r\n"
         "\\list0\r\n"
         "\\list0\r\n";
}

struct Found {
  DrawCommand* border = nullptr;  // the left border
  DrawCommand* header = nullptr;  // the first header background
  DrawCommand* footer = nullptr;  // the first footer background
  DrawCommand* divider = nullptr; // the first row divider
  DrawCommand* bullet = nullptr;
  DrawCommand* number = nullptr;  // the nested list's "1.  "
  DrawCommand* header_text = nullptr;
  DrawCommand* footer_text = nullptr;
};

Found items_find(DrawList& list) {
  Found f;
  int numbers_one = 0;
  for (DrawCommand& item : list.items) {
    if (item.rect.bottom > list.content_height) list.content_height = item.rect.bottom;
    if (item.code == draw_fill) {
      const uint32_t c = static_cast<uint32_t>(item.value2);
      if (c == border_colour && !f.border && item.rect.height() > item.rect.width()) f.border = &item;
      if (c == header_colour && !f.header) f.header = &item;
      if (c == footer_colour && !f.footer) f.footer = &item;
    }
    if (item.code == draw_line && !f.divider && item.rect.top == item.rect.bottom) f.divider = &item;
    if (item.code == draw_bullet && !f.bullet) f.bullet = &item;
    if (!item.is_text()) continue;
    const std::string t(item.text.c_str(), item.text.length);
    if (t == "1.  " && ++numbers_one == 2) f.number = &item;
    if (t == "Key") f.header_text = &item;
    if (t == "Keys") f.footer_text = &item;
  }
  return f;
}

void pixel_line(NQFViewer& v, HWND hwnd, const char* name, int x, int y, uint32_t colour) {
  pixel_line(shot, name, screen_point(v, hwnd, x, y), colour);
}

void area_line(NQFViewer& v, HWND hwnd, const char* name, const Rect& r, uint32_t colour) {
  area_line(shot, name, screen_point(v, hwnd, r.left, r.top), screen_point(v, hwnd, r.right, r.bottom), colour);
}

// Points inside the backgrounds right of their text, halfway down.
void report(NQFViewer& v, HWND hwnd, const Found& f, const DrawList& list) {
  const Rect b = f.border->rect;
  pixel_line(v, hwnd, "border", (b.left + b.right) / 2, (b.top + b.bottom) / 2, border_colour);
  const Rect h = f.header->rect;
  pixel_line(v, hwnd, "header", (f.header_text->rect.right + h.right) / 2, (h.top + h.bottom) / 2, header_colour);
  const Rect t = f.footer->rect;
  pixel_line(v, hwnd, "footer", (f.footer_text->rect.right + t.right) / 2, (t.top + t.bottom) / 2, footer_colour);
  const Rect d = f.divider->rect;
  pixel_line(v, hwnd, "divider", (d.left + d.right) / 2, d.top, black);
  pixel_line(v, hwnd, "page", v.view_rect().width() * units_per_pixel / 2, list.content_height + 30 * units_per_pixel,
             nqf_viewer_page_colour);
  area_line(v, hwnd, "bullet", f.bullet->rect, black);
  area_line(v, hwnd, "number", f.number->rect, black);
}

}  // namespace

int main(int argc, char** argv) {
  WindowSettingsStore store;
  if (!help_shot_start(shot, argc, argv, store, background_colour, edit_colour)) return 2;

  FormWindow w;
  NQFViewer viewer;
  if (!help_shot_view_open(w, viewer, 620, 460)) return 3;

  HelpShotTopic run;
  if (int failed = run.run(topic_source(), viewer.view_rect().width())) return failed;
  NQFDocument& doc = run.doc;
  DrawList& list = doc.topic_get(0)->rendition;
  list.content_height = 0;
  const Found found = items_find(list);
  if (!found.border || !found.header || !found.footer || !found.divider || !found.bullet || !found.number ||
      !found.header_text || !found.footer_text)
    return 7;
  viewer.rendition_set(&list);

  SetForegroundWindow(w.hwnd);
  help_shot_paint(w.hwnd);

  view_line(shot, viewer, w.hwnd);
  report(viewer, w.hwnd, found, list);
  help_shot_finish(shot, w, "shown");
  return 0;
}
