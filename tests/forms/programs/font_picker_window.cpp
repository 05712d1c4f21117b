// Shows a Dialog compiled from form text with a font-face combo box
// ("fontspec") on a real display, then presses the combo box's Browse
// button, which opens the font picker for the face only; for the font
// picker's screenshot test. The skin elements are plain colours and the
// settings pinned. It writes to the file named by its argument, in screen
// pixels:
//   form_window L T R B           the dialog's window
//   picker_window L T R B         the picker's window
//   title, caption picker ...     the picker's own text and where it is drawn
//   control picker L T R B TEXT   its face box, its buttons and the preview
//                                 (caption "preview" + its first line)
//   rows picker N                 how many rows show (face only: 0 hidden
//                                 rows shown)
//   accepted FACE                 the face the dialog's box holds afterwards
// The picker is accepted once its screen is taken; then the dialog closes.
#include <windows.h>

#include <cstdio>
#include <string>

#include "qx/core/string_stream.h"
#include "qx/forms/dialog.h"
#include "qx/forms/font_picker.h"
#include "tests/composite/shot_controls.h"
#include "tests/forms/shot_forms_start.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_title.h"

namespace {

constexpr UINT_PTR browse_timer = 0x7301;
constexpr UINT_PTR give_up_timer = 0x7302;
constexpr UINT browse_after_ms = 300;
constexpr UINT give_up_ms = 300000;
constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR
constexpr const char* form_text =
    "text{text='Table font:'}; combo{samerow; fontspec; text='Arial'; tips='The face of the table font.'}";

ShotReport shot;

using Settings = ShotFormsSettings<11>;

std::string window_line(const char* name, HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return std::string(name) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
         std::to_string(r.right - 1) + " " + std::to_string(r.bottom - 1);
}

void picker_shown(FontPicker& p) {
  SetForegroundWindow(p.hwnd);
  p.arrange();
  shot_paint_now(p.hwnd);
  shot.line(window_line("picker_window", p.hwnd));
  shot_report_title(shot, "picker", p);
  shot_report_control(shot, "picker", *p.face_box, shot_caption(p.face_box->text()));
  shot_report_form_controls(shot, "picker", p);
  // The preview's first line: the characters 33 to 63 (32 is a blank).
  String first_line = font_picker_preview_text();
  first_line.length_set(font_picker_preview_line);
  shot_report_control(shot, "picker", p.preview, "preview " + shot_caption(first_line));
  int hidden_rows_shown = 0;
  for (Control* c : {static_cast<Control*>(&p.charset_box), static_cast<Control*>(&p.size_box),
                     static_cast<Control*>(&p.bold_box), static_cast<Control*>(&p.underline_box),
                     static_cast<Control*>(&p.italics_box)})
    if (!c->is_hidden()) ++hidden_rows_shown;
  shot.line("rows picker " + std::to_string(hidden_rows_shown));
  shot.line("picker");
  shot.wait_taken("picker");
  p.face_box->text_set("Courier New");
  p.command_post(command_button_ok);
}

class ShotDialog : public Dialog {
 public:
  FontFaceCombo* face_box() {
    for (int i = 0; i < form.count(); ++i)
      if (auto* c = dynamic_cast<FontFaceCombo*>(form.control_at(i))) return c;
    return nullptr;
  }

  void on_modal_start() override {
    SetForegroundWindow(hwnd);
    shot_paint_now(hwnd);
    shot.line(window_line("form_window", hwnd));
    SetTimer(hwnd, browse_timer, browse_after_ms, nullptr);
    SetTimer(hwnd, give_up_timer, give_up_ms, nullptr);
  }

  void on_timer(UINT_PTR id) override {
    if (id == give_up_timer) {
      close(close_no_ask);
      return;
    }
    if (id != browse_timer) return Dialog::on_timer(id);
    KillTimer(hwnd, browse_timer);
    FontFaceCombo* box = face_box();
    if (!box) {
      close(close_no_ask);
      return;
    }
    // As the Browse button gives it.
    box->menu_command(font_face_command_browse);
    if (!is_alive(this)) return;
    shot.line(std::string("accepted ") + (box->text().is_empty() ? "-" : box->text().c_str()));
    close(close_no_ask);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  shot.path_set(argv[1]);
  WindowSettingsStore store;
  shot_forms_start<Settings>(store, background_colour, edit_colour);
  FontPicker::opened_script = picker_shown;
  ShotDialog d;
  d.no_state_exchange = true;
  StringStream text;
  text.text.append(form_text);
  if (!d.add_form(text, nullptr, nullptr)) return 3;
  d.add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
  d.run_modal(nullptr, "Font Form");
  shot.line("done");
  return 0;
}
