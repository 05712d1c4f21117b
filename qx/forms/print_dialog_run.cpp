// Running the print options window for a job (print_image, print_text,
// print_image_job) and the entries through which the lower layers reach
// the window and the preview (print_dialog.h, print_hooks_install.h).
#include "qx/forms/print_hooks_install.h"

#include "qx/forms/print_dialog.h"
#include "qx/forms/print_preview.h"
#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_print.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/vendor_info.h"
#include "qx/window/print_job.h"
#include "qx/window/print_window.h"

namespace {

// Loads the section, runs the window and saves the section whatever the
// answer; the window prints to the job's printer.
bool options_run(PrintDialogWindow& window, WindowBase* parent, const char* section, PrinterCanvas& printer,
                 uint32_t dialog_flags) {
  // Set before the window runs because Print attaches this printer. It is borrowed from the job,
  // so the job must outlive the run.
  window.printer = &printer;
  window.printer_dialog_flags = dialog_flags;
  if (!window.create(parent)) return false;
  // The section is named before the load below, since section_exchange is told only the direction.
  // Clearing settings_saved matters when a window object is run twice: a true left from the first
  // run would skip the fallback save after the second.
  window.settings_section.assign(section);
  window.settings_saved = false;
  window.section_exchange(false);
  // The answer is kept in a variable so that the fallback save can still follow, after Cancel as
  // well as after Print.
  const bool printed = window.run_options();
  // Saved on closing; a window destroyed with its owner is saved here.
  if (!window.settings_saved) window.section_exchange(true);
  return printed;
}

// The four results are all double references in the order left, top, right, bottom, so a caller
// that swaps two of them still compiles. Text that is no number in range yields that margin's
// default, and the job does not receive the raw text.
void margins_copy(PrintDialogWindow& w, double& left, double& top, double& right, double& bottom) {
  left = w.margin_value(w.left_box, print_margin_left_default);
  top = w.margin_value(w.top_box, print_margin_top_default);
  right = w.margin_value(w.right_box, print_margin_right_default);
  bottom = w.margin_value(w.bottom_box, print_margin_bottom_default);
}

// Turns a parent that has since been destroyed into null, so the printer dialog and the message
// box are not given a dead owner.
WindowBase* live(WindowBase* window) { return window && WindowBase::is_alive(window) ? window : nullptr; }

}  // namespace

// On false the job's margins stay as they were, because they are copied only after a successful
// options run. The branch without options leaves them alone too and returns the printer's answer
// directly.
bool print_image(PrintDialogWindow& window, WindowBase* parent, PicturePrintJob& job) {
  if (job.flags & print_job_no_options) return job.printer.printer_attach(live(parent), job.dialog_flags, nullptr, nullptr);
  if (!options_run(window, parent, print_image_section, job.printer, job.dialog_flags)) return false;
  margins_copy(window, job.margin_left, job.margin_top, job.margin_right, job.margin_bottom);
  return true;
}

bool print_text(PrintDialogWindow& window, WindowBase* parent, PrintJob& job) {
  if (job.flags & print_job_no_options) {
    if (job.printer.printer_attach(live(parent), job.dialog_flags, nullptr, nullptr)) return true;
    // The parent is tested again, not remembered from the call above, because it may have closed
    // while the printer was being chosen.
    WindowBase::error_show(live(parent), "Unable To Print", "Error");
    return false;
  }
  if (!options_run(window, parent, print_text_section, job.printer, job.dialog_flags)) return false;
  margins_copy(window, job.margin_left, job.margin_top, job.margin_right, job.margin_bottom);
  // A row that is not switched on is not built, so its value must not replace what the job already
  // holds. The two positions are copied without such a test, as the header's rules give a position
  // for a missing row too: with a title-text row but no title-position row, a page number at 3
  // puts the title at 1.
  if (window.face_row) job.font_face = window.face_box.text();
  if (window.size_row) job.font_size = window.font_size_value();
  if (window.spacing_row) job.line_spacing = window.line_spacing_value();
  job.number_position = window.number_position();
  if (window.format_row) job.number_format = window.format_box.text();
  job.header_position = window.title_position();
  if (window.title_text_row) job.header_template = window.title_text_box.text_w();
  return true;
}

