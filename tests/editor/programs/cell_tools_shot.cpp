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
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  return std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " + std::to_string(b.y);
}

void document_fill(ShotMainWindow& w) {
  w.new_file_launches_create_column = false;
  w.document_new();
  CSV_TableControl& t = *w.current_table();
  t.column_add("Name", csv_column_flags_8bit, 1.0);
  t.column_add("City", csv_column_flags_8bit, 1.0);
  t.add_rows(4, 0);
  const char* names[] = {"Ann", "Bo", "Cy", "Di"};
  const char* cities[] = {"Oslo", "Lima", "Rome", "Kyiv"};
  for (int r = 0; r < 4; ++r) {
    t.cell_text_set(r, 1, names[r]);
    t.cell_text_set(r, 2, cities[r]);
  }
  w.renumber_rows(0, 3);
  w.arrange();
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
  if (!w.create_with_style(creation_default | creation_unicode)) return 3;
  MoveWindow(w.hwnd, 40, 40, 560, 400, TRUE);
  ShowWindow(w.hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(w.hwnd);
  w.document_bar_create();
  shot_editor_colours();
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
  DWORD start = GetTickCount();
  while (!report.taken("swap") && GetTickCount() - start < give_up_ms) {
    shot_pump();
    Sleep(50);
  }
  return d.edit_mode == csv_mode_cell_swap ? 0 : 4;
}
