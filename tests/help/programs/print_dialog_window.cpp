// Opens a help document of three topics in the help viewer's window on a
// real display (Xvfb), shows its second topic and runs File > Print: the
// help print dialog stands over the viewer with the base font size, the
// margins, the page number rows, the contents, index and reverse boxes, the
// "Hardlink format:" row and the "Topics" check list with the shown topic
// checked. It reports, in screen pixels, to the file named by its argument:
//   window viewer|dialog L T R B   the viewer's and the dialog's windows
//   control dialog L T R B TEXT    a label, box or check box with its text
//   list L T R B                   the topic list
//   entry TEXT 0|1                 a topic of the list and its check
//   shown                          everything is on screen
// The dialog is cancelled once its screen is taken.
#include <windows.h>

#include <cstdio>
#include <string>

#include "qx/forms/print_dialog.h"
#include "qx/help/nqf_help_window.h"
#include "qx/help/nqf_print_dialog.h"
#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/window/window_frame.h"
#include "tests/forms/shot_forms_start.h"
#include "tests/support/shot_report.h"

namespace {

constexpr uint32_t background_colour = 0xE0E0E0;  // BGR
constexpr uint32_t edit_colour = 0xFFFFFF;        // BGR

ShotReport shot;
using Settings = ShotFormsSettings<11>;

const char* document_source =
    "\\face\"Tahoma\""
    "\\topic \\toc\"Introduction\" \\fs400 Introduction\\para \\fs200 The first topic.\\para"
    "\\topic \\toc\"Introduction\\Editing cells\" \\fs400 Editing cells\\para \\fs200 The second topic.\\para"
    "\\topic \\toc\"Saving\" \\fs400 Saving\\para";

void window_report(const char* name, HWND hwnd) {
  shot.line(std::string("window ") + name + " " + ShotReport::window_on_screen(hwnd));
}

void control_report(Control& control, const std::string& text) {
  Rect r;
  control.window_rect(r);
  shot.control("dialog", r.left, r.top, r.right, r.bottom, text);
}

void dialog_shown(PrintDialogWindow& base) {
  auto& d = static_cast<NQFPrintDialog&>(base);
  MoveWindow(d.hwnd, 60, 30, 560, 520, TRUE);
  d.arrange();
  shot_wait_until_active(d.hwnd);
  shot_paint_now(d.hwnd);
  window_report("dialog", d.hwnd);
  for (BoxTextControl* label : {&d.top_label, &d.bottom_label, &d.left_label, &d.right_label, &d.size_label,
                                &d.number_label, &d.format_label, &d.hardlink_label})
    control_report(*label, label->text().c_str());
  for (EditboxControl* box : {&d.top_box, &d.bottom_box, &d.left_box, &d.right_box, &d.size_box})
    control_report(*box, box->text().c_str());
  for (ComboboxControl* box : {static_cast<ComboboxControl*>(&d.number_box), &d.format_box, &d.hardlink_box})
    control_report(*box, box->text().c_str());
  Rect list;
  d.topics.window_rect(list);
  shot.line("list " + std::to_string(list.left) + " " + std::to_string(list.top) + " " + std::to_string(list.right) +
            " " + std::to_string(list.bottom));
  for (int i = 0; i < d.topics.count(); ++i)
    shot.line("entry " + std::string(d.topics.entry_text(i).c_str()) + " " +
              (d.topics.is_entry_selected(i) ? "1" : "0"));
  shot.line("shown");
  shot.wait_taken("shown");
  d.command_post(command_button_cancel);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  shot.path_set(argv[1]);
  WindowSettingsStore store;
  shot_forms_start<Settings>(store, background_colour, edit_colour);

  String path = path_join_w(temp_folder_w(), path_to_wide(String("qxt-print-dialog.nqf")));
  if (file_save_w(path, String(document_source)) != 0) return 3;
  NQFHelpWindow w;
  if (!w.open()) return 4;
  w.caption_set("Print dialog");
  SetWindowPos(w.hwnd, nullptr, 20, 20, 640, 560, SWP_NOZORDER);
  if (!w.view.document_open(path)) return 5;
  // No settings file: the dialog shows the defaults.
  w.view.settings_path_w.clear();
  ShowWindow(w.hwnd, SW_SHOW);
  shot_wait_until_active(w.hwnd);
  w.layout();
  w.view.topic_show(2, nqhelp_show_no_history);
  shot_paint_now(w.hwnd);
  window_report("viewer", w.hwnd);
  PrintDialogWindow::start_script = dialog_shown;
  w.on_command(nqhelp_command_print, 0);
  DeleteFileW(path.c_str_w());
  w.close(close_no_ask | close_no_animation);
  shot_pump();
  return 0;
}
