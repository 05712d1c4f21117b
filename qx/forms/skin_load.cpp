// Loading skins: skin files, the colours and values of settings.ini, the
// built-in skin, switching to a skin and stepping through the skins.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "qx/containers/value_helpers.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/setting_value_check.h"
#include "qx/forms/skin_detail.h"
#include "qx/forms/skins.h"
#include "qx/system/busy_state.h"
#include "qx/system/ini_file.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/window/skin_colors.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

namespace {

// Set while the default skin is being applied: a mostly black default skin
// must not ask for the default skin again.
bool applying_default_skin = false;

const char colors_section[] = "colors";

// Parses the element's surface from its text; a texture that does not load
// leaves the plain colour.
void surface_from_skin_text(Surface& s, const String& text) {
  s.picture_delete();
  s.from_outside_text(text.c_str());
  // Neither an image nor a stock texture is named, so there is no picture to load.
  if (s.itype == surface_image_none && s.stock < 0) return;
  if (!s.picture_load()) {
    s.itype = surface_image_none;
    s.picture_delete();
  }
}

// The element becomes the plain colour of its default; true when it was not.
bool element_to_default(int i) {
  Surface* s = skin_element_surface(i);
  uint32_t color = skin_element_info(i)->default_color.value;
  // Reporting false for an element already at its default keeps the loaders' "changed" result
  // honest.
  if (s->is_plain_color(color)) return false;
  s->reset_all();
  s->color_set(color);
  return true;
}

int black_element_count() {
  int black = 0;
  for (int i = 0; i < skin_element_count; ++i)
    if (skin_element_surface(i)->is_plain_color(0)) ++black;
  return black;
}

// Names compared ignoring case.
bool name_before(const String& a, const String& b) { return a.compare_nocase(b) < 0; }

void name_collect(const String& name, void* user) { static_cast<std::vector<String>*>(user)->push_back(name); }

}  // namespace

bool load_skin_colors(const String& path_w, int flags) {
  String own = path_to_wide(settings_ini_path());
  // Without a settings path of its own the program treats the file as foreign, and its values are
  // checked.
  if (own.is_empty() || CompareStringOrdinal(path_w.c_str_w(), -1, own.c_str_w(), -1, TRUE) != CSTR_EQUAL)
    flags |= SKIN_CHECK_VALUES;
  INI_File ini;
  // The size test runs before the load, so an oversized foreign file is never read in.
  bool loaded = (!(flags & SKIN_CHECK_VALUES) || outside_settings_file_size_ok(path_w)) && ini.load(path_w);
  bool corrupt = false;
  if (loaded && (flags & SKIN_CHECK_FIRST)) {
    String background;
    // Element 0 serves as the probe: if its key is absent or empty, the whole file counts as
    // corrupt and the fall-back below runs.
    corrupt = !ini.get(colors_section, skin_element_info(0)->key_name, background) || background.is_empty();
  }
  if (loaded && !corrupt) {
    apply_settings_from_ini(ini, flags);
    // True means the file loaded, even if nothing in it differed from the current state.
    return true;
  }
  // The fall-back repairs the state but the result stays false. Defaults go in first so that the
  // skin's own values then override them. Without SKIN_CHECK_FIRST a failed load changes nothing.
  if (flags & SKIN_CHECK_FIRST) {
    if (flags & SKIN_DEFAULT_OTHERS) settings_values_to_defaults();
    if (flags & SKIN_DEFAULT_SETTINGS) apply_default_skin();
    if (flags & SKIN_DEFAULT_FONTS) apply_default_fonts();
  }
  return false;
}

bool load_skin_file(const String& path, int flags) { return load_skin_colors(path_to_wide(path), flags); }

void reload_settings_colors(int flags) {
  skin_call_record(String::from_format("reload_settings_colors 0x%X", static_cast<unsigned>(flags)));
  load_skin_file(settings_ini_path(), flags);
}

bool apply_colors_from_ini(INI_File& ini, int flags) {
  INI_Section* colors = ini.find_section(colors_section);
  bool changed = false;
  for (int i = 0; i < skin_element_count; ++i) {
    const SkinColorElement* e = skin_element_info(i);
    if (e->flags & skin_element_hidden) {
      // A hidden element is held at its default even if the file has a key for it.
      changed |= element_to_default(i);
      continue;
    }
    String text;
    if (colors && colors->get(e->key_name, &text)) {
      // A key with an empty value keeps the current surface; only an absent key can lead to the
      // default.
      if (text.is_empty()) continue;
      Surface* s = skin_element_surface(i);
      String current;
      s->to_text(current);
      // Equal text skips the parsing and the reloading of a picture.
      if (text.equals(current)) continue;
      surface_from_skin_text(*s, text);
      changed = true;
    } else if (flags & SKIN_DEFAULT_COLORS) {
      // Any one of the three bits in the mask is enough: switch_to_skin passes 0x50000, whose
      // 0x40000 leads here.
      changed |= element_to_default(i);
    }
  }
  // With the limit at 66, 65 black elements pass and 66 do not. The first time this brings in the
  // default skin; if that one is black too, the plain defaults end the recursion.
  if (black_element_count() >= SKIN_BLACK_LIMIT) {
    if (applying_default_skin)
      reset_skin_colors();
    else
      apply_default_skin();
    return true;
  }
  return changed;
}

