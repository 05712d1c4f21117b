// Counters and small scanners over (pointer, length) text: lines, words,
// line breaks, a character or one of a set of characters. A null pointer or a
// non-positive length gives 0 (counts) or -1 (indices).
#pragma once

// Lines: each CR, LF, CR LF or LF CR ends one; a non-empty tail is a line.
int count_lines(const char* p, int n);
int count_lines_w(const wchar_t* p, int n);
// Maximal runs of letters (8-bit: Latin-1 letters; UTF-16: system letters).
int count_words(const char* p, int n);
int count_words_w(const wchar_t* p, int n);
bool contains_line_break(const char* p, int n);
bool contains_line_break_w(const wchar_t* p, int n);
int find_byte(const char* p, int n, char ch);
int find_wchar(const wchar_t* p, int n, wchar_t ch);
// First index whose character occurs in the C-string set.
int find_any_of_in(const char* p, int n, const char* set);
int find_any_of_in_w(const wchar_t* p, int n, const wchar_t* set);
