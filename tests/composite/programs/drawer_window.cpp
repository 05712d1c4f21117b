// Shows a drawer of five folders in two rows and a bar of twelve tabs with
// arrows and one icon in a form window at 40,40 of the screen, for the
// drawers' screenshot test. Once painted it writes to the file named by its
// argument, one line each, in screen pixels and #RRGGBB colours:
//   rows N                   the drawer's tab rows
//   drawer_open X Y COLOUR   a point inside the drawer's open tab
//   bar_open X Y COLOUR      a point inside the bar's open tab
//   arrow L T R B COLOUR     the bar's left arrow and its glyph colour
//   icon L T R B             the bar's icon
// and ends after 20 seconds.
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

#include "qx/composite/bar_drawer.h"
#include "qx/composite/drawer.h"
#include "qx/controls/form_window.h"
#include "qx/system/main_thread.h"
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

constexpr UINT lifetime_ms = 20000;
constexpr int icon_glyph = 3;

Point inside(HWND hwnd, const Rect& tab) {
  Rect r = shot_screen_rect(hwnd, tab);
  return Point((r.left + r.right) / 2, r.top + 3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  shot_window_start(ShotControlSettings<10>::access());
  // The skin colours the drawers paint with (no skin is loaded here).
  const std::pair<int, uint32_t> colours[] = {{10, 0x802020}, {11, 0xFFFFFF}, {17, 0xE0F0D0}, {18, 0x101010},
                                              {69, 0xF0A030}, {70, 0x000000}, {71, 0xF5DFC3}, {72, 0x202020}};
  for (const auto& c : colours) skin_element_surface(c.first)->color_set(c.second);
  FormWindow w;
  if (!w.create_with_style(0x3F)) return 3;
  window_main_handle_set(w.hwnd);
  MoveWindow(w.hwnd, 40, 40, 520, 400, TRUE);
  w.caption_set_w(L"Drawer Test");
  ShowWindow(w.hwnd, SW_SHOW);

  DrawerControl drawer;
  drawer.window_set(&w);
  drawer.rect_set(Rect(10, 10, 269, 189));
  drawer.shown_set(true);
  const char* names[] = {"General", "Display", "Files", "Keyboard", "Advanced"};
  for (const char* name : names) drawer.folder_add(name, "", nullptr);

  BarDrawerControl bar;
  bar.window_set(&w);
  bar.rect_set(Rect(10, 200, 469, 339));
  bar.shown_set(true);
  for (int i = 0; i < 12; ++i) bar.folder_add(("Document " + std::to_string(i + 1)).c_str(), "", nullptr);
  BarDrawerIcon* icon = bar.icon_add(nullptr, 4001);
  icon->glyph_set(icon_glyph);
  bar.relayout();

  SetForegroundWindow(w.hwnd);
  InvalidateRect(w.hwnd, nullptr, TRUE);
  UpdateWindow(w.hwnd);

  Point drawer_open = inside(w.hwnd, drawer.folder_at(0)->tab_rect);
  Rect bar_tab = bar.folder_at(0)->tab_rect;
  bar_tab.offset(-bar.scroll, 0);
  Point bar_open = inside(w.hwnd, bar_tab);
  Rect arrow = shot_screen_rect(w.hwnd, bar.left_arrow);
  Rect icon_area = shot_screen_rect(w.hwnd, icon->rect);
  if (FILE* f = std::fopen(argv[1], "wb")) {
    std::fprintf(f, "rows %d\n", drawer.rows);
    std::fprintf(f, "drawer_open %d %d #%06X\n", drawer_open.x, drawer_open.y, report_rgb(control_element_color(17).value));
    std::fprintf(f, "bar_open %d %d #%06X\n", bar_open.x, bar_open.y, report_rgb(control_element_color(69).value));
    std::fprintf(f, "arrow %d %d %d %d #%06X\n", arrow.left, arrow.top, arrow.right, arrow.bottom,
                 report_rgb(control_element_color(72).value));
    std::fprintf(f, "icon %d %d %d %d\n", icon_area.left, icon_area.top, icon_area.right, icon_area.bottom);
    std::fclose(f);
  }
  shot_report_title(ShotReport(argv[1]), "window", w);
  shot_run_for(w.hwnd, lifetime_ms);
  return 0;
}
