// The clipboard inspector over the CSV main window on a real display, for
// the screenshot test: a document open, one cell chosen and copied with
// the Copy command (Ctrl+C, 11219), then the Interface menu's command
// (11537) posted to the main window; in the inspector CF_UNICODETEXT is
// chosen in the list. Writes "copied", "posted" and "opened" as it goes,
// then, once painted:
//   inspector L T R B                 the inspector's window on the screen
//   control inspector L T R B TEXT    the chosen list entry and the text view
//   title inspector TEXT, caption     its own text and caption text
// It closes the inspector once the runner reports the screen taken
// ("taken inspector"); a generous limit ends it when the runner never
// answers.
#include <windows.h>

#include <string>

#include "qx/core/codepage.h"
#include "qx/forms/clipboard_inspector.h"
#include "qx/window/interface_commands.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

// Only a guard against a runner that never answers.
constexpr DWORD give_up_ms = 300000;
constexpr int command_copy = 11219;

ShotReport report;
bool shown = false;

std::string screen_rect(HWND hwnd, const Rect& r) {
  return ShotReport::rect_on_screen(hwnd, RECT{r.left, r.top, r.right, r.bottom});
}

void inspector_shown(ToolWindow& window) {
  auto* inspector = dynamic_cast<ClipboardInspector*>(&window);
  if (!inspector) return;
  report.line("opened");
  // The user picks the plain Unicode text in the list.
  inspector->formats.value_selected_set(CF_UNICODETEXT);
  inspector->selection_show();
  shot_pump();
  shot_wait_until_active(inspector->hwnd, 10000);
  shot_paint_now(inspector->hwnd);
  RECT outer{};
  GetWindowRect(inspector->hwnd, &outer);
  report.line("inspector " + std::to_string(outer.left) + " " + std::to_string(outer.top) + " " +
              std::to_string(outer.right - 1) + " " + std::to_string(outer.bottom - 1));
  // The list (with its chosen entry's name) and the text view's first
  // line.
  ListboxControl& list = inspector->formats;
  int line = inspector->text_view.line_height_get() > 0 ? inspector->text_view.line_height_get() : 16;
  report.line("control inspector " + screen_rect(inspector->hwnd, list.rect) + " " +
              list.current_entry_text().c_str());
  String shown_w = inspector->text_view.text_w();
  String shown_text;
  if (shown_w.length) wide_to_multibyte(shown_w.c_str_w(), shown_w.length / 2, shown_text, CP_ACP);
  Rect text = inspector->text_view.rect;
  text.bottom = text.top + line + 6;
  report.line("control inspector " + screen_rect(inspector->hwnd, text) + " " + shown_text.c_str());
  report.line("view inspector " + std::to_string(inspector->view_visible()));
  shot_report_title(report, "inspector", *inspector);
  shown = true;
  report.wait_taken("inspector", give_up_ms);
  inspector->close(close_no_ask);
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
  CSV_TableControl& table =
      shot_document_fill(w, {"Item", "Price"}, {{"Tea", "3.5"}, {"Bread", "2.25"}, {"Milk", "1.1"}});
  w.arrange();
  shot_paint_now(w.hwnd);
  ToolWindow::opened_script = inspector_shown;
  shot_wait_until_active(w.hwnd);
  table.focus_set(true);
  table.focus_cell_goto(1, 1, 0);
  shot_paint_now(w.hwnd);
  // Ctrl+C on the cell "Bread".
  SendMessageW(w.hwnd, WM_COMMAND, command_copy, 0);
  shot_pump();
  report.line("copied");
  report.line("posted");
  PostMessageW(w.hwnd, WM_COMMAND, clipboard_inspector_command, 0);
  shot_pump_until([&] { return shown; }, give_up_ms);
  return shown ? 0 : 4;
}
