// Saving the current colours: into settings.ini, into another INI file with
// the skin settings, and to the system.
#include <windows.h>

#include "qx/forms/qx_config.h"
#include "qx/forms/skin_detail.h"
#include "qx/forms/skins.h"
#include "qx/system/ini_profile.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

// Every saved element under "Colors" of the INI file.
void colors_write(const String& ini_path) {
  for (int i = 0; i < skin_element_count; ++i) {
    const SkinColorElement* e = skin_element_info(i);
    if (e->flags & skin_element_hidden) continue;
    String text;
    skin_element_surface(i)->to_text(text);
    ini_write_string("Colors", e->key_name, text.c_str(), ini_path);
  }
}

// The elements with a system colour index, with their current colours.
void system_colors_save() {
  int elements[skin_element_count];
  uint32_t colors[skin_element_count];
  int count = 0;
  for (int i = 0; i < skin_element_count; ++i) {
    const SkinColorElement* e = skin_element_info(i);
    if (e->system_color < 0) continue;
    elements[count] = e->system_color;
    colors[count] = skin_element_surface(i)->color1;
    ++count;
  }
  if (count > 0) system_colors_apply(count, elements, colors);
}

}  // namespace

void save_skin_colors(bool write, bool system) {
  skin_call_record(String::from_concat("save_skin_colors ", write ? "1" : "0", system ? " 1" : " 0", nullptr));
  if (write) colors_write(settings_ini_path());
  if (system) system_colors_save();
}

void write_skin_to(const String& ini_path, bool with_settings) {
  colors_write(ini_path);
  if (!with_settings) return;
  for (int i = 0; i < settings_count(); ++i) {
    const Quillox_Setting* s = setting_at(i);
    if (s->flags & SETTING_SKIN) write_setting_value(s, ini_path);
  }
}
