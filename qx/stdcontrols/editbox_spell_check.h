// The edit box's spell check (command 11257, Ctrl+E): its results and
// flags, the hook asked before each search, and the seam that runs the
// "Spell Check" window for each misspelled word (tests answer there).
// Main thread only.
#pragma once

#include <cstdint>

class EditboxControl;
class SpellCheckWindow;

// Results of EditboxControl::spell_check (12914 is the window's Stop).
constexpr int32_t spell_check_unavailable = 12915;
constexpr int32_t spell_check_finished = 12916;

// Flags of EditboxControl::spell_check_run.
constexpr uint32_t spell_check_no_report = 0x2;
constexpr uint32_t spell_check_no_wrap = 0x4;
constexpr uint32_t spell_check_keep_counters = 0x8;

// The check of the box: 12915 when it cannot run (no speller support, a
// password or read-only box, the speller not opened), 12914 when stopped,
// 12916 when finished. The selection shows without the focus meanwhile.
int32_t editbox_spell_check(EditboxControl& box, uint32_t check_flags);
// The check itself from the caret (flags above).
int32_t editbox_spell_check_run(EditboxControl& box, uint32_t check_flags);

// Asked before each search with the box, the position and the end; true
// ends the run as finished. Null: none. Returns the one before.
using EditboxSpellSearchHook = bool (*)(EditboxControl& box, int position, int end);
EditboxSpellSearchHook editbox_spell_search_hook_set(EditboxSpellSearchHook hook);

// Runs the prepared window (word and suggestions set) for the box and
// answers its result; null restores the window's own run. Returns the one
// before.
using SpellWindowRunner = int32_t (*)(SpellCheckWindow& window, EditboxControl& box);
SpellWindowRunner spell_window_runner_set(SpellWindowRunner runner);
