// Collation keys of the case-insensitive text sorts (the table's cells, the
// tree's alphabetised branches): the system's sort key of a UTF-16 text
// (invariant locale, case ignored, string sort: the flags of
// compare_w_nocase_counted), compared bytewise. A key is made once per text
// (printable ASCII texts from a table of the characters' keys),
// so a sort compares bytes instead of calling the system for every pair; the
// tests hold the keys' order to the pairwise one.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

// The key of count UTF-16 units (empty for none).
void table_collation_key(const wchar_t* units, int count, String& out);
// The bytes a usual key fits in.
constexpr int table_collation_key_stack_bytes = 512;
// The key of count UTF-16 units into `size` bytes at `buffer`: its length,
// 0 for no units or for a key longer than the buffer.
int table_collation_key_into(const wchar_t* units, int count, char* buffer, int size);
// The key of `count` bytes of printable ASCII (the same characters in
// every code page that keeps ASCII) composed from the bytes themselves:
// its length, or 0 when a byte is anything else, keys are not composed
// here, or the buffer is too small.
int table_collation_ascii_key_into(const char* bytes, int count, char* buffer, int size);
// True when keys of printable ASCII texts are composed here from the
// characters' own system keys (the same bytes, without a system call per
// text): the system's keys of such texts have that shape.
bool table_collation_ascii_composed();
// Short keys of printable ASCII texts: a byte per character and a closing
// zero byte. Two short keys order, and are equal, as the texts' full keys
// do; to meet a full key a short one is expanded into its full key first.
// True when short keys are made here (the system's keys of such texts allow
// them).
bool table_collation_short_keys();
// The short key of `count` bytes or UTF-16 units into `size` bytes at
// `buffer`: its length, or 0 when a character is not printable ASCII,
// short keys are not made here, or the buffer is too small. 8-bit bytes are
// the ASCII characters only in a code page that keeps ASCII.
int table_collation_short_key_into(const char* bytes, int count, char* buffer, int size);
int table_collation_short_key_into(const wchar_t* units, int count, char* buffer, int size);
// The full key a short key of `size` bytes stands for: its length, and as
// many of its bytes as fit in `size_out` at `out` (0 for no short key).
int table_collation_short_key_expand(const char* key, int size, char* out, int size_out);
// Keys made when they are needed. A text beyond printable ASCII whose
// every character's weights are read here has a key made of those weights
// alone, so a sort may keep the text instead of the key and make the
// key's bytes, or some of them, as it compares.
// Whether the key table_collation_key_into makes for the units in a buffer
// of table_collation_key_stack_bytes is composed from their characters'
// weights; false when it is not (it is the system's, or an ASCII text's).
bool table_collation_composed(const wchar_t* units, int count);
// The bytes [from, from + size) of such a key into `out`, zeros past its
// end: how many of them are the key's (0 when it ends at or before
// `from`). Only the characters before the window are read when it lies in
// the key's first run (the characters' primary weights).
int table_collation_composed_window(const wchar_t* units, int count, int from, char* out, int size);
// How many bytes such a key shares at its start with the `size` bytes at
// `other`.
int table_collation_composed_shared(const wchar_t* units, int count, const char* other, int size);
// The composed keys and the keys of printable ASCII texts are a run of
// primary weights, a 1, a run of diacritic weights and a closing run that
// is the same for all of them; neither run holds a 0 or a 1. `codes`
// (indexed by a two-byte unit of a primary run, big-endian) gets each
// unit's place from 1 among the units of the primary weights of every
// character read so far, or when those are more than 255, among the
// `count` units at `sample`; every other entry is 0. The units' codes
// order as the units do. False when the keys have another shape or the
// units are more than 255.
constexpr int table_collation_unit_code_count = 65536;
bool table_collation_unit_codes(uint8_t* codes, const uint16_t* sample, size_t count);
// The two runs of a composed key (table_collation_composed), each into
// `table_collation_run_room` bytes at `primary` and `marks`, without the
// key being put together; false when the text's key is not composed.
constexpr int table_collation_run_room = table_collation_key_stack_bytes + 16;
bool table_collation_composed_runs(const wchar_t* units, int count, char* primary, int& primary_size, char* marks,
                                   int& marks_size);
// The runs the characters of a composed text add to its key's (a text's
// later characters continue the runs of its first ones): its characters'
// primary weights, into `table_collation_run_room` bytes at `primary`, and
// all their diacritic bytes at `marks`, `marks_kept` of them up to the last
// that is not "no diacritic" (0 when every one is; the key's diacritic run
// ends there). None for no characters; false when a character's weights
// are not composed here.
bool table_collation_composed_tail(const wchar_t* units, int count, char* primary, int& primary_size, char* marks,
                                   int& marks_size, int& marks_kept);
// Below, equal to or above 0 as a is ordered before, with or after b; an
// empty key (empty text) comes first.
int table_collation_key_compare(const String& a, const String& b);
