// Printing a control's pages through the options window and the preview
// (control_print.h).
#include "qx/stdcontrols/control_print.h"

#include <cstdint>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/window/print_job.h"

bool control_print_run(Control& control, PrintJob& job, const char* caption) {
  if (!control.window) return false;
  job.owner = control.window;
  // 1. The options; the window's Print asks for the printer.
  bool preview = false;
  if (dialog_hooks.control_print_options_run &&
      !dialog_hooks.control_print_options_run(&control, caption, job, preview))
    return false;
  // 2. A printer, when the options window chose none.
  if (!job.printer.hdc && !job.printer.printer_attach(control.window, job.dialog_flags, nullptr, nullptr))
    return false;
  // 3. The preview decides whether every page follows.
  if (preview && dialog_hooks.control_print_preview_run) {
    if (!dialog_hooks.control_print_preview_run(&control, job)) return false;
    job.first_page = INT32_MIN;
    job.last_page = INT32_MAX;
  }
  return control.print_pages(job);
}
