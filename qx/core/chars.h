// Character classes, case mapping and ordering helpers.
//
// Three families of rules live side by side, chosen by the function:
//   - ASCII rules (names with _ascii);
//   - 8-bit Latin-1 rules (names with _latin1), where the Windows-1252 letter
//     0x9F (Y with diaeresis) is the upper-case form of 0xFF;
//   - UTF-16 rules (is_letter, is_lower, is_upper, to_lower_char,
//     to_upper_char and the _w buffer functions), which ask the system's
//     character functions of user32 when they were found at start-up and fall
//     back to the Latin-1 ranges otherwise.
//
// Every character argument is an int code. Buffer functions take a pointer
// and a count (INT_MAX measures up to the terminating zero), change the text
// in place and return how many characters they changed; a null pointer or a
// count <= 0 changes nothing.
#pragma once

#include <climits>

// ---- character tests ----
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_hex_digit(int c) {
  return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
inline bool is_lower_ascii(int c) { return c >= 'a' && c <= 'z'; }
inline bool is_upper_ascii(int c) { return c >= 'A' && c <= 'Z'; }
inline bool is_alpha_ascii(int c) { return is_lower_ascii(c) || is_upper_ascii(c); }
inline bool is_alnum_ascii(int c) { return is_digit(c) || is_alpha_ascii(c); }
inline bool is_ascii(int c) { return c < 128; }
inline bool is_identifier_char(int c) { return c == '_' || is_alnum_ascii(c); }
// Negative codes and 128..255 answer high_counts.
inline bool is_word_char(int c, bool high_counts) {
  if (c < 0 || (c >= 128 && c <= 255)) return high_counts;
  return c == '_' || is_alnum_ascii(c);
}
bool is_word_char_w(int c);
inline bool is_blank(int c) { return c == ' ' || c == '\t'; }
inline bool is_whitespace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool is_line_break_char(int c) { return c == '\r' || c == '\n'; }
inline bool is_line_break_wchar(int c) {
  int u = c & 0xFFFF;
  return u == '\r' || u == '\n';
}
// One of ".?!\r\n\t"; only codes 1 to 128 are looked up.
bool is_sentence_end_char(int c);
// One of " -;>\t/\\".
bool is_word_delimiter(int c);
inline bool is_digit_or_minus(int c) { return is_digit(c) || c == '-'; }
inline bool is_digit_or_point(int c) { return is_digit(c) || c == '.'; }
inline bool is_not_digit(int c) { return !is_digit(c); }
bool is_combining_mark(int c);

inline bool is_latin1_letter(int c) {
  return is_alpha_ascii(c) || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) || c == 0x9F;
}
inline bool is_lower_latin1(int c) {
  return is_lower_ascii(c) || (c >= 0xE0 && c <= 0xFF && c != 0xF7);
}
inline bool is_upper_latin1(int c) {
  return is_upper_ascii(c) || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x9F;
}

// UTF-16 rules: the system functions when present (codes above 0xFFFF are
// false), else the fallbacks.
bool is_letter(int c);
bool is_lower(int c);
bool is_upper(int c);

// ---- case mapping of one character ----
inline int to_lower_ascii_char(int c) { return is_upper_ascii(c) ? c + 32 : c; }
inline int to_upper_ascii_char(int c) { return is_lower_ascii(c) ? c - 32 : c; }
int to_lower_latin1(int byte);
int to_upper_latin1(int byte);
int to_lower_char(int code);
int to_upper_char(int code);

// The system character functions used by the UTF-16 rules. They are looked
// up once at start-up; tests switch them off (false) to check the fallbacks
// and on again (true).
void char_hooks_reset(bool use_system);
bool char_hooks_active();

// ---- case changes of counted buffers ----
int lower_ascii_in_place(char* p, int n);
int upper_ascii_in_place(char* p, int n);
int lower_latin1_in_place(char* p, int n);
int upper_latin1_in_place(char* p, int n);
int lower_w_in_place(wchar_t* p, int n);
int upper_w_in_place(wchar_t* p, int n);
int toggle_case_in_place(char* p, int n);
int toggle_case_w_in_place(wchar_t* p, int n);
// A sentence starts at the beginning, after tab, LF or CR, and after a
// sentence end followed by whitespace: its first letter becomes upper case;
// every other upper-case letter becomes lower case.
int sentence_case_ascii_in_place(char* p, int n);
int sentence_case_latin1_in_place(char* p, int n);
int sentence_case_w_in_place(wchar_t* p, int n);
// Each word gets an upper-case first letter and lower-case others; the
// apostrophe does not split a word.
int title_case_ascii_in_place(char* p, int n);
int title_case_latin1_in_place(char* p, int n);
int title_case_w_in_place(wchar_t* p, int n);

// ---- orderings (-1, 0, 1) ----
int compare_doubles(double a, double b);
int compare_floats(float a, float b);
int compare_ints(int a, int b);
int compare_pointers(const void* a, const void* b);
// Lexicographic over n elements; 0 when either array is null.
int compare_int_arrays(const int* a, const int* b, int n);
