// What an edit box hands the print-text options dialog (a tool hook of the
// forms layer) when it prints its text: the page job, the dialog's title
// and the box's facts; the dialog answers with the job filled and whether
// a preview comes first.
#pragma once

#include <cstdint>

#include "qx/core/string.h"
#include "qx/window/print_job.h"

// Print kinds of EditboxControl::print.
constexpr int editbox_print_with_preview_option = 1;  // printable; the dialog offers a preview
constexpr int editbox_print_preview = 2;              // the preview always comes first

struct EditboxPrintRequest {
  // Margins, font, header and printer (the dialog's choices); its encoding
  // is the box's text mode and its owner the box's window.
  PrintJob job;
  String title;  // UTF-16: the dialog's title
  int32_t kind = editbox_print_with_preview_option;
  intptr_t value = 0;
  bool fixed_pitch = false;  // the box shows its fixed-pitch font
  bool preview = false;      // out: the dialog's preview option
};
