// EditboxControl::print: the box's text on pages, through the print-text
// options dialog and the print preview of the forms and composite layers
// (editbox.h, editbox_print.h, editbox_tool_hooks.h).
#include "qx/stdcontrols/editbox_print.h"

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_tool_hooks.h"
#include "qx/system/vendor_info.h"

namespace {

void print_request_prepare(EditboxControl& box, EditboxPrintRequest& request, int kind, intptr_t value,
                           const wchar_t* title) {
  if (title) {
    request.title.assign_w(title);
  } else {
    request.title.assign(vendor_product_name_text());
    request.title.to_wide(CP_ACP);
  }
  request.kind = kind;
  request.value = value;
  request.fixed_pitch = (box.flags2 & control2_fixed_pitch) != 0;
  request.job.encoding = box.text_mode();
  request.job.owner = box.window;
  request.job.document_name = request.title;
}

// The preview of a copy of the layout; true when printing is to follow.
bool print_preview_show(EditboxControl& box, PrintJob& job) {
  TextBox copy = box.layout;
  return editbox_tool_hooks.print_preview_run(&box, copy, job);
}

}  // namespace

bool EditboxControl::print(int kind, intptr_t value, const wchar_t* title) {
  if (text_length() == 0) {
    WindowBase::error_show(window, "There is nothing to print.", "Error");
    return false;
  }
  // The options dialog; a derived box may cancel before it.
  EditboxPrintRequest request;
  print_request_prepare(*this, request, kind, value, title);
  if (print_override(reinterpret_cast<ControlArg>(&request.job))) return true;
  if (!editbox_tool_hooks.print_options_run) return false;
  if (!editbox_tool_hooks.print_options_run(this, request)) return true;
  // The preview decides whether printing follows.
  bool preview = kind == editbox_print_preview || (kind == editbox_print_with_preview_option && request.preview);
  if (preview) {
    if (!editbox_tool_hooks.print_preview_run) return false;
    if (!print_preview_show(*this, request.job)) return true;
  }
  // Every page of the layout; afterwards its measurements are taken again.
  request.job.first_page = INT32_MIN;
  request.job.last_page = INT32_MAX;
  request.job.restore_text = true;
  bool printed = print_text_pages(layout, request.job);
  layout.layout_clear();
  invalidate();
  caret_update(true);
  return printed;
}
