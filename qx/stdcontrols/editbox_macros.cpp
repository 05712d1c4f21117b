// The keystroke macros' slots, keystroke text, hotkeys and recording state
// (editbox_macros.h).
#include "qx/stdcontrols/editbox_macros.h"

#include <cstdio>
#include <cstring>

#include "qx/controls/control_flags.h"
#include "qx/forms/qx_config.h"

namespace {

constexpr const char* macro_section = "Macros";
constexpr const char* macro_count_key = "NumMacros";
// The range starts above the blank, 32, because editbox_macro_keys_parse skips white space between
// keystrokes and could not read a bare blank back.
constexpr int macro_char_first = 33;
constexpr int macro_char_last = 255;

struct MacroKeyName {
  const char* name;
  int32_t key;
};

// Reading takes the first name the text starts with: "F1" comes after
// "F10" to "F12".
const MacroKeyName macro_key_names[] = {
    {"Ins", key_insert},
    {"Del", key_delete},
    {"PgUp", key_page_up},
    {"PgDn", key_page_down},
    {"Home", key_home},
    {"End", key_end},
    {"Up", key_arrow_up},
    {"Down", key_arrow_down},
    {"Left", key_arrow_left},
    {"Right", key_arrow_right},
    {"Tab", key_tab},
    {"Bkspc", key_backspace},
    {"Space", key_space},
    {"Pause", key_code_base},
    {"Esc", key_escape},
    {"Enter", key_enter},
    {"F2", key_f1 + 1},
    {"F3", key_f1 + 2},
    {"F4", key_f1 + 3},
    {"F5", key_f1 + 4},
    {"F6", key_f1 + 5},
    {"F7", key_f1 + 6},
    {"F8", key_f1 + 7},
    {"F9", key_f1 + 8},
    {"F10", key_f1 + 9},
    {"F11", key_f1 + 10},
    {"F12", key_f1 + 11},
    {"F1", key_f1},
    {"PrtScr", key_print_screen},
};

// A prefix as it stands in the text, with its plus sign, and the flag bit it sets. Reading uses
// this table; macro_keystroke_write spells the same prefixes itself, so a change must be made in
// both.
struct MacroModifierName {
  const char* prefix;
  uint32_t bit;
};

const MacroModifierName macro_modifier_names[] = {
    {"Shift+", editbox_macro_shift},
    {"Ctrl+", editbox_macro_ctrl},
    {"Alt+", editbox_macro_alt},
};

// The one recording shared by all edit boxes. Stopping clears only the on flag; the keys and the
// slot stay until the next start or a reset, so slot means something only while on is set.
struct MacroRecording {
  bool on = false;
  int32_t slot = -1;
  EditboxMacroKeys keys;
};

MacroRecording& macro_recording() {
  // Created on first use and kept for the life of the program.
  static MacroRecording recording;
  return recording;
}

const char* macro_key_name(int32_t key) {
  for (const MacroKeyName& entry : macro_key_names)
    if (entry.key == key) return entry.name;
  return nullptr;
}

bool macro_starts_with_nocase(const char* text, const char* prefix) {
  // Only the prefix's length is compared. A text that ends earlier differs at its terminating null
  // and does not match.
  return _strnicmp(text, prefix, std::strlen(prefix)) == 0;
}

// One keystroke's text; false when the key has neither a name nor a
// character of its own.
bool macro_keystroke_write(const Keystroke& k, String& out) {
  const char* name = macro_key_name(k.key);
  bool character = !name && k.key >= macro_char_first && k.key <= macro_char_last;
  // Nothing has been appended yet when this fails, so the caller only has to take back its own
  // separator.
  if (!name && !character) return false;
  bool shift = (k.flags & editbox_macro_shift) != 0;
  bool ctrl = (k.flags & editbox_macro_ctrl) != 0;
  bool alt = (k.flags & editbox_macro_alt) != 0;
  // A printable character carries its own shift.
  if (shift && (ctrl || alt || k.key < macro_char_first || k.key > macro_char_last)) out += "Shift+";
  if (ctrl) out += "Ctrl+";
  if (alt) out += "Alt+";
  if (name)
    out += name;
  else
    out += static_cast<char>(k.key);
  return true;
}

// Reads one keystroke from text at i; false when only prefixes were left.
bool macro_keystroke_read(const char* text, int length, int& i, Keystroke& k) {
  k = Keystroke{};
  bool prefix_found = true;
  // The table is gone through again after each hit, so prefixes may come in any order and case:
  // "alt+shift+F5" takes Alt in the first pass, Shift in the second, and leaves "F5" for the key
  // names.
  while (prefix_found && i < length) {
    prefix_found = false;
    for (const MacroModifierName& m : macro_modifier_names) {
      if (!macro_starts_with_nocase(text + i, m.prefix)) continue;
      k.flags |= m.bit;
      i += static_cast<int>(std::strlen(m.prefix));
      prefix_found = true;
    }
  }
  if (i >= length) return false;
  // Key 0 means that no name has matched; the single character at i is then the key.
  k.key = 0;
  for (const MacroKeyName& entry : macro_key_names) {
    if (!macro_starts_with_nocase(text + i, entry.name)) continue;
    k.key = entry.key;
    i += static_cast<int>(std::strlen(entry.name));
    break;
  }
  // Characters 128 to 255 are read back as their unsigned codes.
  if (!k.key) k.key = static_cast<unsigned char>(text[i++]);
  return true;
}

String macro_hotkey(int n, const char* slot0, const char* prefix) {
  String out;
  if (!editbox_macro_slot_valid(n)) return out;
  if (n == editbox_macro_last_slot) {
    out.assign(slot0);
  } else if (n <= editbox_macro_hotkey_slot_max) {
    out.assign(prefix);
    // The remainder turns slot 10 into the digit 0, while slots 1 to 9 keep their own digit.
    // Higher valid slots return an empty text, which callers read as no hotkey.
    out += static_cast<char>('0' + n % 10);
  }
  return out;
}

}  // namespace

