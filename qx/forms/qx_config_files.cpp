// The settings store's files and loose values: globals.ini by section and
// key, the other per-user files, the maker-site and first-run flags, and
// the reset of saved window placements.
#include "qx/forms/qx_config.h"
#include "qx/system/ini_profile.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "qx/system/speller.h"

namespace {

// The two folders themselves are the shell folders' settings
// (user_settings_folder, shared_folder); the file paths are kept here.
struct ConfigFiles {
  // Both paths are empty until config_folders_set has run, so the globals_ini functions below
  // depend on that call.
  String globals_ini;
  String settings_ini;
};

// A static inside the function is built at the first call, so the paths can be used whatever the
// order in which the program's other static objects are built.
ConfigFiles& files() {
  static ConfigFiles f;
  return f;
}

// 1 not yet read, 0 off, 2 on.
int at_orvantis_state = 1;
// Held in memory alone. upgrade_settings raises it when the stored version is below 2.0 and reads
// it back at its end.
bool first_run = false;

struct IniKey {
  const char* section;
  const char* key;
};

// Placement keys of globals.ini, listed one by one because their sections also hold values that a
// reset must keep: ConfigEditor, for example, stores SkinName too.
const IniKey globals_window_keys[] = {
    {"FontPicker", "ClientX"},          {"FontPicker", "ClientY"},
    {"SurfaceEditorWindow", "WindowPos"}, {"StockTexturePicker", "WindowPosition"},
    {"ConfigEditor", "QXConfigEditorPosition"}, {"ConfigEditor", "HorzSplitter"},
    {"ConfigEditor", "TreeDrawerSplitter"}, {"Search", "WindowPosition"},
    {"ColorPicker", "ClientX"},         {"Macros", "WindowPosition"},
    {"Feedback", "WindowPosition"},     {"PrintText", "WindowPosition"},
    {"PrintImage", "WindowPosition"},   {"PrintPreview", "WindowPosition"},
    {"FilePicker", "WindowPosition"},   {"FilePicker", "FileTableWidths"},
    {"CharacterMap", "ClientWidth"},    {"SQL Command Window", "CommandWindowPos"},
    {"DocPad", "WindowPos"},            {"EditboxStats", "WindowPosition"},
    {"EditboxStats", "TableWidths"},    {"AttachmentViewer", "WindowPos"},
    {"Browser", "WindowPosition"},      {"PreviewImage", "WindowPosition"},
    {"SystemTools", "WindowPosition"},  {"Backup", "WindowPosition"},
    {"Backup", "TableWidths"},          {"ClipboardInspector", "WindowPosition"},
    {"ClipboardInspector", "Splitter"}, {"EmailBrowser", "WindowPosition"},
    {"EmailBrowser", "MessagesWidths"}, {"EmailBrowser", "AttTableWidths"},
    {"EmailBrowser", "ToolbarCustm"},   {"EmailViewer", "WindowPosition"},
    {"EmailViewer", "AttTableWidths"},
};

const IniKey htmledit_window_keys[] = {
    {"TablePropsWindow", "WindowPosition"}, {"HTMLStyleEditor", "WindowPos"},
    {"HTMLStyleEditor", "ScopeTableWidths"}, {"HTMLAttributeEditor", "WindowPos"},
    {"HTMLAttributeEditor", "Splitter"},   {"HTMLAttributeEditor", "TableWidths"},
    {"CharMapUnicode", "WindowPosition"},  {"ListPropsWindow", "WindowPosition"},
    {"InsertLink", "WindowPosition"},      {"ImageProps", "WindowPosition"},
};

const IniKey speller_window_keys[] = {
    {"Window", "Height"},
    {"Window", "Width"},
    {"Window", "Position"},
};

// The counts pin the tables: a row lost or doubled in an edit stops the build instead of silently
// changing what reset_window_positions deletes. A deliberate change of rows needs the new count
// here.
static_assert(sizeof globals_window_keys / sizeof(IniKey) == 35);
static_assert(sizeof htmledit_window_keys / sizeof(IniKey) == 10);

// Asks for the user folder at each call, so paths built here follow a later change of folder
// without being stored.
String in_user_folder(const char* name) {
  String n;
  n.assign(name);
  return path_join(user_settings_folder(), n);
}

}  // namespace

