// The settings store: the framework's memory of its own configuration.
//
// Two INI files in the user settings folder:
//   globals.ini   loose values by section and key (window placements,
//                 export paths, the skin name, the settings version ...);
//   settings.ini  the current values of the framework settings (section
//                 "Quillox", one key per setting) and the skin colours.
// and the in-memory table of framework settings (Quillox_Setting, one per
// index 0..124, appended in index order and never removed).
//
// Stored value texts: booleans "1"/"0", integers in decimal, doubles in
// their shortest form ("0.25", "1"), strings unchanged; then escaped
// (SETTING_ESCAPED: backslashes doubled, control bytes and the blanks at
// either end as \XX, since the INI reader trims them) or enciphered
// (SETTING_ENCIPHERED: Blowfish ECB under the settings key, upper-case hex,
// tagged with the bytes 0xFF '0'). The encipherment is obfuscation only: one
// key for all installations, ECB; enciphered values are never logged.
//
// Every change that reaches settings.ini is announced with the registered
// message "Quillox Broadcast Message 3" to every top-level window of every
// instance (code 0x46053174 and the index), so each instance reloads the
// value from the file: the file is the shared truth, memory a cache.
//
// Every accessor tolerates an unknown index (neutral result, no write, no
// broadcast). Main thread only.
//
// The window system's start-up calls settings_startup, which runs, in this
// order: config_startup, check_globals_ini_access, build_settings_table,
// upgrade_settings, reload_settings_colors(0x1E0000), skin_update_check;
// config_startup installs the forms layer into the window system
// (window_settings_store_fill, forms_hooks_install).
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"
#include "qx/core/var.h"
#include "qx/forms/skins.h"
#include "qx/system/shell_folders.h"
#include "qx/window/registered_messages.h"

class Blowfish;
class INI_File;

// ---- the settings table ----

struct Quillox_Setting {
  const char* key = "";           // INI key in "Quillox"; empty: not stored
  const char* display_name = "";  // Preferences submenu and interface editor
  Var default_value;              // its type is the setting's type
  const char* category = nullptr; // page path ("Controls\Font"); null: no page
  const char* form = nullptr;     // settings-page fragment
  uint32_t flags = 0;
  Var value;                      // current value
  Var minimum;                    // ranged settings only
  Var maximum;
};

// Flag bits of a setting.
enum : uint32_t {
  SETTING_ABSOLUTE = 0x1,           // shown unscaled, not as a 0-1 fraction
  SETTING_BALLOON_GROUP = 0x4,      // balloon-help font follows
  SETTING_REPAINT = 0x8,            // windows invalidate their content
  SETTING_CONTROL_BORDERS = 0x10,   // form windows re-measure control borders
  SETTING_FONT_FRAME = 0x20,        // font-and-frame group
  SETTING_WINDOW_BORDER = 0x40,     // window-border group
  SETTING_CAPTION_MENUBAR = 0x80,   // caption and menu-bar group
  SETTING_SIZE = 0x200,             // windows re-check their size
  SETTING_KEEP_ON_RESET = 0x400,    // kept by reset_settings_to_defaults
  SETTING_EDITOR_REFRESH = 0x800,   // interface editor refreshes its list
  SETTING_SKIN = 0x1000,            // belongs to a skin
  SETTING_PREFERENCES_CHECK = 0x2000,  // check item of the Preferences submenu
  SETTING_CONTROL_FONT = 0x4000,    // control-font group
  SETTING_RELAYOUT = 0x8000,        // windows re-lay out
  SETTING_ESCAPED = 0x10000,        // stored escaped
  SETTING_FONT_SMOOTHING = 0x20000, // font-smoothing group
  SETTING_SECONDS = 0x40000,        // default in seconds, value in milliseconds
  SETTING_ENCIPHERED = 0x100000,    // stored enciphered
  SETTING_NONCLIENT = 0x200000,     // non-client drawing mode
};

constexpr int SETTINGS_COUNT = 125;

