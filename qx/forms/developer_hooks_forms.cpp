// The forms layer's half of the controls' developer hooks: the settings
// file, the skin, the remembered window positions, the global message
// window, the file-created report and the debug window's "Resize Window"
// form.
#include "qx/controls/button.h"
#include "qx/controls/developer_hooks.h"
#include "qx/core/string_stream.h"
#include "qx/forms/dialog.h"
#include "qx/forms/file_prompts.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/message_window.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/ini_file.h"

namespace {

void settings_load(const String& ini_path, int flags) {
  INI_File ini;
  if (ini.load(ini_path)) load_settings_from_ini(ini, flags);
}

void skin_switch(const String& name) {
  if (!name.is_empty()) switch_to_skin(name.c_str());
}

void file_created(WindowBase* parent, const String& path_w, const String& message_w, const String& caption_w) {
  report_file_created(parent, path_w, message_w, 0, nullptr, caption_w);
}

void global_message(WindowBase* parent, const String& caption_w, const String& text_w) {
  show_global_message(parent, caption_w.c_str_w(), text_w.c_str_w(), 0, nullptr);
}

// The debug window's resize form: two numbers and Proceed or Cancel.
constexpr const char* resize_window_form =
    "'Enter the new size of the window:';"
    "text { text='Width:'; right; widthgroup=1 };edit { samerow; focus };"
    "text { text='Height:'; right; widthgroup=1 };edit { samerow };"
    "divider;"
    "button { text='Proceed'; default; icon=-1 };button { text='Cancel'; samerow; icon=-3 };";

// The form's n-th entry field (an edit box one can type in; its texts are
// read-only edit boxes), counted from 0, or null.
EditboxControl* resize_form_field(DynamicInterface& form, int n) {
  for (int i = 0; i < form.count(); ++i) {
    auto* e = dynamic_cast<EditboxControl*>(form.control_at(i));
    if (e && !(e->options & editbox_read_only) && n-- == 0) return e;
  }
  return nullptr;
}

// The form's first button, or null.
ButtonControl* resize_form_first_button(DynamicInterface& form) {
  for (int i = 0; i < form.count(); ++i)
    if (auto* b = dynamic_cast<ButtonControl*>(form.control_at(i))) return b;
  return nullptr;
}

// Shows the form over the window; true with the sizes typed when it ended
// with Proceed.
bool resize_window_ask(FormWindow* window, int& width, int& height) {
  Dialog dialog;
  dialog.no_state_exchange = true;
  StringStream text;
  text.text.append(resize_window_form);
  if (!dialog.add_form(text, nullptr, nullptr)) return false;
  EditboxControl* width_edit = resize_form_field(dialog.form, 0);
  EditboxControl* height_edit = resize_form_field(dialog.form, 1);
  ButtonControl* proceed = resize_form_first_button(dialog.form);
  if (!width_edit || !height_edit || !proceed) return false;
  dialog.default_control = proceed;
  int result = dialog.run_modal(window, "Resize Window");
  if (result != dialog.form.index_of(proceed) + 1) return false;
  width = width_edit->text().to_int();
  height = height_edit->text().to_int();
  return true;
}

}  // namespace

void developer_hooks_forms_install() {
  DeveloperHooks hooks = developer_hooks();
  hooks.settings_write = write_all_settings_to;
  hooks.settings_load = settings_load;
  hooks.skin_name = skin_name;
  hooks.skin_switch = skin_switch;
  hooks.window_positions_reset = reset_window_positions;
  hooks.resize_window_ask = resize_window_ask;
  hooks.file_created_report = file_created;
  hooks.global_message_show = global_message;
  hooks.global_message_close = close_global_message;
  developer_hooks_set(&hooks);
}
