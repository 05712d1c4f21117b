// Free helpers that go with the String editing operations: measuring a list
// of zero-terminated strings and reading a comparison operator.
#pragma once

// Bytes of a list of zero-terminated strings ended by an empty string, both
// final zero bytes included; 0 for null.
int multi_string_length(const char* p);

// Reads a comparison operator at a UTF-16 cursor and advances over it:
// "=" "==" 1, "<>" "!=" 2, "<=" "=<" 3, ">=" "=>" 4, "<" 5, ">" 6; anything
// else -1 with the cursor unchanged.
int parse_comparison_operator_w(const wchar_t** cursor);
int parse_comparison_operator_w_at(const wchar_t* p);
