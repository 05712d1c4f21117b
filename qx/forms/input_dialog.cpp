// The input dialog, its number form, and the one-value prompts.
#include "qx/forms/input_dialog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/forms/dialogs_install.h"
#include "qx/forms/form_elements.h"
#include "qx/core/mail_address.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/window/error_box.h"

namespace {

// The checks' box: one OK button, the caption "Error".
void input_problem_show(WindowBase* owner, const String& text) {
  // The text is 8-bit and is widened for the request, while the caption is wide already.
  MessageBoxRequest r;
  r.kind = box_kind_ok;
  r.owner = owner;
  r.text.assign_widened(text.c_str(), text.length);
  r.caption.assign_w(L"Error");
  message_box_request_run(r);
}

String text_of(const std::string& s) { return String(s.c_str()); }

}  // namespace

// Reads a leading decimal number and ignores the rest: "12abc" gives 12, and both "abc" and an
// empty text give 0. Callers can't tell such a 0 from a typed one.
int64_t input_number_of(const String& text) {
  std::string s(text.c_str(), text.length);
  errno = 0;
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  return static_cast<int64_t>(v);  // strtoll saturates at the limits
}

// The extra bit works the other way round from the minimize box: it is on unless
// input_no_style_20000 is given. With an owner and flags of 0, the result is input_style_owned |
// input_style_extra.
uint32_t input_window_style(bool has_owner, uint32_t flags) {
  uint32_t style = has_owner ? input_style_owned : input_style_alone;
  if (flags & input_minimizable) style |= input_style_minimize_box;
  if (!(flags & input_no_style_20000)) style |= input_style_extra;
  return style;
}

InputDialog::InputDialog() { size_chars_set(85, 19); }

// Makes the field on first use. Whichever of editbox and combobox is called first decides its
// kind, and run calls this one, so a combo box must be asked for before run.
EditboxControl* InputDialog::editbox() {
  if (!field) field = form.add_edit(form_new_row);
  return field;
}

ComboboxControl* InputDialog::combobox() {
  // Once a plain edit box exists this gives null rather than replacing it. field_is_combo is what
  // permits the cast, so it may be set only where the combo box is made.
  if (field) return field_is_combo ? static_cast<ComboboxControl*>(field) : nullptr;
  auto* combo = new ComboboxControl();
  form.add(combo, form_new_row);
  field = combo;
  field_is_combo = true;
  return combo;
}

// Saves the check box's state while the control can still be read, so that the caller finds it in
// checked after run.
void InputDialog::closing_hook() {
  if (checkbox) checked = checkbox->is_checked();
  Dialog::closing_hook();
}

// The field's style, length and first text by the flags.
void InputDialog::field_options_apply(int max_length, const String& initial) {
  EditboxControl* e = editbox();
  if (field_label.length > 0) e->label = field_label;
  if (flags & input_multi_line) e->multi_line_set(true);
  // With the hook filled, the compact look is left wholly to it; the other branch gives a plain
  // approximation.
  if (flags & input_compact) {
    if (form_editbox_hooks.compact_style_set) {
      form_editbox_hooks.compact_style_set(e);
    } else {
      e->fixed_pitch_set(true);
      e->max_length_set(editbox_password_max_length);
    }
  }
  // The caller's limit applies only while the box still has the default length. A limit changed
  // earlier, by the compact style for instance, is kept.
  if (max_length > 0 && e->max_length == editbox_max_length_default) e->max_length_set(max_length);
  bool keep_breaks = (flags & input_multi_line) != 0;
  if (flags & input_utf16) {
    std::wstring value(initial.length > 0 ? initial.c_str_w() : L"");
    // A single-line field drops its line breaks without putting a space in their place: "a\r\nb"
    // becomes "ab". The 8-bit branch does the same.
    if (!keep_breaks) value.erase(std::remove_if(value.begin(), value.end(),
                                                 [](wchar_t c) { return c == L'\r' || c == L'\n'; }),
                                  value.end());
    // The box is switched to UTF-16 before it is given wide text.
    e->unicode_set();
    e->text_set_w(value.c_str());
  } else {
    std::string value(initial.c_str(), initial.length);
    if (!keep_breaks)
      value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }),
                  value.end());
    e->text_cstr_set(value.c_str());
  }
  // A single-line text comes up selected, so typing replaces it; a multi-line one only when the
  // flags ask for it.
  if (!keep_breaks || (flags & input_select_all)) e->select_all(true);
}

