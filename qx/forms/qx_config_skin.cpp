// Stand-ins for the skin layer's calls that the settings store makes: the
// skin name in globals.ini, the list of skin files, and replaceable hooks
// for applying, saving and checking skins. Until the skin module lands, the
// default skin and the colours are no-ops and reload_settings_colors takes
// the values from settings.ini with absent keys defaulted.
#include "qx/forms/qx_config.h"
#include "qx/system/ini_file.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"

namespace {

void stand_in_apply_default_skin() {}
void stand_in_save_skin_colors(bool, bool) {}
// Records the name without loading a skin. An empty or null name is refused, so the recorded one
// stays.
bool stand_in_switch_to_skin(const char* name) {
  if (!name || !*name) return false;
  skin_name_set(name);
  return true;
}
const char* stand_in_default_skin_name() { return "Zurareverov.skin"; }
void stand_in_reload_settings_colors(int flags) {
  INI_File ini;
  ini.load_path(settings_ini_path());
  // Lets the two default flags through and masks off the rest, so a reload through this function
  // neither checks values nor writes them back.
  load_settings_from_ini(ini, flags & (LOAD_SETTINGS_DEFAULT_OTHERS | LOAD_SETTINGS_DEFAULT_SKIN));
}
void stand_in_check_skin_version() {}

const SkinHooks stand_ins = {
    stand_in_apply_default_skin, stand_in_save_skin_colors,       stand_in_switch_to_skin,
    stand_in_default_skin_name,  stand_in_reload_settings_colors, stand_in_check_skin_version,
};

SkinHooks hooks = stand_ins;

}  // namespace

void skin_hooks_set(const SkinHooks* replacement) {
  hooks = stand_ins;
  if (!replacement) return;
  if (replacement->apply_default_skin) hooks.apply_default_skin = replacement->apply_default_skin;
  if (replacement->save_skin_colors) hooks.save_skin_colors = replacement->save_skin_colors;
  if (replacement->switch_to_skin) hooks.switch_to_skin = replacement->switch_to_skin;
  if (replacement->default_skin_name) hooks.default_skin_name = replacement->default_skin_name;
  if (replacement->reload_settings_colors) hooks.reload_settings_colors = replacement->reload_settings_colors;
  if (replacement->check_skin_version) hooks.check_skin_version = replacement->check_skin_version;
}

void apply_default_skin() { hooks.apply_default_skin(); }
void save_skin_colors(bool write, bool system) { hooks.save_skin_colors(write, system); }
bool switch_to_skin(const char* name) { return hooks.switch_to_skin(name); }
const char* default_skin_name() { return hooks.default_skin_name(); }
void reload_settings_colors(int flags) { hooks.reload_settings_colors(flags); }
void skin_update_check() { hooks.check_skin_version(); }

// Returns an empty string when no skin name has been stored.
String skin_name() {
  String name;
  globals_ini_read_string("ConfigEditor", "SkinName", name);
  return name;
}

void skin_name_set(const char* name) { globals_ini_write_string("ConfigEditor", "SkinName", name); }

// Calls the visitor once for each matching file of the shared folder, with its name in narrow form
// and without the extension. Subfolders are not searched. The visitor may delete the file it is
// given, as delete_if_stock_skin does.
void list_skin_files(void (*visit)(const String& name, void* user), void* user) {
  String pattern = path_to_wide(path_join(shared_folder(), String("*.skin")));
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str_w(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // A folder can match the pattern too. In a do-while loop, continue jumps to the condition, so
    // FindNextFileW still moves on.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    String name_w;
    name_w.assign_w(data.cFileName);
    String name = path_from_wide(path_name_without_extension_w(name_w), 0);
    visit(name, user);
  } while (FindNextFileW(find, &data));
  FindClose(find);
}
