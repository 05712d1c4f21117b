// The settings start-up run by the window-system start, and the settings
// store the window system reads through.
#include "qx/forms/settings_startup.h"

#include "qx/forms/qx_config.h"
#include "qx/window/window_settings.h"

namespace {

// Flag word of the settings colours reloaded at start.
constexpr int start_colors_flags = 0x1E0000;

bool setting_present(int index) { return setting_at(index) != nullptr; }
void setting_bool_set(int index, bool value) { setting_set_bool(index, value); }
void settings_save_all() {
  if (settings_ini_path().length > 0) write_all_settings_to(settings_ini_path());
}

}  // namespace

void window_settings_store_fill() {
  WindowSettingsStore store;
  store.present = setting_present;
  store.int_get = setting_int;
  store.double_get = setting_double;
  store.flags_get = setting_flags;
  store.bool_set = setting_bool_set;
  store.reload = reload_setting;
  store.control_font_face = control_font_face;
  store.caption_font_face = caption_font_face;
  store.menubar_font_face = menubar_font_face;
  store.fixed_font_face = fixed_control_font_face;
  store.control_font_style = control_font_style;
  store.fixed_font_style = fixed_font_style;
  store.menubar_font_style = menubar_font_style;
  store.control_font_charset = control_font_charset;
  store.control_font_size_set = control_font_size_set;
  store.control_font_size_add = control_font_size_add;
  store.apply_default_fonts = apply_default_fonts;
  store.switch_to_skin = switch_to_skin;
  store.developer_flag = at_orvantis_get;
  store.save_all = settings_save_all;
  store.menu_font_face = menu_font_face;
  store.menu_font_size = menu_font_size;
  window_settings_store_set(&store);
}

void settings_startup(SettingsAcceleratorSink accelerator_sink) {
  config_accelerator_sink_set(accelerator_sink);
  config_startup();
  check_globals_ini_access();
  // The table is built once per process: a start after a shutdown keeps it
  // (building it again would append a second set of settings).
  if (settings_count() == 0) build_settings_table();
  upgrade_settings();
  reload_settings_colors(start_colors_flags);
  skin_update_check();
}
