// Helpers that fill or order containers of text and numbers: splitting a C
// string at a separator character, splitting a version text into its
// numbers, and sorting collections of Strings held by pointer.
//
// They work on any container of the framework through its add (or, for
// sorting, its sort) operation; the walks themselves live in text_lists.cpp.
#pragma once

#include "qx/core/string.h"

// ---- splitting ----
using TextPieceSink = void (*)(void* list, const char* p, int len);
int split_cstr_pieces(const char* text, char separator, void* list, TextPieceSink sink);

// Appends every piece between separator characters (empty ones and the last
// piece too) to a collection of String; returns the count, 0 for an empty
// text.
template <class List>
int split_cstr(const char* text, char separator, List& list) {
  return split_cstr_pieces(text, separator, &list, [](void* l, const char* p, int len) {
    String piece;
    piece.assign(p, len);
    static_cast<List*>(l)->add(piece);
  });
}

// ---- versions ----
using VersionNumberSink = void (*)(void* list, int value);
// The walk of a version text (see qx/core/version.h); returns the letter.
char split_version_walk(const char* text, void* list, VersionNumberSink sink);

// Appends the numbers of a version text to a collection of int and stores
// its letter (0 when none) in *letter when given.
template <class List>
void split_version(const char* text, List& numbers, char* letter) {
  char l = split_version_walk(text, &numbers,
                              [](void* n, int v) { static_cast<List*>(n)->add(v); });
  if (letter) *letter = l;
}

// ---- sorting Strings held by pointer ----
// Comparison functions for a container's sort, receiving the addresses of
// two slots that hold String pointers: ignoring ASCII case first, then
// exactly. Texts that tie are byte for byte the same, so their order among
// themselves cannot show; a tie answers 0 (a rule that looked at where the
// slots lie changed as the sort moved them and made repeated texts sort in
// quadratic time). The _desc forms exchange the two elements; the _w forms
// compare UTF-16 text.
int compare_string_slots(const void* a, const void* b);
int compare_string_slots_desc(const void* a, const void* b);
int compare_string_slots_w(const void* a, const void* b);
int compare_string_slots_w_desc(const void* a, const void* b);

template <class Container>
void sort_strings(Container& strings, bool descending) {
  strings.sort(descending ? compare_string_slots_desc : compare_string_slots);
}

template <class Container>
void sort_strings_w(Container& strings, bool descending) {
  strings.sort(descending ? compare_string_slots_w_desc : compare_string_slots_w);
}
