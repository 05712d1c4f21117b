// FormDialog and Dialog: the framework's dialog windows. A FormDialog is a
// form window that hosts one form (DynamicInterface), keeps a result and
// answers OK, Cancel and Escape; Dialog adds the dialog flag (Escape ends
// it), a default size and the copy of its message text. A dialog builds its
// form in code or from form text (add_form), is run with run_modal and
// answers which button or key ended it:
//   dialog_result_ok (-2), dialog_result_cancel (-3), dialog_result_escape
//   (-4), n + 1 after end_dialog(n), dialog_result_closed (0) otherwise.
// A dialog can run again after it closed: run_modal creates a new window.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/controls/form_window.h"
#include "qx/core/string.h"
#include "qx/forms/dynamic_interface.h"

class ButtonControl;
class StringStream;

// ---- results of a run ----
constexpr int dialog_result_closed = 0;
constexpr int dialog_result_ok = -2;
constexpr int dialog_result_cancel = -3;
constexpr int dialog_result_escape = -4;

// ---- the dialog flag word ----
constexpr uint32_t dialog_flag_escape_ends = 0x2;

// ---- show commands ----
constexpr int dialog_show_activate_or_restore = 1;
constexpr int dialog_show_activate = 2;
constexpr int dialog_show_bring_to_front = 3;

// The arrangement of a dialog: the window takes exactly the form's height.
constexpr uint32_t dialog_arrange_default = 0x400;
// The creation style of a dialog (caption, system menu, boxes, sizable,
// owned popup).
constexpr uint32_t dialog_creation_default = 63;
// add_standard_buttons flags of the dialog itself (the rest go to the form).
constexpr uint32_t dialog_buttons_keep_close = 0x2;
constexpr uint32_t dialog_buttons_ok_default = 0x100;
// The close-box bits that standard buttons set on the window.
constexpr uint64_t dialog_buttons_window_state = state_close_disabled_80 | state_close_disabled;
// add_message_text: a text on a new row, and the flag bit it clears.
constexpr uint32_t dialog_message_row = 0x400000;
constexpr uint32_t dialog_message_cleared_flag = 0x800000;
// The fixed black colour element of message texts (never saved by skins).
constexpr int32_t dialog_message_text_element = 58;
// The state-exchange directions.
constexpr int dialog_state_save = 0;
constexpr int dialog_state_load = 1;
// The default sizes in character units.
constexpr double dialog_form_width_chars = 104;
constexpr double dialog_form_height_chars = 24;
constexpr double dialog_width_chars = 93.6;
constexpr double dialog_height_chars = 19.0;

class FormDialog : public FormWindow {
 public:
  FormDialog();
  ~FormDialog() override;

  // ---- the dialog's own operations ----
  // True keeps the dialog open (after a validation message).
  virtual bool on_ok() { return false; }
  // Stores n + 1 as the result, marks the form's value text n "X", then
  // posts a quit message (quit on end) or closes.
  virtual void end_dialog(int n);
  // True keeps the dialog open.
  virtual bool on_cancel() { return false; }
  // Runs once before the modal loop.
  virtual void on_modal_start() {}

  void defaults_set();
  // Owner: the outermost window of the parent; the caption when given.
  bool create(WindowBase* parent, const char* caption);
  void show();
  // Creates when there is no window yet, then runs the modal loop.
  int run_modal(WindowBase* parent, const char* caption);
  int modal_loop();
  bool add_form(StringStream& text, int* error_offset, String* error_text);
  ButtonControl* add_standard_buttons(uint32_t flags);
  Control* add_message_text(const char* text);
  // Closes the window, detaches the controls and destroys them.
  void clear_form();
  // True while a dialog this window owns runs its modal loop.
  bool owned_dialog_running();

  // ---- window operations ----
  bool on_command(int id, LPARAM source) override;
  bool on_key(int key, int flags) override;
  // The default button; in a dialog that has none, its OK button (Enter
  // accepts a dialog whose only or first answer is OK).
  bool default_button_press() override;
  int arrange() override;
  void on_before_create() override;
  void activate_if_top() override;
  void closing_hook() override;
  bool button_pressed_hook(Control* button) override;
  bool list_changed_hook(Control* list, int code) override;
  void check_changed_hook(Control* control, bool checked) override;
  void edit_changed_hook(Control* control, int code) override;
  void dropdown_changed_hook(Control* control, int code) override;

  // ---- fields ----
  DynamicInterface form;
  uint32_t arrange_flags = dialog_arrange_default;
  int32_t show_command = dialog_show_activate_or_restore;
  bool quit_on_end = false;
  bool size_tables = true;
  bool no_state_exchange = false;
  bool keep_position = false;
  // The message text (owned by the form), or null.
  Control* message_control = nullptr;
  // The control that Enter presses (owned by the form), or null.
  Control* default_control = nullptr;
  int32_t result = dialog_result_closed;
  uint32_t dialog_flags = 0;
  bool modal_running = false;

 private:
  bool ok_command();
  bool cancel_command();
  void tables_size();
};

class Dialog : public FormDialog {
 public:
  Dialog();
  // Ctrl+C copies a visible message text; then the Escape handling.
  bool on_key(int key, int flags) override;
};