String InputDialog::value_text() { return field ? field->text_get() : String(); }

// Returns the first problem found, or an empty text when the value will do. A text that doesn't
// read as a number counts as 0 and so fails the positive check. When both email flags are set, the
// form with a name is the one tested.
String InputDialog::value_problem() {
  String text = value_text();
  if ((flags & input_positive_number) && input_number_of(text) <= 0) return String("Please enter a positive value.");
  bool email_ok = true;
  if (flags & input_email_with_name) email_ok = is_email_address_with_name(text.c_str());
  else if (flags & input_email) email_ok = is_email_address(text.c_str());
  if (!email_ok) return String("Please enter a valid email address.");
  return String();
}

// Gives true only when a problem was found and shown, and false when the value passed.
// NumberInputDialog adds its limits by supplying its own value_problem.
bool InputDialog::on_ok() {
  String problem = value_problem();
  if (problem.length == 0) return false;
  input_problem_show(this, problem);
  return true;
}

// Does nothing until the button exists, since changes to the field can be reported while run is
// still building the dialog. After that, OK is enabled for a non-empty field, or always with
// input_empty_allowed.
void InputDialog::ok_refresh() {
  if (!ok_button) return;
  bool empty = !field || field->text_is_empty();
  ok_button->enable((flags & input_empty_allowed) || !empty);
}

void InputDialog::edit_changed_hook(Control* control, int code) {
  Dialog::edit_changed_hook(control, code);
  ok_refresh();
}

void InputDialog::editbox_changed(Control* control) {
  Dialog::editbox_changed(control);
  ok_refresh();
}

// Adds the message and buttons anew on each call, so one dialog object serves one question, as the
// callers here do. Settings such as field_label, checkbox_text, checked and the size must be made
// before the call. True means OK; the value is then read with value_text.
bool InputDialog::run(WindowBase* parent, const char* caption, const char* text, int max_length, uint32_t run_flags,
                      const String& initial) {
  // Step 1: the message by the flags.
  flags = run_flags;
  message = add_message_text(text ? text : "");
  if (message && (flags & input_message_larger)) message->font_scale = input_message_scale;
  if (message && !(flags & input_message_centred)) message->justification = justification_left;
  // The margins apply only when the message was made as an edit box; other kinds of message
  // control ignore the flag.
  if (auto* box = dynamic_cast<EditboxControl*>(message); box && (flags & input_message_margins)) {
    const double m = input_message_margin;
    box->layout.margins = Margins{m, m, m, m};
  }
  // Step 2: the window's style and how it comes up.
  creation_style = input_window_style(parent != nullptr, flags);
  show_command = (flags & input_activate_or_restore) ? dialog_show_activate_or_restore : dialog_show_bring_to_front;
  // Step 3: the field, the check box (only with a text) and the buttons.
  form.focus_control = editbox();
  field_options_apply(max_length, initial);
  if (checkbox_text.length > 0) {
    checkbox = form.add_checkbox(form_new_row, checkbox_text.c_str());
    // checked works both ways: it gives the box's first state here and receives its last one in
    // closing_hook.
    if (checkbox && checked) checkbox->check_set(true, 0);
  }
  ok_button = add_standard_buttons(form_buttons_default | dialog_buttons_ok_default);
  // Sets the button's first state: the field got its text before the button was made, so earlier
  // refreshes had no effect.
  ok_refresh();
  return run_modal(parent, caption) == dialog_result_ok;
}

