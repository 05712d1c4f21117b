// InputDialog: asks for one value in an edit box under a message, with
// optional checks (a positive number, an e-mail address) run when OK is
// pressed; NumberInputDialog asks for a whole number within limits.
// prompt_for_text runs one for a text and changes it only after OK.
// The forms install step hands the text and number prompts to the standard
// controls.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/forms/dialog.h"
#include "qx/forms/dialogs_install.h"

class CheckboxControl;
class ComboboxControl;
class EditboxControl;

// ---- InputDialog flags ----
enum InputDialogFlag : uint32_t {
  input_empty_allowed = 0x1,
  input_multi_line = 0x4,
  input_positive_number = 0x8,
  input_minimizable = 0x40,
  input_utf16 = 0x80,
  input_compact = 0x100,
  input_select_all = 0x1000,
  input_email = 0x10000,
  input_email_with_name = 0x20000,
  input_message_larger = 0x1000000,
  input_message_centred = 0x2000000,
  input_message_margins = 0x4000000,
  input_no_style_20000 = 0x8000000,
  input_activate_or_restore = 0x20000000,
};

// The message's margins with input_message_margins, in interface units.
constexpr double input_message_margin = 0.5;
// The window style bit that input_minimizable adds.
constexpr uint32_t input_style_minimize_box = 0x10000;

// The window style of the input and list dialogs: 63 with an owner, 31
// without, plus 0x20000 unless the flags refuse it.
constexpr uint32_t input_style_owned = 63;
constexpr uint32_t input_style_alone = 31;
constexpr uint32_t input_style_extra = 0x20000;
constexpr double input_message_scale = 1.1;
// Plus 0x10000 with input_minimizable.
uint32_t input_window_style(bool has_owner, uint32_t flags);

constexpr double input_no_lower_limit = -1.7e308;
constexpr double input_no_upper_limit = 1.7e308;

class InputDialog : public Dialog {
 public:
  InputDialog();
  // The value field, made on first use as an edit box (unless a combo box
  // was made first: the combo box is the field then).
  EditboxControl* editbox();
  // The value field as a combo box, made on first use; null when an edit
  // box was made first.
  ComboboxControl* combobox();
  // True when OK ended the dialog; the value is then in the edit box.
  bool run(WindowBase* parent, const char* caption, const char* message, int max_length, uint32_t flags,
           const String& initial);
  // The value's text.
  String value_text();
  // The problem with the value, or an empty text when it may be taken.
  virtual String value_problem();
  // OK is enabled only with a value, unless empty values are allowed.
  void ok_refresh();

  bool on_ok() override;
  void edit_changed_hook(Control* control, int code) override;
  void editbox_changed(Control* control) override;

  uint32_t flags = 0;
  ButtonControl* ok_button = nullptr;
  Control* message = nullptr;
  // The field's label (none when empty).
  String field_label;
  // The check box under the field, shown only with a text; its state after
  // the run in `checked`.
  String checkbox_text;
  bool checked = false;
  CheckboxControl* checkbox = nullptr;

  void closing_hook() override;

 private:
  void field_options_apply(int max_length, const String& initial);
  EditboxControl* field = nullptr;
  bool field_is_combo = false;
};

class NumberInputDialog : public InputDialog {
 public:
  String value_problem() override;
  double lower = input_no_lower_limit;
  double upper = input_no_upper_limit;
};

// The whole number of a text, saturated at the int64 limits so that a
// number too large for any int is never wrapped into range.
int64_t input_number_of(const String& text);

// Shows value as decimal text; true and value changed only after OK. The
// limits refuse numbers outside them (and always numbers beyond int).
bool input_run_int(WindowBase* parent, const char* message, const char* caption, int& value,
                   double lower = input_no_lower_limit, double upper = input_no_upper_limit);
// Runs an InputDialog; true and text replaced only after OK.
bool prompt_for_text(WindowBase* parent, const char* message, const char* caption, String& text, int max_length,
                     uint32_t flags);
