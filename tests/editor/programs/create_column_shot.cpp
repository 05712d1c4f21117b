// The CSV main window on a real display, for the screenshot test: a
// document with two columns, then Column > Create column opens the Create
// Column dialog over it. Writes "create L T R B" (the dialog's client area
// on the screen) once it is painted, and "texts CAPTION|HEADING|LABELS|
// BUTTONS" (its caption, heading, the field labels and the button
// captions, each list joined by commas). The dialog is cancelled once the
// runner reports its screen taken ("taken create" in the report file); a
// generous limit ends it when the runner never answers.
#include <windows.h>

#include <string>

#include "editor/csv_column_dialogs.h"
#include "qx/controls/button.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "tests/editor/programs/shot_main_window.h"
#include "tests/forms/shot_dialog.h"
#include "tests/support/shot_report.h"

namespace {

constexpr UINT poll_ms = 200;
constexpr DWORD give_up_ms = 300000;
constexpr int settle_ticks = 5;

ShotReport report;

// The texts of the form's controls: the heading, the labels (ending in
// ':'), the check boxes and the buttons.
std::string texts_of(Dialog& d) {
  std::string heading, labels, buttons;
  for (int i = 0; i < d.form.count(); ++i) {
    Control* c = d.form.control_at(i);
    std::string text(c->text_get().c_str(), c->text_get().length);
    if (text.empty()) continue;
    if (dynamic_cast<ComboboxControl*>(c)) continue;
    auto* edit = dynamic_cast<EditboxControl*>(c);
    if (edit && !edit->is_read_only()) continue;
    if (dynamic_cast<ButtonControl*>(c)) {
      buttons += (buttons.empty() ? "" : ",") + text;
    } else if (heading.empty()) {
      heading = text;
    } else {
      labels += (labels.empty() ? "" : ",") + text;
    }
  }
  return std::string(d.caption.c_str()) + "|" + heading + "|" + labels + "|" + buttons;
}

void dialog_shown(Dialog& d) {
  shot_paint_now(d.hwnd);
  report.line("texts " + texts_of(d));
  // Reported once the desktop shows it, cancelled once its screen is taken.
  shot_dialog_watch(report, "create", d, poll_ms * 2, settle_ticks, give_up_ms);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report.path_set(argv[1]);
  // The controls' font at 12 pixels, the system's own frame.
  shot_editor_start(shot_system_frame_settings());
  ShotMainWindow w;
  // Smaller than the dialog: in the virtual desktop a dialog lying over an
  // owner of nearly its own size was seen left unpainted.
  if (!shot_editor_open(w, 10, 10, 420, 300)) return 3;
  shot_document_fill(w, {"Name", "Price"}, {{"apple", "1.20"}, {"pear", "0.90"}});
  csv_column_dialog_start_set(dialog_shown);
  shot_editor_command(w, report, command_create_column, "create", give_up_ms);
  return 0;
}
