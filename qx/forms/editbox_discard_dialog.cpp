// The "Discard paragraphs containing..." dialog (editbox_dialogs.h).
#include <cstdlib>

#include "qx/controls/checkbox.h"
#include "qx/forms/editbox_dialogs.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_paragraph_tools.h"

namespace {

constexpr const char* discard_heading = "This discards paragraphs that do not meet the specified requirements.";
// The text opens with a line break because run_for appends it directly to the heading above.
constexpr const char* discard_heading_selection = "\r\nOnly the selected paragraphs will be affected.";

// The test combo box's entries in their order, with their values.
struct DiscardTestEntry {
  const char* text;
  int32_t value;
};
// Entries are shown in this order but chosen and read back by value, so reordering the table does
// not change the meaning of a stored choice.
constexpr DiscardTestEntry discard_test_entries[] = {
    {"Contains", discard_test_contains},        {"Contains member", discard_test_member},
    {"Doesn't contain", discard_test_lacks},    {"Has prefix", discard_test_prefix},
    {"Has suffix", discard_test_suffix},
};

// One pointer serves both dialogs. The setter returns the previous one so that a test can put it
// back afterwards.
EditboxDialogStart dialog_start = nullptr;

// A limit's box as a number; 0 when it holds none.
int32_t limit_of(EditboxControl* box) {
  // The local copy keeps the characters alive while atoi reads them. The boxes take at most six
  // digits, so the largest result is 999999, well within 32 bits.
  String text = box->text();
  return static_cast<int32_t>(std::atoi(text.c_str()));
}

}  // namespace

EditboxDialogStart editbox_dialog_start_set(EditboxDialogStart start) {
  EditboxDialogStart old = dialog_start;
  dialog_start = start;
  return old;
}

void editbox_dialog_started(Dialog& dialog) {
  if (dialog_start) dialog_start(dialog);
}

DiscardParagraphsDialog::DiscardParagraphsDialog() {
  size_chars_set(discard_dialog_width_chars, discard_dialog_height_chars);
}

void DiscardParagraphsDialog::on_modal_start() { editbox_dialog_started(*this); }

// "Discard if paragraph" with its test and search text, then the case and
// whole-word choices.
void DiscardParagraphsDialog::tests_add(const DiscardParagraphsChoice& choice) {
  by_text = form.add_checkbox(form_new_row, "Discard if paragraph");
  by_text->check_set(choice.by_text, 0);
  // This must come right after the check box is added, since it pushes the last control of the
  // form. Until the pop below, the test box and the search box become dependents of by_text.
  form.push_checkbox_dependency();
  test_box = new ComboboxControl();
  test_box->combo_flags |= combo_static | combo_list_only;
  test_box->list_mode = combo_mode_number;
  for (const DiscardTestEntry& e : discard_test_entries) test_box->entry_add(e.text, e.value);
  test_box->balloon_help_set(nullptr, "Determines how each paragraph is tested.", nullptr, nullptr);
  // From here on the form owns the combo box, and test_box is a plain reference to it.
  form.add(test_box, form_natural_width);
  // A negative `how` means that no test is chosen and skips the selection; answers_take writes -1
  // for the same state.
  if (choice.how >= 0) test_box->select_by_id(choice.how);
  search_box = form.add_edit(0);
  search_box->text_mode_set(editbox_mode_utf16);
  search_box->max_length_set(discard_search_text_max);
  search_box->text_set_w(choice.search_w.c_str_w());
  // The two check boxes that follow are added outside the block, so by_text does not govern them;
  // control_dependencies_update handles them instead.
  form.pop_container();
  case_sensitive = form.add_checkbox(form_new_row, "Case sensitive");
  case_sensitive->check_set(choice.case_sensitive, 0);
  case_sensitive->balloon_help_set(
      "Case Sensitive",
      "If checked, the search for the text will consider upper case letters to be distinct from lower case letters.",
      nullptr, nullptr);
  whole_word = form.add_checkbox(form_new_row, "Whole word");
  whole_word->check_set(choice.whole_word, 0);
  whole_word->balloon_help_set("Whole Word",
                               "If checked, occurrences of the search string are ignored if they are inside a word.",
                               nullptr, nullptr);
}

// A length limit: its check box governing a digits-only box and
// "characters".
EditboxControl* DiscardParagraphsDialog::limit_add(const char* caption, bool checked, int32_t limit,
                                                   CheckboxControl*& check) {
  // The check box goes back through the reference parameter and the edit box through the return
  // value, so that run_for can fill both members in one call.
  check = form.add_checkbox(form_new_row, caption);
  check->check_set(checked, 0);
  form.push_checkbox_dependency();
  EditboxControl* box = form.add_edit(0);
  box->input_type_set(editbox_input_digits);
  box->integer_range_set(1, discard_length_max);
  box->max_length_set(discard_length_digits);
  box->text_set(String::from_int(limit).c_str());
  // The label is added before the pop, so it is enabled and disabled together with the number box.
  form.add_text(0, "characters");
  form.pop_container();
  return box;
}

void DiscardParagraphsDialog::control_dependencies_update() {
  // The general rules run first, so that the settings below have the last word. When by_text is
  // unchecked or the controls are not built yet, the result of this call stands.
  Dialog::control_dependencies_update();
  if (!by_text || !by_text->is_checked() || !test_box) return;
  // A combo box without a current entry counts as not being the member test, which leaves both
  // check boxes enabled.
  bool member = test_box->list.has_current() && test_box->selected_value() == discard_test_member;
  case_sensitive->enable(!member);
  whole_word->enable(!member);
}

void DiscardParagraphsDialog::answers_take(DiscardParagraphsChoice& choice) {
  choice.by_text = by_text->is_checked();
  choice.how = test_box->list.has_current() ? test_box->selected_value() : -1;
  choice.search_w = search_box->text_w();
  choice.case_sensitive = case_sensitive->is_checked();
  choice.whole_word = whole_word->is_checked();
  choice.by_longer = by_longer->is_checked();
  // The limits are read even when their check boxes are off, so users of the choice have to look
  // at by_longer and by_shorter first.
  choice.longer_than = limit_of(longer_box);
  choice.by_shorter = by_shorter->is_checked();
  choice.shorter_than = limit_of(shorter_box);
}

// The controls are built from the choice in the order in which they appear, and the standard
// buttons come last. The choice is written only after OK, so cancelling leaves the caller's record
// unchanged.
bool DiscardParagraphsDialog::run_for(EditboxControl& box, DiscardParagraphsChoice& choice) {
  String heading(discard_heading);
  if (choice.selection_only) heading.append(discard_heading_selection);
  add_message_text(heading.c_str());
  tests_add(choice);
  longer_box = limit_add("Discard if longer than:", choice.by_longer, choice.longer_than, by_longer);
  shorter_box = limit_add("Discard if shorter than:", choice.by_shorter, choice.shorter_than, by_shorter);
  form.focus_control = search_box;
  add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
  // This first update runs before the dialog opens, so that a choice preset to "Contains member"
  // already starts with both check boxes disabled.
  control_dependencies_update();
  if (run_modal(box.window, discard_dialog_caption) != dialog_result_ok) return false;
  answers_take(choice);
  return true;
}
