// The calculator over the CSV main window on a real display, for the
// screenshot test: a document open, the Interface menu's calculator
// command (11155) posted to the main window, which opens the calculator
// without Store; "7 x 6 =" typed into it. Writes "posted" and "opened" as
// it goes, then, once painted:
//   calculator L T R B                the calculator's window on the screen
//   control calculator L T R B TEXT   its display and keypad buttons
//   title calculator TEXT, caption    its own text and caption text
// It closes the calculator once the runner reports the screen taken
// ("taken calculator"); a generous limit ends it when the runner never
// answers.
#include <windows.h>

#include <string>

#include "qx/forms/calculator.h"
#include "qx/window/interface_commands.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

// Only a guard against a runner that never answers.
constexpr DWORD give_up_ms = 300000;

ShotReport report;
bool shown = false;

std::string screen_rect(HWND hwnd, const Rect& r) {
  return ShotReport::rect_on_screen(hwnd, RECT{r.left, r.top, r.right, r.bottom});
}

void calculator_shown(ToolWindow& window) {
  auto& c = dynamic_cast<Calculator&>(window);
  for (const char* p = "7*6="; *p; ++p) SendMessageW(c.hwnd, WM_CHAR, static_cast<unsigned char>(*p), 1);
  report.line("opened");
  shot_pump();
  shot_wait_until_active(c.hwnd, 10000);
  shot_paint_now(c.hwnd);
  RECT outer{};
  GetWindowRect(c.hwnd, &outer);
  report.line("calculator " + std::to_string(outer.left) + " " + std::to_string(outer.top) + " " +
              std::to_string(outer.right - 1) + " " + std::to_string(outer.bottom - 1));
  report.line("control calculator " + screen_rect(c.hwnd, c.display.rect) + " " + c.display_plain().c_str());
  for (ButtonControl& b : c.buttons) {
    if (b.glyph != 0) continue;
    // The raised-character markup is not drawn.
    std::string caption = b.caption.c_str();
    size_t markup = caption.find("\\F");
    if (markup != std::string::npos) caption.erase(markup, 2);
    report.line("control calculator " + screen_rect(c.hwnd, b.rect) + " " + caption);
  }
  shot_report_title(report, "calculator", c);
  shown = true;
  report.wait_taken("calculator", give_up_ms);
  c.close(close_no_ask);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  shot_editor_start();
  // As the window-system start enters it.
  interface_command_handler_register();
  ShotMainWindow w;
  if (!shot_editor_open(w, 20, 20, 600, 420)) return 3;
  shot_document_fill(w, {"Item", "Price"}, {{"Tea", "3.5"}, {"Bread", "2.25"}, {"Milk", "1.1"}});
  w.arrange();
  shot_paint_now(w.hwnd);
  ToolWindow::opened_script = calculator_shown;
  // As the Interface menu's choice gives it: posted once the window is in
  // front and painted; the calculator's own loop runs from there.
  shot_wait_until_active(w.hwnd);
  shot_paint_now(w.hwnd);
  report.line("posted");
  PostMessageW(w.hwnd, WM_COMMAND, command_calculator, 0);
  shot_pump_until([&] { return shown; }, give_up_ms);
  return shown ? 0 : 4;
}
