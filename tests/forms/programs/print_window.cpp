// Shows the "Print" options window of a text print (with the page-number
// and title rows), then the print preview of a three-page text at page 2
// (its page number top right, its file name top left), on a real display, for the printing screenshot test. The printer is the
// test printer (a metafile page of a 300 dpi letter sheet); the skin
// elements are plain colours and the settings pinned. It writes to the file
// named by its argument, in screen pixels:
//   title, caption STATE ...   the window's own text and where it is drawn
//   control STATE L T R B TEXT a label, box or button with its text as read
//   window STATE L T R B       the whole window
//   toolbar, page, corner preview L T R B
//                              the preview's toolbar, page area and the
//                              corner between its scroll bars
//   pages N, scale X           the preview's page count and zoom
//   STATE                      the window is on screen ("options", "preview")
// Each window is cancelled once its screen is taken.
#include <windows.h>

#include <string>

#include "qx/forms/forms_hooks.h"
#include "qx/forms/print_dialog.h"
#include "qx/forms/print_preview.h"
#include "qx/system/display_metrics.h"
#include "qx/system/main_thread.h"
#include "qx/window/key_tables.h"
#include "qx/window/message_handlers.h"
#include "qx/window/print_job.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "qx/window/text_box.h"
#include "qx/window/window_class.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/composite/shot_controls.h"
#include "tests/support/shot_report.h"
#include "tests/window/fake_printer.h"
#include "tests/forms/shot_forms_start.h"
#include "tests/window/shot_setup.h"
#include "tests/window/shot_title.h"

