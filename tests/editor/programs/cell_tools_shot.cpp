// The CSV main window in the cell swap mode on a real display, for the
// screenshot test: a document with one cell picked, the mode notice at the
// bottom with the mode's picture at its left end. Writes, once painted:
//   swap L T R B  NL NT NR NB  PL PT PR PB   the client area, the notice
//                                            and its picture on the screen
//   title swap TEXT                          the window's own text
// It ends once the screenshot runner reports the screen taken ("taken
// swap" in the report file); a generous limit ends it when the runner
// never answers.
#include <windows.h>

#include <string>

#include "editor/csv_cell_tools.h"
#include "editor/csv_edit_modes.h"
#include "editor/csv_load_table.h"
#include "editor/editor_pictures.h"
#include "qx/system/image_library.h"
#include "qx/window/stock_pictures.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

// Only a guard against a runner that never answers.
constexpr DWORD give_up_ms = 300000;

ShotReport report;

std::string screen_rect(HWND hwnd, const Rect& r) {
  return ShotReport::rect_on_screen(hwnd, RECT{r.left, r.top, r.right, r.bottom});
}

void document_fill(ShotMainWindow& w) {
  CSV_TableControl& t =
      shot_document_fill(w, {"Name", "City"}, {{"Ann", "Oslo"}, {"Bo", "Lima"}, {"Cy", "Rome"}, {"Di", "Kyiv"}});
  t.focus_cell_set(0, 1, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  shot_editor_start();
  // The pictures from the program's own resources, as the editor binds them.
  image_library_start();
  builtin_images_bind();
  editor_pictures_bind();
  ShotMainWindow w;
  if (!shot_editor_open(w, 40, 40, 560, 400)) return 3;
  document_fill(w);
  // Tools > Cell swap mode, then the first of the two clicks.
  w.on_command(command_cell_swap_mode, 0);
  CSV_Instance& d = *w.current_document();
  w.cell_mode_click(&d.table, 1, 2);
  shot_wait_until_active(w.hwnd);
  w.arrange();
  shot_paint_now(w.hwnd);
  shot_report_title(report, "swap", w);
  report.line("swap " + ShotReport::client_on_screen(w.hwnd) + " " + screen_rect(w.hwnd, d.mode_notice.rect) + " " +
              screen_rect(w.hwnd, d.image.rect));
  report.wait_taken("swap", give_up_ms);
  return d.edit_mode == csv_mode_cell_swap ? 0 : 4;
}
