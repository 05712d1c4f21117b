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
#include <string>

#include "qx/help/nqf_document.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/draw_list.h"
#include "tests/help/programs/help_shot_program.h"

namespace {

constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR
constexpr int units_per_pixel = 1440 / 96;

ShotReport shot;

void paragraph(NQFDocument& doc, int j, const char* text) {
  doc.state.j->int_set(j);
  doc.pending_text.append(text);
  doc.paragraph_end();
}

void pixel_line(const char* name, POINT p, uint32_t bgr) { pixel_line(shot, name, p, bgr); }

// A point low in the item's line (below its glyphs), at the byte's middle.
POINT low_point(NQFViewer& v, HWND hwnd, DrawCommand* item, int byte) {
  const int x = item->rect.left + item->widths_sum(byte) + *item->widths.at(byte) / 2;
  return screen_point(v, hwnd, x, item->rect.bottom - 2 * units_per_pixel);
}

}  // namespace

int main(int argc, char** argv) {
  WindowSettingsStore store;
  if (!help_shot_start(shot, argc, argv, store, background_colour, edit_colour)) return 2;

  FormWindow w;
  NQFViewer viewer;
  if (!help_shot_view_open(w, viewer, 520, 360)) return 3;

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
  help_shot_paint(w.hwnd);

  view_line(shot, viewer, w.hwnd);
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
  help_shot_finish(shot, w, "shown");
  return 0;
}
