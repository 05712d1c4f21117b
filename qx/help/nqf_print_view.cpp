// The help view's Print command (11467) and its run of the print engine
// (nqf_help_view.h, block "Printing").
#include <algorithm>

#include "qx/help/nqf_help_view.h"
#include "qx/help/nqf_help_window.h"
#include "qx/help/nqf_print_dialog.h"
#include "qx/system/sound.h"

namespace {

// The dialog grows by this many lines when it shows the topic list.
constexpr double topics_list_lines = 12;

// The busy flag, set while Print runs and cleared on every way out.
class PrintBusy {
 public:
  explicit PrintBusy(bool& flag) : flag_(flag) { flag_ = true; }
  ~PrintBusy() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

void NQFHelpView::print() {
  auto* help = dynamic_cast<NQFHelpWindow*>(window);
  if (!help) {
    sound_play_error();
    return;
  }
  if ((features & nqhelp_printing_disabled) || print_busy) return;
  if (!document_ensure()) return;
  PrintBusy busy(print_busy);
  NQFPrintDialog dialog;
  dialog.help_window = help;
  dialog.document = &document;
  dialog.preselected_topic = current_topic;
  dialog.settings_path_w = settings_path_w;
  dialog.printer = &print_printer;
  if (document.topics.count > 1)
    dialog.size_chars_set(print_dialog_width_chars, print_dialog_height_chars + topics_list_lines);
  bool printing = false;
  if (dialog.create(help)) {
    dialog.print_section_exchange(false);
    // The view's own settings win over the dialog's stored states.
    dialog.settings_put(print_settings);
    printing = dialog.run_options();
    dialog.settings_take(print_settings);
  }
  if (!printing) return;
  const double base_size = document.default_font.size;
  print_engine(dialog);
  document.default_font.size = std::clamp(base_size, nqf_print_font_min, nqf_print_font_max);
  document.hard_link_text.clear();
  document.canvas_set(&compile_canvas);
  // Every rendition dropped, the shown topic laid out for the screen
  // without a history entry.
  relayout();
}

bool NQFHelpView::print_engine(NQFPrintDialog& dialog) {
  Throng<int32_t> chosen;
  NQFPrintRequest request;
  request.document = &document;
  request.printer = dialog.printer ? dialog.printer : &print_printer;
  request.settings = print_settings;
  request.chosen = dialog.topics_chosen(chosen) ? &chosen : nullptr;
  request.owner = window;
  return nqf_print_document(request);
}
