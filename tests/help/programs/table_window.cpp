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

#include <cstdio>
#include <string>

#include "qx/controls/form_window.h"
#include "qx/forms/nqf_viewer.h"
#include "qx/help/nqf_document.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/draw_list.h"
#include "qx/window/window_frame.h"
#include "tests/forms/shot_forms_start.h"
#include "tests/support/shot_report.h"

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
  POINT p = screen_point(v, hwnd, x, y);
  shot.line(std::string("pixel ") + name + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
            colour_text(colour));
}

void area_line(NQFViewer& v, HWND hwnd, const char* name, const Rect& r, uint32_t colour) {
  POINT a = screen_point(v, hwnd, r.left, r.top);
  POINT b = screen_point(v, hwnd, r.right, r.bottom);
  shot.line(std::string("area ") + name + " " + std::to_string(a.x) + " " + std::to_string(a.y) + " " +
            std::to_string(b.x) + " " + std::to_string(b.y) + " " + colour_text(colour));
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
  if (argc < 2) return 2;
  shot.path_set(argv[1]);
  WindowSettingsStore store;
  shot_forms_start<Settings>(store, background_colour, edit_colour);

  FormWindow w;
  if (!w.create_with_style(0x3F)) return 3;
  SetWindowPos(w.hwnd, nullptr, 40, 40, 620, 460, SWP_NOZORDER);
  ShowWindow(w.hwnd, SW_SHOW);
  NQFViewer viewer;
  viewer.window_set(&w);
  viewer.rect_set(Rect(10, 10, 589, 399));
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
  DrawList& list = doc.topic_get(0)->rendition;
  list.content_height = 0;
  const Found found = items_find(list);
  if (!found.border || !found.header || !found.footer || !found.divider || !found.bullet || !found.number ||
      !found.header_text || !found.footer_text)
    return 7;
  viewer.rendition_set(&list);

  SetForegroundWindow(w.hwnd);
  shot_paint_now(w.hwnd);
  shot_pump();
  shot_paint_now(w.hwnd);

  Rect v = viewer.view_rect();
  RECT view_rect{v.left, v.top, v.right, v.bottom};
  shot.line("view " + ShotReport::rect_on_screen(w.hwnd, view_rect));
  report(viewer, w.hwnd, found, list);
  shot.line("shown");
  shot.wait_taken("shown");
  w.close(close_no_ask | close_no_animation);
  shot_pump();
  return 0;
}
