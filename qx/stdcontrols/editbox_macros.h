// Keystroke macros of the edit boxes: program-wide numbered slots in the
// globals INI file (section "Macros": "NumMacros" and "M0", "M1", ...), the
// keystroke text they hold, the hotkeys of slots 0 to 10 and the one
// recording state shared by every edit box. Playing and the key table's use
// are EditboxControl's (editbox_macro_play.cpp).
//
// Keystroke text: the keystrokes in order, separated by ","; each is its
// "Shift+", "Ctrl+", "Alt+" prefixes and the key's name (editbox_macro_names)
// or its character (codes 33 to 255). A keystroke with neither is left out.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "qx/core/string.h"
#include "qx/window/keyboard_input.h"

// Slots 0 to 10 always exist; "NumMacros" may add more (without hotkeys).
constexpr int editbox_macro_slots_min = 11;
// The slot that holds the last recorded macro (Ctrl+Shift+R, Ctrl+Shift+P).
constexpr int editbox_macro_last_slot = 0;
// The last slot with Alt+digit hotkeys (slot 10 is Alt+0).
constexpr int editbox_macro_hotkey_slot_max = 10;

// The modifier bits of a keystroke (Keystroke::flags).
constexpr uint32_t editbox_macro_shift = input_shift;
constexpr uint32_t editbox_macro_ctrl = input_ctrl;
constexpr uint32_t editbox_macro_alt = input_alt;

using EditboxMacroKeys = std::vector<Keystroke>;

// ---- storage ----
int editbox_macro_count();
void editbox_macro_count_set(int n);
bool editbox_macro_slot_valid(int n);
// The INI key of a valid slot ("M" and the number).
bool editbox_macro_key(int n, String& key);
bool editbox_macro_text(int n, String& text);
bool editbox_macro_store(int n, const String& text);
bool editbox_macro_load(int n, EditboxMacroKeys& keys);
// Slot 0 holds a non-empty text.
bool editbox_macro_last_exists();

// ---- keystroke text ----
void editbox_macro_keystrokes_text(const EditboxMacroKeys& keys, String& text);
void editbox_macro_keys_parse(const String& text, EditboxMacroKeys& keys);
// The hotkeys' texts ("Ctrl+Shift+P", "Alt+3"; empty above slot 10).
String editbox_macro_play_hotkey(int n);
String editbox_macro_record_hotkey(int n);

// ---- the recording state ----
bool editbox_macro_recording();
// The slot being recorded, -1 when not recording.
int editbox_macro_recording_slot();
void editbox_macro_keystroke_add(int key, uint32_t modifiers);
// Starts recording slot n, or stops and stores (n below 1: into the slot
// being recorded).
void editbox_macro_recording_toggle(int n);
// The stopping half of the toggle, only while recording.
void editbox_macro_recording_stop(int n);
// Stores the recorded keys into slot n (below 1: the slot being recorded).
bool editbox_macro_recording_store(int n);
// Forgets a running recording without storing it (tests, start-up).
void editbox_macro_recording_reset();
