// Settings access of the window system: installed accessors, the settings
// table, or the built-in defaults.
#include "qx/window/window_settings.h"

#include "qx/forms/qx_config.h"

namespace {

WindowSettingsAccess installed;

struct DefaultSetting {
  int index;
  double value;
};

// Defaults of the settings table for the entries the window system reads.
const DefaultSetting defaults[] = {
    {setting_caption_height, 50},           {setting_menubar_height, 50},
    {setting_show_size_buttons, 0},         {setting_border_thickness, 0.35},
    {setting_sizable_border_thickness, 0.25}, {setting_static_border_thickness, 0.25},
    {setting_black_window_edge, 1},         {setting_large_caption_icon, 0},
    {setting_ba_close, 1},                  {setting_ba_minimize, 20},
    {setting_ba_maximize, 18},              {setting_ba_unmaximize, 19},
    {setting_ba_enlarge, 21},               {setting_ba_shrink, 25},
    {setting_border_type_sizable, 5},       {setting_border_type_static, 0},
    {setting_antialias3, 255},              {setting_nc_appearance, 2},
    {setting_control_font_size, 10},        {setting_enhanced_borders, 1},
    {setting_gap_factor, 0.25},             {setting_caption_font_size, 0.5},
    {setting_caption_font_bold, 1},         {setting_menubar_font_size, 0.5},
};

double default_value(int index) {
  for (const DefaultSetting& d : defaults)
    if (d.index == index) return d.value;
  return 0.0;
}

}  // namespace

WindowSettingsAccess window_settings_access_set(const WindowSettingsAccess* access) {
  WindowSettingsAccess old = installed;
  installed = access ? *access : WindowSettingsAccess{};
  return old;
}

namespace {
int override_index = -1;
int override_value = 0;
}  // namespace

void window_setting_int_override(int index, int value) {
  override_index = index;
  override_value = value;
}

int window_setting_int(int index) {
  if (index == override_index && index >= 0) return override_value;
  if (installed.int_get) return installed.int_get(index);
  if (setting_at(index)) return setting_int(index);
  return static_cast<int>(default_value(index));
}

bool window_setting_bool(int index) { return window_setting_int(index) != 0; }

double window_setting_double(int index) {
  if (installed.double_get) return installed.double_get(index);
  if (setting_at(index)) return setting_double(index);
  return default_value(index);
}

uint32_t window_setting_flags(int index) {
  if (installed.flags_get) return installed.flags_get(index);
  return setting_flags(index);
}
