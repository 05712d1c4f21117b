// The table of framework settings and its accessors: reading by index,
// storing with write-if-changed and broadcast, reloading, defaults, and
// writing settings into other INI files.
#include "qx/containers/deque.h"
#include "qx/core/line_store_escape.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/setting_value_check.h"
#include "qx/system/ini_file.h"
#include "qx/system/message_pump.h"
#include "qx/system/ini_profile.h"

namespace {

// Built at the first call, so rows can be added whatever the order of static initialization. A
// row's position is its setting index.
Deque<Quillox_Setting>& table() {
  static Deque<Quillox_Setting> settings;
  return settings;
}

const char kSection[] = "Quillox";

// The text written to an INI file for a value of this setting.
String stored_text_of(const Quillox_Setting* s, const Var& value) {
  // Escaping comes before enciphering, and decode_setting_text undoes them in the opposite order.
  // The value is a parameter so that setting_set can write one that the row does not hold.
  String text = value.to_string();
  if (s->flags & SETTING_ESCAPED) escape_for_line_store(text);
  if (s->flags & SETTING_ENCIPHERED) encipher_setting_text(text, 0);
  return text;
}

// A row without a key has no place in an INI file, so the store, load and reset functions pass
// over it. The null test also covers indexes outside the table.
bool has_key(const Quillox_Setting* s) { return s && s->key && *s->key; }

// The default as the in-memory value: seconds become milliseconds.
void value_from_default(Quillox_Setting* s) {
  // A default of 5 on a row marked SETTING_SECONDS becomes 5000.0 in memory, as a double. Other
  // rows take over their default along with its type.
  if (s->flags & SETTING_SECONDS)
    s->value.double_set(s->default_value.to_double() * 1000.0);
  else
    s->value = s->default_value;
}

}  // namespace

// Null for an index outside the table is what lets the typed getters below answer false, 0 or an
// empty string instead of failing.
Quillox_Setting* setting_at(int i) {
  Deque<Quillox_Setting>& t = table();
  if (i < 0 || i >= t.count) return nullptr;
  return t.get(i);
}

int settings_count() { return table().count; }

bool setting_bool(int i) {
  Quillox_Setting* s = setting_at(i);
  return s ? s->value.to_bool() : false;
}

int setting_int(int i) {
  Quillox_Setting* s = setting_at(i);
  return s ? s->value.to_int() : 0;
}

double setting_double(int i) {
  Quillox_Setting* s = setting_at(i);
  return s ? s->value.to_double() : 0.0;
}

String setting_string(int i) {
  Quillox_Setting* s = setting_at(i);
  return s ? s->value.to_string() : String();
}

uint32_t setting_flags(int i) {
  Quillox_Setting* s = setting_at(i);
  return s ? s->flags : 0;
}

// Works in three steps that the call flags can switch off: memory, file, broadcast. When the file
// already holds the same text the function returns before the broadcast, so listeners hear nothing
// about an unchanged setting. SET_FORCE_WRITE skips that comparison.
void setting_set(int i, const Var& value, int call_flags) {
  Quillox_Setting* s = setting_at(i);
  if (!has_key(s)) return;
  if (!(call_flags & SET_KEEP_VALUE)) s->value = value;
  if (!(call_flags & SET_NO_WRITE)) {
    String text = stored_text_of(s, value);
    if (!(call_flags & SET_FORCE_WRITE)) {
      // An absent key reads as an empty text, so storing an empty value under it writes nothing.
      String stored = ini_read_string(kSection, s->key, "", settings_ini_path());
      if (stored.equals(text)) return;
    }
    ini_write_string(kSection, s->key, text.c_str(), settings_ini_path());
  }
  if (!(call_flags & SET_NO_BROADCAST)) broadcast_post(BROADCAST_SETTING_CHANGED, i);
}

void setting_set_bool(int i, bool value, int call_flags) {
  Var v;
  v.bool_set(value);
  setting_set(i, v, call_flags);
}

void setting_set_int(int i, int value, int call_flags) {
  Var v;
  v.int_set(value);
  setting_set(i, v, call_flags);
}

void setting_set_double(int i, double value, int call_flags) {
  Var v;
  v.double_set(value);
  setting_set(i, v, call_flags);
}

void setting_set_string(int i, const char* value, int call_flags) {
  Var v;
  v.cstr_set(value ? value : "");
  setting_set(i, v, call_flags);
}

// Returns true when the value in memory has changed; an absent key or an equal value gives false
// and leaves the row alone. It neither writes nor broadcasts.
bool reload_setting(int i) {
  Quillox_Setting* s = setting_at(i);
  if (!has_key(s)) return false;
  String text;
  if (!ini_read_string_if_present(&text, kSection, s->key, settings_ini_path())) return false;
  decode_setting_text(s, text);
  Var fresh;
  // The default's type decides how the text is parsed, so a reloaded value keeps the type the row
  // was declared with.
  fresh.from_text_set(text.c_str(), s->default_value.type);
  if (fresh.equals(s->value)) return false;
  s->value = fresh;
  return true;
}

