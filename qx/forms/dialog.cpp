// The dialog base classes: construction, the modal run, the form's events
// and the OK, Cancel and Escape endings.
#include "qx/forms/dialog.h"

#include "qx/controls/button.h"
#include "qx/core/string_stream.h"
#include "qx/forms/form_elements.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/clipboard.h"
#include "qx/window/keyboard_input.h"
#include "qx/system/message_pump.h"

// ---- construction ----

FormDialog::FormDialog() { defaults_set(); }

// Virtual calls made while the form is cleared reach FormDialog's overrides at most, because the
// derived part is already destroyed by then.
FormDialog::~FormDialog() { clear_form(); }

void FormDialog::defaults_set() {
  form.focus_control = nullptr;
  arrange_flags = dialog_arrange_default;
  show_command = dialog_show_activate_or_restore;
  quit_on_end = false;
  size_tables = true;
  no_state_exchange = false;
  keep_position = false;
  creation_style = dialog_creation_default;
  size_chars_set(dialog_form_width_chars, dialog_form_height_chars);
}

Dialog::Dialog() {
  dialog_flags |= dialog_flag_escape_ends;
  message_control = nullptr;
  size_chars_set(dialog_width_chars, dialog_height_chars);
}

// The order matters: closing_hook collects values from the form, so the window closes while the
// controls still exist, and they are detached before the form destroys them. The pointers are
// nulled because they may name controls the form owned.
void FormDialog::clear_form() {
  close(close_no_ask);
  controls_detach();
  form.clear();
  message_control = nullptr;
  default_control = nullptr;
}

// ---- building ----

bool FormDialog::add_form(StringStream& text, int* error_offset, String* error_text) {
  return form.compile_form(text, error_offset, error_text);
}

ButtonControl* FormDialog::add_standard_buttons(uint32_t flags) {
  // Flags 0x100 alone disable the close box and make OK the default; flags 2 leave the close box
  // and default_control as they are.
  if (!(flags & dialog_buttons_keep_close)) state_set(dialog_buttons_window_state);
  ButtonControl* ok = form.add_standard_buttons(flags);
  if ((flags & dialog_buttons_ok_default) && ok) {
    default_control = ok;
    ok->default_set(true);
  }
  return ok;
}

Control* FormDialog::add_message_text(const char* text) {
  Control* c = form.add_text(dialog_message_row, text);
  if (!c) return nullptr;
  c->justification = justification_centre;
  c->text_element = dialog_message_text_element;
  c->flags &= ~dialog_message_cleared_flag;
  // A second call moves this pointer, so Ctrl+C copies the text added last.
  message_control = c;
  return c;
}

// ---- running ----

bool FormDialog::create(WindowBase* parent, const char* caption) {
  // A null or dead parent leaves the owner as it was, and a null caption keeps the one already
  // set.
  if (parent && is_alive(parent)) owner_set(parent->owner_outermost());
  if (caption) caption_set(caption);
  creation_style |= creation_no_restore;
  return WindowBase::create();
}

void FormDialog::show() {
  if (!hwnd) return;
  controls_font_update();
  if (!keep_position) position_restore_once();
  if (!no_state_exchange) settings_exchange(dialog_state_load, 0);
  // The steps above may close the window, hence the second test. The dependencies are updated
  // after the load so that they follow the loaded values.
  if (!hwnd) return;
  control_dependencies_update();
  switch (show_command) {
    case dialog_show_activate_or_restore: activate_or_restore(); break;
    case dialog_show_activate: activate(); break;
    case dialog_show_bring_to_front:
      // Brought up active, the dialog puts its focus where its form wants
      // it (an input box's field), as activate_or_restore does, so that
      // typing reaches it without a click.
      if (bring_to_front() && is_alive(this) && hwnd && GetActiveWindow() == hwnd) activate_if_top();
      break;
    default: break;
  }
}

// A window that already exists keeps its owner and caption, since both arguments are used only for
// creation.
int FormDialog::run_modal(WindowBase* parent, const char* caption) {
  if (!hwnd) create(parent, caption);
  return modal_loop();
}

int FormDialog::modal_loop() {
  if (hwnd && (!IsWindowVisible(hwnd) || is_minimized())) show();
  pump_messages_no_input();
  if (!hwnd || !is_alive(this)) return result;
  modal_running = true;
  if (!state_has(state_closing)) on_modal_start();
  // on_modal_start may already have ended the dialog; the loop is then skipped and the result set
  // there is returned.
  if (hwnd && is_alive(this)) message_loop();
  modal_running = false;
  return result;
}

void FormDialog::end_dialog(int n) {
  // Adding 1 keeps the first control apart from dialog_result_closed: n = 0 gives 1, n = 2 gives
  // 3. Callers compare with index_of(button) + 1.
  result = n + 1;
  form.value_text_set(n, "X");
  if (quit_on_end) PostQuitMessage(0);
  else close(close_no_ask);
}

bool FormDialog::owned_dialog_running() {
  for (int i = 0; i < owned_windows.count; ++i) {
    auto* d = dynamic_cast<FormDialog*>(*owned_windows[i]);
    if (d && is_alive(d) && d->hwnd && d->modal_running) return true;
  }
  return false;
}

