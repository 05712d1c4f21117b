// The System Tools dialog over the CSV main window on a real display, for
// the screenshot test. The Interface menu's command (11460) is posted to
// the main window twice: the first dialog starts "Notepad" (the command
// runner is a stand-in: no tool starts) and is closed; the second opens
// with "Notepad" selected. Writes "posted", "started COMMAND FLAGS" and
// "opened" as it goes, then, once painted:
//   dialog L T R B                  the dialog's window on the screen
//   control dialog L T R B TEXT     the heading, the selected entry and the
//                                   entries around it, the check box
//   title dialog TEXT, caption      its own text and caption text
// It closes the dialog once the runner reports the screen taken ("taken
// dialog"); a generous limit ends it when the runner never answers.
#include <windows.h>

#include <string>

#include "qx/controls/checkbox.h"
#include "qx/forms/qx_config.h"
#include "qx/ifedit/system_tools.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/path_text.h"
#include "qx/window/interface_commands.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

// Only a guard against a runner that never answers.
constexpr DWORD give_up_ms = 300000;

ShotReport report;
int runs = 0;
bool shown = false;

bool record_start(const String& command_line, const String*, uint32_t flags) {
  report.line("started " + std::string(command_line.c_str()) + " " + std::to_string(flags));
  return true;
}

std::string screen_rect(HWND hwnd, const Rect& r) {
  return ShotReport::rect_on_screen(hwnd, RECT{r.left, r.top, r.right, r.bottom});
}

void control_line(SystemToolsDialog& d, const Rect& r, const String& text) {
  report.line("control dialog " + screen_rect(d.hwnd, r) + " " + text.c_str());
}

void dialog_started(SystemToolsDialog& d) {
  if (++runs == 1) {
    // The user starts Notepad, then closes the dialog.
    d.list->current_entry_set(d.list->find_text("Notepad"), 0);
    d.list->changed_send(list_change_double_click);
    d.command_post(form_command_cancel);
    return;
  }
  report.line("opened");
  shot_pump();
  shot_wait_until_active(d.hwnd, 10000);
  shot_paint_now(d.hwnd);
  RECT outer{};
  GetWindowRect(d.hwnd, &outer);
  report.line("dialog " + std::to_string(outer.left) + " " + std::to_string(outer.top) + " " +
              std::to_string(outer.right - 1) + " " + std::to_string(outer.bottom - 1));
  Control* heading = d.form.control_at(0);
  control_line(d, heading->rect, heading->text_get());
  // The selected entry first, then its neighbours.
  const int current = d.list->current;
  for (int i : {current, current - 1, current + 1}) {
    if (i < 0 || i >= d.list->count() || !d.list->is_entry_visible(i)) continue;
    control_line(d, d.list->entry_rect(i), d.list->entry_text(i));
  }
  control_line(d, d.admin_box->rect, d.admin_box->text_get());
  shot_report_title(report, "dialog", d);
  shown = true;
  report.wait_taken("dialog", give_up_ms);
  d.command_post(form_command_cancel);
}

// The globals file in a folder of the prefix's own, the remembered tool
// forgotten.
void settings_folder_set() {
  wchar_t temp[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp, n) + L"system_tools_shot";
  CreateDirectoryW(folder.c_str(), nullptr);
  String wide;
  wide.assign_w(folder.c_str());
  String path = path_from_wide(wide, 0);
  config_folders_set(path, path);
  globals_ini_write_string(system_tools_section, system_tools_last_key, "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  shot_editor_start();
  settings_folder_set();
  // As the window-system start and the program's start-up enter them.
  interface_command_handler_register();
  system_tools_install();
  system_tools_runner_set(record_start);
  system_tools_start_set(dialog_started);
  ShotMainWindow w;
  if (!shot_editor_open(w, 20, 20, 600, 420)) return 3;
  shot_document_fill(w, {"Item", "Price"}, {{"Tea", "3.5"}, {"Bread", "2.25"}, {"Milk", "1.1"}});
  w.arrange();
  shot_paint_now(w.hwnd);
  shot_wait_until_active(w.hwnd);
  report.line("posted");
  SendMessageW(w.hwnd, WM_COMMAND, command_system_tools, 0);
  shot_pump();
  PostMessageW(w.hwnd, WM_COMMAND, command_system_tools, 0);
  shot_pump_until([&] { return shown; }, give_up_ms);
  return shown ? 0 : 4;
}
