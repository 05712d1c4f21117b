// Skins: the current interface colours (the 88 element surfaces of the
// window layer), skin files ("*.skin" in the shared folder, INI text with
// the sections "Colors", "Quillox" and "Meta"), the built-in skin (resource
// "BINARY" 2148), loading, saving, switching and stepping through skins,
// and the skin bookkeeping of globals.ini ("ConfigEditor": "SkinName",
// "SkinVersion").
//
// The current skin lives in settings.ini: the colours in "Colors" (one key
// per element, the surface's text form), the skin settings (flag
// SETTING_SKIN) in "Quillox". Skin files come from outside: loading one
// never fails harder than "false", and leaves 88 usable surfaces.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class DIB_Image;
class INI_File;
class Surface;
class WindowBase;
struct SkinColorElement;

// Flags of the loading operations.
enum : int {
  SKIN_PERSIST = 0x10000,           // settings written and broadcast, colours saved, change broadcast
  SKIN_DEFAULT_OTHERS = 0x20000,    // absent non-skin settings get their defaults
  SKIN_DEFAULT_SETTINGS = 0x40000,  // absent skin settings get their defaults
  SKIN_CHECK_FIRST = 0x80000,       // a file without "Colors"/"WindowBackground" falls back
  SKIN_DEFAULT_FONTS = 0x100000,    // the fall-back also applies the default fonts
  SKIN_DEFAULT_COLORS = SKIN_DEFAULT_OTHERS | SKIN_DEFAULT_SETTINGS | SKIN_DEFAULT_FONTS,  // absent colours default
  // Set by load_skin_colors for every file but settings.ini: each setting
  // value is checked before it is stored, and a file over the size limit
  // does not load (setting_value_check.h).
  SKIN_CHECK_VALUES = 0x200000,
};

// The resource of the built-in skin.
constexpr int BUILTIN_SKIN_RESOURCE = 2148;
// A skin whose colours are this many or more plain black is broken.
constexpr int SKIN_BLACK_LIMIT = 66;

// ---- the current colours ----
// The current surface of element i; null outside 0-87.
Surface* skin_element(int i);
// The colour of element i's surface; -1 (out) and false for a bad index.
bool skin_color(int& out, int i);
// Makes element i a plain colour (valid indexes only).
void skin_color_set(int i, uint32_t color);
// The element's default (RGB); -1 (out) and false for a bad index.
bool skin_element_default(int& out, int i);
// Null for a bad index.
const char* skin_element_display_name(int i);
// True when the element is not a background element (bit 0x1 clear) or the
// index is invalid.
bool skin_element_is_custom(int i);
// GetSysColor of the element's system colour; -1 (out) and false when it
// has none.
bool skin_element_system_color(int& out, int i);
// Every element with a system colour index takes the current system colour.
void reset_system_colors();
// All 88 elements become plain colours of their defaults.
void reset_skin_colors();

// ---- skin files and the current skin ----
// Names, without extension, of the "*.skin" files of the shared folder.
void list_skin_files(void (*visit)(const String& name, void* user), void* user);
// Trimmed; "" stays ""; the extension "skin" added when there is none;
// made absolute against the shared folder.
String skin_file_path(const char* name);
// "Meta"/"Version" (0 when absent).
int skin_file_version(const String& path);
void set_skin_file_version(const String& path, int version);
// Adds 1 to a positive version.
void bump_skin_file_version(const String& path);
String skin_name();
String skin_name_w();
void skin_name_set(const char* name);
int skin_version();
void skin_version_set(int version);
// "Zurareverov.skin" unless the program set another (null restores it).
const char* default_skin_name();
void default_skin_name_set(const char* name);
// The skin resembling the system: "Air.skin" from Vista on,
// "Experience.skin" on XP, else "Old School.skin".
const char* familiar_skin_name();

// ---- loading ----
// Loads the file (UTF-16 path); any file but the program's own settings.ini
// is outside input and loads with SKIN_CHECK_VALUES.
bool load_skin_colors(const String& path_w, int flags);
bool load_skin_file(const String& path, int flags);
// load_skin_file of settings.ini.
void reload_settings_colors(int flags);
// The "Colors" section of the image; true when anything changed.
bool apply_colors_from_ini(INI_File& ini, int flags);
// load_settings_from_ini, apply_colors_from_ini; with SKIN_PERSIST also
// save_skin_colors(true, false) and broadcast_skin_change.
bool apply_settings_from_ini(INI_File& ini, int flags);
// The built-in skin with flags 0x160000; false when its resource is missing
// or empty.
bool load_builtin_skin(bool with_settings);
// The default skin file, else the built-in skin, else the plain defaults.
void apply_default_skin();
// Loads the named skin of the shared folder (0x50000) and makes it the
// current skin; false (nothing changed) when it does not load.
bool switch_to_skin(const char* name);
// Stores the file's name part as the skin name and its version.
void select_skin(const String& path);
// A newer version of the current skin's file is applied again.
void check_skin_version();
// The start-up's name for check_skin_version.
void skin_update_check();
// Steps through the skins in name order (+1 next, -1 previous, wrapping);
// false when the chosen skin failed to load (failed_name: its name).
bool select_next_skin(int step, String* failed_name = nullptr);
void broadcast_skin_change();

// ---- saving ----
// write: every saved element (not skin_element_hidden) under "Colors" of
// settings.ini; system: the elements with a system colour index handed to
// the system (SetSysColors, through the seam below).
void save_skin_colors(bool write, bool system);
// "Colors" (and, when asked, the skin settings) into an INI file.
void write_skin_to(const String& ini_path, bool with_settings);

// ---- stock textures of the skin module (skin_module_load) ----
// The module's texture count when it is 1-10000, else 0.
int skin_module_texture_count();
// The texture's name; null without the module or for a bad index.
const char* skin_module_texture_name(int index);
// A copy of the texture's bitmap, its header parsed; false without the
// module, for a bad index or when the module gives no bitmap.
bool skin_module_texture_load(int index, DIB_Image& out);

// ---- seams ----
struct SkinSeams {
  // The built-in skin's bytes (null: the program's resource).
  const void* (*builtin_skin_data)(uint32_t* size) = nullptr;
  // SetSysColors (null: the system's).
  bool (*system_colors_set)(int count, const int* elements, const uint32_t* colors) = nullptr;
};
// Null restores the system; returns the seams installed before.
SkinSeams skin_seams_set(const SkinSeams* seams);

// Tests only: told of each skin operation as it starts ("apply_default_skin",
// "save_skin_colors 1 0", "switch_to_skin NAME", "reload_settings_colors
// 0x1E0000", "check_skin_version"). Null: nobody.
using SkinCallRecorder = void (*)(const String& call);
SkinCallRecorder skin_call_recorder_set(SkinCallRecorder recorder);
void skin_call_record(const String& call);