// Limits are rounded to whole numbers, halves away from zero, and the message names the rounded
// limit: with a lower limit of 2.5, a 2 is refused with "at least 3". The limits are tested before
// the base class's checks, so their message comes first.
String NumberInputDialog::value_problem() {
  int64_t v = input_number_of(value_text());
  if (lower != input_no_lower_limit && static_cast<double>(v) < std::round(lower))
    return text_of("The value must be at least " + std::to_string(static_cast<int64_t>(std::round(lower))) + ".");
  if (upper != input_no_upper_limit && static_cast<double>(v) > std::round(upper))
    return text_of("The value must be no greater than " + std::to_string(static_cast<int64_t>(std::round(upper))) +
                   ".");
  return InputDialog::value_problem();
}

bool input_run_int(WindowBase* parent, const char* message, const char* caption, int& value, double lower,
                   double upper) {
  NumberInputDialog d;
  // A number beyond int is refused with the limit message, never wrapped.
  d.lower = lower == input_no_lower_limit ? INT_MIN : std::fmax(lower, INT_MIN);
  // Typing 3000000000 exceeds the resulting limit of 2147483647 and is refused, even if the caller
  // allowed more or set no limit.
  d.upper = upper == input_no_upper_limit ? INT_MAX : std::fmin(upper, INT_MAX);
  String initial(std::to_string(value).c_str());
  // Mind the order: run takes the caption first and the message second, the reverse of this
  // function's own parameters.
  if (!d.run(parent, caption, message, 0, 0, initial)) return false;
  // The cast relies on value_problem having turned away numbers outside int. On cancel this isn't
  // reached and value keeps its old number.
  value = static_cast<int>(input_number_of(d.value_text()));
  return true;
}

// text is both the initial value and the answer, and stays unchanged on cancel. Without
// input_multi_line its line breaks are lost even if the user just presses OK.
bool prompt_for_text(WindowBase* parent, const char* message, const char* caption, String& text, int max_length,
                     uint32_t flags) {
  InputDialog d;
  if (!d.run(parent, caption, message, max_length, flags, text)) return false;
  text = d.value_text();
  return true;
}

namespace {

// Title and prompt change places on the way to prompt_for_text. With flags of 0 the field is a
// single 8-bit line and an empty answer can't be confirmed.
bool input_ask_hook(FormWindow* owner, const String& title, const String& prompt, int max_length, String& text) {
  return prompt_for_text(owner, prompt.c_str(), title.c_str(), text, max_length, 0);
}

// The number dialog within the request's limits (any int when it gives
// none).
bool input_number_ask_hook(FormWindow* owner, const NumberAskRequest& request, int& value) {
  NumberInputDialog d;
  // 0 to 0 means no limits, and so does a minimum above the maximum. Thus 0 to 5 limits the
  // number, while 10 to 1 allows any int.
  bool limited = request.minimum <= request.maximum && (request.minimum != 0 || request.maximum != 0);
  d.lower = limited ? request.minimum : INT_MIN;
  d.upper = limited ? request.maximum : INT_MAX;
  d.field_label = request.label;
  // The size is taken only when both measures are positive; otherwise the constructor's 85 by 19
  // characters stay.
  if (request.width_chars > 0 && request.height_chars > 0) d.size_chars_set(request.width_chars, request.height_chars);
  String initial(std::to_string(value).c_str());
  if (!d.run(owner, request.title.c_str(), request.message.c_str(), request.max_length, request.flags, initial))
    return false;
  value = static_cast<int>(input_number_of(d.value_text()));
  return true;
}

}  // namespace

// Fills only these two entries and leaves the rest of the table alone. Taking the table as an
// argument lets it fill one other than the global dialog_hooks.
void input_dialogs_fill(DialogHooks& hooks) {
  hooks.input_ask = input_ask_hook;
  hooks.number_ask = input_number_ask_hook;
}

void input_dialogs_install() { input_dialogs_fill(dialog_hooks); }
