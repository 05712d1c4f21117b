// Regex and RegexMatch: regular expressions through PCRE2.
//
// A Regex compiles a pattern given as ANSI text (the 8-bit PCRE2 build) or
// as UTF-16 text (the 16-bit build) and runs it over text of the same width:
// first match, find, and substitution into a String. Matching semantics,
// option bits and the replacement syntax are PCRE2's own; the option words
// are passed through unchanged.
//
// Invariants: code is null or a pattern compiled by the build that `wide`
// names; both pattern forms (ANSI and UTF-16, the other converted through
// the ANSI code page) are kept whichever form was given. A RegexMatch owns
// its match data until it is freed, set again or destroyed, and does not
// depend on the Regex that made it. Neither class can be copied.
//
// Results: negative counts are PCRE2 error codes, passed on unchanged
// (PCRE2_ERROR_NOMATCH = -1, PCRE2_ERROR_NOMEMORY = -48, ...). Running a
// pattern over text of the other width gives PCRE2_ERROR_BADMODE (-32).
#pragma once

#include <climits>
#include <cstdint>

#include "qx/core/string.h"

class RegexMatch {
 public:
  int32_t result = 0;         // the count pcre2_match returned; 0 when empty
  void* match_data = nullptr;  // pcre2_match_data_8 or _16, owned
  const size_t* ovector = nullptr;
  uint32_t pairs = 0;
  bool wide = false;

  RegexMatch() = default;
  RegexMatch(const RegexMatch&) = delete;
  RegexMatch& operator=(const RegexMatch&) = delete;
  ~RegexMatch() { free(); }

  // Frees what was held; keeps count and data when count > 0, otherwise
  // frees the data at once and stays empty.
  void set(int count, void* data, bool wide_data);
  // Start offset / length of pair i in code units; -1 for i < 0, i >= pairs
  // or no offset vector. A group that took no part gives PCRE2's unset
  // value as an int (-1) and length 0.
  int offset(int i) const;
  int length(int i) const;
  void free();
};

class Regex {
 public:
  void* code = nullptr;  // pcre2_code_8 or _16, owned
  int32_t error_code = 0;
  int32_t error_offset = 0;
  bool wide = false;
  String pattern;    // ANSI
  String pattern_w;  // UTF-16

  Regex() = default;
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;
  ~Regex() { free(); }

  // Frees the code and both patterns; the error code and offset stay.
  void free();

  // False for an empty or null pattern (error code and offset 0, PCRE2 is
  // not called) and when PCRE2 refuses the pattern (its error code and
  // offset are kept for error_text).
  bool compile(const char* pattern_text, uint32_t options);
  bool compile_w(const wchar_t* pattern_text, uint32_t options);

  // One match from `start`; length INT_MAX measures the subject. The count
  // and match data go into `result`. 0 (result empty) without a pattern.
  int match(RegexMatch& result, const char* subject, int length, int start, uint32_t options);
  int match_w(RegexMatch& result, const wchar_t* subject, int length, int start,
              uint32_t options);

  // Matches from *position; on a match *position becomes its start and
  // *match_length (when given) its length, in code units, and true returns.
  // Otherwise false with both untouched.
  bool find(const char* subject, int length, int* position, int* match_length, uint32_t options);
  bool find_w(const wchar_t* subject, int length, int* position, int* match_length,
              uint32_t options);

  // pcre2_substitute of the subject (from `start`) into `out`, sized to the
  // output exactly. Returns the number of substitutions or a negative PCRE2
  // code; PCRE2_ERROR_NOMEMORY when the out String cannot grow. With a
  // result record the match data of the last match is handed to it. The _w
  // form works in UTF-16 units and leaves UTF-16 text in `out`.
  int substitute(RegexMatch* result, const char* subject, int length, const char* replacement,
                 int replacement_length, String& out, int start, uint32_t options);
  int substitute_w(RegexMatch* result, const wchar_t* subject, int length,
                   const wchar_t* replacement, int replacement_length, String& out, int start,
                   uint32_t options);

  // UTF-16 text: "Code <n>: <PCRE2's message>", an empty line, then the
  // pattern with " <HERE> " inserted at the error offset.
  String error_text() const;
};