namespace {

constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR
constexpr int options_left = 20, options_top = 4, options_width = 600, options_height = 470;
constexpr int preview_left = 20, preview_top = 20, preview_width = 600, preview_height = 440;
// The preview's zoom: the whole width of the sheet in the window, the
// backdrop beside it.
constexpr double preview_zoom = 0.2;
// Lines of the text: three pages at the default font size and margins.
constexpr int text_lines = 150;

ShotReport shot;

// The preview's toolbar as the toolbar tests show it.
bool toolbar_setting(int index, double& value) {
  switch (index) {
    case setting_toolbar_height: value = 0.25; return true;
    case setting_toolbar_gap:
    case setting_toolbar_border: value = 0.2; return true;
    default: return false;
  }
}
using Settings = ShotFormsSettings<9, toolbar_setting>;
// The control font's face, the default of the Font face row.
String control_face() { return String("Tahoma"); }

void control_report(const char* state, Control& control, const std::string& text) {
  Rect r;
  control.window_rect(r);
  shot.control(state, r.left, r.top, r.right, r.bottom, shot_caption(String(text.c_str())));
}

std::string screen_rect(HWND hwnd, const Rect& client) {
  POINT a{client.left, client.top}, b{client.right, client.bottom};
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  return std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " + std::to_string(b.y);
}

void window_report(const char* state, HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  shot.line(std::string("window ") + state + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
            std::to_string(r.right - 1) + " " + std::to_string(r.bottom - 1));
}

// The options window: every label, box and button of its rows with the
// text it holds.
void options_shown(PrintDialogWindow& w) {
  MoveWindow(w.hwnd, options_left, options_top, options_width, options_height, TRUE);
  w.arrange();
  shot_wait_until_active(w.hwnd);
  shot_paint_now(w.hwnd);
  shot_report_title(shot, "options", w);
  window_report("options", w.hwnd);
  // The Preview box's caption where its label is drawn.
  Rect label = w.preview_box.label_rect, outer;
  w.preview_box.window_rect(outer);
  label.offset(outer.left - w.preview_box.rect.left, outer.top - w.preview_box.rect.top);
  shot.control("options", label.left, label.top, label.right, label.bottom, shot_caption(w.preview_box.text_get()));
  BoxTextControl* labels[] = {&w.top_label,     &w.bottom_label,         &w.left_label,
                              &w.right_label,   &w.face_label,           &w.size_label,
                              &w.spacing_label, &w.number_label,         &w.format_label,
                              &w.title_position_label, &w.title_text_label};
  EditboxControl* boxes[] = {&w.top_box, &w.bottom_box, &w.left_box, &w.right_box, &w.face_box,
                             &w.size_box, &w.spacing_box};
  for (BoxTextControl* label : labels)
    if (label->window) control_report("options", *label, label->text().c_str());
  for (EditboxControl* box : boxes)
    if (box->window) control_report("options", *box, box->text().c_str());
  ComboboxControl* combos[] = {&w.number_box, &w.format_box, &w.title_position_box};
  for (ComboboxControl* combo : combos)
    if (combo->window) control_report("options", *combo, combo->text().c_str());
  if (w.title_text_box.window) control_report("options", w.title_text_box, shot_utf8(w.title_text_box.text_w()));
  control_report("options", w.print_button, w.print_button.caption.c_str());
  control_report("options", w.cancel_button, w.cancel_button.caption.c_str());
  shot.line("options");
  shot.wait_taken("options");
  w.command_post(command_button_cancel);
}

// The preview at page 2: its toolbar, page area and corner, the page and
// zoom boxes with their texts.
void preview_shown(PrintPreviewWindow& w) {
  MoveWindow(w.hwnd, preview_left, preview_top, preview_width, preview_height, TRUE);
  shot_wait_until_active(w.hwnd);
  w.scale_set(preview_zoom);
  w.page_count_settle();
  w.page_set(2);
  shot_paint_now(w.hwnd);
  shot_report_title(shot, "preview", w);
  window_report("preview", w.hwnd);
  shot.line("pages " + std::to_string(w.page_count));
  shot.line("scale " + std::string(w.zoom_box ? w.zoom_box->text().c_str() : ""));
  if (w.page_box) control_report("preview", *w.page_box, w.page_box->text().c_str());
  if (w.zoom_box) control_report("preview", *w.zoom_box, w.zoom_box->text().c_str());
  RECT bar{};
  GetWindowRect(w.toolbar.hwnd, &bar);
  shot.line("toolbar preview " + std::to_string(bar.left) + " " + std::to_string(bar.top) + " " +
            std::to_string(bar.right - 1) + " " + std::to_string(bar.bottom - 1));
  shot.line("page preview " + screen_rect(w.hwnd, w.page_rect));
  shot.line("corner preview " + screen_rect(w.hwnd, w.corner_rect));
  shot.line("preview");
  shot.wait_taken("preview");
  w.command_post(preview_command_exit);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  shot.path_set(argv[1]);
  WindowSettingsStore store;
  store.control_font_face = control_face;
  shot_forms_start<Settings>(store, background_colour, edit_colour);

  // The options of a text print, with the page-number and title rows.
  FakePrinter printer;
  PrintJob job;
  PrintDialogWindow::start_script = options_shown;
  PrintTextDialogWindow options;
  options.number_row = options.format_row = 1;
  options.title_position_row = options.title_text_row = 1;
  const bool printed = print_text(options, nullptr, job);
  shot.line(printed ? "options printed" : "options cancelled");

  // The preview of a three-page text on the test printer.
  if (!job.printer.printer_attach(nullptr, 0, nullptr, nullptr)) return 4;
  // The page number and the title as the options window offers them.
  job.number_position = print_number_position_default;
  job.number_format = String(print_number_format_default);
  job.header_position = print_title_position_default;
  job.file_name.assign_w(L"report.txt");
  job.header_template.assign_w(L"{filename}");
  std::string text;
  for (int i = 1; i <= text_lines; ++i)
    text += "Line " + std::to_string(i) + " of the sample text, printed three pages long.\n";
  TextBox layout;
  layout.text_set(String(text.c_str()));
  PrintPreviewWindow::start_script = preview_shown;
  PrintPreviewText preview;
  preview.run(nullptr, job, layout);
  shot.line("done");
  return 0;
}
