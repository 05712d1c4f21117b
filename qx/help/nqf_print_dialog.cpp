// NQFPrintDialog (nqf_print_dialog.h): the added rows, the settings put into
// and taken from the controls, the "Print" section, and the help window's
// filling and checking of the added rows.
#include "qx/help/nqf_print_dialog.h"

#include <cstdio>

#include "qx/controls/control_flags.h"
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_help_window.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/settings_store.h"
#include "qx/window/print_job.h"

// Adds the help viewer's own rows to the print dialog and moves their values to and from the print
// settings and the settings file. rows_extend asks the help window to fill the topic list first,
// because the resulting topics_shown flag decides whether the list is laid out, whether
// topics_chosen reports a choice and whether the OK check can refuse. One exchange serves both
// reading and writing, told apart by store.writing. closing_hook writes the section only if it has
// not been written before.
const char* const nqf_print_hardlink_formats[6] = {"Disabled", "(page ?)", "(pg. ?)", "(p. ?)", "(p ?)", "(p?)"};

namespace {

// Keeps two decimals, so 0.756 becomes "0.76" and anything finer is gone once the text is read
// back.
String number_text(double v) {
  char buffer[64];
  snprintf(buffer, sizeof buffer, "%.2f", v);
  return String(buffer);
}

}  // namespace

NQFPrintDialog::NQFPrintDialog() {
  size_row = 1;
  number_row = 1;
  format_row = 1;
  contents_row = 1;
  index_row = 1;
  reverse_row = 1;
  topics.name_set("Topics");
  topics.watermark = String("Topics");
  topics.balloon_help_set("Topics", "Only the topics selected here will be printed.", nullptr, nullptr);
  topics.menu_button_add();
  hardlink_label.text_put(String("Hardlink format:"), false);
  hardlink_label.justification = justification_right;
  hardlink_box.name_set("HardlinkFormat");
  for (const char* f : nqf_print_hardlink_formats) hardlink_box.entry_add(f, 0);
  // Starts on "(page ?)"; a stored state or settings_put can replace it later.
  hardlink_box.text_set(nqf_print_hardlink_formats[1]);
  hardlink_box.balloon_help_set(
      "Hardlink Format",
      "This determines how hyperlinks are printed.  Unless \"Disabled\" is chosen, the page number that the hyperlink "
      "refers to will be displayed after the hyperlink.  The question mark is replaced with the actual page number.",
      nullptr, nullptr);
}

void NQFPrintDialog::rows_extend() {
  if (help_window) help_window->print_dialog_extend(*this);
  arrange_add(&hardlink_label, arrange_new_row | arrange_centre_vertical);
  arrange_add(&hardlink_box, 0);
  if (topics_shown) arrange_add(&topics, arrange_new_row | arrange_fills_height);
}

bool NQFPrintDialog::print_allowed() { return !help_window || help_window->print_dialog_ok_check(*this); }

void NQFPrintDialog::settings_put(const NQFPrintSettings& s) {
  top_box.text_set(number_text(s.margin_top).c_str());
  bottom_box.text_set(number_text(s.margin_bottom).c_str());
  left_box.text_set(number_text(s.margin_left).c_str());
  right_box.text_set(number_text(s.margin_right).c_str());
  size_box.text_set(number_text(s.font_size).c_str());
  number_box.position_set(s.numbering_position);
  format_box.text_set(s.numbering_format.c_str());
  hardlink_box.text_set(s.hardlink_format.c_str());
  contents_box.check_set(s.print_toc, check_set_silent);
  index_box.check_set(s.print_index, check_set_silent);
  reverse_box.check_set(s.reverse, check_set_silent);
  // Comes last, so dependencies are worked out from the new values and not from a mix of old and
  // new ones.
  control_dependencies_update();
}

// Overwrites the same fields that settings_put shows. NQFHelpView::print calls it even when the
// user did not choose to print, so edited values stay with the view.
void NQFPrintDialog::settings_take(NQFPrintSettings& s) {
  s.margin_top = margin_value(top_box, print_margin_top_default);
  s.margin_bottom = margin_value(bottom_box, print_margin_bottom_default);
  s.margin_left = margin_value(left_box, print_margin_left_default);
  s.margin_right = margin_value(right_box, print_margin_right_default);
  s.font_size = font_size_value();
  s.numbering_position = number_box.position();
  s.numbering_format = format_box.text();
  s.hardlink_format = hardlink_box.text();
  s.print_toc = contents_box.is_checked();
  s.print_index = index_box.is_checked();
  s.reverse = reverse_box.is_checked();
}

// Returns entry values, which are topic numbers and not row positions: if topic 2 was left out of
// the list, row 1 yields 3. The output is emptied before the early return, so no stale choice
// survives.
bool NQFPrintDialog::topics_chosen(Throng<int32_t>& out) {
  out.clear();
  if (!topics_shown) return false;
  for (int i = 0; i < topics.count(); ++i)
    if (topics.is_entry_selected(i)) *out.add_new() = topics.entry_value(i);
  return true;
}

void NQFPrintDialog::dialog_states_exchange(SettingsStore& store) {
  states_exchange(store);
  // When reading, the text starts empty and the box changes only if the exchange succeeds; a
  // failed read keeps the current choice.
  String format = store.writing ? hardlink_box.text() : String();
  if (store.exchange_string("HardlinkFormat", format) && !store.writing) hardlink_box.text_set(format.c_str());
}

void NQFPrintDialog::print_section_exchange(bool writing) {
  if (settings_path_w.is_blank()) return;
  INI_SettingsStore store;
  store.file_set_w(settings_path_w);
  store.enter(nqf_print_section);
  store.writing = writing;
  dialog_states_exchange(store);
  if (writing) print_section_saved = true;
}

void NQFPrintDialog::closing_hook() {
  PrintDialogWindow::closing_hook();
  if (!print_section_saved) print_section_exchange(true);
}

// ---- the help window's part ----

void NQFHelpWindow::print_dialog_extend(NQFPrintDialog& dialog) {
  // Cleared first, so each early return below leaves the list hidden and printing unrestricted.
  dialog.topics_shown = false;
  NQFDocument* doc = dialog.document;
  // Listing starts at topic 1, so a count of 1 leaves nothing to offer.
  if (!doc || doc->topics.count <= 1) return;
  ListboxControl& list = dialog.topics;
  for (int32_t t = 1; t < doc->topics.count; ++t) {
    NQFTopic* topic = doc->topic_get(t);
    if (topic->noprint || topic->code.text.is_empty()) continue;
    String text = topic->title.is_blank() ? String::from_format("Topic %d", t) : topic->title;
    list.entry_add(text, t);
  }
  // Without a preselected topic every row starts checked. With topic 3 preselected in a list of 1,
  // 3 and 4, only the second row is. If the preselected topic was skipped above, no row is
  // checked.
  for (int i = 0; i < list.count(); ++i)
    list.select(i, dialog.preselected_topic < 1 || list.entry_value(i) == dialog.preselected_topic);
  dialog.topics_shown = list.count() > 0;
}

bool NQFHelpWindow::print_dialog_ok_check(NQFPrintDialog& dialog) {
  // A hidden list has no selection to demand, so it must pass before the count is looked at.
  if (!dialog.topics_shown || dialog.topics.count_selected() > 0) return true;
  WindowBase::error_show(&dialog, nqf_print_no_topic);
  return false;
}
