// The Unicode character map and the regex tester over the CSV main window
// on a real display, for the screenshot test: a document open, the
// Interface menu's commands (11163, then 11551) posted to the main window.
// The map opens with the first character focused; the tester evaluates
// "a" on "banana". Writes "posted" and "opened" as it goes, then, once
// painted:
//   unicode L T R B / regex L T R B    the window on the screen
//   grid unicode L T R B               the map's character grid
//   bar unicode L T R B                its scroll bar
//   focus unicode L T R B              the focused cell
//   control STATE L T R B TEXT         buttons and tabs with their captions
//   banner regex L T R B TEXT          the tester's heading strip
//   results regex L T R B              the results box
//   title STATE TEXT, caption ...      the window's text and caption text
// Each window closes once the runner reports its screen taken.
#include <windows.h>

#include <string>

#include "qx/forms/regex_tester.h"
#include "qx/forms/unicode_map.h"
#include "qx/window/interface_commands.h"
#include "tests/composite/shot_controls.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

constexpr DWORD give_up_ms = 300000;

ShotReport report;
int shown = 0;

void map_shown(ToolWindow& window) {
  auto& map = dynamic_cast<UnicodeCharacterMap&>(window);
  shot_tool_opened(report, map.hwnd);
  UnicodeGrid& g = map.chars_grid;
  g.focus_number_set(g.columns + 1);
  shot_paint_now(map.hwnd);
  report.line("unicode " + ShotReport::window_on_screen(map.hwnd));
  report.line("grid unicode " + shot_rect_on_screen(map.hwnd, g.inner));
  report.line("bar unicode " + shot_rect_on_screen(map.hwnd, g.scrollbar.rect));
  int cell = g.focus_number();
  int top = g.inner.top + (cell / g.columns - g.first_row) * g.cell_height;
  int left = g.inner.left + (cell % g.columns) * g.inner.width() / g.columns;
  report.line("focus unicode " +
              shot_rect_on_screen(map.hwnd, Rect(left + 2, top + 2, left + g.inner.width() / g.columns - 3,
                                                 top + g.cell_height - 3)));
  for (ButtonControl* b : {&map.insert_button, &map.exit_button})
    report.line("control unicode " + shot_rect_on_screen(map.hwnd, b->rect) + " " + b->caption.c_str());
  shot_report_title(report, "unicode", map);
  ++shown;
  report.wait_taken("unicode", give_up_ms);
  map.close(close_no_ask);
}

void tester_shown(RegexTester& t) {
  t.regex_edit->text_set_w(L"a");
  t.subject_box->text_set_w(L"banana");
  t.evaluate();
  shot_tool_opened(report, t.hwnd);
  shot_paint_now(t.hwnd);
  report.line("regex " + ShotReport::window_on_screen(t.hwnd));
  report.line("banner regex " + shot_rect_on_screen(t.hwnd, t.heading->rect) + " " + t.heading->text_get().c_str());
  report.line("results regex " + shot_rect_on_screen(t.hwnd, t.results_box->rect));
  report.line("control regex " + shot_rect_on_screen(t.hwnd, t.evaluate_button->rect) + " " +
              t.evaluate_button->caption.c_str());
  shot_report_title(report, "regex", t);
  ++shown;
  report.wait_taken("regex", give_up_ms);
  t.close(close_no_ask);
}

bool wait_shown(int count) {
  return shot_pump_until([&] { return shown >= count; }, give_up_ms);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  shot_editor_start();
  interface_command_handler_register();
  ShotMainWindow w;
  if (!shot_editor_open(w, 20, 20, 600, 420)) return 3;
  shot_document_fill(w, {"Word", "Letter"}, {{"alpha", "\xCE\xB1"}, {"beta", "b"}});
  w.arrange();
  shot_paint_now(w.hwnd);
  ToolWindow::opened_script = map_shown;
  RegexTester::opened_script = tester_shown;
  shot_editor_command_post(w, report, command_unicode_map);
  if (!wait_shown(1)) return 4;
  shot_editor_command_post(w, report, command_regex_tester);
  return wait_shown(2) ? 0 : 5;
}
