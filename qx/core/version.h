// Dotted version numbers and three-valued logic.
//
// A version text is read as a list of decimal numbers and one letter:
// runs of digits become numbers, a full stop before any number adds a 0
// (".5" is 0.5), an ASCII letter becomes the letter (the last one wins) and
// everything else is skipped. Versions order by their numbers position by
// position, then by count (1.2 < 1.2.0), then by letter.
//
// Three-valued logic: 0 false, 1 undetermined, 2 true.
#pragma once

// The difference of the first differing numbers (clamped to the int range;
// numbers of any length compare by value), else 1 or -1 for the longer
// list, else the difference of the letters.
int compare_versions(const char* a, const char* b);

enum : int { TERNARY_FALSE = 0, TERNARY_UNDETERMINED = 1, TERNARY_TRUE = 2 };

inline int ternary_and(int a, int b) {
  if (a == 0 || b == 0) return 0;
  return a == 2 && b == 2 ? 2 : 1;
}
inline int ternary_or(int a, int b) {
  if (a == 2 || b == 2) return 2;
  return a || b ? 1 : 0;
}
inline int ternary_not(int a) { return a == 0 ? 2 : (a == 2 ? 0 : 1); }
inline int ternary_normalize(int a) { return a == 0 || a == 2 ? a : 1; }
inline bool ternary_to_bool(int a, bool fallback) { return a == 1 ? fallback : a != 0; }
