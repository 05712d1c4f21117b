// The forms layer's half of the controls' developer hooks: the settings
// file, the skin, the remembered window positions, the global message
// window and the file-created report.
#include "qx/controls/developer_hooks.h"
#include "qx/forms/file_prompts.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/message_window.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/skins.h"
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

}  // namespace

void developer_hooks_forms_install() {
  DeveloperHooks hooks = developer_hooks();
  hooks.settings_write = write_all_settings_to;
  hooks.settings_load = settings_load;
  hooks.skin_name = skin_name;
  hooks.skin_switch = skin_switch;
  hooks.window_positions_reset = reset_window_positions;
  hooks.file_created_report = file_created;
  hooks.global_message_show = global_message;
  hooks.global_message_close = close_global_message;
  developer_hooks_set(&hooks);
}
