// The colour picker and the 8-bit character map over the CSV main window on
// a real display, for the screenshot test: a document open, the window made
// small, the Interface menu's commands (11302, then 11162) posted to it.
// Writes "posted" and "opened" as it goes, then, once painted:
//   picker L T R B / charmap L T R B   the window on the screen
//   map picker L T R B                 the picker's hue/saturation map
//   preview picker L T R B             its swatch of the current colour
//   cell charmap L T R B               each button of the map's grid
//   control STATE L T R B TEXT         buttons and labels with their texts
//   title STATE TEXT, caption ...      the window's text and caption text
// Each window closes once the runner reports its screen taken: the picker
// by its Cancel command, the map by closing.
#include <windows.h>

#include <string>

#include "qx/forms/character_map.h"
#include "qx/forms/color_picker.h"
#include "qx/window/interface_commands.h"
#include "tests/composite/shot_controls.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

constexpr DWORD give_up_ms = 300000;

ShotReport report;
int shown = 0;

void control_line(const char* state, WindowBase& window, Control& c) {
  report.line(std::string("control ") + state + " " + shot_rect_on_screen(window.hwnd, c.rect) + " " +
              c.text_get().c_str());
}

void picker_shown(ColorPicker& picker) {
  shot_tool_opened(report, picker.hwnd);
  shot_paint_now(picker.hwnd);
  report.line("picker " + ShotReport::window_on_screen(picker.hwnd));
  report.line("map picker " + shot_rect_on_screen(picker.hwnd, picker.map.rect));
  report.line("preview picker " + shot_rect_on_screen(picker.hwnd, picker.preview.rect));
  for (ButtonControl* b : {&picker.accept_button, &picker.cancel_button, &picker.undo_button, &picker.help_button})
    control_line("picker", picker, *b);
  for (TextControl& label : picker.labels) control_line("picker", picker, label);
  shot_report_title(report, "picker", picker);
  ++shown;
  report.wait_taken("picker", give_up_ms);
  // With an opener waiting its close box is disabled: Cancel ends it alike.
  PostMessageW(picker.hwnd, WM_COMMAND, color_picker_command_cancel, 0);
}

void map_shown(CharacterMap& map) {
  shot_tool_opened(report, map.hwnd);
  // A saved width, as after the user widened it: half of the 640-pixel
  // desktop leaves buttons narrower than their characters.
  map.client_width_saved = 600;
  map.position_restore();
  shot_pump();
  shot_paint_now(map.hwnd);
  report.line("charmap " + ShotReport::window_on_screen(map.hwnd));
  for (CharacterButton& b : map.buttons) report.line("cell charmap " + shot_rect_on_screen(map.hwnd, b.rect));
  control_line("charmap", map, map.copy_button);
  for (TextControl* label : {&map.face_label, &map.code_page_label, &map.copy_label})
    control_line("charmap", map, *label);
  shot_report_title(report, "charmap", map);
  ++shown;
  report.wait_taken("charmap", give_up_ms);
  map.close(close_no_ask);
}

void tool_shown(ToolWindow& window) {
  if (auto* picker = dynamic_cast<ColorPicker*>(&window))
    picker_shown(*picker);
  else if (auto* map = dynamic_cast<CharacterMap*>(&window))
    map_shown(*map);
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
  shot_document_fill(w, {"Word", "Letter"}, {{"alpha", "a"}, {"beta", "b"}});
  w.arrange();
  shot_paint_now(w.hwnd);
  // The window made smaller than the tool windows first: under Wine's X11
  // driver a popup lying wholly inside a shown window of its own process
  // stays black on the screen.
  MoveWindow(w.hwnd, 20, 20, 300, 120, TRUE);
  ToolWindow::opened_script = tool_shown;
  shot_editor_command_post(w, report, command_color_picker);
  if (!wait_shown(1)) return 4;
  shot_editor_command_post(w, report, command_character_map);
  return wait_shown(2) ? 0 : 5;
}
