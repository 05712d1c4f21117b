// For the help's window programs of the screenshot tests: their start, the
// view window the topic programs show a rendition in, the screen points and
// report texts they write, and the steps that paint a window, wait for the
// screenshot and close it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "qx/controls/form_window.h"
#include "qx/forms/nqf_viewer.h"
#include "qx/help/nqf_document.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/window_frame.h"
#include "tests/forms/shot_forms_start.h"
#include "tests/support/shot_report.h"

using HelpShotSettings = ShotFormsSettings<11>;

// The start of a help window program: the report goes to the file named by
// its first argument; false when there is none. STORE lives as long as the
// program.
inline bool help_shot_start(ShotReport& shot, int argc, char** argv, WindowSettingsStore& store,
                            uint32_t background, uint32_t edit) {
  if (argc < 2) return false;
  shot.path_set(argv[1]);
  shot_forms_start<HelpShotSettings>(store, background, edit);
  return true;
}

// A BGR colour as the report writes it: "#RRGGBB".
inline std::string colour_text(uint32_t bgr) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  return text;
}

// A rectangle of the window's client area as "L T R B" in screen pixels.
inline std::string rect_text(HWND hwnd, const Rect& r) {
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  return std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " + std::to_string(b.y);
}

// A window WIDTH x HEIGHT at 40,40 shown with a topic view inside it, 10
// pixels from its left and top; false when the window cannot be made.
inline bool help_shot_view_open(FormWindow& w, NQFViewer& viewer, int width, int height) {
  if (!w.create_with_style(0x3F)) return false;
  SetWindowPos(w.hwnd, nullptr, 40, 40, width, height, SWP_NOZORDER);
  ShowWindow(w.hwnd, SW_SHOW);
  viewer.window_set(&w);
  viewer.rect_set(Rect(10, 10, width - 31, height - 61));
  viewer.shown_set(true);
  return true;
}

// A help document compiled from its source text and its first topic run,
// laid out in twips on a memory canvas as wide as a view.
struct HelpShotTopic {
  BitmapCanvas layout;
  StringStream source;
  NQFDocument doc;

  // 0 when the first topic ran, else the program's exit code: 4 no canvas,
  // 5 the source did not compile, 6 the topic did not run.
  int run(const std::string& text, int view_width) {
    if (!layout.memory_dc_create()) return 4;
    layout.mapping_twips_set();
    source.text.assign_exact(text.data(), int(text.size()));
    doc.canvas_set(&layout);
    doc.source = &source;
    if (!doc.compile()) return 5;
    doc.available_width = view_width * (1440 / 96);
    if (!doc.topic_run(0, false)) return 6;
    return 0;
  }
};

// The layout point of the view's rendition as a screen point.
inline POINT screen_point(NQFViewer& v, HWND hwnd, int x, int y) {
  Rect r = v.view_rect();
  POINT p{r.left + static_cast<int>(x * v.scale_x), r.top + static_cast<int>((y - v.scroll_y()) * v.scale_y)};
  ClientToScreen(hwnd, &p);
  return p;
}

// "pixel NAME X Y #RRGGBB": a screen point and the colour it must show.
inline void pixel_line(const ShotReport& shot, const char* name, POINT p, uint32_t bgr) {
  shot.line(std::string("pixel ") + name + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
            colour_text(bgr));
}

// "area NAME L T R B #RRGGBB": screen corners and a colour the rectangle
// must hold somewhere.
inline void area_line(const ShotReport& shot, const char* name, POINT a, POINT b, uint32_t bgr) {
  shot.line(std::string("area ") + name + " " + std::to_string(a.x) + " " + std::to_string(a.y) + " " +
            std::to_string(b.x) + " " + std::to_string(b.y) + " " + colour_text(bgr));
}

// "view L T R B": the view (left of its scroll bar) on the screen.
inline void view_line(const ShotReport& shot, NQFViewer& viewer, HWND hwnd) {
  Rect v = viewer.view_rect();
  RECT view_rect{v.left, v.top, v.right, v.bottom};
  shot.line("view " + ShotReport::rect_on_screen(hwnd, view_rect));
}

// Paints the window, lets its messages run and paints it again, so that
// what those messages changed is on the screen too.
inline void help_shot_paint(HWND hwnd) {
  shot_paint_now(hwnd);
  shot_pump();
  shot_paint_now(hwnd);
}

// The end of a program: reports STATE, waits for its screenshot and closes
// the window.
template <class Window>
void help_shot_finish(const ShotReport& shot, Window& w, const char* state) {
  shot.line(state);
  shot.wait_taken(state);
  w.close(close_no_ask | close_no_animation);
  shot_pump();
}
