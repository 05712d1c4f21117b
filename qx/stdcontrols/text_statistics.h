// TextStatistics: counts over a stretch of text (8-bit or UTF-16) and the
// report lines of one block of counts, as the edit box's statistics report
// shows them ("name:\tvalue\r\n", the block's prefix in front of each name).
#pragma once

#include <climits>
#include <cstdint>

#include "qx/core/string.h"

struct TextStatistics {
  int32_t extended = 0;                   // characters above the ASCII range
  int32_t characters = 0;                 // characters of the range
  int32_t characters_without_breaks = 0;  // less CR and LF
  int32_t lines = 0;                      // not counting a final line break
  int32_t paragraphs = 0;
  int32_t longest_paragraph_characters = 0;
  int32_t longest_paragraph_words = 0;
  int32_t sentences = 0;
  int32_t longest_sentence = 0;
  int32_t shortest_sentence = INT_MAX;
  int32_t words = 0;            // runs between space, tab, CR, LF, ',' and '.'
  int32_t word_characters = 0;  // their total length
  String present;               // UTF-16: the distinct characters from 32 up, in code order
  bool no_extended = false;     // the report leaves extended out
  bool no_present = true;       // present is not collected nor reported

  // Counts text[first, last) (clamped to the text; positions count bytes or
  // UTF-16 units). Collects present unless no_present is set beforehand.
  void count(const String& text, bool wide, int first, int last);
  // Appends the report lines of this block, every name after prefix (UTF-16).
  void report_append(String& report, const wchar_t* prefix) const;
};

// Whether a character separates words in the statistics.
bool text_statistics_is_separator(int c);
