// String commands: one-line adapters that apply one text operation to a
// String, so the edit boxes can rewrite a selection with a pair of them
// (one for 8-bit text, one for UTF-16 text). Each returns 0, except the
// hexadecimal decoder, which returns the new length, -1 for an odd digit
// count or -2 for a character that is not a hexadecimal digit.
#pragma once

class String;

using StringCommand = int (*)(String& text);

struct StringCommandPair {
  StringCommand narrow;  // 8-bit text
  StringCommand wide;    // UTF-16 text (null when there is no UTF-16 form)
};

int command_lower_case(String& text);
int command_lower_case_w(String& text);
int command_upper_case(String& text);
int command_upper_case_w(String& text);
int command_sentence_case(String& text);
int command_sentence_case_w(String& text);
int command_title_case(String& text);  // Latin-1 rules
int command_title_case_w(String& text);
int command_toggle_case(String& text);
int command_toggle_case_w(String& text);

inline constexpr StringCommandPair LOWER_CASE_COMMANDS = {command_lower_case, command_lower_case_w};
inline constexpr StringCommandPair UPPER_CASE_COMMANDS = {command_upper_case, command_upper_case_w};
inline constexpr StringCommandPair SENTENCE_CASE_COMMANDS = {command_sentence_case,
                                                             command_sentence_case_w};
inline constexpr StringCommandPair TITLE_CASE_COMMANDS = {command_title_case, command_title_case_w};
inline constexpr StringCommandPair TOGGLE_CASE_COMMANDS = {command_toggle_case,
                                                           command_toggle_case_w};

// Line, reversing and hexadecimal commands.
int command_remove_duplicate_lines(String& text);
int command_remove_duplicate_lines_w(String& text);
int command_indent_tab(String& text);
int command_indent_tab_w(String& text);
int command_indent_space(String& text);
int command_indent_space_w(String& text);
int command_unindent(String& text);  // one tab or space
int command_unindent_w(String& text);
int command_double_space_after_periods(String& text);
int command_double_space_after_periods_w(String& text);
int command_reverse_text(String& text);
int command_reverse_lines(String& text);
int command_reverse_lines_w(String& text);
int command_shuffle_lines(String& text);
int command_shuffle_lines_w(String& text);
int command_sort_lines(String& text);  // order 0
int command_sort_lines_w(String& text);
int command_sort_lines_descending(String& text);  // order 1
int command_sort_lines_descending_w(String& text);
int command_trim_line_ends(String& text);
int command_trim_line_ends_w(String& text);
int command_bytes_to_hex(String& text);  // no separator
int command_hex_to_bytes(String& text);  // spaces between digits allowed

inline constexpr StringCommandPair REMOVE_DUPLICATE_LINES_COMMANDS = {
    command_remove_duplicate_lines, command_remove_duplicate_lines_w};
inline constexpr StringCommandPair INDENT_TAB_COMMANDS = {command_indent_tab, command_indent_tab_w};
inline constexpr StringCommandPair INDENT_SPACE_COMMANDS = {command_indent_space,
                                                            command_indent_space_w};
inline constexpr StringCommandPair UNINDENT_COMMANDS = {command_unindent, command_unindent_w};
inline constexpr StringCommandPair DOUBLE_SPACE_AFTER_PERIODS_COMMANDS = {
    command_double_space_after_periods, command_double_space_after_periods_w};
inline constexpr StringCommandPair REVERSE_TEXT_COMMANDS = {command_reverse_text, nullptr};
inline constexpr StringCommandPair REVERSE_LINES_COMMANDS = {command_reverse_lines,
                                                             command_reverse_lines_w};
inline constexpr StringCommandPair SHUFFLE_LINES_COMMANDS = {command_shuffle_lines,
                                                             command_shuffle_lines_w};
inline constexpr StringCommandPair SORT_LINES_COMMANDS = {command_sort_lines, command_sort_lines_w};
inline constexpr StringCommandPair SORT_LINES_DESCENDING_COMMANDS = {
    command_sort_lines_descending, command_sort_lines_descending_w};
inline constexpr StringCommandPair TRIM_LINE_ENDS_COMMANDS = {command_trim_line_ends,
                                                              command_trim_line_ends_w};
inline constexpr StringCommandPair BYTES_TO_HEX_COMMANDS = {command_bytes_to_hex, nullptr};
inline constexpr StringCommandPair HEX_TO_BYTES_COMMANDS = {command_hex_to_bytes, nullptr};
