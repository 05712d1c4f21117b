// String commands: one-line adapters that apply one text operation to a
// String, so the edit boxes can rewrite a selection with a pair of them
// (one for 8-bit text, one for UTF-16 text). Each returns 0.
//
// Held here: the case commands. The line, reversing and hexadecimal commands
// join them beside the operations they call.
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
