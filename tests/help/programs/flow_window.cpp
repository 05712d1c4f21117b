// Lays three paragraphs out with the help text flow (a justified paragraph,
// a centred line, a line with a tab stop) at 1440 units per inch and shows
// them in a help topic view on a real display, with a Character selection
// over the tab stop line and the highlights of two search words; for the
// text flow's screenshot test. It writes to the file named by its
// argument, in screen pixels:
//   view L T R B              the view (left of its scroll bar)
//   pixel NAME X Y #RRGGBB    a point and the colour it must show: "page"
//                             (empty page), "highlight0" and "highlight1"
//                             (below the glyphs of the highlighted words),
//                             "selection" (below the glyphs of the
//                             selected text)
//   runs N                    the text runs laid out
//   shown                     everything is on screen
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "qx/controls/form_window.h"
#include "qx/forms/nqf_viewer.h"
#include "qx/help/nqf_document.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/window_frame.h"
#include "qx/window/draw_list.h"
#include "tests/forms/shot_forms_start.h"
#include "tests/support/shot_report.h"

namespace {

constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR
constexpr int units_per_pixel = 1440 / 96;

ShotReport shot;
using Settings = ShotFormsSettings<11>;

std::string colour_text(uint32_t bgr) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  return text;
}

void paragraph(NQFDocument& doc, int j, const char* text) {
  doc.state.j->int_set(j);
  doc.pending_text.append(text);
  doc.paragraph_end();
}

// The layout point as a screen point of the view.
POINT screen_point(NQFViewer& v, HWND hwnd, int x, int y) {
  Rect r = v.view_rect();
  POINT p{r.left + static_cast<int>(x * v.scale_x), r.top + static_cast<int>((y - v.scroll_y()) * v.scale_y)};
  ClientToScreen(hwnd, &p);
  return p;
}

void pixel_line(const char* name, POINT p, uint32_t bgr) {
  shot.line(std::string("pixel ") + name + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
            colour_text(bgr));
}

// A point low in the item's line (below its glyphs), at the byte's middle.
POINT low_point(NQFViewer& v, HWND hwnd, DrawCommand* item, int byte) {
  const int x = item->rect.left + item->widths_sum(byte) + *item->widths.at(byte) / 2;
  return screen_point(v, hwnd, x, item->rect.bottom - 2 * units_per_pixel);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  shot.path_set(argv[1]);
  WindowSettingsStore store;
  shot_forms_start<Settings>(store, background_colour, edit_colour);

  FormWindow w;
  if (!w.create_with_style(0x3F)) return 3;
  SetWindowPos(w.hwnd, nullptr, 40, 40, 520, 360, SWP_NOZORDER);
  ShowWindow(w.hwnd, SW_SHOW);
  NQFViewer viewer;
  viewer.window_set(&w);
  viewer.rect_set(Rect(10, 10, 489, 299));
  viewer.shown_set(true);

  // The layout: twips on a memory canvas, as wide as the view.
  BitmapCanvas layout;
  if (!layout.memory_dc_create()) return 4;
  layout.mapping_twips_set();
  DrawList topic;
  NQFDocument doc;
  doc.canvas_set(&layout);
  doc.rendition = &topic;
  doc.state_variables_init(0, false);
  doc.running_topic = 0;
  doc.state.face->string_set(String("Tahoma"));
  doc.state.il->int_set(150);
  doc.state.ir->int_set(150);
  doc.state.ih->int_set(0);
  doc.available_width = (viewer.view_rect().width()) * units_per_pixel;
  doc.carriage_return();
  paragraph(doc, 3,
            "The text flow lays a paragraph out in lines and spreads the free space of every line it breaks over "
            "its characters, so that the lines of this paragraph end at the right margin, all but the last one.");
  paragraph(doc, 1, "A centred line");
  doc.state.j->int_set(0);
  doc.pending_text.append("Name");
  doc.tab_next();
  doc.pending_text.append("After a tab stop");
  doc.paragraph_end();
  topic.content_height = doc.state.cy->to_int();

  viewer.rendition_set(&topic);
  viewer.highlight_search(String("flow centred"));
  // The Character selection: the whole third line ("Name", tab, the rest).
  DrawCommand* name = nullptr;
  DrawCommand* after = nullptr;
  DrawCommand* centred = nullptr;
  int runs = 0;
  for (DrawCommand& item : topic.items) {
    if (item.code != draw_text) continue;
    ++runs;
    std::string text(item.text.c_str(), item.text.length);
    if (text == "Name") name = &item;
    if (text == "After a tab stop") after = &item;
    if (text == "A centred line") centred = &item;
  }
  if (!name || !after || !centred) return 5;
  viewer.anchor_position = NQFViewerPosition{topic.index_of(name), 0, name->rect.left};
  viewer.caret_position = NQFViewerPosition{topic.index_of(after), after->text_length(), after->rect.right};
  viewer.anchor = Point(name->rect.left, name->rect.top);
  viewer.caret = Point(after->rect.right, after->rect.top);
  viewer.has_selection = true;

  SetForegroundWindow(w.hwnd);
  shot_paint_now(w.hwnd);
  shot_pump();
  shot_paint_now(w.hwnd);

  Rect v = viewer.view_rect();
  RECT view_rect{v.left, v.top, v.right, v.bottom};
  shot.line("view " + ShotReport::rect_on_screen(w.hwnd, view_rect));
  shot.line("runs " + std::to_string(runs));
  pixel_line("page", screen_point(viewer, w.hwnd, 150, topic.content_height + 20 * units_per_pixel),
             nqf_viewer_page_colour);
  // "flow" is the first run's third word; "centred" the second word of the
  // centred line.
  DrawCommand* first = nullptr;
  for (DrawCommand& item : topic.items)
    if (item.code == draw_text) {
      first = &item;
      break;
    }
  const RenditionHilite* flow = viewer.highlights.count > 0 ? viewer.highlights.at(0) : nullptr;
  const RenditionHilite* centre = viewer.highlights.count > 1 ? viewer.highlights.last() : nullptr;
  if (!first || !flow || !centre || viewer.highlight_count() != 2) return 6;
  pixel_line("highlight0", low_point(viewer, w.hwnd, topic.at(flow->item), flow->start + 1),
             nqf_viewer_highlight_colours[0]);
  pixel_line("highlight1", low_point(viewer, w.hwnd, topic.at(centre->item), centre->start + 1),
             nqf_viewer_highlight_colours[1]);
  pixel_line("selection", low_point(viewer, w.hwnd, after, 2), nqf_viewer_selection_colour);
  shot.line("shown");
  shot.wait_taken("shown");
  w.close(close_no_ask | close_no_animation);
  shot_pump();
  return 0;
}
