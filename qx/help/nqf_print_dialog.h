// NQFPrintDialog: the framework's "Print" options window as the help viewer
// uses it: margins, base font size, page number position and format,
// "Print Table of Contents", "Print Index", "Reverse order", plus the rows
// the help window adds (the "Topics" check list, "Hardlink format:"), with
// the window's own control states in section "Print" of the document's
// settings file.
//
// The help window fills and checks the added rows
// (NQFHelpWindow::print_dialog_extend, print_dialog_ok_check); a dialog
// without a help window adds the rows empty and refuses nothing.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/throng.h"
#include "qx/forms/print_dialog.h"
#include "qx/help/nqf_print.h"
#include "qx/stdcontrols/box_text_control.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/listbox.h"

class NQFDocument;
class NQFHelpWindow;
class SettingsStore;

constexpr const char* nqf_print_section = "Print";
constexpr const char* nqf_print_no_topic = "You must select at least one topic to print.";
// The hard-link formats offered, "Disabled" first.
extern const char* const nqf_print_hardlink_formats[6];

class NQFPrintDialog : public PrintDialogWindow {
 public:
  NQFPrintDialog();

  // What the window is built for (set before create).
  NQFHelpWindow* help_window = nullptr;
  NQFDocument* document = nullptr;
  int32_t preselected_topic = -1;  // below 1: none
  // The settings file of the document ("" none: "Print" is not exchanged).
  String settings_path_w;

  // The view's print settings into the controls, and back.
  void settings_put(const NQFPrintSettings& s);
  void settings_take(NQFPrintSettings& s);
  // The topic numbers checked in the list; false when the list is not
  // shown (every topic is printed).
  bool topics_chosen(Throng<int32_t>& out);
  // Section "Print" of the settings file read (false) or written (true).
  void print_section_exchange(bool writing);
  // The base rows' states and the hard-link format.
  void dialog_states_exchange(SettingsStore& store);

  void rows_extend() override;
  bool print_allowed() override;
  void closing_hook() override;

  ListboxControl topics{ListboxControl::CheckList{}};
  bool topics_shown = false;
  BoxTextControl hardlink_label;
  ComboboxControl hardlink_box;
  bool print_section_saved = false;
};