bool print_image_job(WindowBase* parent, PicturePrintJob& job, const char* caption, const char* document_name,
                     int kind) {
  job.document_name.assign(document_name && *document_name ? document_name : vendor_product_name_text());
  job.owner = parent;
  // With print_job_no_options still set, print_image would choose a printer and skip the window,
  // and the Preview box could not be offered.
  job.flags &= ~(print_job_flag_first | print_job_no_options);
  // Each pass builds a new window. The previous one saved its section, so coming back from the
  // preview shows the choices made before it.
  for (;;) {
    PrintImageDialogWindow window;
    window.caption_set(caption && *caption ? caption : print_dialog_caption);
    window.preview_row = kind == print_image_kind_option;
    if (!print_image(window, parent, job)) return false;
    // Kind 2 previews without asking, kind 1 follows the check box, and another kind goes straight
    // to printing.
    const bool preview =
        kind == print_image_kind_preview || (kind == print_image_kind_option && window.preview_checked());
    if (!preview) break;
    // The owner can close while the options window runs, and the preview must not open on a dead
    // owner. The same test after the preview keeps the loop from building another options window
    // for it.
    if (parent && !WindowBase::is_alive(parent)) return false;
    PrintPreviewPicture p;
    // True leads to printing below; false goes round to the options again.
    if (p.run(parent, job)) break;
    if (parent && !WindowBase::is_alive(parent)) return false;
  }
  return print_picture_page(job);
}

// ---- the entries of the lower layers ----

bool print_picture_dialog_run(WindowBase* window, PicturePrintJob& job, const char* title, int kind,
                              const char* document_name) {
  // The kind and the document name change places between the two signatures.
  return print_image_job(window, job, title, document_name, kind);
}

void print_picture_preview_run(PicturePrintJob& job, WindowBase* owner) {
  PrintPreviewPicture preview;
  preview.run(owner, job);
}

// request.preview is written after Cancel as well, so the caller has to look at the returned value
// first.
bool editbox_print_options_run(EditboxControl* box, EditboxPrintRequest& request) {
  if (!box) return false;
  PrintTextDialogWindow window;
  if (!request.title.is_empty()) window.caption_set_w(request.title.c_str_w());
  window.fixed_pitch = request.fixed_pitch;
  // Replaces the preset of PrintTextDialogWindow, which has the Preview row on. The row is tested
  // again below, so a box that was not offered cannot ask for a preview.
  window.preview_row = request.kind == editbox_print_with_preview_option;
  const bool printed = print_text(window, box->window, request.job);
  request.preview = window.preview_row && window.preview_checked();
  return printed;
}

bool editbox_print_preview_run(EditboxControl* box, TextBox& layout, PrintJob& job) {
  if (!box) return false;
  PrintPreviewText preview;
  return preview.run(box->window, job, layout);
}

// The Preview row stays as PrintTextDialogWindow presets it, so the box is read without a test of
// the row. A null control returns before preview is written.
bool control_print_options_run(Control* control, const char* caption, PrintJob& job, bool& preview) {
  if (!control) return false;
  PrintTextDialogWindow window;
  if (caption && *caption) window.caption_set(caption);
  const bool printed = print_text(window, control->window, job);
  preview = window.preview_checked();
  return printed;
}

bool control_print_preview_run(Control* control, PrintJob& job) {
  if (!control) return false;
  PrintPreviewControl preview;
  return preview.run(control->window, job, *control);
}

void print_dialogs_fill(DialogHooks& dialogs, EditboxToolHooks& tools) {
  dialogs.control_print_options_run = control_print_options_run;
  dialogs.control_print_preview_run = control_print_preview_run;
  tools.print_options_run = editbox_print_options_run;
  tools.print_preview_run = editbox_print_preview_run;
}

void print_forms_install() {
  print_dialogs_fill(dialog_hooks, editbox_tool_hooks);
  // Starts from the table in force, so its other entries are handed back unchanged along with the
  // two replaced here.
  PrintWindowHooks hooks = print_window_hooks();
  hooks.picture_print_dialog = print_picture_dialog_run;
  hooks.preview_run = print_picture_preview_run;
  print_window_hooks_set(&hooks);
}
