// Opens a help document of three topics in the help viewer's window on a
// real display (Xvfb), shows its second topic and builds the help print
// dialog as File > Print does: it stands over part of the viewer with the
// base font size, the margins, the page number rows, the contents, index
// and reverse boxes, the "Hardlink format:" row and the "Topics" check list
// with the shown topic checked. It reports, in screen pixels, to the file named by its argument:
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
#include "tests/help/programs/help_shot_program.h"

namespace {

constexpr uint32_t background_colour = 0xE0E0E0;  // BGR
constexpr uint32_t edit_colour = 0xFFFFFF;        // BGR

ShotReport shot;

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
  // Over the viewer's lower right part and reaching past it: under the X11
  // driver a popup lying wholly inside another shown window of the same
  // process stays black.
  MoveWindow(d.hwnd, 200, 30, 430, 440, TRUE);
  d.arrange();
  SetForegroundWindow(d.hwnd);
  shot_wait_until_active(d.hwnd);
  shot_pump();
  shot_paint_now(d.hwnd);
  // Wine puts the painted surface on the display from its message loop.
  const DWORD until = GetTickCount() + 1500;
  while (static_cast<int>(until - GetTickCount()) > 0) {
    shot_pump();
    Sleep(50);
  }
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
  WindowSettingsStore store;
  if (!help_shot_start(shot, argc, argv, store, background_colour, edit_colour)) return 2;

  String path = path_join_w(temp_folder_w(), path_to_wide(String("qxt-print-dialog.nqf")));
  if (file_save_w(path, String(document_source)) != 0) return 3;
  NQFHelpWindow w;
  if (!w.open()) return 4;
  w.caption_set("Print dialog");
  SetWindowPos(w.hwnd, nullptr, 4, 4, 330, 300, SWP_NOZORDER);
  if (!w.view.document_open(path)) return 5;
  // No settings file: the dialog shows the defaults.
  w.view.settings_path_w.clear();
  ShowWindow(w.hwnd, SW_SHOW);
  shot_wait_until_active(w.hwnd);
  w.layout();
  w.view.topic_show(2, nqhelp_show_no_history);
  shot_paint_now(w.hwnd);
  window_report("viewer", w.hwnd);
  // The dialog as Print builds it, standing over the viewer.
  PrintDialogWindow::start_script = dialog_shown;
  NQFPrintDialog dialog;
  dialog.help_window = &w;
  dialog.document = &w.view.document;
  dialog.preselected_topic = w.view.current_topic;
  dialog.size_chars_set(print_dialog_width_chars, print_dialog_height_chars + 12);
  if (!dialog.create(nullptr)) return 6;
  dialog.settings_put(w.view.print_settings);
  dialog.run_options();
  DeleteFileW(path.c_str_w());
  w.close(close_no_ask | close_no_animation);
  shot_pump();
  return 0;
}
