// String commands of the line, reversing and hexadecimal family.
#include "qx/core/string.h"
#include "qx/core/string_commands.h"

// Adapts the line, reversing and hexadecimal methods of String to the StringCommand signature,
// fixing their arguments: depth and character for indenting, direction for sorting. Each works on
// text in place. The comma operator drops the method's result in favour of 0, except in the
// hexadecimal decoder, whose result is passed on.
int command_remove_duplicate_lines(String& text) { return text.remove_duplicate_lines(), 0; }
int command_remove_duplicate_lines_w(String& text) { return text.remove_duplicate_lines_w(), 0; }
int command_indent_tab(String& text) { return text.indent_lines(1, '\t'), 0; }
int command_indent_tab_w(String& text) { return text.indent_lines_w(1, L'\t'), 0; }
int command_indent_space(String& text) { return text.indent_lines(1, ' '), 0; }
int command_indent_space_w(String& text) { return text.indent_lines_w(1, L' '), 0; }
// A level of -1 makes the indenting method take indentation away instead of adding it.
int command_unindent(String& text) { return text.indent_lines(-1, '\t'), 0; }
int command_unindent_w(String& text) { return text.indent_lines_w(-1, L'\t'), 0; }
int command_double_space_after_periods(String& text) { return text.double_space_after_periods(), 0; }
int command_double_space_after_periods_w(String& text) {
  return text.double_space_after_periods_w(), 0;
}
int command_reverse_text(String& text) { return text.reverse(), 0; }
int command_reverse_lines(String& text) { return text.reverse_lines(), 0; }
int command_reverse_lines_w(String& text) { return text.reverse_lines_w(), 0; }
int command_shuffle_lines(String& text) { return text.shuffle_lines(), 0; }
int command_shuffle_lines_w(String& text) { return text.shuffle_lines_w(), 0; }
int command_sort_lines(String& text) { return text.sort_lines(false), 0; }
int command_sort_lines_w(String& text) { return text.sort_lines_w(false), 0; }
int command_sort_lines_descending(String& text) { return text.sort_lines(true), 0; }
int command_sort_lines_descending_w(String& text) { return text.sort_lines_w(true), 0; }
int command_trim_line_ends(String& text) { return text.trim_line_ends(), 0; }
int command_trim_line_ends_w(String& text) { return text.trim_line_ends_w(), 0; }
// The null argument means no separator between the digit pairs, and the new length is not
// reported.
int command_bytes_to_hex(String& text) { return text.to_hex(nullptr), 0; }
// The result must reach the caller, since negative values are the only sign of undecodable text.
int command_hex_to_bytes(String& text) { return text.from_hex(" "); }