// ---- commands and keys ----

bool FormDialog::ok_command() {
  if (on_ok()) return true;
  result = dialog_result_ok;
  close(close_no_ask);
  return true;
}

bool FormDialog::cancel_command() {
  if (on_cancel()) return true;
  result = dialog_result_cancel;
  close(close_no_ask);
  return true;
}

bool FormDialog::on_command(int id, LPARAM source) {
  if (id == form_command_ok) return ok_command();
  if (id == form_command_cancel) return cancel_command();
  return FormWindow::on_command(id, source);
}

// Escape does not ask on_cancel, so an override of that cannot hold the dialog open here. Modifier
// keys are not looked at, and any other key is answered with false.
bool FormDialog::on_key(int key, int flags) {
  if (key == key_escape && (dialog_flags & dialog_flag_escape_ends)) {
    result = dialog_result_escape;
    close(close_no_ask);
    return true;
  }
  return false;
}

bool FormDialog::default_button_press() {
  if (FormWindow::default_button_press()) return true;
  // The base call may have destroyed the dialog. If a default button exists but was not pressed,
  // the search stops here, so Enter does not fall through to OK.
  if (!is_alive(this) || default_button_find()) return false;
  for (int i = 0; i < form.count(); ++i) {
    auto* button = dynamic_cast<ButtonControl*>(form.control_at(i));
    if (!button || button->command_plain != form_command_ok || !button->is_visible_enabled()) continue;
    button->click(0);
    return true;
  }
  return false;
}

bool Dialog::on_key(int key, int flags) {
  // The modifiers must equal Ctrl exactly, so Ctrl+Shift+C is passed on to FormDialog::on_key.
  bool ctrl_c = key == 'C' && (flags & input_modifier_mask) == input_ctrl;
  if (ctrl_c && message_control && message_control->is_visible()) {
    clipboard_set_text(message_control->text_get(), 0);
    return true;
  }
  return FormDialog::on_key(key, flags);
}

// ---- window operations ----

void FormDialog::tables_size() {
  for (int i = 0; i < form.count(); ++i) {
    auto* table = dynamic_cast<TableControl*>(form.control_at(i));
    if (!table) continue;
    table->metrics_update(0);
    table->column_widths_update(0);
  }
}

int FormDialog::arrange() {
  int height = controls_arrange_list(arrange_flags, form.row_layout);
  if (size_tables) {
    // Cleared before the sizing, so an arrangement that the sizing sets off does not size the
    // tables again. Later calls only arrange.
    size_tables = false;
    tables_size();
  }
  return height;
}

void FormDialog::on_before_create() {
  FormWindow::on_before_create();
  // Each new window starts from 0, so an OK (-2) from an earlier run cannot pass for the answer to
  // this one.
  result = dialog_result_closed;
  form.attach_to(this);
  control_dependencies_update();
}

void FormDialog::activate_if_top() {
  if (owned_dialog_running()) {
    WindowBase::activate_if_top();
    return;
  }
  WindowBase::activate_if_top();
  if (!is_alive(this)) return;
  // The focus goes to the form's own choice, then the default control, then the initial one,
  // skipping those that are null or dead. While an owned dialog runs its modal loop, this point is
  // not reached and the focus is left alone.
  Control* target = form.focus_control;
  if (!target || !control_is_alive(target)) target = default_control;
  if (!target || !control_is_alive(target)) target = initial_focus_control;
  if (target && control_is_alive(target) && target->window == this) control_focus(target);
}

void FormDialog::closing_hook() {
  // Values are collected whatever the result, after Cancel too, so callers must check the result
  // before using them.
  form.collect_values();
  if (!no_state_exchange) settings_exchange(dialog_state_save, 0);
}

bool FormDialog::button_pressed_hook(Control* button) {
  auto* b = dynamic_cast<ButtonControl*>(button);
  // OK and Cancel are recognised by command before place, so they give -2 and -3; another button
  // of the form gives its index + 1.
  if (b && b->command_plain == form_command_ok) return ok_command();
  if (b && b->command_plain == form_command_cancel) return cancel_command();
  int index = form.index_of(button);
  if (index < 0) return false;
  end_dialog(index);
  return true;
}

bool FormDialog::list_changed_hook(Control* list, int code) {
  auto* l = dynamic_cast<ListboxControl*>(list);
  if (code != list_change_double_click || !l || !(l->list_flags & form_list_double_click_acts)) return false;
  int index = form.index_of(list);
  if (index < 0) return false;
  // The qualified call runs the base version even when a derived class overrides end_dialog;
  // button_pressed_hook makes the virtual call.
  FormDialog::end_dialog(index);
  return true;
}

void FormDialog::check_changed_hook(Control* control, bool checked) { control_dependencies_update(); }

void FormDialog::edit_changed_hook(Control* control, int code) { control_dependencies_update(); }

void FormDialog::dropdown_changed_hook(Control* control, int code) { control_dependencies_update(); }