// ---- storage ----

int editbox_macro_count() {
  int n = globals_ini_read_int(macro_section, macro_count_key, 0);
  // The stored number can only add slots: 5 in the file still gives 11. It is read on each call,
  // so a new value counts at once for editbox_macro_slot_valid and everything built on it.
  return n > editbox_macro_slots_min ? n : editbox_macro_slots_min;
}

void editbox_macro_count_set(int n) { globals_ini_write_int(macro_section, macro_count_key, n); }

bool editbox_macro_slot_valid(int n) { return n >= 0 && n < editbox_macro_count(); }

bool editbox_macro_key(int n, String& key) {
  if (!editbox_macro_slot_valid(n)) return false;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "M%d", n);
  key.assign(buffer);
  return true;
}

bool editbox_macro_text(int n, String& text) {
  String key;
  // An invalid slot returns before text is touched, so the caller's old content remains.
  if (!editbox_macro_key(n, key)) return false;
  text.clear();
  globals_ini_read_string(macro_section, key.c_str(), text);
  return true;
}

bool editbox_macro_store(int n, const String& text) {
  String key;
  if (!editbox_macro_key(n, key)) return false;
  globals_ini_write_string(macro_section, key.c_str(), text.c_str());
  return true;
}

bool editbox_macro_load(int n, EditboxMacroKeys& keys) {
  String text;
  // Emptied before the slot is checked, so no old keys survive a failure. True does not promise
  // any keys: an empty slot loads as an empty list.
  keys.clear();
  if (!editbox_macro_text(n, text)) return false;
  editbox_macro_keys_parse(text, keys);
  return true;
}

bool editbox_macro_last_exists() {
  String text;
  return editbox_macro_text(editbox_macro_last_slot, text) && text.length > 0;
}

// ---- keystroke text ----

void editbox_macro_keystrokes_text(const EditboxMacroKeys& keys, String& text) {
  text.clear();
  for (const Keystroke& k : keys) {
    int before = text.length;
    if (before > 0) text += ',';
    // A keystroke left out takes its separator back.
    if (!macro_keystroke_write(k, text)) text.length_in_block_set(before);
  }
}

void editbox_macro_keys_parse(const String& text, EditboxMacroKeys& keys) {
  keys.clear();
  const char* p = text.c_str();
  int length = text.length, i = 0;
  while (i < length) {
    while (i < length && (p[i] == ' ' || p[i] == '\r' || p[i] == '\n' || p[i] == '\t')) ++i;
    if (i >= length) break;
    Keystroke k;
    if (!macro_keystroke_read(p, length, i, k)) break;
    keys.push_back(k);
    // At most one comma is taken as separator, so a recorded comma key survives: "a,,,b" reads as
    // a, comma, b. A missing separator is accepted too.
    if (i < length && p[i] == ',') ++i;
  }
}

String editbox_macro_play_hotkey(int n) { return macro_hotkey(n, "Ctrl+Shift+P", "Alt+"); }

String editbox_macro_record_hotkey(int n) { return macro_hotkey(n, "Ctrl+Shift+R", "Shift+Alt+"); }

// ---- the recording state ----

bool editbox_macro_recording() { return macro_recording().on; }

// The stored slot outlives the recording, so the on flag decides first.
int editbox_macro_recording_slot() { return macro_recording().on ? macro_recording().slot : -1; }

void editbox_macro_keystroke_add(int key, uint32_t modifiers) {
  // Does not look at the on flag; keys_macro asks editbox_macro_recording before calling. Bits
  // outside the modifier mask are dropped.
  macro_recording().keys.push_back(Keystroke{key, modifiers & input_modifier_mask});
}

bool editbox_macro_recording_store(int n) {
  MacroRecording& r = macro_recording();
  // Slot 0 cannot be named as a different target here: stopping with 0 while slot 4 records stores
  // into 4. With no slot either, -1 reaches editbox_macro_store, which returns false.
  if (n < 1) n = r.slot;
  String text;
  editbox_macro_keystrokes_text(r.keys, text);
  return editbox_macro_store(n, text);
}

void editbox_macro_recording_stop(int n) {
  MacroRecording& r = macro_recording();
  // Without this check, a stop outside a recording would write the leftover keys into a slot
  // again.
  if (!r.on) return;
  r.on = false;
  editbox_macro_recording_store(n);
}

void editbox_macro_recording_toggle(int n) {
  MacroRecording& r = macro_recording();
  if (r.on) {
    editbox_macro_recording_stop(n);
    return;
  }
  // The keys of the previous recording are still here and would otherwise come first in the new
  // macro.
  r.keys.clear();
  r.on = true;
  r.slot = n;
}

void editbox_macro_recording_reset() {
  MacroRecording& r = macro_recording();
  r.on = false;
  r.slot = -1;
  r.keys.clear();
}