const String& globals_ini_path() { return files().globals_ini; }
const String& settings_ini_path() { return files().settings_ini; }

// Must run before the INI accessors are used. The folders are set first because in_user_folder
// reads the user folder back; the two stored paths would otherwise point into the previous one.
// The flag cached by at_orvantis_get is not dropped here, so a caller that switches folders after
// it was read needs at_orvantis_forget as well.
void config_folders_set(const String& user_folder, const String& shared_folder) {
  ConfigFiles& f = files();
  set_user_settings_folder(user_folder);
  set_shared_folder(shared_folder);
  f.globals_ini = in_user_folder("globals.ini");
  f.settings_ini = in_user_folder("settings.ini");
  ini_settings_default_file_set(f.globals_ini);
}

bool globals_ini_read_string(const char* section, const char* key, String& out) {
  return ini_read_string_if_present(&out, section, key, globals_ini_path());
}

bool globals_ini_read_bool(const char* section, const char* key, bool default_value) {
  return ini_read_bool(section, key, default_value, globals_ini_path());
}

int globals_ini_read_int(const char* section, const char* key, int default_value) {
  return ini_read_int(section, key, default_value, globals_ini_path());
}

// Clears the result before reading, so an absent key yields an empty path and not the caller's old
// text. The file holds the path in narrow form; globals_ini_write_path_w makes the opposite
// conversion.
void globals_ini_read_path_w(const char* section, const char* key, String& out) {
  out.clear();
  String text;
  if (!globals_ini_read_string(section, key, text)) return;
  out = path_to_wide(text);
}

void globals_ini_write_string(const char* section, const char* key, const char* text) {
  ini_write_string(section, key, text, globals_ini_path());
}

void globals_ini_write_bool(const char* section, const char* key, bool value) {
  ini_write_bool(section, key, value, globals_ini_path());
}

void globals_ini_write_int(const char* section, const char* key, int value) {
  ini_write_int(section, key, value, globals_ini_path());
}

void globals_ini_write_path_w(const char* section, const char* key, const String& text_w) {
  String text = path_from_wide(text_w, 0);
  globals_ini_write_string(section, key, text.c_str());
}

String htmledit_ini_path() { return in_user_folder("htmledit.ini"); }
String sqlrw_ini_path() { return in_user_folder("sqlrw.ini"); }
String unicode_favorites_path() { return in_user_folder("unicode_favorites.dat"); }

bool export_file_path(String& out) { return globals_ini_read_string("Table", "ExportFP", out); }
void set_export_file_path(const char* text) { globals_ini_write_string("Table", "ExportFP", text); }
bool export_html_file_path(String& out) { return globals_ini_read_string("Table", "ExportHTMLFP", out); }
void set_export_html_file_path(const char* text) { globals_ini_write_string("Table", "ExportHTMLFP", text); }

// Reads the INI file at the first call and answers from memory afterwards. A nonzero number counts
// as on: a stored 5 gives state 2, while 0 or an absent key gives state 0. Since the answer is
// kept, the folders must be set before the first call.
bool at_orvantis_get() {
  if (at_orvantis_state == 1) at_orvantis_state = globals_ini_read_int("Quillox", "AtOrvantis", 0) != 0 ? 2 : 0;
  return at_orvantis_state == 2;
}

// Puts the state back to "not yet read", so the next at_orvantis_get goes to the file again.
void at_orvantis_forget() { at_orvantis_state = 1; }

bool first_run_get() { return first_run; }
void first_run_set(bool value) { first_run = value; }

// Removes the saved placements from three files by deleting single keys; the rest of each section
// stays. It changes the files alone and sends no broadcast.
void reset_window_positions() {
  for (const IniKey& k : globals_window_keys) ini_delete_key(k.section, k.key, globals_ini_path());
  String htmledit = htmledit_ini_path();
  for (const IniKey& k : htmledit_window_keys) ini_delete_key(k.section, k.key, htmledit);
  // The speller's own file, wherever its module is installed.
  String speller_ini = path_from_wide(speller_ini_path(), 0);
  for (const IniKey& k : speller_window_keys) ini_delete_key(k.section, k.key, speller_ini);
}
