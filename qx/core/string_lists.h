// Lists of Strings: joining, measuring, looking up and de-duplicating the
// Strings of any framework collection, and StringList, a builder that joins
// text pieces into one String with a single allocation.
#pragma once

#include "qx/containers/collection.h"
#include "qx/containers/list.h"
#include "qx/core/string.h"

// Appends every element, each followed by separator (null: none), with one
// growth of target; nothing when the elements are all empty.
void append_joined(Collection<String>& list, String& target, const char* separator);
void append_joined_w(Collection<String>& list, String& target, const wchar_t* separator);
// The sum of the element lengths.
int total_length(Collection<String>& list);
// Index of the first element equal to text ignoring case (ASCII for 8-bit
// text, the system's comparison for UTF-16), -1 when none.
int find_string_nocase(Collection<String>& list, const char* text);
int find_string_w_nocase(Collection<String>& list, const wchar_t* text);
// Removes the first element equal to text (exact or ignoring ASCII case).
bool remove_string(Collection<String>& list, const char* text, bool exact);
// Keeps the first of each group equal ignoring ASCII case; returns how many
// were removed.
int remove_duplicate_strings_nocase(Collection<String>& list);
// Index of the first element equal to text byte for byte, -1 when none.
int index_of_string(Collection<String>& list, const String& text);
// Keeps the first of each group of byte-equal elements; returns how many
// were removed.
int remove_duplicate_strings(Collection<String>& list);
// Appends to out, once each, every element that occurs more than once;
// returns how many were appended.
int collect_duplicate_strings(Collection<String>& list, Collection<String>& out);
// Removes each element equal to its predecessor ignoring ASCII case.
int remove_adjacent_duplicates_nocase(Collection<String>& list);

class StringList {
 public:
  int overlap = 0;      // subtracted from the summed lengths when joining
  List<String> pieces;

  // An exact copy of len bytes (nothing for len <= 0); the _w form takes
  // count UTF-16 units.
  void add(const char* p, int len);
  void add_w(const wchar_t* p, int count);
  // Replaces target by the joined pieces and empties the list.
  void join_into(String& target);
};
