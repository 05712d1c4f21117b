// Shows a check list in a form window at 40,40 of the screen for the list's
// screenshot test: a checked entry, an entry with a stock glyph and a plain
// one. Once painted it writes to the file named by its argument, one line
// each, in screen pixels and #RRGGBB colours:
//   box L T R B BOXCOLOUR   the checked entry's check box
//   glyph L T R B COLOUR    the glyph's square and the text colour
//   row X Y BACKGROUND      a point at the right of the checked row
// and ends after 20 seconds.
#include <windows.h>

#include <cstdio>
#include <utility>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/main_thread.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_colors.h"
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

constexpr UINT_PTR quit_timer = 1;
constexpr UINT lifetime_ms = 20000;
constexpr int stock_glyph_delete = 3;

void screen_rect(HWND hwnd, Rect& r) {
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  r = Rect(a.x, a.y, b.x, b.y);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  main_thread_id_record();
  window_settings_access_set(&ShotControlSettings<12>::access());
  window_class_register_w(window_class_framework, nullptr, -1);
  message_handlers_install(RegisteredMessages{});
  // Every skin element its default colour (no skin is loaded here), so
  // that the window's client area is painted; the test's own colours follow.
  shot_skin_defaults();
  // The skin colours of the list (no skin is loaded here).
  const std::pair<int, uint32_t> colours[] = {{element_listbox_background, 0xFFFFFF}, {element_listbox_text, 0x000000},
                                              {element_checkmark_background, 0xFFFFFF},
                                              {element_checkmark, 0x000000},
                                              {element_highlight2_background, 0x0000FF}};
  for (const auto& c : colours) skin_element_surface(c.first)->color_set(c.second);
  FormWindow w;
  if (!w.create_with_style(0x3F)) return 3;
  window_main_handle_set(w.hwnd);
  MoveWindow(w.hwnd, 40, 40, 400, 300, TRUE);
  w.caption_set_w(L"List Box Test");
  ShowWindow(w.hwnd, SW_SHOW);
  ListboxControl list(ListboxControl::CheckList{});
  list.window_set(&w);
  list.rect_set(Rect(20, 20, 300, 200));
  list.shown_set(true);
  list.entry_add("Checked", 1, nullptr, list_add_selected);
  ListboxEntry* glyph = list.entry_add("Glyph", 2);
  glyph->glyph = stock_glyph_delete;
  list.entry_add("Plain", 3);
  list.layout_update();
  SetForegroundWindow(w.hwnd);
  InvalidateRect(w.hwnd, nullptr, TRUE);
  UpdateWindow(w.hwnd);

  Rect row0 = list.entry_rect(0), row1 = list.entry_rect(1);
  int rh = row0.height(), inset = list.check_inset;
  Rect box(row0.left + inset, row0.top + inset, row0.left + rh - 1 - inset, row0.bottom - inset);
  int glyph_inset = units_to_pixels_int(0.1, &w);
  Rect square(row1.left + rh + glyph_inset, row1.top + glyph_inset, row1.left + 2 * rh - 1 - glyph_inset,
              row1.bottom - glyph_inset);
  Rect right(row0.right - 3, row0.top + rh / 2, row0.right - 3, row0.top + rh / 2);
  screen_rect(w.hwnd, box);
  screen_rect(w.hwnd, square);
  screen_rect(w.hwnd, right);
  if (FILE* f = std::fopen(argv[1], "wb")) {
    std::fprintf(f, "box %d %d %d %d #%06X\n", box.left, box.top, box.right, box.bottom, report_rgb(list.check_background));
    std::fprintf(f, "glyph %d %d %d %d #%06X\n", square.left, square.top, square.right, square.bottom,
                 report_rgb(list.text_color));
    std::fprintf(f, "row %d %d #%06X\n", right.left, right.top,
                 report_rgb(control_element_color(element_listbox_background).value));
    std::fclose(f);
  }
  shot_report_title(ShotReport(argv[1]), "window", w);
  SetTimer(w.hwnd, quit_timer, lifetime_ms, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == quit_timer) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  list.window_set(nullptr);
  return 0;
}
