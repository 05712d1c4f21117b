// Shows "Choose Directory" on a scratch folder, then "Choose Files" in
// multiple mode on a folder of three files (all of them checked), on a
// real display, for the pickers' screenshot test. The skin elements are
// plain colours and the settings pinned. It writes to the file named by its
// argument, in screen pixels:
//   title, caption STATE ...   the window's own text and where it is drawn
//   control STATE L T R B TEXT the prompt / the current-path box with its text
//   STATE                      the window is on screen ("directory", "files")
// Each window closes once its screen is taken.
#include <windows.h>

#include <string>

#include "qx/forms/directory_picker.h"
#include "qx/forms/file_picker.h"
#include "qx/forms/forms_hooks.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/system/display_metrics.h"
#include "qx/system/main_thread.h"
#include "qx/window/key_tables.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/window_class.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/composite/shot_controls.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/shot_report.h"
#include "tests/forms/shot_forms_start.h"
#include "tests/window/shot_setup.h"
#include "tests/window/shot_title.h"

namespace {

constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR
constexpr uint32_t text_colour = 0x602010;        // BGR
constexpr int window_left = 20;
constexpr int window_top = 20;
constexpr int window_width = 580;
constexpr int window_height = 420;

ShotReport shot;

using Settings = ShotFormsSettings<11>;

void control_report(const char* state, Control& control, const String& text_w) {
  Rect r;
  control.window_rect(r);
  shot.control(state, r.left, r.top, r.right, r.bottom, shot_caption(String(shot_utf8(text_w).c_str())));
}

// Places the window, paints it, reports it and waits for its screen.
void show_and_wait(FormWindow& w, const char* state, Control& control, const String& text_w) {
  MoveWindow(w.hwnd, window_left, window_top, window_width, window_height, TRUE);
  SetForegroundWindow(w.hwnd);
  w.arrange();
  shot_paint_now(w.hwnd);
  shot_report_title(shot, state, w);
  control_report(state, control, text_w);
  shot.line(state);
  shot.wait_taken(state);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  shot.path_set(argv[1]);
  WindowSettingsStore store;
  shot_forms_start<Settings>(store, background_colour, edit_colour);
  // The tree's and the table's text in dark blue: black stays the sign of
  // an unpainted area.
  skin_element_surface(element_tree_text)->color_set(text_colour);
  skin_element_surface(element_table_text)->color_set(text_colour);

  ScratchFolder scratch;
  CreateDirectoryW(scratch.file(L"reports").c_str(), nullptr);
  CreateDirectoryW(scratch.file(L"archive").c_str(), nullptr);
  for (const wchar_t* name : {L"a.csv", L"b.csv", L"c.tsv"})
    ScratchFolder::write(scratch.file(name), std::string(1000, 'x'));

  DirectoryPicker::run_start = [](DirectoryPicker& p) {
    p.tree.branch_toggle(p.tree.current);
    show_and_wait(p, "directory", p.prompt, p.prompt.text_w());
    p.command_post(command_button_ok);
  };
  DirectoryPicker directory;
  directory.prompt_set(String("Please select the folder of the reports."));
  String folder_w;
  folder_w.assign_w(scratch.path().c_str());
  directory.run(nullptr, folder_w);

  FilePicker::run_start = [](FilePicker& p) {
    for (int i = 0; i < 50 && (p.picker_flags & file_picker_fill_pending); ++i) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    p.check_all(true);
    show_and_wait(p, "files", p.path_box, p.path_box.text_w());
    p.command_post(file_picker_command_accept);
  };
  String paths_w = folder_w;
  run_file_picker_w(nullptr, paths_w, String(), file_picker_multiple, nullptr);
  shot.line("done");
  return 0;
}
