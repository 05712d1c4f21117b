// Text search engine: one search over 8-bit text (find_in_text) and its
// UTF-16 twin (find_in_text_w, positions in code units).
//
// A flags word selects the kind of search (same bits for both widths):
//   0x1      ignore case            0x2       whole words only
//   0x4      '?' matches any char   0x10      skip double-quoted runs
//   0x20     search backward        0x2000    return the index past the match
//   0x4000   pattern is a set of characters (match length 1)
//   0x80000  '*' wildcards (never together with 0x20: nothing is found)
//   0x100000 with 0x2: bytes 0x80-0xFF are word characters (8-bit only)
//   0x200000 with 0x80000: a '*' may span line breaks
// Results are indices into the text, -1 when nothing is found; bad arguments
// (null or empty text or pattern, a backward start <= 0) find nothing.
// A text length of -1 and a pattern length of INT_MAX mean: measure up to the
// terminating zero.
//
// A '*' pattern is split into portions ("**" is a literal '*'); a pattern that
// begins or ends with '*' has an empty portion and so never matches. A caller
// may pass its own occurrence list (used with 0x80000 only): the portions are
// appended to it, and after a successful search each holds where it matched.
// The list is filled even when the search then fails.
#pragma once

#include <climits>

#include "qx/containers/deque.h"
#include "qx/core/string.h"

enum : int {
  FIND_NOCASE = 0x1,
  FIND_WHOLE_WORD = 0x2,
  FIND_QUESTION_MARK = 0x4,
  FIND_SKIP_QUOTED = 0x10,
  FIND_BACKWARD = 0x20,
  FIND_RETURN_END = 0x2000,
  FIND_CHAR_SET = 0x4000,
  FIND_WILDCARD = 0x80000,
  FIND_HIGH_WORD_CHARS = 0x100000,
  FIND_WILDCARD_LINES = 0x200000,
};

// One literal piece of a '*' pattern and where it matched last.
struct WildcardA_Portion {
  String text;         // 8-bit or UTF-16, like the pattern
  int match_pos = 0;   // index of the piece in the last successful search
};

using WildcardPortions = Deque<WildcardA_Portion>;

int find_in_text(const char* text, int len, const char* pattern, int pattern_len, int start, int flags,
                 WildcardPortions* occurrences = nullptr);
int find_in_text_w(const wchar_t* text, int len, const wchar_t* pattern, int pattern_len, int start,
                   int flags, WildcardPortions* occurrences = nullptr);

// The '*' search on its own (find_in_text with 0x80000 comes here).
int find_wildcard(const char* text, int len, const char* pattern, int pattern_len, int start, int flags,
                  WildcardPortions* occurrences = nullptr);
int find_wildcard_w(const wchar_t* text, int len, const wchar_t* pattern, int pattern_len, int start,
                    int flags, WildcardPortions* occurrences = nullptr);

// Appends the portions of a '*' pattern (pattern_len INT_MAX measures).
void split_wildcard_pattern(WildcardPortions* occurrences, const char* pattern, int pattern_len);
void split_wildcard_pattern_w(WildcardPortions* occurrences, const wchar_t* pattern, int pattern_len);

// Where the last successful match began and ended (0 for an empty list); the
// match length is end minus start. The _w form counts in UTF-16 units.
int wildcard_match_start(WildcardPortions* occurrences);
int wildcard_match_end(WildcardPortions* occurrences);
int wildcard_match_end_w(WildcardPortions* occurrences);