// Call flags of setting_set.
enum : int {
  SET_KEEP_VALUE = 0x1,    // write the new text, keep the in-memory value
  SET_NO_WRITE = 0x2,      // no file write (still broadcasts)
  SET_NO_BROADCAST = 0x4,  // no broadcast
  SET_FORCE_WRITE = 0x8,   // write without comparing with the stored text
};

// Flags of load_settings_from_ini.
enum : int {
  LOAD_SETTINGS_PERSIST = 0x10000,         // also setting_set(i, v, SET_KEEP_VALUE)
  LOAD_SETTINGS_DEFAULT_OTHERS = 0x20000,  // absent non-skin keys get the default
  LOAD_SETTINGS_DEFAULT_SKIN = 0x40000,    // absent skin keys get the default
  LOAD_SETTINGS_CHECKED = 0x200000,        // outside file: values checked (setting_value_check.h)
};

// Flags of encipher_setting_text / decipher_setting_text.
enum : int {
  CIPHER_RAW_BYTES = 0x1,  // no hex digits
  CIPHER_NO_TAG = 0x2,     // no 0xFF '0' tag
};

// Broadcast codes (first message parameter; the second is the index).
enum : uint32_t {
  BROADCAST_SKIN_CHANGED = 0x46053172,
  BROADCAST_LOOK_CHANGED = 0x46053173,
  BROADCAST_SETTING_CHANGED = 0x46053174,
  BROADCAST_SETTING_REFRESH = 0x46053175,
};

Quillox_Setting* setting_at(int i);
int settings_count();
bool setting_bool(int i);
int setting_int(int i);
double setting_double(int i);
String setting_string(int i);
uint32_t setting_flags(int i);
void setting_set(int i, const Var& value, int call_flags);
// Typed conveniences over setting_set.
void setting_set_bool(int i, bool value, int call_flags = 0);
void setting_set_int(int i, int value, int call_flags = 0);
void setting_set_double(int i, double value, int call_flags = 0);
void setting_set_string(int i, const char* value, int call_flags = 0);
bool reload_setting(int i);
void load_settings_from_ini(INI_File& ini, int flags);
void settings_values_to_defaults();
void reset_settings_to_defaults(bool modern_icons);
void write_setting_value(const Quillox_Setting* setting, const String& ini_path);
void write_all_settings_to(const String& ini_path);
// Cursor: the index; null at the end.
Quillox_Setting* settings_iterate_first(int* cursor);
Quillox_Setting* settings_iterate_next(int* cursor);
Quillox_Setting* add_setting(int index, const char* key, const char* display_name, const Var& default_value,
                             const char* category, const char* form, uint32_t flags);
Quillox_Setting* add_setting_ranged(int index, const char* key, const char* display_name, const Var& default_value,
                                    const Var& minimum, const Var& maximum, const char* category, const char* form,
                                    uint32_t flags);
// Empties the table (tests only: the program never removes settings).
void settings_table_clear();
// The stored text of a setting's current value (escaped, enciphered).
String setting_stored_text(const Quillox_Setting* setting);

// ---- encodings ----
bool encipher_setting_text(String& text, int flags);
bool decipher_setting_text(String& text, int flags);
void decode_setting_text(const Quillox_Setting* setting, String& text);
// The settings cipher with its IV zeroed. Keyed by config_startup with the
// key of the build (QX_SETTINGS_CIPHER_KEY), or by settings_cipher_key_set.
Blowfish& settings_cipher();
bool settings_cipher_key_set(const uint8_t* key, int length);
void settings_cipher_key_set_default();

