// Opening the speller module for a window: the module and the language are
// loaded (with the global please-wait window meanwhile), or the user is
// told why not; when the module is not installed the user may open its
// download page (vendor_info's speller page, opened by the shell).
// Main thread only.
#pragma once

class WindowBase;

// The setting that holds the spell check's language ("SC_Language").
constexpr int setting_spell_language = 85;

// The language -1 is the one of setting_spell_language. True when the
// speller is loaded with the language afterwards.
bool spell_checker_open(WindowBase* window, int language);

// Whether a speller module is configured for the program: the speller's
// path is known. Tests replace the query (null restores it).
using SpellerConfiguredQuery = bool (*)();
SpellerConfiguredQuery spell_checker_configured_set(SpellerConfiguredQuery query);
