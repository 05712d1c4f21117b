// The list-choice dialog.
#include "qx/forms/list_choice_dialog.h"

#include <cstring>
#include <string>

#include "qx/controls/button.h"
#include "qx/controls/radio.h"
#include "qx/forms/input_dialog.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/listbox.h"

namespace {

// The list position of the entry with that value; -1 when none.
int choice_index_of_value(ListboxControl& list, int value) {
  // Entry values hold positions in the caller's list, so this turns a caller's position into the
  // place where the list shows the entry, which differs once the list is sorted.
  for (int i = 0; i < list.count(); ++i)
    if (list.entry_value(i) == value) return i;
  return -1;
}

}  // namespace

ListChoiceDialog::ListChoiceDialog() { size_chars_set(85, 19); }

void ListChoiceDialog::ok_refresh() {
  // A list event can come before buttons_add has set ok_button, so run calls this once more after
  // the buttons exist. The option form never sets list.
  if (!ok_button || !list) return;
  bool complete;
  // The check list is tested first, so required_count has no effect on it: with required_count 2,
  // one checked entry is already enough.
  if (flags & choice_check_list) complete = list->selected_count() > 0;
  else if (required_count > 0) complete = list->selected_count() == required_count;
  else complete = list->has_current();
  ok_button->enable(complete);
}

bool ListChoiceDialog::list_changed_hook(Control* control, int code) {
  // Double click and Enter end here and are not passed on to Dialog; the OK command is posted, not
  // carried out inside the list's own notification.
  if (control == list && (code == list_change_double_click || code == list_change_enter)) {
    command_post(form_command_ok);
    return true;
  }
  bool taken = Dialog::list_changed_hook(control, code);
  if (control == list) ok_refresh();
  return taken;
}

void ListChoiceDialog::message_add(const char* message, bool option_form) {
  Control* m = add_message_text(message ? message : "");
  if (m && (flags & choice_message_larger))
    m->font_scale = option_form ? choice_option_message_scale : choice_message_scale;
  if (m && !(flags & choice_message_centred)) m->justification = justification_left;
  // Margins are set only when the message control really is an edit box; with another kind the
  // flag changes nothing.
  if (auto* box = dynamic_cast<EditboxControl*>(m); box && (flags & choice_message_margins)) {
    const double h = choice_message_margin;
    const double v = option_form ? choice_option_message_margin_vertical : choice_message_margin;
    box->layout.margins = Margins{h, v, h, v};
  }
}

void ListChoiceDialog::buttons_add() {
  uint32_t with_help = texts[0].length > 0 ? static_cast<uint32_t>(form_buttons_help) : 0u;
  ok_button = add_standard_buttons(form_buttons_default | with_help | dialog_buttons_ok_default);
}

bool ListChoiceDialog::run(WindowBase* parent, const char* caption, const char* message,
                           Collection<String>& entries, int& index, uint32_t run_flags) {
  // Stored first, because message_add, ok_refresh and the style below read the member.
  flags = run_flags;
  message_add(message, false);
  creation_style = input_window_style(parent != nullptr, flags);
  list = form.add_list(form_new_row);
  // The row count sits in three bits: 0x600000 shifted right by 21 gives 3 rows. Zero leaves the
  // list's own preferred_rows.
  int rows = static_cast<int>((flags & choice_list_size_mask) >> choice_list_size_shift);
  if (rows > 0) list->preferred_rows = rows;
  if (flags & choice_sorted) list->list_flags |= list_alphabetized;
  if (flags & (choice_several | choice_check_list)) list->list_flags |= list_multiple;
  if (flags & choice_check_list) list->checklist_set();
  // Each entry's value is its place in the caller's list, which a sorted
  // list does not keep.
  uint32_t add_flags = (flags & choice_utf16_entries) ? static_cast<uint32_t>(list_add_wide) : 0u;
  int place = 0;
  for (auto it = entries.begin(); it != entries.end(); ++it) list->entry_add(*it, place++, String(), add_flags);
  // An index outside the entries, such as -1, leaves the list without a preset entry.
  if (index >= 0 && index < entries.count) list->current_entry_set(choice_index_of_value(*list, index), 0);
  form.focus_control = list;
  list_extras_add();
  buttons_add();
  ok_refresh();
  // Anything but OK leaves here, before index or the caller's entries are touched.
  if (run_modal(parent, caption) != dialog_result_ok) return false;
  // Reads the entry's value, not its place on screen, so index refers to the caller's order even
  // in a sorted list. It counts the entries as they were before the removal below.
  index = list->has_current() ? list->entry_value(list->current) : -1;
  if (flags & choice_keep_checked_only) {
    // i counts original positions and advances for removed entries too, since the list's values
    // were given before any removal. With A, B, C and only B unchecked, C is still looked up as 2
    // after B has gone.
    int i = 0;
    for (auto it = entries.begin(); it != entries.end(); ++i) {
      if (list->is_entry_selected(choice_index_of_value(*list, i))) {
        ++it;
        continue;
      }
      it.remove_current();
      ++it;
    }
  }
  return true;
}

bool ListChoiceDialog::run_options(WindowBase* parent, const char* caption, const char* message,
                                   Collection<String>& entries, int& index, uint32_t run_flags) {
  flags = run_flags;
  message_add(message, true);
  // input_window_style is called only for its 0x20000 bit, so the owner argument makes no
  // difference. With an owner and that bit the style is 0x2003B.
  creation_style = (parent ? choice_option_style_owned : choice_option_style_alone) |
                   (input_window_style(false, flags) & input_style_extra);
  int i = 0;
  for (auto it = entries.begin(); it != entries.end(); ++it, ++i) {
    std::string label((*it).c_str(), (*it).length);
    bool disabled = false;
    // The disabled marker is cut before the tip is split off, because it stands at the very end:
    // "Red~!~Stop~~D" gives a disabled button "Red" with the tip "Stop". Labels under 3 characters
    // skip the test, which keeps the subtraction from wrapping.
    size_t mark = label.size() >= 3 ? label.size() - 3 : std::string::npos;
    if (mark != std::string::npos && label.compare(mark, 3, choice_disabled_marker) == 0) {
      label.erase(mark);
      disabled = true;
    }
    std::string tip;
    size_t tip_at = label.find(choice_tip_marker);
    if (tip_at != std::string::npos) {
      tip = label.substr(tip_at + std::strlen(choice_tip_marker));
      label.erase(tip_at);
    }
    RadioControl* radio = form.add_radio(form_new_row, label.c_str());
    if (!tip.empty()) radio->balloon_text = String(tip.c_str());
    if (disabled) radio->enable(false);
    if (i == index) radio->check_set(true, 0);
    // Kept in entry order, so the position of a button in radios is the index handed back after
    // OK.
    radios.add(radio);
  }
  buttons_add();
  if (run_modal(parent, caption) != dialog_result_ok) return false;
  index = -1;
  for (int k = 0; k < radios.count; ++k)
    if ((*radios[k])->is_checked()) {
      index = k;
      break;
    }
  return true;
}
