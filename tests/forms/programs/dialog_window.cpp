// Shows a Dialog compiled from form text (an edit box, a check box, a
// third button and the standard OK/Cancel row) three times on a real
// display, for the dialog's screenshot test, and drives each run with keys
// sent to itself through SendInput. The skin elements are plain colours
// and the settings pinned (no skin is loaded here). It writes to the file
// named by its argument, in screen pixels and #RRGGBB colours:
//   title, caption, control shown ...  the first run's own text, where it
//                        is drawn and its buttons (tests/support/shot_report.h)
//   shown X Y COLOUR     the first run is on screen; a point inside the
//                        edit box and the skin's edit box background
//   tab N                after Tab: the form index of the focused control
//                        (1: the check box after the edit box)
//   enter R / escape R / space R   the result of each run (Enter, Escape,
//                        Space on the third button)
//   done                 the three runs are over
// A run that no key ends is closed after 15 seconds (result 0).
#include <windows.h>

#include <cstdio>

#include "qx/controls/checkbox.h"
#include "qx/controls/control_flags.h"
#include "qx/core/string_stream.h"
#include "qx/forms/dialog.h"
#include "qx/forms/forms_hooks.h"
#include "qx/system/display_metrics.h"
#include "qx/system/main_thread.h"
#include "qx/window/key_tables.h"
#include "qx/window/message_handlers.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"
#include "tests/support/screen_taken.h"
#include "qx/window/window_class.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_globals.h"
#include "qx/window/window_settings.h"
#include "tests/support/report_colour.h"
#include "tests/composite/shot_controls.h"
#include "tests/support/shot_report.h"
#include "tests/window/shot_setup.h"
#include "tests/window/shot_title.h"

namespace {

constexpr UINT_PTR step_timer = 0x7201;
constexpr UINT_PTR give_up_timer = 0x7202;
constexpr UINT first_step_ms = 2500;  // the screen is taken meanwhile
constexpr UINT step_ms = 400;
constexpr UINT give_up_ms = 15000;
constexpr uint32_t background_colour = 0x30A0D0;  // BGR
constexpr uint32_t edit_colour = 0xF0E0C0;        // BGR
constexpr const char* form_text = "edit; checkbox{text='Remember'}; button{text='Third'}";

const char* report_path = nullptr;

double setting_double(int index) {
  double frame = 0;
  if (shot_frame_setting(index, frame)) return frame;
  switch (index) {
    case setting_control_font_size: return 11.0;
    case setting_gap_factor: return 1.0;
    case setting_focus_brightness: return 1.0;
    case setting_caption_justify: return 96;
    case setting_border_thickness: return 0.35;
    case setting_sizable_border_thickness:
    case setting_static_border_thickness: return 0.25;
    default: return 0.0;
  }
}
int setting_int(int index) { return static_cast<int>(setting_double(index)); }
uint32_t setting_flags(int) { return 0; }

void report_line(const char* format, int a = 0, int b = 0, uint32_t colour = 0) {
  if (FILE* f = std::fopen(report_path, "ab")) {
    std::fprintf(f, format, a, b, colour);
    std::fclose(f);
  }
}

void key_send(WORD vk) {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = vk;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
}

enum class Script { tab_then_enter, escape, space_on_third };

class ShotDialog : public Dialog {
 public:
  Script script = Script::escape;
  int step = 0;

  Control* control(int index) { return form.control_at(index); }

  void on_modal_start() override {
    SetForegroundWindow(hwnd);
    control_focus(control(0));
    if (script == Script::tab_then_enter) {
      // The middle of the empty edit box: its left edge holds the caret,
      // which blinks in the inverse colour.
      const Rect& r = control(0)->rect;
      POINT e{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ClientToScreen(hwnd, &e);
      shot_paint_now(hwnd);
      ShotReport shot(report_path);
      shot_report_title(shot, "shown", *this);
      shot_report_form_controls(shot, "shown", *this);
      report_line("shown %d %d #%06X\n", e.x, e.y, report_rgb(edit_colour));
    }
    SetTimer(hwnd, step_timer, script == Script::tab_then_enter ? first_step_ms : step_ms, nullptr);
    SetTimer(hwnd, give_up_timer, give_up_ms, nullptr);
  }

  void on_timer(UINT_PTR id) override {
    if (id == give_up_timer) {
      close(close_no_ask);
      return;
    }
    if (id != step_timer) return Dialog::on_timer(id);
    SetTimer(hwnd, step_timer, step_ms, nullptr);
    SetForegroundWindow(hwnd);
    switch (script) {
      case Script::tab_then_enter: tab_then_enter(); break;
      case Script::escape: key_send(VK_ESCAPE); break;
      case Script::space_on_third:
        if (step++ == 0) control_focus(control(2));
        else key_send(VK_SPACE);
        break;
    }
  }

  // Tab (sent again, a step later, while the focus has not moved), reports
  // where the focus went, then Enter from the edit box.
  void tab_then_enter() {
    if (step == 0 || (step == 1 && focus_control == control(0))) {
      key_send(VK_TAB);
      step = 1;
      return;
    }
    if (step == 1) {
      report_line("tab %d\n", focus_control ? form.index_of(focus_control) : -1);
      control_focus(control(0));
      step = 2;
      return;
    }
    key_send(VK_RETURN);
  }
};

int dialog_run(Script script) {
  ShotDialog d;
  d.script = script;
  d.no_state_exchange = true;
  StringStream text;
  text.text.append(form_text);
  if (!d.add_form(text, nullptr, nullptr)) return 100;
  d.add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
  return d.run_modal(nullptr, "Dialog");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  report_path = argv[1];
  main_thread_id_record();
  screen_caps_refresh();
  WindowSettingsAccess access{setting_int, setting_double, setting_flags};
  window_settings_access_set(&access);
  window_class_register_w(window_class_framework, nullptr, -1);
  message_handlers_install(RegisteredMessages{});
  key_tables_fill();
  forms_hooks_install();
  // Every element its default colour, the window background its own.
  shot_skin_defaults();
  skin_element_surface(element_window_background)->color_set(background_colour);
  skin_element_surface(element_editbox_background)->color_set(edit_colour);

  report_line("enter %d\n", dialog_run(Script::tab_then_enter));
  report_line("escape %d\n", dialog_run(Script::escape));
  report_line("space %d\n", dialog_run(Script::space_on_third));
  report_line("done\n");
  screen_taken_wait(report_path, "done");  // the last screen is taken before the program ends
  return 0;
}
