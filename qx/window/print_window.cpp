// Printing a window's image: capture, the picture-print dialog, one page.
#include "qx/window/print_window.h"

#include "qx/system/vendor_info.h"
#include "qx/window/print_job.h"
#include "qx/window/window_base.h"

const char* const print_window_title = "Print Window";

namespace {

// Starts with every hook null, so print_window answers false until a table with a capture hook is
// installed.
PrintWindowHooks hooks;

}  // namespace

// The old table comes back by value, so a caller can put it back later by passing that copy's
// address.
PrintWindowHooks print_window_hooks_set(const PrintWindowHooks* h) {
  PrintWindowHooks before = hooks;
  hooks = h ? *h : PrintWindowHooks();
  return before;
}

const PrintWindowHooks& print_window_hooks() { return hooks; }

bool picture_print_run(WindowBase* window, PicturePrintJob& job, const char* title, int kind,
                       const char* document_name) {
  // A null and an empty name are treated alike. The name is settled once, so the job and the
  // dialog hook get the same text.
  const char* name = document_name && *document_name ? document_name : vendor_product_name_text();
  job.document_name.assign(name);
  job.owner = window;
  // With a dialog hook the preview and the page print below are skipped, and the hook's answer is
  // the result.
  if (hooks.picture_print_dialog) return hooks.picture_print_dialog(window, job, title, kind, name);
  // The preview gives no answer, so the page is printed once it returns.
  if (kind == print_kind_preview && hooks.preview_run) hooks.preview_run(job, window);
  return print_picture_page(job);
}

bool WindowBase::print_window(int kind, const char* document_name, int capture_flags) {
  PicturePrintJob job;
  // The order matters: the hook must exist before it is called, and the picture is tested only
  // after the capture has filled it.
  if (!hooks.capture || !hooks.capture(this, job.picture, capture_flags) || job.picture.is_empty()) return false;
  return picture_print_run(this, job, print_window_title, kind, document_name);
}