bool apply_settings_from_ini(INI_File& ini, int flags) {
  static_assert(int(SKIN_CHECK_VALUES) == int(LOAD_SETTINGS_CHECKED), "the loaders share the bit");
  load_settings_from_ini(ini, flags & (LOAD_SETTINGS_PERSIST | LOAD_SETTINGS_DEFAULT_OTHERS |
                                       LOAD_SETTINGS_DEFAULT_SKIN | LOAD_SETTINGS_CHECKED));
  bool changed = apply_colors_from_ini(ini, flags);
  if (flags & SKIN_PERSIST) {
    // Saved before the broadcast, so that a receiver reading settings.ini finds the new colours.
    save_skin_colors(true, false);
    broadcast_skin_change();
  }
  return changed;
}

// Neither branch passes SKIN_PERSIST, so the colours change in memory without being saved or
// broadcast here.
bool load_builtin_skin(bool with_settings) {
  uint32_t size = 0;
  const void* data = builtin_skin_bytes(&size);
  if (!data || size == 0) return false;
  INI_File ini;
  ini.parse(static_cast<const char*>(data), static_cast<int>(size), 0);
  // Only the skin's own settings take their defaults: the built-in skin
  // leaves every other setting as it is (a reset keeps some on purpose).
  if (with_settings)
    apply_settings_from_ini(ini, SKIN_DEFAULT_COLORS & ~SKIN_DEFAULT_OTHERS);
  else
    apply_colors_from_ini(ini, SKIN_DEFAULT_COLORS);
  return true;
}

void apply_default_skin() {
  skin_call_record(String("apply_default_skin"));
  // Only the outermost call clears the flag; a nested one would otherwise lift the guard too
  // early.
  bool outer = !applying_default_skin;
  applying_default_skin = true;
  if (!switch_to_skin(default_skin_name()) && !load_builtin_skin(true)) reset_skin_colors();
  if (outer) applying_default_skin = false;
}

bool switch_to_skin(const char* name) {
  skin_call_record(String::from_concat("switch_to_skin ", name ? name : "", nullptr));
  String path = skin_file_path(name);
  // 0x50000 leaves out SKIN_DEFAULT_OTHERS, so settings that do not belong to skins survive a
  // switch. The name is recorded only after the load, so a failure keeps the old one.
  if (path.is_empty() || !load_skin_file(path, SKIN_PERSIST | SKIN_DEFAULT_SETTINGS)) return false;
  select_skin(path);
  return true;
}

void check_skin_version() {
  skin_call_record(String("check_skin_version"));
  String name = skin_name();
  if (name.is_empty()) return;
  String path = skin_file_path(name.c_str());
  int version = skin_file_version(path);
  // With version 5 stored, a file at 5 or below is left alone and one at 6 is applied. A failed
  // load keeps the 5, so the next check tries again.
  if (version <= skin_version()) return;
  if (load_skin_file(path, SKIN_PERSIST)) skin_version_set(version);
}

void skin_update_check() { check_skin_version(); }

bool select_next_skin(int step, String* failed_name) {
  BusyCursor busy;
  busy.begin();
  std::vector<String> names;
  list_skin_files(name_collect, &names);
  // With no other skin to step to, staying put counts as success.
  if (names.size() < 2) return true;
  std::sort(names.begin(), names.end(), name_before);
  String current = path_name_without_extension(skin_name());
  int count = static_cast<int>(names.size());
  // If the current skin is not among the files, -1 stays and a step of +1 lands on the first name.
  // With three names, stepping on from index 2 gives 3, which wraps to 0.
  int index = -1;
  for (int i = 0; i < count; ++i)
    if (names[i].equals_nocase_str(current)) index = i;
  index += step;
  index_wrap(&index, &count);
  bool applied = switch_to_skin(names[index].c_str());
  // Drops input that piled up during the load, so that held keys do not set off a run of further
  // switches.
  discard_input_messages();
  if (!applied && failed_name) *failed_name = names[index];
  return applied;
}

void broadcast_skin_change() { broadcast_post(BROADCAST_SKIN_CHANGED, 0); }
