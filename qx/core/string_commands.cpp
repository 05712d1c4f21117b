// String commands of the case family.
#include "qx/core/string_commands.h"

#include "qx/core/string.h"

// Adapts the String case methods to the StringCommand signature, so that the pairs in the header
// can point at them. Each edits text in place; the comma operator drops the method's own result
// and returns 0, so callers cannot learn whether anything changed.
int command_lower_case(String& text) { return text.to_lower(), 0; }
int command_lower_case_w(String& text) { return text.to_lower_w(), 0; }
int command_upper_case(String& text) { return text.to_upper(), 0; }
int command_upper_case_w(String& text) { return text.to_upper_w(), 0; }
int command_sentence_case(String& text) { return text.to_sentence_case(), 0; }
int command_sentence_case_w(String& text) { return text.to_sentence_case_w(), 0; }
int command_title_case(String& text) { return text.to_title_case_latin1(), 0; }
int command_title_case_w(String& text) { return text.to_title_case_w(), 0; }
int command_toggle_case(String& text) { return text.toggle_case(), 0; }
int command_toggle_case_w(String& text) { return text.toggle_case_w(), 0; }