// ---- files and loose values ----
const String& globals_ini_path();
const String& settings_ini_path();
// The user's and the shared settings folder are the shell folders'
// user_settings_folder and shared_folder (path text). Sets both folders and
// the two file paths (config_startup and tests).
void config_folders_set(const String& user_folder, const String& shared_folder);
bool globals_ini_read_string(const char* section, const char* key, String& out);
bool globals_ini_read_bool(const char* section, const char* key, bool default_value);
int globals_ini_read_int(const char* section, const char* key, int default_value);
// out: UTF-16 text.
void globals_ini_read_path_w(const char* section, const char* key, String& out);
void globals_ini_write_string(const char* section, const char* key, const char* text);
void globals_ini_write_bool(const char* section, const char* key, bool value);
void globals_ini_write_int(const char* section, const char* key, int value);
void globals_ini_write_path_w(const char* section, const char* key, const String& text_w);
String htmledit_ini_path();
String sqlrw_ini_path();
String unicode_favorites_path();
bool export_file_path(String& out);
void set_export_file_path(const char* text);
bool export_html_file_path(String& out);
void set_export_html_file_path(const char* text);
bool at_orvantis_get();
void at_orvantis_forget();  // tests: read the file again next time
bool first_run_get();
void first_run_set(bool value);
// Deletes the saved placements of the framework's windows: keys in
// globals.ini, "htmledit.ini" and the speller's "speller.ini"
// (speller_ini_path).
void reset_window_positions();

// ---- registered messages and the broadcast ----
// end_idle_message, tray_message, broadcast_message and
// register_config_messages come from qx/window/registered_messages.h.
// Tests replace the post to HWND_BROADCAST by a recorder; null restores it.
using BroadcastHook = void (*)(uint32_t code, int index);
BroadcastHook broadcast_hook_set(BroadcastHook hook);
void broadcast_post(uint32_t code, int index);

// ---- skins: qx/forms/skins.h ----

// ---- the framework settings and their named accessors ----
void build_settings_table();
String control_font_face();
void control_font_face_set(const char* face);
String caption_font_face();
void set_caption_font_face(const char* face);
String menubar_font_face();
void set_menubar_font_face(const char* face);
String menu_font_face();
void set_menu_font_face(const char* face);
String fixed_control_font_face();
void set_fixed_font_face(const char* face);
void all_font_faces_set(const char* face);
String default_proportional_fonts();
String default_fixed_fonts();
void apply_default_fonts();
double control_font_size();
void control_font_size_set(double points);
void control_font_size_add(double delta);
double default_control_font_size();
int control_font_pixels();
int control_font_style();
int fixed_font_style();
int menubar_font_style();
int control_font_charset();
int control_font_codepage();
double menu_font_size();
bool caption_shadow();
double focus_brightness();
int nc_appearance();
bool custom_nonclient_wanted();
// "SoundEnabled" (false while the table lacks it); the start-up hands it to
// the sound worker's events.
bool sound_enabled();
bool prompt_date_format();
void prompt_date_format_set(bool value);
String dns_addresses();
int dns_port();
int dns_timeout();
bool use_os_dns();
void use_os_dns_set(bool value);
bool auto_detect_dns();

// ---- start-up ----
// (The window-system start runs all of them through settings_startup,
// qx/forms/settings_startup.h.)
// Folders, registered messages, the cipher key; also hands the settings
// table's accessors to the window system (window_settings_store_fill).
void config_startup();
// The settings table's accessors into the window system's settings store
// (qx/window/window_settings.h).
void window_settings_store_fill();
void check_globals_ini_access();
void upgrade_settings();
// Loads "skin.dll" of the shared folder by its full path and resolves its
// entry points (ordinals 1-3); a missing module or entry clears them all.
bool skin_module_load();
// The entry point of an ordinal 1-3; null when the module is absent.
void* skin_module_entry(int ordinal);
// The current settings version.
constexpr const char* SETTINGS_VERSION = "15.0";

// Seams of the start-up: the program's folder, the removable-drive test,
// installed fonts, the global accelerators. (The special folders, the
// screen, desktop composition and the message box come from the system
// layer, through its own seams: shell_folder_source_set,
// display_source_set, system_message_hook_set.)
struct ConfigSeams {
  String (*program_folder)();        // the program's folder (UTF-16)
  bool (*program_on_removable_drive)();
  bool (*font_installed)(const char* face);
  void (*register_accelerator)(uint32_t key, int modifiers, int command);
};
// Null entries keep the system's answer; null restores every one.
void config_seams_set(const ConfigSeams* seams);
// Where the global accelerators go when no seam takes them (the window
// system's shortcut list); those registered before are handed over at once.
using AcceleratorSink = void (*)(uint32_t key, int modifiers, int command);
void config_accelerator_sink_set(AcceleratorSink sink);
