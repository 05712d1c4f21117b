// FormWindow: the operations its controls call that do more than answer a
// default — finding a control by name, the error display's 8-bit form,
// the dependency update after a radio check and after a drop, and the
// layout after a slider moved.
#include <climits>

#include "qx/controls/form_window.h"
#include "qx/core/codepage.h"

namespace {

constexpr int code_page_western = 1252;

}  // namespace

Control* FormWindow::control_find(const char* wanted) {
  if (!wanted || !*wanted) return nullptr;
  for (Control* c = controls_head; c; c = c->window_next)
    if (c->name.equals(wanted)) return c;
  return nullptr;
}

void FormWindow::control_error_show_for(Control* control, const char* message, const char* detail,
                                        Picture* picture) {
  String message_w, detail_w;
  multibyte_to_wide(message ? message : "", INT_MAX, message_w, code_page_western);
  multibyte_to_wide(detail ? detail : "", INT_MAX, detail_w, code_page_western);
  control_error_show_for_w(control, message_w, detail_w, picture);
}

void FormWindow::radio_checked_hook(Control* radio, ControlArg argument) { control_dependencies_update(); }

void FormWindow::slider_moved(Control* slider) {
  controls_metrics_invalidate();
  layout_now();
}

void FormWindow::activate_embedded_focus(Control* embedded) {
  WindowBase::activate_if_top();
  if (is_alive(this) && control_is_alive(embedded)) embedded->focus_set(true);
}
