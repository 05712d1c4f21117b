// The edit box's spell check (EditboxControl::spell_check, command 11257,
// Ctrl+E): its results and flags, and the seam that runs the "Spell Check"
// window for each misspelled word (tests answer there).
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

// Runs the prepared window (word and suggestions set) for the box and
// answers its result; null restores the window's own run. Returns the one
// before.
using SpellWindowRunner = int32_t (*)(SpellCheckWindow& window, EditboxControl& box);
SpellWindowRunner spell_window_runner_set(SpellWindowRunner runner);
