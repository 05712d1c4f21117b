// ReplaceOptions: the one record that drives String::search_replace and its
// UTF-16 twin, and that reports back what they did.
//
// flags holds the search flags of qx/core/text_search.h (passed on to the
// search; 0x2000 is cleared by the engine) plus the engine's own bits:
//   REPLACE_FIRST_ONLY (8)    replace one occurrence and return its position
//                             (-1 when none) instead of a count
//   FIND_BACKWARD (0x20)      search from start towards the beginning
//   FIND_QUESTION_MARK (4)    each '?' of the replacement takes the character
//                             matched by the corresponding '?' of find_text
//   FIND_WILDCARD (0x80000)   find_text is a '*' pattern; each '*' of the
//                             replacement takes the text the corresponding
//                             '*' matched (never with FIND_BACKWARD)
//
// After a call, position, current (the last prepared replacement) and
// aborted tell the caller what happened.
#pragma once

#include <climits>
#include <cstdint>

#include "qx/core/string.h"

enum : unsigned { REPLACE_FIRST_ONLY = 0x8 };

struct ReplaceOptions {
  // Returns true to decline the occurrence at position (length units long).
  using MatchCallback = bool (*)(String& text, ReplaceOptions& options, int position, int length);

  unsigned flags = 0;
  int start = 0;              // where the search begins
  int skip = 0;               // occurrences passed over before the first replacement
  int max_count = INT_MAX;    // largest number of occurrences handled
  MatchCallback callback = nullptr;
  intptr_t user_data = 0;     // the callback's own; the engine never reads it
  String find_text;           // its length is the match length
  String replacement;
  String current;             // the replacement prepared for the occurrence
  uint8_t aborted = 0;        // once set, every later occurrence is declined
  // Same-length replacement: the occurrence being handled; otherwise where
  // the replacement last written stands in the new text.
  int position = -1;

  ReplaceOptions() = default;

  // True when the occurrence is declined: always once aborted is set, never
  // without a callback.
  bool call_match_callback(String& text, int at, int length);
};