// Takes values from an INI file that need not be the store's own. For a key that is absent, the
// two default flags choose between skin rows and the others; without the matching flag the row
// keeps its present value.
void load_settings_from_ini(INI_File& ini, int flags) {
  INI_Section* section = ini.find_section("quillox");
  for (int i = 0; i < SETTINGS_COUNT; ++i) {
    Quillox_Setting* s = setting_at(i);
    if (!has_key(s)) continue;
    String text;
    if (section && section->get(s->key, &text)) {
      if (flags & LOAD_SETTINGS_CHECKED) {
        Var checked;
        // A refused text leaves the row's current value in place and also skips the write below.
        if (!outside_setting_value(s, text, checked)) continue;
        s->value = checked;
      } else {
        decode_setting_text(s, text);
        s->value.from_text_set(text.c_str(), s->default_value.type);
      }
      // The value is already in the row, hence SET_KEEP_VALUE. setting_set then writes it to
      // settings.ini if the text differs there.
      if (flags & LOAD_SETTINGS_PERSIST) setting_set(i, s->value, SET_KEEP_VALUE);
    } else if (((flags & LOAD_SETTINGS_DEFAULT_SKIN) && (s->flags & SETTING_SKIN)) ||
               ((flags & LOAD_SETTINGS_DEFAULT_OTHERS) && !(s->flags & SETTING_SKIN))) {
      value_from_default(s);
    }
  }
}

// Changes memory alone: no file is written and no broadcast sent. Rows without a key are included.
void settings_values_to_defaults() {
  for (int i = 0; i < settings_count(); ++i) value_from_default(setting_at(i));
}

// Stores the defaults of the rows not marked SETTING_KEEP_ON_RESET, then applies the skin and
// saves its colours. The skin broadcast follows these steps so that listeners find the new values.
void reset_settings_to_defaults(bool modern_icons) {
  for (int i = 0; i < SETTINGS_COUNT; ++i) {
    Quillox_Setting* s = setting_at(i);
    if (!has_key(s) || (s->flags & SETTING_KEEP_ON_RESET)) continue;
    setting_set(i, s->default_value, 0);
  }
  apply_default_skin();
  // Comes after the loop, which would otherwise put this setting back to its default.
  if (modern_icons) setting_set_int(102, 2, 0);
  save_skin_colors(true, false);
  broadcast_post(BROADCAST_SKIN_CHANGED, 0);
  pump_messages_no_input();
}

String setting_stored_text(const Quillox_Setting* setting) {
  if (!setting) return String();
  return stored_text_of(setting, setting->value);
}

// Writes without comparing or broadcasting, since the target may be a file other than
// settings.ini.
void write_setting_value(const Quillox_Setting* setting, const String& ini_path) {
  if (!has_key(setting)) return;
  String text = stored_text_of(setting, setting->value);
  ini_write_string(kSection, setting->key, text.c_str(), ini_path);
}

// Has the skin colours saved before the rows are copied from memory.
void write_all_settings_to(const String& ini_path) {
  save_skin_colors(true, false);
  for (int i = 0; i < settings_count(); ++i) write_setting_value(setting_at(i), ini_path);
}

Quillox_Setting* settings_iterate_first(int* cursor) {
  *cursor = 0;
  return setting_at(0);
}

// The cursor is simply the row index. Null marks the end, and the table should not gain or lose
// rows during a walk.
Quillox_Setting* settings_iterate_next(int* cursor) {
  ++*cursor;
  return setting_at(*cursor);
}

// The index argument is ignored and the row goes to the end, so the order of the calls must match
// the index numbers used elsewhere. The current value is not set here; settings_values_to_defaults
// or a load has to supply it.
Quillox_Setting* add_setting(int, const char* key, const char* display_name, const Var& default_value,
                             const char* category, const char* form, uint32_t flags) {
  Quillox_Setting* s = table().add_new();
  s->key = key ? key : "";
  s->display_name = display_name ? display_name : "";
  s->default_value = default_value;
  s->category = category;
  s->form = form;
  s->flags = flags;
  return s;
}

Quillox_Setting* add_setting_ranged(int index, const char* key, const char* display_name, const Var& default_value,
                                    const Var& minimum, const Var& maximum, const char* category, const char* form,
                                    uint32_t flags) {
  Quillox_Setting* s = add_setting(index, key, display_name, default_value, category, form, flags);
  s->minimum = minimum;
  s->maximum = maximum;
  return s;
}

void settings_table_clear() { table().clear(); }
